#pragma once

// A look as a 3D LUT (.cube) and as an OpenColorIO look that applies it.

#include <string>

#include "host/mtl_base.h"

namespace tintora_cli {

/// A UsageError unless `size` is a LUT size the studio writes (2 to 256).
void CheckLutSize(int size);

/// Writes the look `tintora` at time `t` as a size³ .cube LUT to `path`
/// (see studio::WriteCubeLut), `title` in its header. A WorkError when a
/// slot other than the source holds a map (a LUT is a function of the
/// colour alone; such a map varies over the surface) or the file cannot
/// be written. The texture's source slot is emptied.
void ExportLut(Texmap& tintora, TimeValue t, int size, const std::string& path, const std::string& title, int threads);

/// Where the OpenColorIO look for the LUT `lutPath` is written: the same
/// name with ".look.yaml" for its ".cube" (or added).
std::string OcioLookPath(const std::string& lutPath);
/// A config fragment: a `looks:` list with the look `name`, applying the LUT
/// file `lutFile` (found through the config's search path) in the colour
/// space `processSpace`. A UsageError for a name holding control characters.
std::string OcioLookFragment(const std::string& name, const std::string& processSpace, const std::string& lutFile,
                             const std::string& description);

}  // namespace tintora_cli
