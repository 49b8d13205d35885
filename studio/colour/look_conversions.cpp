/*
 * Makes the conversions before and after a look from a ColourConfig, with identities turned into
 * null, and wraps a Tintora texture's source map in a ConvertedTex when there is a map to convert.
 */
#include "studio/colour/look_conversions.h"

#include "studio/colour/converted_texmap.h"
#include "texture/param_table.h"

namespace studio {
namespace {

std::shared_ptr<const ColourConversion> Changing(const ColourConfig& config, const std::string& from,
                                                 const std::string& to) {
    auto conversion = config.Conversion(from, to);
    // Null for an identity, so callers can leave out that step entirely.
    return conversion->IsIdentity() ? nullptr : conversion;
}

}  // namespace

LookConversions ConversionsAround(const ColourConfig& config, const std::string& image, const std::string& look,
                                  const std::string& out) {
    return {Changing(config, image, look), Changing(config, look, out)};
}

bool ConvertSource(Texmap& tintora, const std::shared_ptr<const ColourConversion>& toLook) {
    Texmap* source = tintora.GetSubTexmap(MAP_SOURCE);
    if (!source) return false;
    // The existing source map becomes reference 0 of the wrapper, which takes its place in the
    // slot.
    if (toLook) tintora.SetSubTexmap(MAP_SOURCE, new ConvertedTex(source, toLook));
    return true;
}

}  // namespace studio
