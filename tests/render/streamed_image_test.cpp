// Reading an image band by band while rendering it, and the banded writer:
// both must give exactly what whole-image reading and writing give.

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include "studio/render/image_file.h"
#include "studio/render/renderer.h"
#include "studio/render/row_samples.h"
#include "studio/render/streamed_image.h"
#include "tests/render/png_fixture.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

using test_support::TempDir;

// Odd sizes, every pixel different, values out of range and fractions that
// do not fall on a byte.
ImageBuffer Pattern(int width, int height) {
    // Each channel uses its own modulus of x and y. Pixel (0,0) is {0, −0.1, 0, 0}, and b reaches
    // 16/15 where (x+y) % 17 is 16, so both ends of 0..1 are crossed. A value such as 0.37 is not
    // a multiple of 1/255.
    ImageBuffer image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.At(x, y) = {float(x * 37 % 101) / 100.0f, float(y * 13 % 29) / 28.0f - 0.1f,
                              float((x + y) % 17) / 15.0f, float((x * 3 + y) % 5) / 4.0f};
    return image;
}

// Compares bit patterns rather than using ==, so 0.0 and −0.0 count as different and a NaN can
// equal itself. The streamed path must reproduce the whole-image read bit for bit. bit_cast
// compiles only because float is 32 bits wide.
bool SameBits(const ColorRGBA& a, const ColorRGBA& b) {
    return std::bit_cast<std::uint32_t>(a.r) == std::bit_cast<std::uint32_t>(b.r) &&
           std::bit_cast<std::uint32_t>(a.g) == std::bit_cast<std::uint32_t>(b.g) &&
           std::bit_cast<std::uint32_t>(a.b) == std::bit_cast<std::uint32_t>(b.b) &&
           std::bit_cast<std::uint32_t>(a.a) == std::bit_cast<std::uint32_t>(b.a);
}

TEST(StreamedImage, EveryPixelCentreGivesWhatReadImageGives) {
    TempDir dir;
    const ImageBuffer pattern = Pattern(13, 11);
    // 8-bit with and without alpha, 16-bit, float.
    for (const std::string name : {"a.png", "b.jpg", "c.tif", "d.exr", "e.ppm"}) {
        // Both readers read the same file, so whatever a format loses in writing (JPEG
        // compression, clamping to bytes) is lost equally for both. The check compares the two
        // ways of reading, not the result against the pattern.
        ASSERT_EQ(WriteImage(dir / name, pattern), "") << name;
        const ImageReadResult whole = ReadImage(dir / name);
        ASSERT_EQ(whole.error, "") << name;
        StreamedImageTex streamed;
        ASSERT_EQ(streamed.Open(dir / name), "") << name;
        ASSERT_EQ(streamed.Width(), 13);
        ASSERT_EQ(streamed.Height(), 11);
        streamed.SetBands(3, 2);
        RowSamples samples(13, 0);
        std::vector<ColorRGBA> row(13);
        // Bands start at rows 0, 3, 6 and 9. The last band holds only rows 9 and 10, hence the min
        // with the height of 11.
        for (int first = 0; first < 11; first += 3) {
            // Each band is loaded before its rows are evaluated, because rows that are not held
            // evaluate to transparent black.
            ASSERT_EQ(streamed.LoadRows(first, std::min(first + 3, 11)), "") << name;
            for (int y = first; y < std::min(first + 3, 11); ++y) {
                // One batch call covers the 13 pixel centres of row y and writes one colour per
                // pixel into row.
                streamed.EvaluateColors(samples.Span(y, 11, 0, 13), 13, row.data());
                for (int x = 0; x < 13; ++x)
                    ASSERT_TRUE(SameBits(row[std::size_t(x)], whole.image.At(x, y))) << name << " " << x << "," << y;
            }
        }
    }
}

