#pragma once

// --in-space, --look-space, --out-space and --ocio-config: the colour spaces
// an image is converted between around the texture, and where their names
// come from.

#include <memory>
#include <string>

#include <CLI/CLI.hpp>

#include "host/mtl_base.h"
#include "studio/colour/colour_config.h"
#include "studio/colour/look_conversions.h"
#include "studio/render/renderer.h"

namespace tintora_cli {

/// The spaces named, each empty when not given.
struct ColourSpaceNames {
    std::string in, look, out, config;
    bool Any() const { return !in.empty() || !look.empty() || !out.empty() || !config.empty(); }
};

/// How messages name the four: the command line's options, or Python's
/// keyword arguments.
struct ColourOptionWords {
    const char *in, *look, *out, *config;
};
inline constexpr ColourOptionWords kColourOptions{"--in-space", "--look-space", "--out-space", "--ocio-config"};
inline constexpr ColourOptionWords kColourKeywords{"in_space", "look_space", "out_space", "ocio_config"};

/// Adds the four options to a command.
void AddColourOptions(CLI::App& command, ColourSpaceNames& names);

using studio::LookConversions;

/// The conversions into the look's space and out of it; both null when no
/// space is named, so that nothing changes. The input's space defaults to
/// the look's, the output's to the input's. A UsageError for a name the
/// config does not have or for spaces given without --look-space; a
/// WorkError for a config that cannot be read.
LookConversions ChooseConversions(const ColourSpaceNames& names, const ColourOptionWords& words = kColourOptions);

/// The config the names come from: --ocio-config, else $OCIO, else the
/// built-in one; a WorkError when it cannot be read.
studio::ColourConfig LoadColourConfig(const std::string& file);
/// The config's name for the colour space `name`; `option` says where it
/// was given. A UsageError naming the spaces when there is none.
std::string FindColourSpace(const studio::ColourConfig& config, const std::string& name, const std::string& option);

/// Puts the conversions around `tintora`: the map in its source slot is
/// shown converted into the look's space, and `render` converts every
/// pixel out of it. Answers false when the source slot is empty (the
/// source colour, a setting of the look, is in its space already).
bool ConvertAround(Texmap& tintora, const LookConversions& conversions, RenderSettings& render);

}  // namespace tintora_cli
