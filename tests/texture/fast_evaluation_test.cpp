// The tabulated and batched evaluation against a plain reference: the
// correction written out step by step from the per-step functions, over many
// random colours and parameter sets, extreme values included; and the
// batch's output bytes against each sample's colour as an 8-bit output
// holds it.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host/color_convert.h"
#include "test_textures.h"
#include "texture/correction.h"

namespace {

using namespace tintora;

/// A scaling texture whose mono value at a sample is values[u], u being the
/// sample's index; it hands its tag to the context whenever it is evaluated,
/// so the tags a context receives show the order of evaluation.
class IndexedScale : public TexmapWithBatch<StdTexmap> {
public:
    IndexedScale(std::vector<float> scales, int ownTag) : values(std::move(scales)), tag(ownTag) {}
    ColorRGBA EvaluateColor(ShadingContext& sc) override {
        const float x = EvaluateMono(sc);
        return {x, x, x, 1.0f};
    }
    float EvaluateMono(ShadingContext& sc) override {
        sc.SetShadeTag(tag);
        return values[std::size_t(sc.UV().x)];
    }
    RefResult OnReferenceMessage(Interval, RefTargetHandle, PartID&, RefMessage) override { return REF_SUCCEED; }
    ReferenceTarget* Clone(RemapDir&) override { return new IndexedScale(values, tag); }

    const std::vector<float> values;
    const int tag;
};

/// The same with a batch form of its own.
class BatchIndexedScale : public IndexedScale {
public:
    using IndexedScale::IndexedScale;
    void EvaluateMonos(ShadingContext* const* samples, int count, float* out) override {
        for (int i = 0; i < count; ++i) {
            samples[i]->SetShadeTag(tag);
            out[i] = values[std::size_t(samples[i]->UV().x)];
        }
    }
};

// The correction with the values formed from the cache and the slot scales,
// through the steps worked out one by one.
ColorRGBA Reference(const TintoraCache& c, const ColorRGBA& src, const float scale[TINTORA_NUM_SLOTS]) {
    TintoraSettings s = c;
    s.hueGain *= scale[MAP_HUE_GAIN];
    s.satGain *= scale[MAP_SAT_GAIN];
    s.satOffset *= scale[MAP_SAT_OFFSET];
    s.valGain *= scale[MAP_VAL_GAIN];
    s.valOffset *= scale[MAP_VAL_OFFSET];
    s.rOffset *= scale[MAP_R_OFFSET];
    s.gOffset *= scale[MAP_G_OFFSET];
    s.bOffset *= scale[MAP_B_OFFSET];
    s.rGain *= scale[MAP_R_GAIN];
    s.gGain *= scale[MAP_G_GAIN];
    s.bGain *= scale[MAP_B_GAIN];
    return Correct(s, src);
}

bool SameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

::testing::AssertionResult SameColour(const ColorRGBA& got, const ColorRGBA& want) {
    if (SameBits(got.r, want.r) && SameBits(got.g, want.g) && SameBits(got.b, want.b) && SameBits(got.a, want.a))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << ", " << got.a
                                         << "), want (" << want.r << ", " << want.g << ", " << want.b << ", " << want.a
                                         << ")";
}

class RandomValues {
public:
    explicit RandomValues(unsigned seed) : engine(seed) {}

    // Mostly ordinary values, sometimes the ends of the float range.
    float Parameter(float low, float high) {
        // clang-format off
        static constexpr float kExtremes[] = {0.0f, -0.0f, 1e30f, -1e30f, 3e9f, -3e9f,
                                              std::numeric_limits<float>::infinity(),
                                              -std::numeric_limits<float>::infinity(),
                                              std::numeric_limits<float>::quiet_NaN(), 100.0f, 360.0f, -360.0f};
        // clang-format on
        if (Chance(0.1)) return kExtremes[Pick(std::size(kExtremes))];
        return std::uniform_real_distribution<float>(low, high)(engine);
    }
    // Exact bytes, values beyond 0..1, and now and then NaN.
    float Channel() {
        if (Chance(0.5)) return float(Pick(256)) / 255.0f;
        if (Chance(0.02)) return std::numeric_limits<float>::quiet_NaN();
        return std::uniform_real_distribution<float>(-0.5f, 1.5f)(engine);
    }
    ColorRGBA Colour() {
        return {Channel(), Channel(), Channel(), std::uniform_real_distribution<float>(0, 1)(engine)};
    }
    int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(engine); }
    std::size_t Pick(std::size_t n) { return std::size_t(Int(0, int(n) - 1)); }

private:
    std::mt19937 engine;
};

