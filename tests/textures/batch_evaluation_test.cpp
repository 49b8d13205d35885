// The standard textures' batch operations against their per-sample ones:
// every colour and mono value bit for bit, and the same shade tags handed to
// each sample, over rows of samples (shared v), random coordinates, tiles
// beyond the unit square and coordinates that are not finite.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "studio/render/image_file.h"
#include "studio/render/shading_context.h"
#include "studio/textures/bitmap_texture.h"
#include "studio/textures/simple_textures.h"
#include "tests/support/temp_dir.h"

namespace {

// Textures are released through DeleteThis rather than plain delete, so TexPtr can own them
// without deciding how they must be freed.
struct DeleteThis {
    void operator()(Animatable* a) const { a->DeleteThis(); }
};
using TexPtr = std::unique_ptr<StandardTexmap, DeleteThis>;

// Raw bit patterns are compared. Two NaNs with the same payload count as equal, and 0.0 differs
// from -0.0. An ordinary == would fail every NaN sample from the non-finite coordinates and would
// accept a change in the sign of zero.
bool SameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }
bool SameColour(const ColorRGBA& a, const ColorRGBA& b) {
    return SameBits(a.r, b.r) && SameBits(a.g, b.g) && SameBits(a.b, b.b) && SameBits(a.a, b.a);
}

// Two rows of 300 samples (more than a chunk of a batch), then random
// coordinates far beyond the unit square, then coordinates not finite.
std::vector<Point2> Coordinates() {
    // The list holds 2 rows of 300, then 200 random points, then 4 odd ones, 804 samples in all.
    constexpr float kInf = std::numeric_limits<float>::infinity(), kNaN = std::numeric_limits<float>::quiet_NaN();
    std::vector<Point2> uvs;
    // Each row shares one v. The second row uses negative zero, so a batch must treat the sign of
    // zero as the single-sample path does.
    for (float v : {0.3f, -0.0f})
        for (int x = 0; x < 300; ++x) uvs.push_back({(float(x) + 0.5f) / 300.0f, v});
    // The fixed seed gives the same random coordinates on every run, so a failing sample index
    // always names the same point.
    std::mt19937 engine(11);
    std::uniform_real_distribution<float> anywhere(-40.0f, 40.0f);
    for (int i = 0; i < 200; ++i) uvs.push_back({anywhere(engine), anywhere(engine)});
    // The first three have NaN or infinite parts. The last is finite but far beyond any tile.
    for (Point2 odd : {Point2{kNaN, 0.5f}, Point2{0.5f, kInf}, Point2{-kInf, kNaN}, Point2{1e30f, -1e30f}})
        uvs.push_back(odd);
    return uvs;
}

// Owns the contexts and a parallel array of base-class pointers, the form the batch calls take.
struct Samples {
    std::vector<StudioShadingContext> contexts;
    std::vector<ShadingContext*> pointers;
    explicit Samples(const std::vector<Point2>& uvs) {
        // Every context is emplaced before any pointer is taken, because emplacing could
        // reallocate the vector and move earlier contexts.
        for (Point2 uv : uvs) contexts.emplace_back(uv, Vector3{uv.x, uv.y, 0.0f}, 0);
        for (StudioShadingContext& sc : contexts) pointers.push_back(&sc);
    }
};

// A context of a type derived from the studio's that answers UV() and takes
// shade tags its own way (its stored coordinates lie elsewhere): batches
// must ask it rather than read the studio's members.
struct OwnContext : StudioShadingContext {
    // The base is given a fixed UV of (-7.25, 3.5) unlike the real one. A batch that read the
    // base's members instead of calling UV() would produce colours that differ from the
    // single-sample ones.
    explicit OwnContext(Point2 uv) : StudioShadingContext({-7.25f, 3.5f}, {uv.x, uv.y, 0.0f}, 0), own(uv) {}
    Point2 UV() const override { return own; }
    // Tags are recorded only in this type's own fields. The counts checked later match only if the
    // batch calls this override once per sample, as a single evaluation does.
    void SetShadeTag(int tag) override {
        ownTag = tag;
        ++ownTags;
    }
    Point2 own;
    int ownTag = 0, ownTags = 0;
};