// 8-bit PNGs of each channel count give their pixels as bytes too, exactly
// the colours EvaluateColors gives; others decline. Rows of a band no longer
// held are transparent black either way.
TEST(StreamedImage, EightBitPixelsAsBytesAreTheColoursEvaluateColorsGives) {
    TempDir dir;
    constexpr int kWidth = 5, kHeight = 4;
    struct Case {
        int bitDepth, colorType, channels;
        bool bytes;
    };
    for (const Case c :
         {Case{8, 0, 1, true}, Case{8, 4, 2, true}, Case{8, 2, 3, true}, Case{8, 6, 4, true}, Case{16, 2, 3, false}}) {
        // Bytes per row: for example, 5 × 3 × 16 / 8 = 30 for 16-bit RGB and 5 for 8-bit grey.
        const int rowBytes = kWidth * c.channels * c.bitDepth / 8;
        std::vector<png_fixture::Bytes> rows(kHeight, png_fixture::Bytes(std::size_t(rowBytes)));
        for (int y = 0; y < kHeight; ++y)
            for (int i = 0; i < rowBytes; ++i) rows[std::size_t(y)][std::size_t(i)] = std::uint8_t(y * 97 + i * 61 + 5);
        // Colour types 0, 4, 2 and 6 are the PNG standard's grey, grey with alpha, RGB and RGBA,
        // matching the channel counts 1 to 4.
        const png_fixture::Bytes file = png_fixture::MakePng({kWidth, kHeight, c.bitDepth, c.colorType, {}}, rows);
        const fs::path path = dir / ("c" + std::to_string(c.channels) + "_" + std::to_string(c.bitDepth) + ".png");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
        const std::string where = path.filename().string();

        StreamedImageTex streamed;
        ASSERT_EQ(streamed.Open(path), "") << where;
        // With two-row bands, loading first = 0 and then first = 2 holds rows 0–1 and then rows
        // 2–3.
        streamed.SetBands(2, 1);
        RowSamples samples(kWidth, 0);
        ColorRGBA colours[kWidth];
        DWORD words[kWidth];
        for (int first : {0, 2}) {
            ASSERT_EQ(streamed.LoadRows(first, first + 2), "") << where;
            // All four rows are evaluated whichever band is held, so the rows that are not held
            // are checked as well.
            for (int y = 0; y < kHeight; ++y) {
                streamed.EvaluateColors(samples.Span(y, kHeight, 0, kWidth), kWidth, colours);
                // The return value says whether bytes could be given. The 16-bit file must answer
                // false, and its words are then not examined.
                ASSERT_EQ(streamed.EvaluateColorBytes(samples.Span(y, kHeight, 0, kWidth), kWidth, words), c.bytes)
                    << where;
                if (!c.bytes) continue;
                for (int x = 0; x < kWidth; ++x) {
                    // Byte k of the word, counted from the low end, is channel k. Scaling it by
                    // kColorByteScale must give the same float bits that EvaluateColors gives.
                    const auto channel = [&](int k) { return float((words[x] >> (8 * k)) & 0xff) * kColorByteScale; };
                    const ColorRGBA fromBytes{channel(0), channel(1), channel(2), channel(3)};
                    ASSERT_TRUE(SameBits(fromBytes, colours[x])) << where << " " << x << "," << y;
                    // y / 2 * 2 is the first row of y's band; for y = 3 it is 2. Rows outside the
                    // held band must give 0, with all four bytes zero.
                    if (y / 2 * 2 != first) {
                        ASSERT_EQ(words[x], 0u) << where << " row not held";
                    }
                }
            }
        }
    }
}

TEST(StreamedImage, RowsOfABandNoLongerHeldAreTransparentBlackAndCanBeReadAgain) {
    TempDir dir;
    ASSERT_EQ(WriteImage(dir / "a.png", Pattern(4, 6)), "");
    const ImageReadResult whole = ReadImage(dir / "a.png");
    StreamedImageTex streamed;
    ASSERT_EQ(streamed.Open(dir / "a.png"), "");
    streamed.SetBands(2, 1);
    RowSamples samples(4, 0);
    ColorRGBA row[4];
    ASSERT_EQ(streamed.LoadRows(0, 2), "");
    // Loading rows 2–3 replaces rows 0–1, so the next evaluation of row 0 gives all-zero bits.
    ASSERT_EQ(streamed.LoadRows(2, 4), "");
    streamed.EvaluateColors(samples.Span(0, 6, 0, 4), 4, row);
    EXPECT_TRUE(SameBits(row[1], ColorRGBA{})) << "band 0 was replaced by band 1";
    ASSERT_EQ(streamed.LoadRows(0, 2), "") << "reading an earlier band starts the file again";
    streamed.EvaluateColors(samples.Span(1, 6, 0, 4), 4, row);
    EXPECT_TRUE(SameBits(row[2], whole.image.At(2, 1)));
    // 1 is not a multiple of the band height 2, so the call returns an error message instead of
    // reading.
    EXPECT_NE(streamed.LoadRows(1, 3), "") << "bands start on band boundaries";
}

