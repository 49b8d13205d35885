// Evaluation of many samples at once. Each sub-texture gives its values for
// a chunk of samples in one call, source first, then the scaling slots in
// the order EvaluateColor takes them; that reorders calls between samples,
// so it is done only where every sub-texture says its answers depend on the
// sample alone. The colours then go through the host's batch conversions
// where the host offers them (one at a time otherwise); each step between
// them uses the update's tables unless a slot scales it.
//
// Nothing large is held on the stack while a sub-texture is evaluated: a
// chain of textures nested through their slots, as deep as a scene may hold,
// recurses through these frames. The scales live on the heap, and the
// buffers of the correction live in frames of their own, entered after the
// sub-textures have answered.

#include <array>
#include <memory>

#include "host/color_convert.h"
#include "host/extensions.h"
#include "host/vector_clones.h"
#include "texture/tintora_map.h"

using namespace tintora;

namespace {

// Samples are corrected in chunks so that the working arrays live on the stack.
constexpr int kBatchChunk = 256;

/// The scaling slots in the order EvaluateColor evaluates them.
constexpr int kScalingOrder[] = {MAP_HUE_GAIN, MAP_SAT_GAIN, MAP_SAT_OFFSET, MAP_VAL_GAIN, MAP_VAL_OFFSET, MAP_R_OFFSET,
                                 MAP_G_OFFSET, MAP_B_OFFSET, MAP_R_GAIN,     MAP_G_GAIN,   MAP_B_GAIN};

/// Each slot's scale at each sample of a chunk; `of[slot]` is null where the
/// slot is empty (or not evaluated), which scales by 1.
struct ChunkScales {
    const float* of[TINTORA_NUM_SLOTS] = {};

