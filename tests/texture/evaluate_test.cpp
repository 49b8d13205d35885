// Colour evaluation through the real texture and the studio's parameter block.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <thread>
#include <vector>

#include "host/color_convert.h"
#include "test_textures.h"
#include "texture/color_pipeline.h"

namespace {

// One parameter change. Integer parameters also travel as a float, and Apply converts them back.
struct Setting {
    int param;
    float value;
};

void Apply(TintoraMap& map, const std::vector<Setting>& settings) {
    for (const Setting& s : settings) {
        // The parameter's declared type decides the store: a float is stored as is, anything else
        // is truncated to int, so 2.0 becomes 2.
        if (TintoraParamDesc[s.param].type == TYPE_FLOAT)
            map.ParamBlock()->SetValue(s.param, 0, s.value);
        else
            map.ParamBlock()->SetValue(s.param, 0, static_cast<int>(s.value));
    }
}

// Updates at time 0 before evaluating, so the values just stored take effect.
ColorRGBA Evaluate(TintoraMap& map) {
    Interval valid = WHOLE_INTERVAL;
    map.Update(0, valid);
    LoggingContext sc;
    return map.EvaluateColor(sc);
}

constexpr Color kWhite(1, 1, 1), kBlack(0, 0, 0), kRed(1, 0, 0);

struct ColorCase {
    const char* name;
    Color source;
    std::vector<Setting> settings;
    ColorRGBA expected;
};

class ColorCases : public testing::TestWithParam<ColorCase> {};

TEST_P(ColorCases, GivesExactResult) {
    const ColorCase& c = GetParam();
    auto map = NewTintora();
    map->ParamBlock()->SetValue(PB_SOURCE_COLOR, 0, c.source);
    Apply(*map, c.settings);
    const ColorRGBA got = Evaluate(*map);
    EXPECT_EQ(got.r, c.expected.r);
    EXPECT_EQ(got.g, c.expected.g);
    EXPECT_EQ(got.b, c.expected.b);
    EXPECT_EQ(got.a, c.expected.a);
}

constexpr float k255 = 0.99609375f;  // 255 / 256

// The lambda names each instance after its case, so a failure reads as, for example,
// Pipeline/ColorCases.GivesExactResult/InvertWhite.
INSTANTIATE_TEST_SUITE_P(
    Pipeline, ColorCases,
    testing::Values(
        ColorCase{"DefaultRed", kRed, {}, {k255, 0, 0, 1}}, ColorCase{"White", kWhite, {}, {k255, k255, k255, 1}},
        ColorCase{"Black", kBlack, {}, {0, 0, 0, 1}},
        ColorCase{"InvertWhite", kWhite, {{PB_INVERT, 1}}, {-0.00390625f, -0.00390625f, -0.00390625f, 1}},
        ColorCase{"InvertBlack", kBlack, {{PB_INVERT, 1}}, {0.9921875f, 0.9921875f, 0.9921875f, 1}},
        ColorCase{"BrightBlack", kBlack, {{PB_BRIGHTNESS, 100}}, {k255, k255, k255, 1}},
        ColorCase{"BrightWhiteUnclamped", kWhite, {{PB_BRIGHTNESS, 100}}, {1.9921875f, 1.9921875f, 1.9921875f, 1}},
        ColorCase{"NoContrastRed", kRed, {{PB_CONTRAST, 0}}, {0.49609375f, 0.49609375f, 0.49609375f, 1}},
        ColorCase{"NoContrastWhite", kWhite, {{PB_CONTRAST, 0}}, {0.49609375f, 0.49609375f, 0.49609375f, 1}},
        ColorCase{"RedGain200", kWhite, {{PB_R_GAIN, 200}}, {1.9921875f, k255, k255, 1}},
        ColorCase{"RedOffset50", kBlack, {{PB_R_OFFSET, 50}}, {0.5f, 0, 0, 1}},
        ColorCase{"SwapRedBlue", kRed, {{PB_R_SOURCE, 2}, {PB_B_SOURCE, 0}}, {0, 0, k255, 1}},
        ColorCase{"AllFromRed", kRed, {{PB_G_SOURCE, 0}, {PB_B_SOURCE, 0}}, {k255, k255, k255, 1}},
        ColorCase{"OddSourceCodeIsBlue", kRed, {{PB_R_SOURCE, 7}}, {0, 0, 0, 1}},
        ColorCase{"MonoRedIsGrey", kRed, {{PB_MONO, 1}}, {k255, k255, k255, 1}},
        ColorCase{"ColorizeIgnored", kRed, {{PB_COLORIZE, 1}}, {k255, 0, 0, 1}},
        ColorCase{"ValueOffsetToBlack", kWhite, {{PB_VAL_OFFSET, -100}}, {0, 0, 0, 1}},
        ColorCase{"HueAnglesCancel", kRed, {{PB_HUE_OFFSET, 90}, {PB_HUE_GAIN, -90}}, {k255, 0, 0, 1}},
        ColorCase{"GreyIgnoresHue", kWhite, {{PB_HUE_OFFSET, 123}}, {k255, k255, k255, 1}}),
    [](const testing::TestParamInfo<ColorCase>& param) { return std::string(param.param.name); });

// A full turn of the hue parameters is 255 steps, not 256: red comes back one
// step short of itself.
TEST(Evaluate, FullTurnOfHueIs255Steps) {
    auto map = NewTintora();
    map->ParamBlock()->SetValue(PB_HUE_OFFSET, 0, 360.0f);
    int h, s, v;
    // 0x0000ff is pure red with red in the low byte, the order the checks below read back.
    RGBtoHSV(0x0000ff, &h, &s, &v);
    // (h + 255) & 0xff moves the hue one step back, which is what a turn of 255 steps does to a
    // hue of 256 steps.
    const DWORD expected = HSVtoRGB((h + 255) & 0xff, s, v);
    ASSERT_NE(expected, 0x0000ffu) << "the colour model must tell the two hues apart";
    const ColorRGBA got = Evaluate(*map);
    // Each channel comes back as its byte divided by 256.
    EXPECT_EQ(got.r, float(expected & 0xff) / 256.0f);
    EXPECT_EQ(got.g, float((expected >> 8) & 0xff) / 256.0f);
    EXPECT_EQ(got.b, float((expected >> 16) & 0xff) / 256.0f);
}

struct HueCase {
    int h;
    double turns;
    int expected;
};

TEST(ColorPipeline, HueTurnsTruncateTowardZeroAndWrap) {
    // Minus ten degrees as a fraction of a turn.
    const float tenDegrees = -10.0f * (1.0f / 360.0f);
    const HueCase cases[] = {
        {0, 1.0, 255},  // 255 steps: one step back
        {10, 1.0, 9},
        {0, 0.5, 127},         // 127.5 truncates to 127
        {0, tenDegrees, 249},  // -7.08 truncates to -7
        {10, tenDegrees, 2},   // 2.92 truncates to 2
        {200, 2.0, (200 + 510) & 0xff},
        {5, -3.0, (5 - 765) & 0xff},
        {0, 1e30, 0},  // huge angles stay defined
        {0, std::numeric_limits<double>::infinity(), 0},
        {0, std::numeric_limits<double>::quiet_NaN(), 0},
    };
    // The expected values treat a turn as 255 steps added to h, truncated toward zero and reduced
    // to eight bits: 10 + 255 = 265 wraps to 9, and 0 − 7.08 becomes −7, which is 249. Infinite,
    // NaN and huge angles give 0.
    for (const HueCase& c : cases) {
        EXPECT_EQ(tintora::RotateHue(c.h, c.turns), c.expected) << c.h << " + " << c.turns;
    }
}

TEST(ColorPipeline, SaturationAndValueCapOnlyFromAbove) {
    const float inf = std::numeric_limits<float>::infinity();
    // The cases expect value × gain + offset × 255, truncated toward zero: 100 × 1 − 255 = −155.
    // Results above 255 become 255, low results stay negative down to INT32_MIN, and NaN gives 0.
    EXPECT_EQ(tintora::GainOffset8(200, 2.0f, 0.0f), 255);
    EXPECT_EQ(tintora::GainOffset8(100, 1.0f, -1.0f), -155);
    EXPECT_EQ(tintora::GainOffset8(100, 0.5f, 0.0f), 50);
    EXPECT_EQ(tintora::GainOffset8(101, 0.5f, 0.0f), 50);  // 50.5 truncates
    EXPECT_EQ(tintora::GainOffset8(100, 1e30f, 0.0f), 255);
    EXPECT_EQ(tintora::GainOffset8(100, -1e30f, 0.0f), INT32_MIN);
    EXPECT_EQ(tintora::GainOffset8(100, 1.0f, -inf), INT32_MIN);
    EXPECT_EQ(tintora::GainOffset8(0, inf, 0.0f), 0);  // 0 × inf is NaN
    EXPECT_EQ(tintora::GainOffset8(100, std::nanf(""), 0.0f), 0);
}

TEST(ColorPipeline, PackingSaturatesOutOfRangeChannels) {
    const struct {
        float x;
        DWORD byte;
    } cases[] = {{0.0f, 0},   {1.0f, 255},        {0.5f, 128},
                 {1.2f, 255}, {-0.1f, 0},         {1e30f, 255},
                 {-1e30f, 0}, {std::nanf(""), 0}, {std::numeric_limits<float>::infinity(), 255}};
    // The cases expect x × 255 rounded to nearest and clamped to 0..255: 0.5 gives 127.5, which
    // becomes 128, and NaN gives 0.
    for (const auto& c : cases) EXPECT_EQ(tintora::PackChannel(c.x), c.byte) << c.x;
    // Red goes in the low byte and blue in the high byte.
    EXPECT_EQ(tintora::PackColor(1.0f, 0.5f, 0.0f), 0x0080ffu);
}

// Packing many colours at once gives each colour's own word: on both sides
// of every rounding step, at the ends of the range, and for values that are
// not numbers, in every channel and whatever the alpha.
TEST(ColorPipeline, PackingAnArrayMatchesPackingEachColour) {
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> values = {0.0f, -0.0f, 1.0f, 1e30f, -1e30f, inf, -inf, std::nanf(""), 3e9f, -3e9f};
    for (int n = 0; n <= 256; ++n) {
        // Each rounding step lies halfway between two bytes, at (n − 0.5) / 255. The floats just
        // below it and just above it should pack to neighbouring bytes.
        const float step = (float(n) - 0.5f) / 255.0f;
        values.insert(values.end(), {std::nextafter(step, -inf), step, std::nextafter(step, inf), float(n) / 255.0f});
    }
    std::vector<ColorRGBA> colours;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Strides of 7, 5 and 3 vary alpha and the other channels, so every value reaches every
        // channel.
        const float a = values[(i * 7) % values.size()];
        colours.push_back({values[i], 0.25f, 0.75f, a});
        colours.push_back({0.5f, values[i], values[(i * 3) % values.size()], a});
        colours.push_back({values[(i * 5) % values.size()], 1.0f, values[i], a});
    }
    // Each way of packing there is, over an even and an odd count.
    std::vector<void (*)(const ColorRGBA*, int, DWORD*)> packers = {tintora::PackColors, tintora::PackColorsPortable};
#if TINTORA_AVX2_KERNELS
    // The AVX2 packer is added only when the running CPU supports it.
    if (HasAvx2()) packers.push_back(tintora::PackColorsAvx2);
#endif
    for (std::size_t way = 0; way < packers.size(); ++way)
        for (const int count : {int(colours.size()), int(colours.size()) - 1}) {
            // One extra word holds a marker that must survive, which catches writes past count.
            std::vector<DWORD> words(colours.size() + 1, 0xdeadbeef);
            packers[way](colours.data(), count, words.data());
            for (int i = 0; i < count; ++i) {
                const ColorRGBA& c = colours[std::size_t(i)];
                ASSERT_EQ(words[std::size_t(i)], tintora::PackColor(c.r, c.g, c.b))
                    << "way " << way << ": " << c.r << ", " << c.g << ", " << c.b;
            }
            ASSERT_EQ(words[std::size_t(count)], 0xdeadbeefu) << "way " << way << " wrote past the end";
        }
}