void RandomParameters(TintoraMap& map, RandomValues& random) {
    IParamBlock* pb = map.ParamBlock();
    for (int param : {PB_HUE_OFFSET, PB_HUE_GAIN}) pb->SetValue(param, 0, random.Parameter(-720.0f, 720.0f));
    for (int param : {PB_SAT_OFFSET, PB_SAT_GAIN, PB_VAL_OFFSET, PB_VAL_GAIN, PB_CONTRAST, PB_BRIGHTNESS, PB_R_OFFSET,
                      PB_R_GAIN, PB_G_OFFSET, PB_G_GAIN, PB_B_OFFSET, PB_B_GAIN})
        pb->SetValue(param, 0, random.Parameter(-300.0f, 300.0f));
    for (int param : {PB_R_SOURCE, PB_G_SOURCE, PB_B_SOURCE}) pb->SetValue(param, 0, random.Int(-2, 4));
    pb->SetValue(PB_INVERT, 0, random.Int(0, 1));
    pb->SetValue(PB_MONO, 0, random.Chance(0.2) ? random.Int(1, 3) : 0);
    pb->SetValue(PB_COLORIZE, 0, random.Int(0, 1));
    pb->SetValue(PB_SOURCE_COLOR, 0, Color(random.Channel(), random.Channel(), random.Channel()));
}

// Colours in runs, as neighbouring pixels of an image often are.
std::vector<ColorRGBA> RandomColours(RandomValues& random, int count) {
    std::vector<ColorRGBA> colours;
    while (int(colours.size()) < count) {
        ColorRGBA c = random.Colour();
        for (int run = random.Chance(0.3) ? random.Int(1, 5) : 1; run > 0 && int(colours.size()) < count; --run) {
            colours.push_back(c);
            c.a = random.Colour().a;  // equal colours with different alphas
        }
    }
    return colours;
}

struct Samples {
    std::vector<IndexContext> contexts;
    std::vector<ShadingContext*> pointers;
    explicit Samples(int count) : contexts(std::size_t(count)) {
        for (int i = 0; i < count; ++i) {
            contexts[std::size_t(i)].index = i;
            pointers.push_back(&contexts[std::size_t(i)]);
        }
    }
};

constexpr int kParameterSets = 300;
// More than one chunk of a batch, and not a whole number of them, nor of
// the two colours packing takes at a time.
constexpr int kColoursPerSet = 301;

// Each parameter set once with the source only, once with scaling slots
// filled, once with no source at all.
enum class Slots { SourceOnly, Scaled, Empty };

/// The tags of the scaling slots and the source.
constexpr int kSourceTag = 100;
int SlotTag(int slot) { return kSourceTag + slot; }

/// The scaling slots in the order a sample evaluates them.
constexpr int kEvaluationOrder[] = {MAP_HUE_GAIN,   MAP_SAT_GAIN, MAP_SAT_OFFSET, MAP_VAL_GAIN,
                                    MAP_VAL_OFFSET, MAP_R_OFFSET, MAP_G_OFFSET,   MAP_B_OFFSET,
                                    MAP_R_GAIN,     MAP_G_GAIN,   MAP_B_GAIN};

/// The tags a sample receives: the texture's own first, then each
/// sub-texture's as it is evaluated; the saturation slots not under mono.
std::vector<int> ExpectedTags(TintoraMap& map) {
    std::vector<int> tags;
    if (map.ShadeTag()) tags.push_back(map.ShadeTag());
    if (map.GetSubTexmap(MAP_SOURCE)) tags.push_back(kSourceTag);
    for (int slot : kEvaluationOrder) {
        if (!map.GetSubTexmap(slot)) continue;
        if (map.Cache().mono && (slot == MAP_SAT_GAIN || slot == MAP_SAT_OFFSET)) continue;
        tags.push_back(SlotTag(slot));
    }
    return tags;
}