// Sets shade tag 5 and updates the texture. It then runs a colour batch, a mono batch and a colour
// batch over OwnContext, and compares each sample with fresh EvaluateColor and EvaluateMono calls.
void ExpectBatchesMatchEachSample(StandardTexmap& tex, const std::string& name) {
    tex.SetShadeTag(5);
    Interval valid = WHOLE_INTERVAL;
    tex.Update(0, valid);
    const std::vector<Point2> uvs = Coordinates();
    const int count = int(uvs.size());
    // Colour and mono get separate contexts, so the tags from each batch land on contexts no other
    // call touched. Their counts can then be set against one single call's.
    Samples colourSamples(uvs), monoSamples(uvs);
    std::vector<ColorRGBA> colours(uvs.size());
    std::vector<float> monos(uvs.size());
    tex.EvaluateColors(colourSamples.pointers.data(), count, colours.data());
    tex.EvaluateMonos(monoSamples.pointers.data(), count, monos.data());
    // One OwnContext per coordinate, in the same order as uvs, so index i lines up across every
    // vector.
    std::vector<OwnContext> own(uvs.begin(), uvs.end());
    std::vector<ShadingContext*> ownPointers;
    for (OwnContext& sc : own) ownPointers.push_back(&sc);
    std::vector<ColorRGBA> ownColours(uvs.size());
    tex.EvaluateColors(ownPointers.data(), count, ownColours.data());
    for (std::size_t i = 0; i < uvs.size(); ++i) {
        // other is copied from one before any evaluation, so the mono call starts from an
        // untouched context, like the mono batch's.
        StudioShadingContext one(uvs[i], {uvs[i].x, uvs[i].y, 0.0f}, 0), other = one;
        const ColorRGBA colour = tex.EvaluateColor(one);
        const float mono = tex.EvaluateMono(other);
        const std::string where = name + ", sample " + std::to_string(i);
        ASSERT_TRUE(SameColour(colours[i], colour)) << where;
        ASSERT_TRUE(SameBits(monos[i], mono)) << where;
        // Both batch contexts must hold the same tag count and last tag as the context of the
        // single colour call.
        for (const StudioShadingContext* batch : {&colourSamples.contexts[i], &monoSamples.contexts[i]}) {
            ASSERT_EQ(batch->ShadeTagCount(), one.ShadeTagCount()) << where;
            ASSERT_EQ(batch->LastShadeTag(), one.LastShadeTag()) << where;
        }
        ASSERT_TRUE(SameColour(ownColours[i], colour)) << where << ", derived context";
        ASSERT_EQ(own[i].ownTags, one.ShadeTagCount()) << where << ", derived context";
        ASSERT_EQ(own[i].ownTag, one.LastShadeTag()) << where << ", derived context";
    }
}