// Sub-textures are evaluated once each, in the order of the pipeline, after
// the texture has handed over its own shade tag.
TEST(Evaluate, SubTexturesInPipelineOrder) {
    CallLog log;
    auto map = NewTintora();
    map->SetShadeTag(7);
    const char* names[TINTORA_NUM_SLOTS] = {"source", "satOff", "valOff", "hueGain", "satGain", "valGain",
                                            "rOff",   "gOff",   "bOff",   "rGain",   "gGain",   "bGain"};
    // Slots are filled from the last to the first, so the logged order cannot simply mirror the
    // order of filling.
    for (int slot = TINTORA_NUM_SLOTS - 1; slot >= 0; --slot) {
        auto* sub = new FixedTexmap(names[slot], &log);
        // The source hands over tag 9 when evaluated, so "tag 9" follows "source.color" in the
        // log.
        if (slot == MAP_SOURCE) sub->shadeTagToSet = 9;
        map->SetSubTexmap(slot, sub);
    }
    Interval valid = WHOLE_INTERVAL;
    map->Update(0, valid);
    // Clears what Update logged, so only the evaluation's calls are compared.
    log.clear();
    LoggingContext sc(&log);
    map->EvaluateColor(sc);
    const CallLog expected = {"tag 7",       "source.color", "tag 9",       "hueGain.mono", "satGain.mono",
                              "satOff.mono", "valGain.mono", "valOff.mono", "rOff.mono",    "gOff.mono",
                              "bOff.mono",   "rGain.mono",   "gGain.mono",  "bGain.mono"};
    EXPECT_EQ(log, expected);

    log.clear();
    map->ParamBlock()->SetValue(PB_MONO, 0, 1);
    map->Update(0, valid);
    log.clear();
    // With tag 0 the texture logs no tag of its own.
    map->SetShadeTag(0);
    map->EvaluateColor(sc);
    const CallLog monoExpected = {"source.color", "tag 9",      "hueGain.mono", "valGain.mono",
                                  "valOff.mono",  "rOff.mono",  "gOff.mono",    "bOff.mono",
                                  "rGain.mono",   "gGain.mono", "bGain.mono"};
    EXPECT_EQ(log, monoExpected) << "mono skips the saturation maps; tag 0 is not handed over";
}

