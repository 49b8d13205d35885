#pragma once

// The conversions around a look: an image converted into the colour space
// the look was made in before the texture, and out of it after. The command
// line, the Python package and the window's image preview all build them here.

#include <memory>
#include <string>

#include "host/mtl_base.h"
#include "studio/colour/colour_config.h"

namespace studio {

/// Into the look's space and out of it; each null where it would change
/// nothing, so that an image graded without colour spaces is untouched.
struct LookConversions {
    std::shared_ptr<const ColourConversion> toLook, fromLook;
};

/// For an image in colour space `image` graded by a look made in `look`,
/// the result left in `out`; the names as ColourConfig::FindSpace finds
/// them. A ColourConfigError when the config cannot make a conversion.
LookConversions ConversionsAround(const ColourConfig& config, const std::string& image, const std::string& look,
                                  const std::string& out);

/// Shows the map in the source slot of `tintora` through `toLook` (a null
/// conversion leaves it as it is). False when the slot is empty: the
/// source colour is a setting of the look, in its space already.
bool ConvertSource(Texmap& tintora, const std::shared_ptr<const ColourConversion>& toLook);

}  // namespace studio