TEST(BatchEvaluation, ProceduralTexturesMatchEachSample) {
    // Each entry pairs a label with a factory. Between them they cover defaults, fractional and
    // whole tile counts, own colours, a negative phase, and a noise scale of 1e9 whose cell
    // indices pass int's range.
    const std::pair<const char*, std::function<StandardTexmap*()>> kinds[] = {
        {"constant", [] { return new ConstantTex; }},
        {"checker", [] { return new CheckerTex; }},
        {"checker, 7.5 tiles",
         [] {
             auto* t = new CheckerTex;
             t->ParamBlock()->SetValue(CheckerTex::TILES, 0, 7.5f);
             return t;
         }},
        {"checker, own colours, 3 tiles",
         [] {
             auto* t = new CheckerTex;
             t->ParamBlock()->SetValue(CheckerTex::COLOR1, 0, Color(0.3f, 0.6f, 0.1f));
             t->ParamBlock()->SetValue(CheckerTex::COLOR2, 0, Color(0.8f, 0.05f, 0.45f));
             t->ParamBlock()->SetValue(CheckerTex::TILES, 0, 3.0f);
             return t;
         }},
        {"noise", [] { return new NoiseTex; }},
        {"noise, phase 0.3",
         [] {
             auto* t = new NoiseTex;
             t->ParamBlock()->SetValue(NoiseTex::PHASE, 0, 0.3f);
             return t;
         }},
        {"noise, own colours, scale 13, phase -3.7",
         [] {
             auto* t = new NoiseTex;
             t->ParamBlock()->SetValue(NoiseTex::COLOR1, 0, Color(0.9f, 0.2f, 0.35f));
             t->ParamBlock()->SetValue(NoiseTex::COLOR2, 0, Color(0.1f, 0.7f, 0.05f));
             t->ParamBlock()->SetValue(NoiseTex::SCALE, 0, 13.0f);
             t->ParamBlock()->SetValue(NoiseTex::PHASE, 0, -3.7f);
             return t;
         }},
        {"noise, scale 1e9 (cells beyond int)",
         [] {
             auto* t = new NoiseTex;
             t->ParamBlock()->SetValue(NoiseTex::SCALE, 0, 1e9f);
             return t;
         }},
        {"gradient", [] { return new GradientTex; }},
        {"gradient, three colours along v",
         [] {
             auto* t = new GradientTex;
             t->ParamBlock()->SetValue(GradientTex::THREE_COLORS, 0, 1);
             t->ParamBlock()->SetValue(GradientTex::AXIS, 0, 1);
             return t;
         }},
    };
    // TexPtr frees each texture at the end of its iteration, before the next is made.
    for (const auto& [name, make] : kinds) {
        TexPtr tex(make());
        ExpectBatchesMatchEachSample(*tex, name);
    }
}

// Pixels of 8-bit values that differ from one to the next; opaque unless
// `alphaVaries`.
ImageBuffer OddImage(int width, int height, bool alphaVaries) {
    // Every channel is a whole number of 255ths, so it survives an 8-bit file. Green is y*51
    // without a modulo, so it stays at or below 255 only up to height 6.
    ImageBuffer image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.At(x, y) = {float(x * 37 % 256) / 255.0f, float(y * 51) / 255.0f, float((x + y) * 29 % 256) / 255.0f,
                              alphaVaries ? float((x * 7 + y * 40) % 256) / 255.0f : 1.0f};
    return image;
}

// A 7x5 image goes through three parameter sets, then a bitmap whose file does not exist.
TEST(BatchEvaluation, BitmapMatchesEachSampleWithTilingAndOffsets) {
    test_support::TempDir temp;
    const ImageBuffer image = OddImage(7, 5, false);
    const std::string path = (temp.path / "odd.png").string();
    ASSERT_EQ(WriteImage(path, image), "");
    // Each row gives parameters 0 to 3 in order: an identity row, one with fractional and negative
    // values, and one with a tiny and a huge value.
    const float tilings[][4] = {{1, 1, 0, 0}, {2.5f, -3, 0.25f, -0.125f}, {1e-3f, 1e6f, 7, 0}};
    for (const auto& t : tilings) {
        TexPtr tex(new BitmapTex);
        auto& bitmap = static_cast<BitmapTex&>(*tex);
        ASSERT_EQ(bitmap.SetFileName(path), "");
        for (int p = 0; p < 4; ++p) bitmap.ParamBlock()->SetValue(p, 0, t[p]);
        ExpectBatchesMatchEachSample(bitmap, "bitmap, tiling " + std::to_string(t[0]) + " " + std::to_string(t[1]));
    }
    // The result of SetFileName is not checked here. Even without an image, the batch and single
    // paths must agree.
    TexPtr missing(new BitmapTex);
    static_cast<BitmapTex&>(*missing).SetFileName((temp.path / "missing.png").string());
    ExpectBatchesMatchEachSample(*missing, "bitmap without an image");
}

struct Evaluated {
    std::vector<ColorRGBA> colours;
    std::vector<float> monos;
};