// Random scaling slots, about half of them filled, each with its own scale
// at every sample (extremes included); scales[slot] holds them, or ones.
void FillRandomSlots(TintoraMap& map, RandomValues& random, int count, std::vector<float> scales[]) {
    for (int slot = MAP_SOURCE + 1; slot < TINTORA_NUM_SLOTS; ++slot) {
        scales[slot].assign(std::size_t(count), 1.0f);
        if (!random.Chance(0.5)) continue;
        for (float& x : scales[slot]) x = random.Parameter(-2.0f, 2.0f);
        if (random.Chance(0.5))
            map.SetSubTexmap(slot, new IndexedScale(scales[slot], SlotTag(slot)));
        else
            map.SetSubTexmap(slot, new BatchIndexedScale(scales[slot], SlotTag(slot)));
    }
}

/// An 8-bit source, as an image shown pixel for pixel is: its colours are
/// bytes, which it also gives as bytes.
class IndexedByteSource final : public IndexedSource {
public:
    std::vector<DWORD> words;
    explicit IndexedByteSource(std::vector<DWORD> rgba) : words(std::move(rgba)) {
        for (DWORD w : words) {
            const auto channel = [w](int k) { return float((w >> (8 * k)) & 0xff) * kColorByteScale; };
            colours.push_back({channel(0), channel(1), channel(2), channel(3)});
        }
    }
    bool EvaluateColorBytes(ShadingContext* const* samples, int count, DWORD* rgba) override {
        for (int i = 0; i < count; ++i) {
            if (tag) samples[i]->SetShadeTag(tag);
            rgba[i] = words[std::size_t(samples[i]->UV().x)];
        }
        return true;
    }
};

// Random bytes, runs of equal colours among them; over the parameter sets
// every byte comes up in every channel.
std::vector<DWORD> RandomWords(RandomValues& random, int count) {
    std::vector<DWORD> words;
    while (int(words.size()) < count) {
        const DWORD w = DWORD(random.Int(0, 0xffffff)) | DWORD(random.Int(0, 255)) << 24;
        for (int run = random.Chance(0.3) ? random.Int(1, 5) : 1; run > 0 && int(words.size()) < count; --run)
            words.push_back(w);
    }
    return words;
}

enum class Source { Floats, Bytes };

void CheckAgainstReference(Slots slots, unsigned seed, Source kind = Source::Floats) {
    RandomValues random(seed);
    for (int set = 0; set < kParameterSets; ++set) {
        auto map = NewTintora();
        RandomParameters(*map, random);
        map->SetShadeTag(random.Chance(0.5) ? 7 : 0);
        IndexedSource* source = kind == Source::Bytes ? new IndexedByteSource(RandomWords(random, kColoursPerSet))
                                                      : new IndexedSource;
        if (kind == Source::Floats) source->colours = RandomColours(random, kColoursPerSet);
        source->tag = kSourceTag;
        if (slots != Slots::Empty) map->SetSubTexmap(MAP_SOURCE, source);
        std::vector<float> scales[TINTORA_NUM_SLOTS];
        for (std::vector<float>& s : scales) s.assign(kColoursPerSet, 1.0f);
        if (slots == Slots::Scaled) FillRandomSlots(*map, random, kColoursPerSet, scales);
        Interval valid = WHOLE_INTERVAL;
        map->Update(0, valid);
        const TintoraCache cache = map->Cache();
        const std::vector<int> tags = ExpectedTags(*map);

        Samples samples(kColoursPerSet), byteSamples(kColoursPerSet);
        std::vector<ColorRGBA> batch(kColoursPerSet);
        map->EvaluateColors(samples.pointers.data(), kColoursPerSet, batch.data());
        std::vector<DWORD> outputBytes(kColoursPerSet);
        map->EvaluateOutputBytes(byteSamples.pointers.data(), kColoursPerSet, outputBytes.data());
        for (int i = 0; i < kColoursPerSet; ++i) {
            const std::size_t k = std::size_t(i);
            const ColorRGBA src = slots == Slots::Empty
                                      ? ColorRGBA{cache.sourceColor.r, cache.sourceColor.g, cache.sourceColor.b, 1.0f}
                                      : source->colours[k];
            float scale[TINTORA_NUM_SLOTS];
            for (int slot = 0; slot < TINTORA_NUM_SLOTS; ++slot) scale[slot] = scales[slot][k];
            IndexContext sc(i);
            const ColorRGBA single = map->EvaluateColor(sc);
            const std::string where = "set " + std::to_string(set) + ", sample " + std::to_string(i);
            ASSERT_TRUE(SameColour(single, Reference(cache, src, scale))) << where;
            ASSERT_TRUE(SameColour(batch[k], single)) << where << " (batch)";
            ASSERT_EQ(sc.tags, tags) << where;
            ASSERT_EQ(samples.contexts[k].tags, tags) << where << " (batch)";
            ASSERT_EQ(outputBytes[k], QuantisedWord(single)) << where << " (output bytes)";
            ASSERT_EQ(byteSamples.contexts[k].tags, tags) << where << " (output bytes)";
        }
        if (slots == Slots::Empty) delete source;
    }
}

