#pragma once

// Where colour spaces come from: an OpenColorIO config.

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "studio/colour/colour_conversion.h"

namespace studio {

/// A config that cannot be read or used; the text names the file.
class ColourConfigError : public std::runtime_error {
public:
    explicit ColourConfigError(const std::string& what) : std::runtime_error(what) {}
};

/// An OpenColorIO config: its colour spaces and the conversions between them.
class ColourConfig {
public:
    /// The config in `file`; with no file, the one the OCIO environment
    /// variable names, else the built-in config (sRGB, linear Rec.709 and
    /// ACEScg). A ColourConfigError when the file cannot be read, is not a
    /// regular file, or the config is not valid.
    static ColourConfig Load(const std::string& file);
    static ColourConfig BuiltIn();

    /// Where the config came from: its file, or "the built-in config".
    const std::string& Source() const { return source; }
    /// The config's name for the colour space called `name` (its name, one of
    /// its aliases or a role, in any case); nothing when there is none.
    std::optional<std::string> FindSpace(const std::string& name) const;
    /// The names of the colour spaces and their aliases, for messages.
    std::vector<std::string> SpaceNames() const;
    /// The names of the colour spaces alone, in the config's order: a list
    /// to choose from.
    std::vector<std::string> ColourSpaces() const;
    /// The conversion between two colour spaces named as FindSpace finds
    /// them. A ColourConfigError when the config cannot make it (a file a
    /// transform names is missing, say).
    std::shared_ptr<const ColourConversion> Conversion(const std::string& from, const std::string& to) const;
    /// The config's default display and its default view, as "sRGB /
    /// Standard": where pictures are shown.
    std::string DisplayName() const;
    /// The conversion from the colour space `from` to the default display
    /// through its default view: how a picture in that space looks on
    /// screen. A ColourConfigError when the config cannot make it.
    std::shared_ptr<const ColourConversion> DisplayConversion(const std::string& from) const;

private:
    struct Config;
    ColourConfig(std::shared_ptr<const Config> config, std::string source);
    std::shared_ptr<const Config> config;
    std::string source;
};

/// The built-in config, as OpenColorIO reads it.
const char* BuiltInConfigText();

}  // namespace studio
