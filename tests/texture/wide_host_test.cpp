// The texture over a host whose conversion to hue, saturation and value
// sometimes answers numbers outside 0..255 (this program defines its own
// RGBtoHSV and RGBtoHSVBatch): such values are worked out from the settings
// instead of looked up, one sample at a time and in batches alike.

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "host/color_convert.h"
#include "test_textures.h"

namespace {

using Forward = void (*)(DWORD, int*, int*, int*);

Forward StudioConversion() {
    static const Forward studio = reinterpret_cast<Forward>(dlsym(RTLD_NEXT, "_Z8RGBtoHSVjPiS_S_"));
    return studio;
}

}  // namespace

// Colours whose red byte is 7 or 8 come back out of range: hue beyond the
// circle, saturation above 255 and value below 0, or the other way round.
void RGBtoHSV(DWORD rgb, int* h, int* s, int* v) {
    StudioConversion()(rgb, h, s, v);
    if ((rgb & 0xff) == 7) *h += 300, *s += 260, *v -= 300;
    if ((rgb & 0xff) == 8) *h -= 400, *s -= 300, *v += 256;
}

void RGBtoHSVBatch(const DWORD* rgb, int count, int* h, int* s, int* v) {
    for (int i = 0; i < count; ++i) RGBtoHSV(rgb[i], &h[i], &s[i], &v[i]);
}

namespace {

bool SameColour(const ColorRGBA& a, const ColorRGBA& b) {
    return std::bit_cast<std::uint32_t>(a.r) == std::bit_cast<std::uint32_t>(b.r) &&
           std::bit_cast<std::uint32_t>(a.g) == std::bit_cast<std::uint32_t>(b.g) &&
           std::bit_cast<std::uint32_t>(a.b) == std::bit_cast<std::uint32_t>(b.b) &&
           std::bit_cast<std::uint32_t>(a.a) == std::bit_cast<std::uint32_t>(b.a);
}

// A row of 600 colours: the first chunk of 256 all ordinary, the next ones
// with out-of-range answers among ordinary colours.
std::vector<ColorRGBA> Colours() {
    std::vector<ColorRGBA> colours;
    for (int i = 0; i < 600; ++i) {
        const int red = i < 256 ? 20 + i % 200 : (i % 5 == 0 ? 7 : i % 5 == 1 ? 8 : 40 + i % 150);
        colours.push_back({float(red) / 255.0f, float((i * 37) % 256) / 255.0f, float((i * 91) % 256) / 255.0f, 1.0f});
    }
    return colours;
}

// The look is tabulated by the update; the reference evaluates the same
// look with every hue, saturation and value step scaled by 1, which works
// each one out from the settings and never looks anything up.
TEST(WideHost, ValuesOutsideTheTablesAreWorkedOutOnEveryPath) {
    ASSERT_NE(StudioConversion(), nullptr);
    const std::vector<ColorRGBA> colours = Colours();
    const auto make = [&](bool reference) {
        auto map = NewTintora();
        map->ParamBlock()->SetValue(PB_HUE_OFFSET, 0, 25.0f);
        map->ParamBlock()->SetValue(PB_SAT_GAIN, 0, 80.0f);
        map->ParamBlock()->SetValue(PB_VAL_OFFSET, 0, 12.0f);
        auto* source = new IndexedSource;
        source->colours = colours;
        map->SetSubTexmap(MAP_SOURCE, source);
        if (reference)
            for (int slot : {MAP_HUE_GAIN, MAP_SAT_GAIN, MAP_SAT_OFFSET, MAP_VAL_GAIN, MAP_VAL_OFFSET})
                map->SetSubTexmap(slot, new FixedTexmap("one"));
        Interval valid = WHOLE_INTERVAL;
        map->Update(0, valid);
        return map;
    };
    auto tabulated = make(false), reference = make(true);
    const int count = int(colours.size());
    std::vector<IndexContext> contexts;
    for (int i = 0; i < count; ++i) contexts.emplace_back(i);
    std::vector<ShadingContext*> samples;
    for (IndexContext& sc : contexts) samples.push_back(&sc);
    std::vector<ColorRGBA> batch(colours.size()), referenceBatch(colours.size());
    tabulated->EvaluateColors(samples.data(), count, batch.data());
    reference->EvaluateColors(samples.data(), count, referenceBatch.data());
    for (int i = 0; i < count; ++i) {
        const ColorRGBA expected = reference->EvaluateColor(*samples[std::size_t(i)]);
        ASSERT_TRUE(SameColour(tabulated->EvaluateColor(*samples[std::size_t(i)]), expected)) << "sample " << i;
        ASSERT_TRUE(SameColour(batch[std::size_t(i)], expected)) << "batch, sample " << i;
        ASSERT_TRUE(SameColour(referenceBatch[std::size_t(i)], expected)) << "reference batch, sample " << i;
    }
}

}  // namespace