TEST(FastEvaluation, SourceOnlyMatchesTheStepsAndTheBatchMatchesEachSample) {
    CheckAgainstReference(Slots::SourceOnly, 1);
}

TEST(FastEvaluation, ScaledValuesMatchTheStepsAndTheBatchMatchesEachSample) { CheckAgainstReference(Slots::Scaled, 2); }

TEST(FastEvaluation, ConstantSourceMatchesTheStepsAndTheBatchMatchesEachSample) {
    CheckAgainstReference(Slots::Empty, 3);
}

// A source of bytes gives the batch its colours as bytes, which it corrects
// without packing; each sample gets the same as from the colours.
TEST(FastEvaluation, ByteSourceMatchesTheStepsAndTheBatchMatchesEachSample) {
    CheckAgainstReference(Slots::SourceOnly, 4, Source::Bytes);
    CheckAgainstReference(Slots::Scaled, 5, Source::Bytes);
}

// Each scaled step at the edges of its range, where a batch rounds in a way
// of its own: levels just below 255, beyond an int, infinite, not a number.
TEST(FastEvaluation, ScaledStepsAtTheEdgesOfTheirRangesMatchEachSample) {
    const float inf = std::numeric_limits<float>::infinity();
    const float edges[] = {254.0f / 255.0f,
                           254.5f / 255.0f,
                           254.99f / 255.0f,
                           1.0f,
                           1.5f,
                           0.0f,
                           -0.0f,
                           -1.0f,
                           3e7f,
                           3e9f,
                           -3e9f,
                           1e30f,
                           -inf,
                           inf,
                           std::nanf("")};
    std::vector<ColorRGBA> colours;
    std::vector<float> scales;
    for (const float edge : edges)
        for (int b = 0; b < 256; ++b) {
            colours.push_back({float(b) / 255.0f, float((b * 7) & 255) / 255.0f, float((b * 13) & 255) / 255.0f, 1.0f});
            scales.push_back(edge);
        }
    const int count = int(colours.size());
    for (const int slot :
         {MAP_HUE_GAIN, MAP_SAT_GAIN, MAP_SAT_OFFSET, MAP_VAL_GAIN, MAP_VAL_OFFSET, MAP_R_GAIN, MAP_G_OFFSET}) {
        auto map = NewTintora();
        for (int param : {PB_HUE_GAIN, PB_SAT_OFFSET, PB_VAL_OFFSET, PB_G_OFFSET})
            map->ParamBlock()->SetValue(param, 0, 10.0f);
        auto* source = new IndexedSource;
        source->colours = colours;
        map->SetSubTexmap(MAP_SOURCE, source);
        map->SetSubTexmap(slot, new BatchIndexedScale(scales, SlotTag(slot)));
        Interval valid = WHOLE_INTERVAL;
        map->Update(0, valid);
        Samples samples(count);
        std::vector<ColorRGBA> batch(colours.size());
        map->EvaluateColors(samples.pointers.data(), count, batch.data());
        for (int i = 0; i < count; ++i) {
            IndexContext sc(i);
            ASSERT_TRUE(SameColour(batch[std::size_t(i)], map->EvaluateColor(sc)))
                << "slot " << slot << ", sample " << i << ", scale " << scales[std::size_t(i)];
        }
    }
}

