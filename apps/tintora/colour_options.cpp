/*
 * Turns the four colour-space options into conversions applied around the Tintora texture.
 * AddColourOptions binds the options to a ColourSpaceNames. ChooseConversions then loads the
 * config, resolves each name and asks the studio for conversions into the look's space and out of
 * it. ConvertAround installs those conversions on the texture's source and on the render settings.
 * Colour-library failures become WorkError and unknown or incomplete names become UsageError,
 * which main turns into exit codes 1 and 2.
 */
#include "apps/tintora/colour_options.h"

#include "apps/tintora/errors.h"
#include "apps/tintora/names.h"

namespace tintora_cli {

void AddColourOptions(CLI::App& command, ColourSpaceNames& names) {
    command
        .add_option("--in-space", names.in,
                    "Colour space of the image graded: apply's INPUT, the look's source map "
                    "(default: the look's)")
        ->type_name("NAME");
    command
        .add_option("--look-space", names.look,
                    "Colour space the look was made in: the image is converted into it before the texture and "
                    "out of it after")
        ->type_name("NAME");
    command.add_option("--out-space", names.out, "Colour space of the output (default: the input's)")
        ->type_name("NAME");
    command
        .add_option("--ocio-config", names.config,
                    "OpenColorIO config the colour space names come from (default: $OCIO, else the built-in one: "
                    "srgb, lin_rec709, acescg)")
        ->type_name("FILE");
}

// Only ColourConfigError is translated into WorkError; any other exception passes through
// unchanged.
studio::ColourConfig LoadColourConfig(const std::string& file) {
    try {
        return studio::ColourConfig::Load(file);
    } catch (const studio::ColourConfigError& error) {
        throw WorkError(error.what());
    }
}

// Returns the config's own spelling of the space. When the name is unknown, the message combines
// the option, UnknownNameMessage with the config's space names, and the config's Source().
std::string FindColourSpace(const studio::ColourConfig& config, const std::string& name, const std::string& option) {
    if (const std::optional<std::string> found = config.FindSpace(name)) return *found;
    throw UsageError(option + ": " + UnknownNameMessage("colour space", name, config.SpaceNames()) + " (in " +
                     config.Source() + ")");
}

LookConversions ChooseConversions(const ColourSpaceNames& names, const ColourOptionWords& words) {
    if (!names.Any()) return {};
    // A space option given without the look space is an error. The message names the first given
    // option, checking in, then out, then config: with only --out-space given, it reads
    // "--out-space needs --look-space, ...".
    if (names.look.empty()) {
        const std::string given = !names.in.empty() ? words.in : !names.out.empty() ? words.out : words.config;
        throw UsageError(given + " needs " + words.look + ", the colour space the look was made in");
    }
    const studio::ColourConfig config = LoadColourConfig(names.config);
    const std::string look = FindColourSpace(config, names.look, words.look);
    // The defaults chain. Input falls back to the look's space, and output falls back to the
    // resolved input. With only --look-space acescg, all three spaces are acescg.
    const std::string in = names.in.empty() ? look : FindColourSpace(config, names.in, words.in);
    const std::string out = names.out.empty() ? in : FindColourSpace(config, names.out, words.out);
    try {
        return studio::ConversionsAround(config, in, look, out);
    } catch (const studio::ColourConfigError& error) {
        throw WorkError(error.what());
    }
}

// The output conversion is installed on `render` only when fromLook is non-null. The lambda
// captures its own copy of fromLook, so it does not refer back to `conversions`. The return value
// is whatever ConvertSource reports for the source slot.
bool ConvertAround(Texmap& tintora, const LookConversions& conversions, RenderSettings& render) {
    if (const auto fromLook = conversions.fromLook)
        render.convert = [fromLook](ColorRGBA* pixels, std::size_t count) { fromLook->Apply(pixels, count); };
    return studio::ConvertSource(tintora, conversions.toLook);
}

}  // namespace tintora_cli