// The image repeats beyond the unit square, per sample and in a batch; a
// coordinate that is not finite shows transparent black.
TEST(StreamedImage, CoordinatesWrapAndNonFiniteOnesShowNothing) {
    TempDir dir;
    ASSERT_EQ(WriteImage(dir / "a.png", Pattern(4, 4)), "");
    const ImageReadResult whole = ReadImage(dir / "a.png");
    StreamedImageTex streamed;
    ASSERT_EQ(streamed.Open(dir / "a.png"), "");
    // One band of four rows holds the whole 4×4 image, so every lookup hits loaded data.
    streamed.SetBands(4, 1);
    ASSERT_EQ(streamed.LoadRows(0, 4), "");
    constexpr float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        Point2 uv;
        int x, y;  // the pixel expected, or -1 for transparent black
    };
    // Column is floor(frac(u) × 4), and row is 3 − floor(frac(v) × 4), so v grows upward. For
    // example, (0.375, 0.625) gives column 1 and row 3 − 2 = 1, and v = 1.0 wraps to 0 and gives
    // row 3. 1e30 and 16777216.5f (a float rounds this to 2^24) are whole numbers, so their
    // fraction is 0.
    const Case cases[] = {
        {{0.375f, 0.625f}, 1, 1}, {{1.375f, -0.375f}, 1, 1}, {{-2.625f, 3.625f}, 1, 1},   {{0.0f, 0.999f}, 0, 0},
        {{-0.0f, 1.0f}, 0, 3},    {{1e30f, -1e30f}, 0, 3},   {{16777216.5f, 0.1f}, 0, 3}, {{nan, 0.5f}, -1, -1},
        {{0.5f, inf}, -1, -1},    {{-inf, 0.5f}, -1, -1},
    };
    std::vector<StudioShadingContext> contexts(std::size(cases));
    std::vector<ShadingContext*> samples;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        contexts[i].SetUV(cases[i].uv);
        samples.push_back(&contexts[i]);
    }
    // A context of a type derived from the studio's answers UV() its own way
    // (its stored coordinates say pixel 0, 3): the batch must ask it.
    struct OwnUV : StudioShadingContext {
        Point2 own;
        Point2 UV() const override { return own; }
    };
    std::vector<OwnUV> derived(std::size(cases));
    std::vector<ShadingContext*> derivedSamples;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        derived[i].own = cases[i].uv;
        derivedSamples.push_back(&derived[i]);
    }
    std::vector<ColorRGBA> batch(std::size(cases)), derivedBatch(std::size(cases));
    // The batch must ask each context for UV() through the virtual call. Reading the stored
    // coordinates would give pixel (0,3) for every derived case.
    streamed.EvaluateColors(samples.data(), int(samples.size()), batch.data());
    streamed.EvaluateColors(derivedSamples.data(), int(derivedSamples.size()), derivedBatch.data());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const ColorRGBA expected = c.x < 0 ? ColorRGBA{} : whole.image.At(c.x, c.y);
        // Every case is checked three ways: the single-sample call, the batch of studio contexts
        // and the batch of derived contexts.
        EXPECT_TRUE(SameBits(streamed.EvaluateColor(contexts[i]), expected)) << "case " << i;
        EXPECT_TRUE(SameBits(batch[i], expected)) << "case " << i;
        EXPECT_TRUE(SameBits(derivedBatch[i], expected)) << "derived context, case " << i;
    }
}

TEST(StreamedImage, MissingOrBrokenFilesAreNamed) {
    TempDir dir;
    StreamedImageTex streamed;
    EXPECT_NE(streamed.Open(dir / "missing.png").find("missing.png"), std::string::npos);
    // The file has a .png name but holds text, so it is its contents that make it unreadable.
    std::ofstream(dir / "junk.png") << "not an image";
    EXPECT_NE(streamed.Open(dir / "junk.png").find("junk.png"), std::string::npos);
}

// The streamed source rendered at its size to a file equals the image read
// whole, for any thread count; 8-bit PPM bytes are exactly header and samples.
TEST(StreamedImage, RenderedToAFileGivesTheImageBack) {
    TempDir dir;
    const ImageBuffer pattern = Pattern(300, 257);  // several bands of uneven length
    // EXR stores floats, so the negative and above-one values of the pattern survive writing and
    // can be compared bit for bit.
    ASSERT_EQ(WriteImage(dir / "in.exr", pattern), "");
    for (int threads : {1, 2, 0}) {
        auto* streamed = new StreamedImageTex;
        ASSERT_EQ(streamed->Open(dir / "in.exr"), "");
        RenderSettings settings;
        settings.threads = threads;
        ASSERT_EQ(RenderImageToFile(*streamed, *streamed, 0, settings, dir / "out.exr"), "");
        ASSERT_EQ(RenderImageToFile(*streamed, *streamed, 0, settings, dir / "out.ppm"), "");
        // Each thread count gets a new texture, so each run opens the source file again.
        streamed->DeleteThis();
        const ImageReadResult out = ReadImage(dir / "out.exr");
        ASSERT_EQ(out.error, "");
        for (std::size_t i = 0; i < pattern.pixels.size(); ++i)
            ASSERT_TRUE(SameBits(out.image.pixels[i], pattern.pixels[i])) << "threads " << threads << " pixel " << i;

        std::ifstream ppm(dir / "out.ppm", std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(ppm)), std::istreambuf_iterator<char>());
        // A binary PPM header is the magic, the width and height, and the maximum value 255, each
        // on its own line. Three bytes per pixel follow, and alpha is dropped.
        std::string expected = "P6\n300 257\n255\n";
        for (const ColorRGBA& p : pattern.pixels)
            for (float c : {p.r, p.g, p.b}) {
                // The same clamp and half-up rounding as the quantising formula: −0.1 gives 0,
                // 16/15 gives 255, and 0.37 gives 94.35 + 0.5, truncated to 94.
                const float v = c > 1.0f ? 1.0f : (c >= 0.0f ? c : 0.0f);
                expected += char(static_cast<unsigned char>(v * 255.0f + 0.5f));
            }
        EXPECT_EQ(bytes, expected) << "threads " << threads;
        // Exactly these three names must be in the folder after each round: the renders leave
        // nothing else behind, and a later round writes over the earlier outputs.
        EXPECT_EQ(dir.Files(), (std::vector<std::string>{"in.exr", "out.exr", "out.ppm"}));
    }
}

}  // namespace