// Known answers, worked out by hand, on every path a colour can take: the
// update's tables (a source texture, per sample and in a batch), the steps
// themselves (a scaling slot whose scale of 1 changes nothing) and the
// constant colour (no slot at all). Greys keep their byte through the
// conversions, so the output step shows alone: ((in - 127) × contrast +
// brightness × 255 + 127) × gain / 256 + offset, pivot 127, divisor 256.
struct KnownCase {
    const char* name;
    std::vector<std::pair<int, float>> settings;  // parameter, stored value
    Color source;
    ColorRGBA expected;
};

Color Grey(int byte) { return {float(byte) / 255.0f, float(byte) / 255.0f, float(byte) / 255.0f}; }
constexpr ColorRGBA Flat(float x) { return {x, x, x, 1.0f}; }

// clang-format off
const KnownCase kKnownCases[] = {
    {"grey 127, contrast 200%: the pivot stays", {{PB_CONTRAST, 200}}, Grey(127), Flat(127.0f / 256)},
    {"grey 128, contrast 200%", {{PB_CONTRAST, 200}}, Grey(128), Flat(129.0f / 256)},
    {"grey 126, contrast 200%", {{PB_CONTRAST, 200}}, Grey(126), Flat(125.0f / 256)},
    {"black, contrast 200%", {{PB_CONTRAST, 200}}, Grey(0), Flat(-127.0f / 256)},
    {"white, contrast 200%", {{PB_CONTRAST, 200}}, Grey(255), Flat(383.0f / 256)},
    {"white, contrast 0%", {{PB_CONTRAST, 0}}, Grey(255), Flat(127.0f / 256)},
    {"black, contrast 0%", {{PB_CONTRAST, 0}}, Grey(0), Flat(127.0f / 256)},
    {"grey 128, contrast 50%", {{PB_CONTRAST, 50}}, Grey(128), Flat(127.5f / 256)},
    {"black, contrast 50%", {{PB_CONTRAST, 50}}, Grey(0), Flat(63.5f / 256)},
    {"grey 127, inverted", {{PB_INVERT, 1}}, Grey(127), Flat(127.0f / 256)},
    {"grey 128, inverted", {{PB_INVERT, 1}}, Grey(128), Flat(126.0f / 256)},
    {"black, inverted", {{PB_INVERT, 1}}, Grey(0), Flat(254.0f / 256)},
    {"grey 128, contrast 200%, brightness 50%", {{PB_CONTRAST, 200}, {PB_BRIGHTNESS, 50}}, Grey(128),
     Flat(256.5f / 256)},
    {"grey 128, contrast 200%, red gain 50%, blue offset 25%",
     {{PB_CONTRAST, 200}, {PB_R_GAIN, 50}, {PB_B_OFFSET, 25}},
     Grey(128),
     {64.5f / 256, 129.0f / 256, 129.0f / 256 + 0.25f, 1.0f}},
    {"grey 200, value gain 50%", {{PB_VAL_GAIN, 50}}, Grey(200), Flat(100.0f / 256)},
    {"grey 100, value offset 10%: 25.5 more, truncated", {{PB_VAL_OFFSET, 10}}, Grey(100), Flat(125.0f / 256)},
    {"red, hue +120 degrees: 85 steps, green", {{PB_HUE_OFFSET, 120}}, Color(1, 0, 0), {0, 255.0f / 256, 0, 1}},
    {"red, hue -120 degrees: -85 steps wrap to 171, blue", {{PB_HUE_OFFSET, -120}}, Color(1, 0, 0),
     {0, 0, 255.0f / 256, 1}},
    {"red, hue gain +120 degrees", {{PB_HUE_GAIN, 120}}, Color(1, 0, 0), {0, 255.0f / 256, 0, 1}},
    {"red, green from red, blue from green", {{PB_G_SOURCE, 0}, {PB_B_SOURCE, 1}}, Color(1, 0, 0),
     {255.0f / 256, 255.0f / 256, 0, 1}},
    {"red, mono", {{PB_MONO, 1}}, Color(1, 0, 0), Flat(255.0f / 256)},
};
// clang-format on

