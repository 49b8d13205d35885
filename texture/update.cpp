#include "texture/tintora_map.h"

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

        subsKeepNoCallState = true;
        for (Texmap* sub : subTexmaps) {
            if (!sub) continue;
            sub->Update(t, cache.cacheInterval);
            subsKeepNoCallState = subsKeepNoCallState && ::KeepsNoCallState(sub);
        }

        // Every value in its working unit; the contrast last, as it depends
        // on invert.
        for (int param = 0; param < TINTORA_NUM_PARAMS; ++param) {
            const TintoraParamInfo& p = TintoraParams[param];
            if (param == PB_CONTRAST) continue;
            if (p.floatField) cache.*p.floatField = ReadFloat(param, t) * p.unit.toWorking;
            if (p.intField) cache.*p.intField = ReadInt(param, t);
        }

        // Invert acts on the colour only through the sign of the contrast.
        const float perPercent = TintoraParams[PB_CONTRAST].unit.toWorking;
        cache.contrast = ReadFloat(PB_CONTRAST, t) * (cache.invert ? -perPercent : perPercent);
        // With every scaling slot empty each step depends on one byte only,
        // so the update tabulates the steps once.
        fixedCorrection.Fill(cache);
        fixedCorrectionValid = true;
        memo.Forget();
        UpdateConstantColor();
    }
    valid &= cache.cacheInterval;
}

Interval TintoraMap::Validity(TimeValue t) {
    Interval scratch = EMPTY_INTERVAL;
    Update(t, scratch);
    return cache.cacheInterval;
}
