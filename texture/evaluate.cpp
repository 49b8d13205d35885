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
    const DWORD rgb = memo.Corrected(PackColor(src.r, src.g, src.b),
                                     [this](DWORD word) { return AdjustWord(fixedCorrection, word) & 0xffffffu; });
    ColorRGBA out = src;
    OutputWord(fixedCorrection, rgb, out);
    return out;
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
