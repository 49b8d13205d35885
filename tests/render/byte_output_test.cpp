// The path of 8-bit outputs: samples that say they lie on pixel centres,
// textures that give their colours as output bytes, and files written from
// those bytes. Each must give exactly what the float colours give.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "studio/render/image_file.h"
#include "studio/render/memory_image.h"
#include "studio/render/pixel_place.h"
#include "studio/render/renderer.h"
#include "studio/render/row_samples.h"
#include "studio/render/streamed_image.h"
#include "studio/textures/simple_textures.h"
#include "tests/support/temp_dir.h"
#include "texture/tintora_map.h"

namespace {

using test_support::TempDir;

constexpr int kWidth = 7, kHeight = 5;

// A 7x5 RGB image of bytes, every pixel different.
std::vector<std::uint8_t> Bytes() {
    std::vector<std::uint8_t> bytes(kWidth * kHeight * 3);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = std::uint8_t(i * 37 + 11);
    return bytes;
}

PixelLayout Layout() {
    PixelLayout layout;
    layout.width = kWidth;
    layout.height = kHeight;
    layout.channelStride = 1;
    layout.pixelStride = 3;
    layout.rowStride = 3 * kWidth;
    return layout;
}

// Where the host says a run of samples lies, and whether an image takes
// its pixels from that: a run or a part of it counts; an array of one's own,
// a run one of whose samples was moved, and a run on a grid of another size
// do not; every way gives the pixels placing the samples gives.
TEST(PixelSpans, SamplesOnCentresGiveThePixelsPlacingThemGives) {
    const std::vector<std::uint8_t> bytes = Bytes();
    MemoryImageTex image(bytes.data(), Layout());
    struct Case {
        const char* name;
        int gridWidth, gridHeight, first, count, offset;
        bool ownArray, moved;
        bool onCentres;
    };
    const Case cases[] = {
        {"a whole row", kWidth, kHeight, 0, kWidth, 0, false, false, true},
        {"part of a run", kWidth, kHeight, 1, 5, 2, false, false, true},
        {"an array of its own", kWidth, kHeight, 0, kWidth, 0, true, false, false},
        {"a sample moved", kWidth, kHeight, 0, kWidth, 0, false, true, false},
        {"a grid twice as fine", 2 * kWidth, 2 * kHeight, 3, 9, 0, false, false, true},
        {"a wider grid", kWidth + 2, kHeight, 0, 4, 0, false, false, true},
        {"a taller grid", kWidth, kHeight + 2, 0, kWidth, 0, false, false, true},
    };
    for (const Case& c : cases) {
        RowSamples row(c.gridWidth, 0);
        for (int y = 0; y < c.gridHeight; ++y) {
            ShadingContext* const* run = row.Span(y, c.gridHeight, c.first, c.count);
            if (c.moved) static_cast<StudioShadingContext*>(run[2])->SetUV({0.99f, 0.01f});
            std::vector<ShadingContext*> own(run, run + c.count);
            std::reverse(own.begin(), own.end());
            ShadingContext* const* samples = (c.ownArray ? own.data() : run) + c.offset;
            const int n = c.count - c.offset;

            PixelSpan span;
            const bool said = SamplesOnPixelCentres(samples, n, span);
            ASSERT_EQ(said, c.onCentres) << c.name;
            if (said) {
                EXPECT_EQ(span.x, c.first + c.offset) << c.name;
                EXPECT_EQ(span.y, y) << c.name;
            }
            std::vector<DWORD> words(std::size_t(n), 0);
            ASSERT_TRUE(image.EvaluateColorBytes(samples, n, words.data()));
            for (int i = 0; i < n; ++i) {
                int x = 0, py = 0;
                ASSERT_TRUE(PixelPlace(samples[i]->UV(), kWidth, kHeight, x, py));
                const std::uint8_t* p = &bytes[std::size_t(py * kWidth + x) * 3];
                EXPECT_EQ(words[std::size_t(i)], DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | 0xff000000u)
                    << c.name << ", row " << y << ", sample " << i;
            }
        }
    }
}

// Samples of a run answer their pixels' centres (UV and P); each keeps its
// place when another sample of the run moves, and a copy keeps it when the
// run moves on; the run is on centres again once set up again.
TEST(PixelSpans, SamplesLieOnTheirCentresUntilMoved) {
    constexpr int kGridWidth = 9, kGridHeight = 4, kFirst = 2, kCount = 5;
    const auto centre = [](int x, int y) {
        return Point2{(float(x) + 0.5f) / float(kGridWidth), 1.0f - (float(y) + 0.5f) / float(kGridHeight)};
    };
    const auto expectAt = [](const ShadingContext& sc, Point2 uv, const std::string& what) {
        EXPECT_EQ(sc.UV(), uv) << what;
        EXPECT_EQ(sc.P(), (Vector3{uv.x, uv.y, 0.0f})) << what;
    };
    RowSamples row(kGridWidth, 0);
    ShadingContext* const* run = row.Span(1, kGridHeight, kFirst, kCount);
    for (int i = 0; i < kCount; ++i) expectAt(*run[i], centre(kFirst + i, 1), "placed");
    const StudioShadingContext copy = *static_cast<StudioShadingContext*>(run[3]);

    run = row.Span(2, kGridHeight, kFirst, kCount);
    expectAt(copy, centre(kFirst + 3, 1), "a copy after its run moved on");
    static_cast<StudioShadingContext*>(run[1])->SetUV({0.25f, 0.75f});
    static_cast<StudioShadingContext*>(run[4])->SetP({0.5f, 0.5f, 1.0f});
    EXPECT_EQ(run[1]->UV(), (Point2{0.25f, 0.75f}));
    EXPECT_EQ(run[4]->P(), (Vector3{0.5f, 0.5f, 1.0f}));
    EXPECT_EQ(run[4]->UV(), centre(kFirst + 4, 2));
    for (int i : {0, 2, 3}) expectAt(*run[i], centre(kFirst + i, 2), "beside a moved sample");
    PixelSpan span;
    EXPECT_FALSE(SamplesOnPixelCentres(run, kCount, span));

    run = row.Span(3, kGridHeight, kFirst, kCount);
    EXPECT_TRUE(SamplesOnPixelCentres(run, kCount, span));
    for (int i = 0; i < kCount; ++i) expectAt(*run[i], centre(kFirst + i, 3), "set up again");
}

// An image rendered to 8-bit files through the output bytes holds what the
// float render of the same texture holds once quantised: Tintora over an
// 8-bit source (its bytes corrected straight to output bytes), over a 16-bit
// one (its colours packed first), with a slot scaling a step (colours
// quantised), and the source alone.
TEST(ByteOutput, FilesOfBytesHoldTheQuantisedColours) {
    TempDir dir;
    ImageBuffer picture(97, 61);  // bands of uneven length, spans not whole
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            picture.At(x, y) = {float(x * 37 % 101) / 100.0f, float(y * 13 % 29) / 28.0f,
                                float((x + y) % 17) / 16.0f, float((x * 3 + y) % 5) / 4.0f};
    ASSERT_EQ(WriteImage(dir / "rgba.png", picture), "");
    ASSERT_EQ(WriteImage(dir / "deep.png", picture, PixelDepth::UInt16), "");

    enum class Look { Tables, Scaled, SourceAlone };
    for (const std::string input : {"rgba.png", "deep.png"})
        for (const Look look : {Look::Tables, Look::Scaled, Look::SourceAlone})
            for (const std::string output : {"out.png", "out.ppm"}) {
                const std::string where = input + " to " + output + ", look " + std::to_string(int(look));
                auto* source = new StreamedImageTex;
                ASSERT_EQ(source->Open(dir / input), "") << where;
                Texmap* texture = source;
                if (look != Look::SourceAlone) {
                    auto* map = new TintoraMap;
                    map->ParamBlock()->SetValue(PB_HUE_OFFSET, 0, 40.0f);
                    map->ParamBlock()->SetValue(PB_CONTRAST, 0, 170.0f);
                    map->ParamBlock()->SetValue(PB_R_GAIN, 0, 130.0f);
                    map->SetSubTexmap(MAP_SOURCE, source);
                    if (look == Look::Scaled) map->SetSubTexmap(MAP_VAL_GAIN, new CheckerTex);
                    texture = map;
                }
                RenderSettings settings;
                settings.threads = 2;
                ASSERT_EQ(RenderImageToFile(*texture, *source, 0, settings, dir / output), "") << where;
                ASSERT_EQ(RenderImageToFile(*texture, *source, 0, settings, dir / "floats.exr"), "") << where;
                texture->DeleteThis();

                const ImageReadResult bytes = ReadImage(dir / output), floats = ReadImage(dir / "floats.exr");
                ASSERT_EQ(bytes.error, "") << where;
                ASSERT_EQ(floats.error, "") << where;
                const int channels = output == "out.png" ? 4 : 3;
                for (std::size_t i = 0; i < floats.image.pixels.size(); ++i) {
                    const DWORD want = QuantisedWord(floats.image.pixels[i]);
                    const DWORD got = QuantisedWord(bytes.image.pixels[i]);
                    const DWORD kept = channels == 4 ? 0xffffffffu : 0xffffffu;
                    ASSERT_EQ(got & kept, want & kept) << where << ", pixel " << i;
                }
            }
}

}  // namespace