    /// The slot's scales, ones where it is empty.
    const float* Of(int slot) const { return of[slot] ? of[slot] : kOnes.data(); }

private:
    static constexpr std::array<float, kBatchChunk> kOnes = [] {
        std::array<float, kBatchChunk> ones{};
        ones.fill(1.0f);
        return ones;
    }();
};

// The steps a slot scales, sample by sample, each in loops that vectorise:
// the same double-precision operations as the one-sample steps, then the
// rounding to an integer where no value needs the one-sample step's care
// (NaN, or beyond the range of an int).

// RotateHue of each h[i] by offset + gain x scale[i] turns.
TINTORA_LANE void RotateHuesLoop(double offset, float gain, const float* __restrict scale, int count,
                                int* __restrict h) {
    double steps[kBatchChunk];
    int fit = 1;
    for (int i = 0; i < count; ++i) {
        steps[i] = (offset + double(gain * scale[i])) * 255.0 + double(h[i]);
        fit &= int(steps[i] > -2147483648.0) & int(steps[i] < 2147483648.0);
    }
    if (fit) {
        for (int i = 0; i < count; ++i) h[i] = int(steps[i]) & 0xff;
        return;
    }
    for (int i = 0; i < count; ++i) h[i] = RotateHue(h[i], offset + double(gain * scale[i]));
}

// GainOffset8 of each x[i] with gain x gainScale[i] and offset x offsetScale[i].
TINTORA_LANE void GainOffsetsLoop(float gain, const float* __restrict gainScale, float offset,
                                 const float* __restrict offsetScale, int count, int* __restrict x) {
    double level[kBatchChunk];
    int plain = 1;  // no NaN, none at or below the smallest int
    for (int i = 0; i < count; ++i) {
        level[i] = double(x[i]) * double(gain * gainScale[i]) + double(offset * offsetScale[i]) * 255.0;
        plain &= int(level[i] > -2147483648.0);
    }
    if (plain) {
        for (int i = 0; i < count; ++i) x[i] = int(level[i] < 255.0 ? level[i] : 255.0);
        return;
    }
    for (int i = 0; i < count; ++i) x[i] = TruncCapped255(level[i]);
}

// OutputChannel of the byte at `shift` of each word, with gain x
// gainScale[i] and offset x offsetScale[i].
TINTORA_LANE void OutputChannelsLoop(const DWORD* __restrict words, int shift, float contrast,
                                    double brightness255, float gain, const float* __restrict gainScale,
                                    float offset, const float* __restrict offsetScale, int count,
                                    float* __restrict out) {
    for (int i = 0; i < count; ++i)
        out[i] = OutputChannel(int((words[i] >> shift) & 0xff), contrast, brightness255, gain * gainScale[i],
                               offset * offsetScale[i]);
}

// x[i] = table[x[i]] when every x[i] is in 0..255 (which the host's
// conversions always give); otherwise false, with x unchanged. The values
// are checked by or-ing them: any outside 0..255 sets a higher bit.
TINTORA_LANE bool LookUpAllLoop(const int* __restrict table, int count, int* __restrict x) {
    unsigned bits = 0;
    for (int i = 0; i < count; ++i) bits |= unsigned(x[i]);
    if (bits > 255u) return false;
    for (int i = 0; i < count; ++i) x[i] = table[x[i]];
    return true;
}

TINTORA_VECTOR_BUILDS(void, RotateHues, RotateHuesLoop,
                      (double offset, float gain, const float* __restrict scale, int count, int* __restrict h),
                      (offset, gain, scale, count, h))
TINTORA_VECTOR_BUILDS(void, GainOffsets, GainOffsetsLoop,
                      (float gain, const float* __restrict gainScale, float offset,
                       const float* __restrict offsetScale, int count, int* __restrict x),
                      (gain, gainScale, offset, offsetScale, count, x))
TINTORA_VECTOR_BUILDS(void, OutputChannels, OutputChannelsLoop,
                      (const DWORD* __restrict words, int shift, float contrast, double brightness255, float gain,
                       const float* __restrict gainScale, float offset, const float* __restrict offsetScale,
                       int count, float* __restrict out),
                      (words, shift, contrast, brightness255, gain, gainScale, offset, offsetScale, count, out))
TINTORA_VECTOR_BUILDS(bool, LookUpAll, LookUpAllLoop, (const int* __restrict table, int count, int* __restrict x),
                      (table, count, x))

// Saturation or value after its gain and offset: from `table` unless a slot
// scales one of them (`step` gives a value the table does not hold).
template <class Step>
void GainOffsetStep(const ChunkScales& scales, int gainSlot, float gain, int offsetSlot, float offset, const int* table,
                    Step step, int count, int* x) {
    if (scales.of[gainSlot] || scales.of[offsetSlot]) {
        GainOffsets(gain, scales.Of(gainSlot), offset, scales.Of(offsetSlot), count, x);
    } else if (!LookUpAll(table, count, x)) {
        for (int i = 0; i < count; ++i) x[i] = step(x[i]);
    }
}

// Hue, saturation and value, each from the tables unless a slot scales it.
void AdjustHsv(const TintoraSettings& c, const FixedCorrection& fixed, const ChunkScales& scales, int count, int* h,
               int* s, int* v) {
    if (scales.of[MAP_HUE_GAIN]) {
        RotateHues(double(c.hueOffset), c.hueGain, scales.Of(MAP_HUE_GAIN), count, h);
    } else if (!LookUpAll(fixed.HueTable(), count, h)) {
        for (int i = 0; i < count; ++i) h[i] = fixed.Hue(h[i]);
    }
    GainOffsetStep(
        scales, MAP_SAT_GAIN, c.satGain, MAP_SAT_OFFSET, c.satOffset, fixed.SatTable(),
        [&fixed](int x) { return fixed.Sat(x); }, count, s);
    GainOffsetStep(
        scales, MAP_VAL_GAIN, c.valGain, MAP_VAL_OFFSET, c.valOffset, fixed.ValTable(),
        [&fixed](int x) { return fixed.Val(x); }, count, v);
}

// Each output channel of the corrected words, from its table unless its
// gain or offset is scaled; alpha stays.
void Output(const TintoraSettings& c, const FixedCorrection& fixed, const ChunkScales& scales, const DWORD* words,
            int count, ColorRGBA* colours) {
    const int sources[3] = {c.rSource, c.gSource, c.bSource};
    const float gains[3] = {c.rGain, c.gGain, c.bGain}, offsets[3] = {c.rOffset, c.gOffset, c.bOffset};
    const double brightness255 = double(c.brightness) * 255.0;
    const auto scaled = [&](int k) { return scales.of[MAP_R_GAIN + k] || scales.of[MAP_R_OFFSET + k]; };
    if (!scaled(0) && !scaled(1) && !scaled(2)) {  // the usual case: one pass
        for (int i = 0; i < count; ++i) {
            colours[i].r = fixed.Out(0, words[i]);
            colours[i].g = fixed.Out(1, words[i]);
            colours[i].b = fixed.Out(2, words[i]);
        }
        return;
    }
    float ColorRGBA::*const channels[3] = {&ColorRGBA::r, &ColorRGBA::g, &ColorRGBA::b};
    for (int k = 0; k < 3; ++k) {
        const int gainSlot = MAP_R_GAIN + k, offsetSlot = MAP_R_OFFSET + k;
        float ColorRGBA::*channel = channels[k];
        if (scaled(k)) {
            float out[kBatchChunk];
            OutputChannels(words, ChannelShift(sources[k]), c.contrast, brightness255, gains[k], scales.Of(gainSlot),
                           offsets[k], scales.Of(offsetSlot), count, out);
            for (int i = 0; i < count; ++i) colours[i].*channel = out[i];
        } else {
            for (int i = 0; i < count; ++i) colours[i].*channel = fixed.Out(k, words[i]);
        }
    }
}

// The host's RGBtoHSV of each word, in one call where it offers one.
void ToHsv(const IHostColorBatch* conversions, const DWORD* words, int count, int* h, int* s, int* v) {
    if (conversions) return conversions->RGBtoHSVBatch(words, count, h, s, v);
    for (int i = 0; i < count; ++i) RGBtoHSV(words[i], &h[i], &s[i], &v[i]);
}

// The host's HSVtoRGB of each triple, in one call where it offers one.
void ToRgb(const IHostColorBatch* conversions, const int* h, const int* s, const int* v, int count, DWORD* words) {
    if (conversions) return conversions->HSVtoRGBBatch(h, s, v, count, words);
    for (int i = 0; i < count; ++i) words[i] = HSVtoRGB(h[i], s[i], v[i]);
}

// Each of `count` source colours packed as `words` through hue,
// saturation and value to the corrected colour, whose channels the output
// then re-maps.
void AdjustWords(const TintoraSettings& c, const FixedCorrection& fixed, const ChunkScales& scales,
                 const IHostColorBatch* conversions, DWORD* words, int count) {
    int h[kBatchChunk], s[kBatchChunk], v[kBatchChunk];
    ToHsv(conversions, words, count, h, s, v);
    AdjustHsv(c, fixed, scales, count, h, s, v);
    ToRgb(conversions, h, s, v, count, words);
}

// The correction of `count` source colours packed as `words` into
// `colours` (alpha stays), with the scales the slots gave.
TINTORA_NOINLINE void CorrectWords(const TintoraSettings& c, const FixedCorrection& fixed, const ChunkScales& scales,
                                   const IHostColorBatch* conversions, DWORD* words, int count, ColorRGBA* colours) {
    AdjustWords(c, fixed, scales, conversions, words, count);
    Output(c, fixed, scales, words, count, colours);
}

// A byte taken as a colour (b x kColorByteScale) is held by an 8-bit output
// as that byte again, so the alpha of a source's bytes passes through to
// the output's bytes as it stands.
constexpr bool BytesSurviveQuantising() {
    for (int b = 0; b < 256; ++b) {
        if (QuantisedByte(float(b) * kColorByteScale) != b) return false;
    }
    return true;
}
static_assert(BytesSurviveQuantising());

// The corrected colours of `count` source colours, given as RGBA words
// (alpha in the high byte), as an 8-bit output holds them, in place: with
// no slot scaling anything, every output channel comes from its table.
TINTORA_NOINLINE void CorrectToOutputBytes(const TintoraSettings& c, const FixedCorrection& fixed,
                                           const IHostColorBatch* conversions, int count, DWORD* rgba) {
    DWORD words[kBatchChunk];
    for (int i = 0; i < count; ++i) words[i] = rgba[i] & 0xffffffu;
    AdjustWords(c, fixed, ChunkScales{}, conversions, words, count);
    for (int i = 0; i < count; ++i) rgba[i] = fixed.OutBytes(words[i]) | (rgba[i] & 0xff000000u);
}

// CorrectWords of the colours already in `colours`.
TINTORA_NOINLINE void CorrectColours(const TintoraSettings& c, const FixedCorrection& fixed,
                                     const ChunkScales& scales, const IHostColorBatch* conversions, int count,
                                     ColorRGBA* colours) {
    DWORD words[kBatchChunk];
    PackColors(colours, count, words);
    CorrectWords(c, fixed, scales, conversions, words, count, colours);
}

// The source's bytes at each sample as colours (which pack to those same
// bytes: PackChannel(b * kColorByteScale) is b for every byte b); false,
// with nothing done, when the source has no bytes to give.
TINTORA_NOINLINE bool SourceBytesAsColours(Texmap& source, ShadingContext* const* samples, int count,
                                           ColorRGBA* colours) {
    DWORD words[kBatchChunk];
    if (!EvaluateColorBytesOf(source, samples, count, words)) return false;
    for (int i = 0; i < count; ++i) {
        const DWORD w = words[i];
        colours[i] = {float(w & 0xff) * kColorByteScale, float((w >> 8) & 0xff) * kColorByteScale,
                      float((w >> 16) & 0xff) * kColorByteScale, float(w >> 24) * kColorByteScale};
    }
    return true;
}

// With no slot scaling anything, the source's bytes corrected straight
// from the words it gives; false, with nothing done, when it has none.
TINTORA_NOINLINE bool CorrectSourceBytes(const TintoraSettings& c, const FixedCorrection& fixed, Texmap& source,
                                         const IHostColorBatch* conversions, ShadingContext* const* samples,
                                         int count, ColorRGBA* colours) {
    DWORD words[kBatchChunk];
    if (!EvaluateColorBytesOf(source, samples, count, words)) return false;
    for (int i = 0; i < count; ++i) {
        colours[i].a = float(words[i] >> 24) * kColorByteScale;
        words[i] &= 0xffffffu;
    }
    CorrectWords(c, fixed, ChunkScales{}, conversions, words, count, colours);
    return true;
}

}  // namespace

