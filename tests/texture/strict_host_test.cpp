// The texture over a host whose conversion back takes the hue on 0..255
// only, as the contract gives it, and clamps anything else instead of
// wrapping it the way the studio's conversion does. Turns of the hue that
// leave 0..255 show end to end here: only the texture's own wrap of the hue
// gives the right colour.

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "host/color_convert.h"
#include "test_textures.h"

namespace {

std::atomic<int> huesOutOfRange{0};

using Conversion = DWORD (*)(int, int, int);

// The studio's own conversion, which this program's definition hides.
Conversion StudioConversion() {
    static const Conversion studio = reinterpret_cast<Conversion>(dlsym(RTLD_NEXT, "_Z8HSVtoRGBiii"));
    return studio;
}

}  // namespace

DWORD HSVtoRGB(int h, int s, int v) {
    if (h < 0 || h > 255) ++huesOutOfRange;
    return StudioConversion()(std::clamp(h, 0, 255), s, v);
}

// The batch form, equally strict: each triple through the conversion above.
void HSVtoRGBBatch(const int* h, const int* s, const int* v, int count, DWORD* rgb) {
    for (int i = 0; i < count; ++i) rgb[i] = HSVtoRGB(h[i], s[i], v[i]);
}

namespace {

struct WrapCase {
    const char* name;
    int param;
    float degrees;
    ColorRGBA expected;
};

// Red is hue 0. The hue sectors are 43 steps wide from 213 (magenta to red)
// and from 0 (red to yellow); with saturation and value at 255 the moving
// channel drops by round(255 × share / 43).
const WrapCase kCases[] = {
    // -10 degrees: -7.08 steps truncate to -7, which wraps to 249; 36 steps into
    // magenta-to-red, blue drops by 213 to 42.
    {"hue offset -10", PB_HUE_OFFSET, -10.0f, {255.0f / 256, 0.0f, 42.0f / 256, 1.0f}},
    {"hue gain -10", PB_HUE_GAIN, -10.0f, {255.0f / 256, 0.0f, 42.0f / 256, 1.0f}},
    // 370 degrees: 262.08 steps truncate to 262, which wraps to 6; green rises
    // to 255 - round(255 × 37 / 43) = 36.
    {"hue offset 370", PB_HUE_OFFSET, 370.0f, {255.0f / 256, 36.0f / 256, 0.0f, 1.0f}},
    {"hue gain 370", PB_HUE_GAIN, 370.0f, {255.0f / 256, 36.0f / 256, 0.0f, 1.0f}},
};

class FixedSource : public FixedTexmap {
public:
    FixedSource() : FixedTexmap("source") { color = {1.0f, 0.0f, 0.0f, 1.0f}; }
};

// Each case on every path: constant colour, update's tables, and the steps
// (a scaling slot of scale 1), per sample and in a batch.
TEST(StrictHost, HueTurnsOutsideTheCircleWrapBeforeTheConversionBack) {
    ASSERT_NE(StudioConversion(), nullptr);
    for (const WrapCase& c : kCases) {
        for (int path = 0; path < 3; ++path) {
            auto map = NewTintora();
            map->ParamBlock()->SetValue(PB_SOURCE_COLOR, 0, Color(1.0f, 0.0f, 0.0f));
            map->ParamBlock()->SetValue(c.param, 0, c.degrees);
            if (path >= 1) map->SetSubTexmap(MAP_SOURCE, new FixedSource);
            if (path == 2) map->SetSubTexmap(MAP_B_GAIN, new FixedTexmap("one"));
            huesOutOfRange = 0;
            Interval valid = WHOLE_INTERVAL;
            map->Update(0, valid);
            IndexContext first(0), second(1);
            ShadingContext* samples[] = {&first, &second};
            ColorRGBA batch[2];
            map->EvaluateColors(samples, 2, batch);
            const ColorRGBA single = map->EvaluateColor(first);
            for (const ColorRGBA& got : {single, batch[0], batch[1]}) {
                EXPECT_EQ(got, c.expected) << c.name << ", path " << path << ": got (" << got.r * 256 << ", "
                                           << got.g * 256 << ", " << got.b * 256 << ") / 256";
            }
            EXPECT_EQ(huesOutOfRange, 0) << c.name << ", path " << path;
        }
    }
}

}  // namespace