enum class Path { Tables, Steps, Constant };

ColorRGBA KnownCaseOnPath(const KnownCase& c, Path path, bool batch) {
    auto map = NewTintora();
    for (const auto& [param, value] : c.settings) {
        if (TintoraParamDesc[param].type == TYPE_FLOAT)
            map->ParamBlock()->SetValue(param, 0, value);
        else
            map->ParamBlock()->SetValue(param, 0, int(value));
    }
    if (path == Path::Constant) {
        map->ParamBlock()->SetValue(PB_SOURCE_COLOR, 0, c.source);
    } else {
        auto* source = new IndexedSource;
        source->colours.assign(3, ColorRGBA{c.source.r, c.source.g, c.source.b, 1.0f});
        map->SetSubTexmap(MAP_SOURCE, source);
    }
    if (path == Path::Steps) map->SetSubTexmap(MAP_R_GAIN, new FixedTexmap("one"));
    Interval valid = WHOLE_INTERVAL;
    map->Update(0, valid);
    Samples samples(3);
    std::vector<ColorRGBA> colours(3);
    if (batch) {
        map->EvaluateColors(samples.pointers.data(), 3, colours.data());
    } else {
        for (int i = 0; i < 3; ++i) colours[std::size_t(i)] = map->EvaluateColor(*samples.pointers[std::size_t(i)]);
    }
    EXPECT_TRUE(SameColour(colours[1], colours[0]) && SameColour(colours[2], colours[0]));
    return colours[0];
}

TEST(FastEvaluation, EveryPathGivesTheKnownAnswers) {
    const std::pair<Path, const char*> paths[] = {
        {Path::Tables, "tables"}, {Path::Steps, "steps"}, {Path::Constant, "constant"}};
    for (const KnownCase& c : kKnownCases) {
        for (const auto& [path, pathName] : paths) {
            for (bool batch : {false, true}) {
                EXPECT_TRUE(SameColour(KnownCaseOnPath(c, path, batch), c.expected))
                    << c.name << ", " << pathName << (batch ? ", batch" : ", per sample");
            }
        }
    }
}

// The renderer evaluates rows on several threads at once after one update.
// Batches and single samples from four threads, on each path (constant
// colour, the update's tables, the steps with scaling slots), give the
// serial answers; the thread-sanitizer stage runs this test too.
TEST(FastEvaluation, ConcurrentBatchesAndSamplesGiveTheSerialAnswers) {
    constexpr int kCount = 64, kThreads = 4, kRounds = 40;
    RandomValues random(6);
    for (Slots slots : {Slots::Empty, Slots::SourceOnly, Slots::Scaled}) {
        auto map = NewTintora();
        RandomParameters(*map, random);
        map->SetShadeTag(3);
        auto source = std::make_unique<IndexedSource>();
        source->colours = RandomColours(random, kCount);
        if (slots != Slots::Empty) map->SetSubTexmap(MAP_SOURCE, source.release());
        if (slots == Slots::Scaled) {
            for (int slot : {MAP_SAT_GAIN, MAP_VAL_OFFSET, MAP_G_GAIN}) {
                auto* sub = new FixedTexmap("scale");
                sub->mono = 0.5f;
                map->SetSubTexmap(slot, sub);
            }
        }
        Interval valid = WHOLE_INTERVAL;
        map->Update(0, valid);
        Samples serialSamples(kCount);
        std::vector<ColorRGBA> serial(kCount);
        map->EvaluateColors(serialSamples.pointers.data(), kCount, serial.data());

        std::vector<int> mismatches(kThreads, 0);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                Samples samples(kCount);
                std::vector<ColorRGBA> batch(kCount);
                for (int round = 0; round < kRounds; ++round) {
                    map->EvaluateColors(samples.pointers.data(), kCount, batch.data());
                    for (int i = 0; i < kCount; ++i) {
                        const std::size_t k = std::size_t(i);
                        if (!SameColour(batch[k], serial[k])) ++mismatches[std::size_t(t)];
                        if ((i + round) % 8 == 0 && !SameColour(map->EvaluateColor(samples.contexts[k]), serial[k]))
                            ++mismatches[std::size_t(t)];
                    }
                }
            });
        }
        for (std::thread& thread : threads) thread.join();
        EXPECT_EQ(mismatches, std::vector<int>(kThreads, 0)) << "slots " << int(slots);
    }
}

