#pragma once

// The bitmaps of a texture graph whose image files could not be read, each
// file once with the slots that use it, and relinking them to a folder the
// user points at. No Qt here.

#include <string>
#include <vector>

#include "host/mtl_base.h"

namespace studio::qt {

struct MissingImage {
    std::string file;                  // as the bitmaps name it
    std::string problem;               // why it could not be read
    std::vector<std::string> usedBy;   // "Source Map", "Val Gain Map › Color 1", …
};

/// The missing image files under `root` (a Tintora texture), in the order
/// their slots come.
std::vector<MissingImage> MissingImagesOf(Texmap* root);

/// Names, for every bitmap under `root` that misses its image, the file of
/// the same name in `folder` where there is one; answers how many files were
/// found. The caller makes it an undo step.
int RelinkMissingImages(Texmap* root, const std::string& folder);

}  // namespace studio::qt