TEST(Evaluate, ModulatingMapScalesItsParameter) {
    auto map = NewTintora();
    map->ParamBlock()->SetValue(PB_SOURCE_COLOR, 0, kWhite);
    auto* half = new FixedTexmap("half");
    half->mono = 0.5f;
    map->SetSubTexmap(MAP_R_GAIN, half);
    const ColorRGBA got = Evaluate(*map);
    // 0.498046875 is 127.5 / 256, half of the red gain applied to white.
    EXPECT_EQ(got.r, 0.498046875f);
    EXPECT_EQ(got.g, k255);
    EXPECT_EQ(got.b, k255);
}

// A source beyond 0..1 keeps its end of the scale instead of wrapping around
// to a dark byte; its alpha passes through.
TEST(Evaluate, SourceTextureOutOfRangeSaturatesAndKeepsAlpha) {
    auto map = NewTintora();
    auto* source = new FixedTexmap("source");
    source->color = {1.2f, 0.0f, 0.0f, 0.5f};
    map->SetSubTexmap(MAP_SOURCE, source);
    const ColorRGBA got = Evaluate(*map);
    EXPECT_EQ(got.r, k255);
    EXPECT_EQ(got.g, 0.0f);
    EXPECT_EQ(got.b, 0.0f);
    EXPECT_EQ(got.a, 0.5f);
}