// Colour words spread over the whole cube: the tables agree with the steps for every hue,
// saturation and value the host's conversion gives.
TEST(FastEvaluation, EveryColourWordMatchesTheSteps) {
    RandomValues random(4);
    for (int set = 0; set < 3; ++set) {
        auto map = NewTintora();
        RandomParameters(*map, random);
        auto* source = new IndexedSource;
        for (int word = 0; word < (1 << 24); word += 7 + (word & 31)) {
            source->colours.push_back(
                {float(word & 255) / 255.0f, float((word >> 8) & 255) / 255.0f, float(word >> 16) / 255.0f, 1.0f});
        }
        map->SetSubTexmap(MAP_SOURCE, source);
        Interval valid = WHOLE_INTERVAL;
        map->Update(0, valid);
        const TintoraCache cache = map->Cache();
        const int count = int(source->colours.size());
        Samples samples(count);
        std::vector<ColorRGBA> batch(static_cast<std::size_t>(count));
        map->EvaluateColors(samples.pointers.data(), count, batch.data());
        float scale[TINTORA_NUM_SLOTS];
        for (float& s : scale) s = 1.0f;
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(SameColour(batch[std::size_t(i)], Reference(cache, source->colours[std::size_t(i)], scale)))
                << "set " << set << ", sample " << i;
    }
}

// Slots filled or emptied after the update take effect at the next sample,
// per sample and in a batch: filling one, then a second, then emptying the
// first, then the second, each step checked against the steps themselves.
// Moderate values and saturated colours, so that every slot's scale shows.
TEST(FastEvaluation, SlotsChangedAfterTheUpdateTakeEffectAtOnce) {
    constexpr int kCount = 20;
    std::vector<ColorRGBA> colours;
    for (int i = 0; i < kCount; ++i)
        colours.push_back(
            {float(60 + 7 * i) / 255.0f, float(200 - 5 * i) / 255.0f, float(90 + (i * 37) % 100) / 255.0f, 0.5f});
    for (int first = MAP_SOURCE + 1; first < TINTORA_NUM_SLOTS; ++first) {
        const int second = first % (TINTORA_NUM_SLOTS - 1) + 1;
        auto map = NewTintora();
        IParamBlock* pb = map->ParamBlock();
        const std::pair<int, float> values[] = {{PB_HUE_OFFSET, 30.0f}, {PB_HUE_GAIN, 40.0f},   {PB_SAT_OFFSET, 10.0f},
                                                {PB_SAT_GAIN, 60.0f},   {PB_VAL_OFFSET, 20.0f}, {PB_VAL_GAIN, 70.0f},
                                                {PB_R_OFFSET, 5.0f},    {PB_R_GAIN, 90.0f},     {PB_G_OFFSET, -5.0f},
                                                {PB_G_GAIN, 110.0f},    {PB_B_OFFSET, 15.0f},   {PB_B_GAIN, 80.0f}};
        for (const auto& [param, value] : values) pb->SetValue(param, 0, value);
        auto* source = new IndexedSource;
        source->colours = colours;
        map->SetSubTexmap(MAP_SOURCE, source);
        Interval valid = WHOLE_INTERVAL;
        map->Update(0, valid);
        const TintoraCache cache = map->Cache();
        float scale[TINTORA_NUM_SLOTS];
        for (float& s : scale) s = 1.0f;
        const auto fill = [&](int slot, float value) {
            auto* sub = new FixedTexmap("scale");
            sub->mono = scale[slot] = value;
            map->SetSubTexmap(slot, sub);
        };
        const auto empty = [&](int slot) {
            map->SetSubTexmap(slot, nullptr);
            scale[slot] = 1.0f;
        };
        const auto check = [&](const char* step) {
            Samples samples(kCount);
            std::vector<ColorRGBA> batch(kCount);
            map->EvaluateColors(samples.pointers.data(), kCount, batch.data());
            for (int i = 0; i < kCount; ++i) {
                IndexContext sc(i);
                const ColorRGBA want = Reference(cache, colours[std::size_t(i)], scale);
                ASSERT_TRUE(SameColour(map->EvaluateColor(sc), want)) << step << ", slot " << first << ", " << i;
                ASSERT_TRUE(SameColour(batch[std::size_t(i)], want)) << step << " (batch), slot " << first;
            }
        };
        fill(first, 0.5f);
        check("first filled");
        fill(second, 0.25f);
        check("both filled");
        empty(first);
        check("first emptied");
        empty(second);
        check("both emptied");
    }
}

