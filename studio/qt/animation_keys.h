#pragma once

// Where the keys of the edited texture are: the times the time bar marks,
// the key a spinner's parameter has at the current time, and the keys
// before and after it. No Qt here.

#include <optional>
#include <vector>

#include "host/mtl_base.h"
#include "studio/core/param_block.h"

namespace studio::qt {

/// How a control shows its parameter's animation.
enum class KeyMark { None, Animated, AtKey };

/// The parameter block of `map`: its first reference that is a studio
/// block, or null.
ParamBlock* ParamsOf(ReferenceTarget* map);

/// The key times of parameter `param` of `block`, or of every parameter
/// with -1; sorted, each once.
std::vector<TimeValue> KeyTimes(ParamBlock& block, int param = -1);

/// The last of the sorted `times` (key times, or frames) before `t`, and
/// the first after it.
std::optional<TimeValue> PreviousKey(const std::vector<TimeValue>& times, TimeValue t);
std::optional<TimeValue> NextKey(const std::vector<TimeValue>& times, TimeValue t);

/// The frame that holds time `t`: frames begin at their first tick.
int FrameOf(TimeValue t);
/// The frames of `times`, each once.
std::vector<int> FramesOf(const std::vector<TimeValue>& times);

/// The index of parameter `param`'s key at exactly `t`, or nothing.
std::optional<int> KeyAt(const ParamBlock& block, int param, TimeValue t);
KeyMark MarkOf(const ParamBlock& block, int param, TimeValue t);

/// The Tintora parameter that spinner `controlId` (or a swatch) of the
/// parameter rollup edits, or -1.
int TintoraParamOfControl(int controlId);
/// The Tintora parameter whose spinner's number field is control `controlId`, or -1.
int TintoraParamOfField(int controlId);

}  // namespace studio::qt
