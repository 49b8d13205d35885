#pragma once

// What the map buttons of the parameter rollup tell about the textures in
// their slots: which texture, of which class, showing which file, and
// whether that file could be read. No Qt here.

#include <string>

#include "host/mtl_base.h"

namespace studio::qt {

/// The control id of the parameter rollup's button for `slot`.
int SlotButtonId(int slot);

/// "Source Map" for Tintora slot `slot`, as the window names its map buttons.
std::string TintoraMapLabel(int slot);

/// "Checker #1 (Checker)", with the image file on a second line for a
/// bitmap; "None" for an empty slot.
std::string DescribeMap(Texmap* map);

/// Why the image of the bitmap `map` could not be read; empty for a bitmap
/// that shows its image and for any other texture.
std::string MissingImageProblem(Texmap* map);

}  // namespace studio::qt