// The colour and mono batches run over the same contexts. Only their outputs are compared, not
// their shade tags.
Evaluated EvaluateInBatches(StandardTexmap& tex, const std::vector<Point2>& uvs) {
    Samples samples(uvs);
    Evaluated out{std::vector<ColorRGBA>(uvs.size()), std::vector<float>(uvs.size())};
    tex.EvaluateColors(samples.pointers.data(), int(uvs.size()), out.colours.data());
    tex.EvaluateMonos(samples.pointers.data(), int(uvs.size()), out.monos.data());
    return out;
}

// A bitmap of `path` tiled and offset by `t` (the four parameters in order).
TexPtr TiledBitmap(const std::string& path, const float (&t)[4]) {
    auto* bitmap = new BitmapTex;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
    // returning void.
    EXPECT_EQ(bitmap->SetFileName(path), "");
    for (int p = 0; p < 4; ++p) bitmap->ParamBlock()->SetValue(p, 0, t[p]);
    Interval valid = WHOLE_INTERVAL;
    // Updated here because callers query Image() and evaluate without calling Update themselves.
    bitmap->Update(0, valid);
    return TexPtr(bitmap);
}

// A bitmap of an 8-bit file, held as bytes, evaluates bit for bit as one of
// the same pixels held as floats (a float EXR of what ReadImage gives).
TEST(BatchEvaluation, BitmapOfBytesMatchesTheSamePixelsAsFloats) {
    test_support::TempDir temp;
    const ImageBuffer image = OddImage(9, 6, true);
    const std::string bytesPath = (temp.path / "bytes.png").string(), floatsPath = (temp.path / "floats.exr").string();
    ASSERT_EQ(WriteImage(bytesPath, image), "");
    const ImageReadResult read = ReadImage(bytesPath);
    ASSERT_EQ(read.error, "");
    // The EXR is written from the decoded PNG rather than from the source image, so both textures
    // start from identical pixel values.
    ASSERT_EQ(WriteImage(floatsPath, read.image, PixelDepth::Float32), "");
    const std::vector<Point2> uvs = Coordinates();
    const float tilings[][4] = {{1, 1, 0, 0}, {2.5f, -3, 0.25f, -0.125f}, {1e-3f, 1e6f, 7, 0}};
    for (const auto& t : tilings) {
        const TexPtr bytes = TiledBitmap(bytesPath, t), floats = TiledBitmap(floatsPath, t);
        auto& fromBytes = static_cast<BitmapTex&>(*bytes);
        auto& fromFloats = static_cast<BitmapTex&>(*floats);
        // Confirms that one bitmap holds bytes and the other floats, so the two storage paths are
        // really set against each other.
        ASSERT_TRUE(fromBytes.Image() && fromBytes.Image()->EightBit());
        ASSERT_TRUE(fromFloats.Image() && !fromFloats.Image()->EightBit());
        const Evaluated a = EvaluateInBatches(fromBytes, uvs), b = EvaluateInBatches(fromFloats, uvs);
        for (std::size_t i = 0; i < uvs.size(); ++i) {
            StudioShadingContext one(uvs[i], {uvs[i].x, uvs[i].y, 0.0f}, 0), other = one;
            const std::string where = "tiling " + std::to_string(t[0]) + ", sample " + std::to_string(i);
            ASSERT_TRUE(SameColour(a.colours[i], b.colours[i])) << where;
            ASSERT_TRUE(SameBits(a.monos[i], b.monos[i])) << where;
            ASSERT_TRUE(SameColour(fromBytes.EvaluateColor(one), fromFloats.EvaluateColor(other))) << where;
            const Vector3 slope = fromBytes.EvaluatePerturbation(one), same = fromFloats.EvaluatePerturbation(other);
            // Only the x and y of the perturbation are compared.
            ASSERT_TRUE(SameBits(slope.x, same.x) && SameBits(slope.y, same.y)) << where;
        }
    }
}

}  // namespace