void TintoraMap::EvaluateColors(ShadingContext* const* samples, int count, ColorRGBA* colours) {
    if (!fixedCorrectionValid || !subsKeepNoCallState) {
        for (int i = 0; i < count; ++i) colours[i] = EvaluateColor(*samples[i]);
        return;
    }
    if (shadeTag) {
        for (int i = 0; i < count; ++i) samples[i]->SetShadeTag(shadeTag);
    }
    if (constantColorValid && AllSlotsEmpty()) {
        for (int i = 0; i < count; ++i) colours[i] = constantColor;
        return;
    }
    const IHostColorBatch* conversions = count > 0 ? HostColorBatch(*samples[0]) : nullptr;
    Texmap* source = subTexmaps[MAP_SOURCE];
    std::unique_ptr<float[]> scaleStore;
    if (!ScalingSlotsEmpty()) scaleStore.reset(new float[std::size_t(TINTORA_NUM_SLOTS) * kBatchChunk]);
    for (int first = 0; first < count; first += kBatchChunk) {
        const int n = count - first < kBatchChunk ? count - first : kBatchChunk;
        ShadingContext* const* chunk = samples + first;
        ColorRGBA* out = colours + first;
        if (!scaleStore && source &&
            CorrectSourceBytes(cache, fixedCorrection, *source, conversions, chunk, n, out))
            continue;
        SourceColours(chunk, n, out);
        ChunkScales scales;
        if (scaleStore) EvaluateScales(chunk, n, scaleStore.get(), scales.of);
        CorrectColours(cache, fixedCorrection, scales, conversions, n, out);
    }
}

