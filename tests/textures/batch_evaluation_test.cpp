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

struct DeleteThis {
    void operator()(Animatable* a) const { a->DeleteThis(); }
};
using TexPtr = std::unique_ptr<StandardTexmap, DeleteThis>;

bool SameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }
bool SameColour(const ColorRGBA& a, const ColorRGBA& b) {
    return SameBits(a.r, b.r) && SameBits(a.g, b.g) && SameBits(a.b, b.b) && SameBits(a.a, b.a);
}

// Two rows of 300 samples (more than a chunk of a batch), then random
// coordinates far beyond the unit square, then coordinates not finite.
std::vector<Point2> Coordinates() {
    constexpr float kInf = std::numeric_limits<float>::infinity(), kNaN = std::numeric_limits<float>::quiet_NaN();
    std::vector<Point2> uvs;
    for (float v : {0.3f, -0.0f})
        for (int x = 0; x < 300; ++x) uvs.push_back({(float(x) + 0.5f) / 300.0f, v});
    std::mt19937 engine(11);
    std::uniform_real_distribution<float> anywhere(-40.0f, 40.0f);
    for (int i = 0; i < 200; ++i) uvs.push_back({anywhere(engine), anywhere(engine)});
    for (Point2 odd : {Point2{kNaN, 0.5f}, Point2{0.5f, kInf}, Point2{-kInf, kNaN}, Point2{1e30f, -1e30f}})
        uvs.push_back(odd);
    return uvs;
}

struct Samples {
    std::vector<StudioShadingContext> contexts;
    std::vector<ShadingContext*> pointers;
    explicit Samples(const std::vector<Point2>& uvs) {
        for (Point2 uv : uvs) contexts.emplace_back(uv, Vector3{uv.x, uv.y, 0.0f}, 0);
        for (StudioShadingContext& sc : contexts) pointers.push_back(&sc);
    }
};

void ExpectBatchesMatchEachSample(StandardTexmap& tex, const std::string& name) {
    tex.SetShadeTag(5);
    Interval valid = WHOLE_INTERVAL;
    tex.Update(0, valid);
    const std::vector<Point2> uvs = Coordinates();
    const int count = int(uvs.size());
    Samples colourSamples(uvs), monoSamples(uvs);
    std::vector<ColorRGBA> colours(uvs.size());
    std::vector<float> monos(uvs.size());
    tex.EvaluateColors(colourSamples.pointers.data(), count, colours.data());
    tex.EvaluateMonos(monoSamples.pointers.data(), count, monos.data());
    for (std::size_t i = 0; i < uvs.size(); ++i) {
        StudioShadingContext one(uvs[i], {uvs[i].x, uvs[i].y, 0.0f}, 0), other = one;
        const ColorRGBA colour = tex.EvaluateColor(one);
        const float mono = tex.EvaluateMono(other);
        const std::string where = name + ", sample " + std::to_string(i);
        ASSERT_TRUE(SameColour(colours[i], colour)) << where;
        ASSERT_TRUE(SameBits(monos[i], mono)) << where;
        for (const StudioShadingContext* batch : {&colourSamples.contexts[i], &monoSamples.contexts[i]}) {
            ASSERT_EQ(batch->ShadeTagCount(), one.ShadeTagCount()) << where;
            ASSERT_EQ(batch->LastShadeTag(), one.LastShadeTag()) << where;
        }
    }
}

TEST(BatchEvaluation, ProceduralTexturesMatchEachSample) {
    const std::pair<const char*, std::function<StandardTexmap*()>> kinds[] = {
        {"constant", [] { return new ConstantTex; }},
        {"checker", [] { return new CheckerTex; }},
        {"checker, 7.5 tiles",
         [] {
             auto* t = new CheckerTex;
             t->ParamBlock()->SetValue(CheckerTex::TILES, 0, 7.5f);
             return t;
         }},
        {"noise", [] { return new NoiseTex; }},
        {"noise, phase 0.3",
         [] {
             auto* t = new NoiseTex;
             t->ParamBlock()->SetValue(NoiseTex::PHASE, 0, 0.3f);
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
    for (const auto& [name, make] : kinds) {
        TexPtr tex(make());
        ExpectBatchesMatchEachSample(*tex, name);
    }
}

TEST(BatchEvaluation, BitmapMatchesEachSampleWithTilingAndOffsets) {
    test_support::TempDir temp;
    ImageBuffer image(7, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            image.At(x, y) = {float(x * 37 % 256) / 255.0f, float(y * 51) / 255.0f, float((x + y) * 29 % 256) / 255.0f,
                              1.0f};
    const std::string path = (temp.path / "odd.png").string();
    ASSERT_EQ(WriteImage(path, image), "");
    const float tilings[][4] = {{1, 1, 0, 0}, {2.5f, -3, 0.25f, -0.125f}, {1e-3f, 1e6f, 7, 0}};
    for (const auto& t : tilings) {
        TexPtr tex(new BitmapTex);
        auto& bitmap = static_cast<BitmapTex&>(*tex);
        ASSERT_EQ(bitmap.SetFileName(path), "");
        for (int p = 0; p < 4; ++p) bitmap.ParamBlock()->SetValue(p, 0, t[p]);
        ExpectBatchesMatchEachSample(bitmap, "bitmap, tiling " + std::to_string(t[0]) + " " + std::to_string(t[1]));
    }
    TexPtr missing(new BitmapTex);
    static_cast<BitmapTex&>(*missing).SetFileName((temp.path / "missing.png").string());
    ExpectBatchesMatchEachSample(*missing, "bitmap without an image");
}

}  // namespace