// The three channels are summed in double precision: on white with a green
// offset of 10 percent (channels 0.99609375, 1.0960938, 0.99609375) a sum
// in single precision would round to 1.02942705 instead.
TEST(Evaluate, MonoIsAverageSummedInDoublePrecision) {
    const struct {
        Color source;
        float greenOffset;
        float mono;
    } cases[] = {
        {kRed, 0.0f, 0.33203125f},
        {kWhite, 10.0f, 1.02942717f},
    };
    // Red averages to (255/256 + 0 + 0) / 3 = 85/256 = 0.33203125.
    for (const auto& c : cases) {
        auto map = NewTintora();
        map->ParamBlock()->SetValue(PB_SOURCE_COLOR, 0, c.source);
        map->ParamBlock()->SetValue(PB_G_OFFSET, 0, c.greenOffset);
        Interval valid = WHOLE_INTERVAL;
        map->Update(0, valid);
        LoggingContext sc;
        EXPECT_EQ(map->EvaluateMono(sc), c.mono) << c.greenOffset;
    }
}

TEST(Evaluate, PerturbationComesFromSourceOnly) {
    auto map = NewTintora();
    LoggingContext sc;
    // With no source texture, the perturbation is zero.
    EXPECT_EQ(map->EvaluatePerturbation(sc), (Vector3{0, 0, 0}));
    auto* source = new FixedTexmap("source");
    map->SetSubTexmap(MAP_SOURCE, source);
    map->ParamBlock()->SetValue(PB_BRIGHTNESS, 0, 50.0f);
    map->SetSubTexmap(MAP_R_GAIN, new FixedTexmap("gain"));
    // The brightness setting and the gain map do not change what the source returns.
    EXPECT_EQ(map->EvaluatePerturbation(sc), source->perturbation);
}

