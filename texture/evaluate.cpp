#include <limits>

#include "texture/tintora_map.h"

using namespace tintora;

float TintoraMap::SlotScale(int slot, ShadingContext& sc) const {
    Texmap* sub = subTexmaps[slot];
    return sub ? sub->EvaluateMono(sc) : 1.0f;
}

bool TintoraMap::AllSlotsEmpty() const { return !subTexmaps[MAP_SOURCE] && ScalingSlotsEmpty(); }

// Sub-textures are evaluated at most once each, in the order of the steps:
// source, hue gain, saturation gain and offset, value gain and offset, then
// the channel offsets and gains. None of them depends on another's result,
// so the scaled values are all taken before the colour is corrected.
ColorRGBA TintoraMap::EvaluateColor(ShadingContext& sc) {
    if (shadeTag) sc.SetShadeTag(shadeTag);
    if (constantColorValid && AllSlotsEmpty()) return constantColor;

    ColorRGBA src{cache.sourceColor.r, cache.sourceColor.g, cache.sourceColor.b, 1.0f};
    if (Texmap* source = subTexmaps[MAP_SOURCE]) src = source->EvaluateColor(sc);
    if (fixedCorrectionValid && ScalingSlotsEmpty()) return CorrectFixed(src);

    TintoraSettings s = cache;
    s.hueGain *= SlotScale(MAP_HUE_GAIN, sc);
    if (!s.mono) {
        s.satGain *= SlotScale(MAP_SAT_GAIN, sc);
        s.satOffset *= SlotScale(MAP_SAT_OFFSET, sc);
    }
    s.valGain *= SlotScale(MAP_VAL_GAIN, sc);
    s.valOffset *= SlotScale(MAP_VAL_OFFSET, sc);
    s.rOffset *= SlotScale(MAP_R_OFFSET, sc);
    s.gOffset *= SlotScale(MAP_G_OFFSET, sc);
    s.bOffset *= SlotScale(MAP_B_OFFSET, sc);
    s.rGain *= SlotScale(MAP_R_GAIN, sc);
    s.gGain *= SlotScale(MAP_G_GAIN, sc);
    s.bGain *= SlotScale(MAP_B_GAIN, sc);
    return Correct(s, src);
}

ColorRGBA TintoraMap::CorrectFixed(const ColorRGBA& src) const {
    ColorRGBA out = src;
    CorrectWord(fixedCorrection, PackColor(src.r, src.g, src.b), out);
    return out;
}

// The corrected colour depends on the packed word alone, so a run of equal
// words (flat areas of an image) is converted once; a run of equal channels
// is not even packed again, as equal channels pack alike.
void TintoraMap::CorrectFixedColours(ColorRGBA* colours, int count) const {
    // NaN equals nothing, so the first colour is always converted.
    constexpr float kNone = std::numeric_limits<float>::quiet_NaN();
    ColorRGBA lastIn{kNone, kNone, kNone, kNone};
    DWORD lastWord = ~DWORD(0);  // no colour packs to this
    ColorRGBA last;
    for (int i = 0; i < count; ++i) {
        ColorRGBA& c = colours[i];
        if (c.r != lastIn.r || c.g != lastIn.g || c.b != lastIn.b) {
            lastIn = c;
            const DWORD word = PackColor(c.r, c.g, c.b);
            if (word != lastWord) {
                lastWord = word;
                CorrectWord(fixedCorrection, word, last);
            }
        }
        c = {last.r, last.g, last.b, c.a};
    }
}

// The source's colours come in one batch; when no slot scales a value the
// corrections share the update's tables. Otherwise each sample goes through
// EvaluateColor.
void TintoraMap::EvaluateColors(ShadingContext* const* samples, int count, ColorRGBA* colours) {
    if (!fixedCorrectionValid || !ScalingSlotsEmpty()) {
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
    if (Texmap* source = subTexmaps[MAP_SOURCE]) {
        source->EvaluateColors(samples, count, colours);
    } else {
        for (int i = 0; i < count; ++i)
            colours[i] = {cache.sourceColor.r, cache.sourceColor.g, cache.sourceColor.b, 1.0f};
    }
    CorrectFixedColours(colours, count);
}

void TintoraMap::UpdateConstantColor() {
    constantColorValid = AllSlotsEmpty();
    if (constantColorValid)
        constantColor = Correct(cache, {cache.sourceColor.r, cache.sourceColor.g, cache.sourceColor.b, 1.0f});
}

float TintoraMap::EvaluateMono(ShadingContext& sc) {
    // The sum in double precision: in single precision it rounds, and the
    // average moves by up to a few units in the last place.
    const ColorRGBA c = EvaluateColor(sc);
    return float((double(c.g) + double(c.b) + double(c.r)) * double(0.33333334f));
}

Vector3 TintoraMap::EvaluatePerturbation(ShadingContext& sc) {
    Texmap* source = subTexmaps[MAP_SOURCE];
    return source ? source->EvaluatePerturbation(sc) : Vector3{};
}
