#pragma once

// Names for the undo steps the window makes of the user's clicks and list
// choices on a rollup, which the texture does not hold itself.

#include <string>
#include <vector>

#include "host/mtl_base.h"
#include "host/win32.h"
#include "studio/core/undo_stack.h"

namespace studio::qt {

/// The name of a step made by acting on `control`: its own text ("Invert",
/// "Reset"), else the label in front of it on its row. A list labelled with
/// a letter and "=" ("R=") picks what that channel takes: it is named after
/// its item of that letter, "Red Source". "Change" when nothing names it.
std::string UserStepName(HWND control);

/// The Tintora parameter `param` as the user knows it ("Hue Offset"),
/// "parameter N" for one without a name.
std::string ParameterName(int param);

/// The texture's own editor names its steps generically ("Parameter
/// Change", "Color Change"); such a step that changed one parameter of
/// `params` (the edited Tintora's parameter block) is named after it ("Hue
/// Offset", "Source Color"). Any other step keeps `given`.
std::string EditorStepName(const std::string& given, const std::vector<ChangedItem>& changed,
                           const ReferenceTarget* params);

/// The step that puts `choice` (null: none) into Tintora slot `slot`:
/// "Source Map: Checker", "Hue Gain Map: None".
std::string MapStepName(int slot, Texmap* choice);

}  // namespace studio::qt
