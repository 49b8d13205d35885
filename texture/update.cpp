#include "texture/tintora_map.h"

#include <utility>

namespace {

// Working units: hue angles in turns, percentages as fractions. Each product
// is formed in single precision, so 360 degrees is exactly 1 turn and 100
// percent exactly 1.
constexpr float kPerDegree = 1.0f / 360.0f;
constexpr float kPerPercent = 0.01f;

}  // namespace

// Each read starts from the parameter's default, so a value the block cannot
// give (a block of another layout) enters as the default instead of the
// field's previous, already scaled, value being scaled again.
float TintoraMap::ReadFloat(int param, TimeValue t) {
    float value = TintoraParams[param].defaultValue;
    paramBlock->GetValue(param, t, value, cache.cacheInterval);
    return value;
}

int TintoraMap::ReadInt(int param, TimeValue t) {
    int value = static_cast<int>(TintoraParams[param].defaultValue);
    paramBlock->GetValue(param, t, value, cache.cacheInterval);
    return value;
}

void TintoraMap::Update(TimeValue t, Interval& valid) {
    if (!cache.cacheInterval.InInterval(t)) {
        cache.cacheInterval = WHOLE_INTERVAL;
        cache.sourceColor = TINTORA_DEFAULT_SOURCE_COLOR;
        paramBlock->GetValue(PB_SOURCE_COLOR, t, cache.sourceColor, cache.cacheInterval);
        cache.sourceColor.ClampMinMax();

        for (Texmap* sub : subTexmaps) {
            if (sub) sub->Update(t, cache.cacheInterval);
        }

        struct FloatField {
            int param;
            float* field;
            float scale;
        };
        const FloatField floats[] = {
            {PB_BRIGHTNESS, &cache.brightness, kPerPercent}, {PB_HUE_OFFSET, &cache.hueOffset, kPerDegree},
            {PB_HUE_GAIN, &cache.hueGain, kPerDegree},       {PB_SAT_OFFSET, &cache.satOffset, kPerPercent},
            {PB_SAT_GAIN, &cache.satGain, kPerPercent},      {PB_VAL_OFFSET, &cache.valOffset, kPerPercent},
            {PB_VAL_GAIN, &cache.valGain, kPerPercent},      {PB_R_OFFSET, &cache.rOffset, kPerPercent},
            {PB_R_GAIN, &cache.rGain, kPerPercent},          {PB_G_OFFSET, &cache.gOffset, kPerPercent},
            {PB_G_GAIN, &cache.gGain, kPerPercent},          {PB_B_OFFSET, &cache.bOffset, kPerPercent},
            {PB_B_GAIN, &cache.bGain, kPerPercent},
        };
        for (const FloatField& f : floats) *f.field = ReadFloat(f.param, t) * f.scale;

        const std::pair<int, int*> ints[] = {
            {PB_R_SOURCE, &cache.rSource}, {PB_G_SOURCE, &cache.gSource}, {PB_B_SOURCE, &cache.bSource},
            {PB_INVERT, &cache.invert},    {PB_MONO, &cache.mono},        {PB_COLORIZE, &cache.colorize},
        };
        for (const auto& [param, field] : ints) *field = ReadInt(param, t);

        // Invert acts on the colour only through the sign of the contrast.
        cache.contrast = ReadFloat(PB_CONTRAST, t) * (cache.invert ? -kPerPercent : kPerPercent);
        // With every scaling slot empty each step depends on one byte only,
        // so the update tabulates the steps once.
        fixedCorrection = tintora::FixedCorrection(cache);
        fixedCorrectionValid = true;
        UpdateConstantColor();
    }
    valid &= cache.cacheInterval;
}

Interval TintoraMap::Validity(TimeValue t) {
    Interval scratch = EMPTY_INTERVAL;
    Update(t, scratch);
    return cache.cacheInterval;
}