void TintoraMap::EvaluateOutputBytes(ShadingContext* const* samples, int count, DWORD* rgba) {
    // Where a slot scales a step, the output channels are worked out sample
    // by sample as colours: those are quantised.
    if (!fixedCorrectionValid || !subsKeepNoCallState || !ScalingSlotsEmpty())
        return ITexmapBatch::EvaluateOutputBytes(samples, count, rgba);
    if (shadeTag) {
        for (int i = 0; i < count; ++i) samples[i]->SetShadeTag(shadeTag);
    }
    if (constantColorValid && AllSlotsEmpty()) {
        const DWORD word = QuantisedWord(constantColor);
        for (int i = 0; i < count; ++i) rgba[i] = word;
        return;
    }
    const IHostColorBatch* conversions = count > 0 ? HostColorBatch(*samples[0]) : nullptr;
    Texmap* source = subTexmaps[MAP_SOURCE];
    for (int first = 0; first < count; first += kBatchChunk) {
        const int n = count - first < kBatchChunk ? count - first : kBatchChunk;
        ShadingContext* const* chunk = samples + first;
        DWORD* out = rgba + first;
        if (!source || !EvaluateColorBytesOf(*source, chunk, n, out)) SourceWords(chunk, n, out);
        CorrectToOutputBytes(cache, fixedCorrection, conversions, n, out);
    }
}

void TintoraMap::SourceWords(ShadingContext* const* samples, int count, DWORD* rgba) const {
    ColorRGBA colours[kBatchChunk];
    SourceColours(samples, count, colours);
    PackColors(colours, count, rgba);
    for (int i = 0; i < count; ++i) rgba[i] |= DWORD(QuantisedByte(colours[i].a)) << 24;
}

void TintoraMap::SourceColours(ShadingContext* const* samples, int count, ColorRGBA* colours) const {
    Texmap* source = subTexmaps[MAP_SOURCE];
    if (!source) {
        for (int i = 0; i < count; ++i)
            colours[i] = {cache.sourceColor.r, cache.sourceColor.g, cache.sourceColor.b, 1.0f};
    } else if (ScalingSlotsEmpty() || !SourceBytesAsColours(*source, samples, count, colours)) {
        EvaluateColorsOf(*source, samples, count, colours);
    }
}

void TintoraMap::EvaluateScales(ShadingContext* const* samples, int count, float* store,
                                const float** of) const {
    for (int slot : kScalingOrder) {
        Texmap* sub = subTexmaps[slot];
        if (!sub || (cache.mono && (slot == MAP_SAT_GAIN || slot == MAP_SAT_OFFSET))) continue;
        float* values = store + std::size_t(slot) * kBatchChunk;
        EvaluateMonosOf(*sub, samples, count, values);
        of[slot] = values;
    }
}