// A batch may start with any colour, repeat it, and follow it with colours
// that differ in one channel only, or only in sign or alpha.
TEST(FastEvaluation, BatchOfAnyLeadingColourAndItsNeighboursMatchesEachSample) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // clang-format off
    const ColorRGBA leads[] = {{0, 0, 0, 1},    {-1, -1, -1, 0},      {kNaN, kNaN, kNaN, 1}, {1, 1, 1, 1},
                               {-0.0f, 0, 0, 1}, {kInf, -kInf, 0.5f, 1}, {0.2f, 0.4f, 0.6f, 0.3f}};
    // clang-format on
    for (const ColorRGBA& lead : leads) {
        auto map = NewTintora();
        map->ParamBlock()->SetValue(PB_HUE_OFFSET, 0, 60.0f);
        map->ParamBlock()->SetValue(PB_VAL_OFFSET, 0, 10.0f);
        auto* source = new IndexedSource;
        // clang-format off
        source->colours = {lead, lead, {lead.r, lead.g, 0.5f, lead.a}, {lead.r, lead.g, 0.5f, 0.75f},
                           lead, {-lead.r, lead.g, lead.b, lead.a}, {0, 0, 0, 0}, lead};
        // clang-format on
        map->SetSubTexmap(MAP_SOURCE, source);
        Interval valid = WHOLE_INTERVAL;
        map->Update(0, valid);
        const int count = int(source->colours.size());
        Samples samples(count);
        std::vector<ColorRGBA> batch(std::size_t(count), ColorRGBA{9, 9, 9, 9});
        map->EvaluateColors(samples.pointers.data(), count, batch.data());
        for (int i = 0; i < count; ++i) {
            IndexContext sc(i);
            EXPECT_TRUE(SameColour(batch[std::size_t(i)], map->EvaluateColor(sc)))
                << "lead (" << lead.r << ", " << lead.g << ", " << lead.b << "), sample " << i;
        }
    }
}

// Before the first update the texture evaluates its start values the plain
// way, batch or not.
TEST(FastEvaluation, BatchBeforeAnyUpdateMatchesEachSample) {
    auto map = NewTintora();
    auto* source = new IndexedSource;
    RandomValues random(5);
    source->colours = RandomColours(random, 50);
    map->SetSubTexmap(MAP_SOURCE, source);
    Samples samples(50);
    std::vector<ColorRGBA> batch(50);
    map->EvaluateColors(samples.pointers.data(), 50, batch.data());
    for (int i = 0; i < 50; ++i) {
        IndexContext sc(i);
        EXPECT_TRUE(SameColour(batch[std::size_t(i)], map->EvaluateColor(sc))) << i;
    }
}

}  // namespace