// Every legal stored value, up to the spinners' limits and beyond, gives a
// defined result; sanitizer builds check that no conversion overflows.
TEST(Evaluate, ExtremeParametersStayDefined) {
    const float inf = std::numeric_limits<float>::infinity();
    const float values[] = {1e30f, -1e30f, inf, -inf, std::nanf("")};
    // Each parameter from PB_BRIGHTNESS to PB_B_GAIN gets each extreme on its own, on a fresh
    // texture. Only alpha is checked, because the colour only has to be defined.
    for (int param = PB_BRIGHTNESS; param <= PB_B_GAIN; ++param) {
        for (float value : values) {
            auto map = NewTintora();
            map->ParamBlock()->SetValue(param, 0, value);
            const ColorRGBA got = Evaluate(*map);
            EXPECT_EQ(got.a, 1.0f) << param << " = " << value;
        }
    }
}

// With every slot empty the update works the result out once; it must equal
// the per-sample path, which runs when a slot holds a texture whose mono
// value (1) leaves every value as it is.
TEST(Evaluate, ConstantResultEqualsPerSamplePath) {
    // A fixed seed makes all 300 rounds the same on every run.
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> percent(-300.0f, 300.0f);
    std::uniform_real_distribution<float> unit(-0.2f, 1.2f);
    const float specials[] = {0.0f, 100.0f, 1e30f, -1e30f, std::numeric_limits<float>::infinity(), std::nanf("")};
    for (int round = 0; round < 300; ++round) {
        auto constant = NewTintora();
        auto sampled = NewTintora();
        auto* identity = new FixedTexmap("one");
        // Puts the identity texture in slots 1 to 11 in turn, so that texture takes the per-sample
        // path.
        sampled->SetSubTexmap(round % 11 + 1, identity);
        for (int param = PB_BRIGHTNESS; param <= PB_B_GAIN; ++param) {
            // Every seventh round takes the special values, shifted by the parameter so that each
            // parameter meets each special.
            const float value = round % 7 == 0 ? specials[(round / 7 + param) % 6] : percent(random);
            constant->ParamBlock()->SetValue(param, 0, value);
            sampled->ParamBlock()->SetValue(param, 0, value);
        }
        for (int param = PB_R_SOURCE; param <= PB_MONO; ++param) {
            // Integer parameters from PB_R_SOURCE to PB_MONO get values 0 to 3.
            const int value = int(random() % 4);
            constant->ParamBlock()->SetValue(param, 0, value);
            sampled->ParamBlock()->SetValue(param, 0, value);
        }
        const Color source(unit(random), unit(random), unit(random));
        constant->ParamBlock()->SetValue(PB_SOURCE_COLOR, 0, source);
        sampled->ParamBlock()->SetValue(PB_SOURCE_COLOR, 0, source);

        const ColorRGBA a = Evaluate(*constant);
        const ColorRGBA b = Evaluate(*sampled);
        // Compares bits rather than values, so a NaN result must match a NaN, and −0 is told apart
        // from +0.
        ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "round " << round;
    }
}

// A slot filled after the update is evaluated at once, as the texture
// always reads its slots when it is evaluated.
TEST(Evaluate, SlotFilledAfterUpdateIsEvaluated) {
    auto map = NewTintora();
    Interval valid = WHOLE_INTERVAL;
    map->Update(0, valid);
    auto* half = new FixedTexmap("half");
    half->mono = 0.5f;
    // The slot is filled after Update, with no second Update.
    map->SetSubTexmap(MAP_R_GAIN, half);
    LoggingContext sc;
    EXPECT_EQ(map->EvaluateColor(sc).r, 0.498046875f);
    // Emptying the slot again brings back the unmodulated 255/256.
    map->SetSubTexmap(MAP_R_GAIN, nullptr);
    EXPECT_EQ(map->EvaluateColor(sc).r, k255);
}

TEST(Evaluate, ConcurrentEvaluationsAgree) {
    auto map = NewTintora();
    map->ParamBlock()->SetValue(PB_HUE_OFFSET, 0, 45.0f);
    map->SetSubTexmap(MAP_VAL_GAIN, new FixedTexmap("val"));
    const ColorRGBA expected = Evaluate(*map);
    std::vector<std::thread> threads;
    // Each thread counts in its own element, so the threads share no counter.
    std::vector<int> mismatches(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            LoggingContext sc;
            // Each thread evaluates the shared texture with its own context.
            for (int i = 0; i < 2000; ++i)
                if (!(map->EvaluateColor(sc) == expected)) ++mismatches[t];
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

}  // namespace
