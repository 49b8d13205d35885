/*
 * Reads key times out of a studio parameter block. KeyTimes gathers them once, sorted and without
 * repeats; PreviousKey, NextKey and FramesOf then work only on that sorted list, so callers build
 * the list first. KeyAt and MarkOf look at one parameter of the block directly. The two Tintora
 * lookups turn control ids of the parameter rollup into parameter indices by scanning the
 * parameter table.
 */
#include "studio/qt/animation_keys.h"

#include <algorithm>

#include "studio/render/renderer.h"
#include "texture/param_table.h"

namespace studio::qt {

ParamBlock* ParamsOf(ReferenceTarget* map) {
    if (!map) return nullptr;
    for (int i = 0; i < map->NumRefs(); ++i)
        if (auto* block = dynamic_cast<ParamBlock*>(map->GetReference(i))) return block;
    return nullptr;
}

std::vector<TimeValue> KeyTimes(ParamBlock& block, int param) {
    std::vector<TimeValue> times;
    // A negative param means every parameter, giving the range 0..NumParams; any other value gives
    // just param..param+1.
    const int first = param < 0 ? 0 : param;
    const int last = param < 0 ? block.NumParams() : param + 1;
    for (int i = first; i < last; ++i)
        for (const ParamKey& key : block.Curve(i).keys) times.push_back(key.time);
    // Sorting must come before unique, because unique drops only adjacent repeats; two parameters
    // keyed at the same time would otherwise both appear.
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    return times;
}

std::optional<TimeValue> PreviousKey(const std::vector<TimeValue>& times, TimeValue t) {
    // lower_bound finds the first time not before t, so a key exactly at t is skipped: with times
    // {0, 160, 320} and t 160 the answer is 0.
    const auto after = std::lower_bound(times.begin(), times.end(), t);
    if (after == times.begin()) return std::nullopt;
    return *std::prev(after);
}

std::optional<TimeValue> NextKey(const std::vector<TimeValue>& times, TimeValue t) {
    // upper_bound also skips a key exactly at t, so NextKey from 160 in {0, 160, 320} answers 320.
    const auto after = std::upper_bound(times.begin(), times.end(), t);
    if (after == times.end()) return std::nullopt;
    return *after;
}

// Integer division truncates toward zero, so negative times are rounded down by hand: t = -1 gives
// -((1 + TICKS_PER_FRAME - 1) / TICKS_PER_FRAME) = -1, where t / TICKS_PER_FRAME would give 0.
int FrameOf(TimeValue t) { return t >= 0 ? t / TICKS_PER_FRAME : -((-t + TICKS_PER_FRAME - 1) / TICKS_PER_FRAME); }

std::vector<int> FramesOf(const std::vector<TimeValue>& times) {
    std::vector<int> frames;
    for (const TimeValue t : times) frames.push_back(FrameOf(t));
    // FrameOf never decreases as t grows, so sorted times give sorted frames and unique removes
    // every repeat; unsorted input would keep some.
    frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
    return frames;
}

std::optional<int> KeyAt(const ParamBlock& block, int param, TimeValue t) {
    // The key's time must match t exactly; a key one tick away counts as none.
    for (int k = 0; k < block.NumKeys(param); ++k)
        if (block.KeyTime(param, k) == t) return k;
    return std::nullopt;
}

KeyMark MarkOf(const ParamBlock& block, int param, TimeValue t) {
    // No keys at all means the parameter is not animated; keys elsewhere but none at t mean
    // Animated.
    if (block.NumKeys(param) == 0) return KeyMark::None;
    return KeyAt(block, param, t) ? KeyMark::AtKey : KeyMark::Animated;
}

int TintoraParamOfField(int controlId) {
    for (int i = 0; i < TINTORA_NUM_PARAMS; ++i)
        for (const TintoraSpinnerIds& ids : TintoraParams[i].spinners)
            if (ids.edit != 0 && ids.edit == controlId) return i;
    return -1;
}

int TintoraParamOfControl(int controlId) {
    for (int i = 0; i < TINTORA_NUM_PARAMS; ++i) {
        const TintoraParamInfo& info = TintoraParams[i];
        // The parameter's own control (a swatch) is checked before its spinners, and the first
        // parameter that matches either one wins.
        if (info.controlId == controlId) return i;
        for (const TintoraSpinnerIds& ids : info.spinners)
            if (ids.spinner != 0 && ids.spinner == controlId) return i;
    }
    return -1;
}

}  // namespace studio::qt
