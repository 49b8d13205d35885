#pragma once

// Names for the undo steps the window makes of the user's clicks and list
// choices on a rollup, which the texture does not hold itself.

#include <string>

#include "host/win32.h"

namespace studio::qt {

/// The name of a step made by acting on `control`: its own text ("Invert",
/// "Reset"), else the label in front of it on its row. A list labelled with
/// a letter and "=" ("R=") picks what that channel takes: it is named after
/// its item of that letter, "Red Source". "Change" when nothing names it.
std::string UserStepName(HWND control);

}  // namespace studio::qt
