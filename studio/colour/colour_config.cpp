/*
 * Keeps a validated OpenColorIO config in an immutable Config that copies of a ColourConfig share,
 * together with the text naming where it came from. Load takes a file, the OCIO environment
 * variable or the built-in text, checks that a path is a regular file and validates what it
 * parses; BuiltIn parses its text once. Conversion and DisplayConversion ask the held config for a
 * processor and wrap it in a ColourConversion. Library exceptions become ColourConfigErrors that
 * name the source.
 */
#include "studio/colour/colour_config.h"

#include <OpenColorIO/OpenColorIO.h>

#include <cstdlib>
#include <sstream>

#include "studio/colour/ocio_processor.h"
#include "studio/core/regular_file.h"

namespace OCIO = OCIO_NAMESPACE;

namespace studio {

// Keeps the library's type out of the header; held through a shared pointer, so copies of a
// ColourConfig share one parsed config.
struct ColourConfig::Config {
    OCIO::ConstConfigRcPtr ocio;
};

namespace {

// The library's validation throws when it fails, so Load and BuiltIn only keep configs that passed
// it.
OCIO::ConstConfigRcPtr Validated(OCIO::ConstConfigRcPtr config) {
    config->validate();
    return config;
}

// The library's messages name no file; ours do.
ColourConfigError ConfigFailure(const std::string& source, const std::exception& error) {
    return ColourConfigError(source + ": not a usable OpenColorIO config (" + error.what() + ")");
}

// The no-op flag lets ColourConversion::Apply skip work; the CPU processor is made here once and
// reused by every later Apply.
std::shared_ptr<const ColourConversion> ConversionOf(const OCIO::ConstProcessorRcPtr& made, const std::string& from,
                                                     const std::string& to) {
    auto processor = std::make_shared<ColourConversion::Processor>();
    processor->identity = made->isNoOp();
    processor->cpu = made->getDefaultCPUProcessor();
    return std::make_shared<const ColourConversion>(std::move(processor), from, to);
}

}  // namespace

const char* BuiltInConfigText() {
    return
#include "built_in_config.inc"
        ;
}

ColourConfig::ColourConfig(std::shared_ptr<const Config> made, std::string from)
    : config(std::move(made)), source(std::move(from)) {}

ColourConfig ColourConfig::BuiltIn() {
    // Parsed on the first call only; every later BuiltIn shares that one Config.
    static const auto builtIn = [] {
        std::istringstream text(BuiltInConfigText());
        return std::make_shared<const Config>(Config{Validated(OCIO::Config::CreateFromStream(text))});
    }();
    return ColourConfig(builtIn, "the built-in config");
}

ColourConfig ColourConfig::Load(const std::string& file) {
    std::string path = file;
    // An empty name falls back to the OCIO variable, and an unset or empty variable falls back to
    // the built-in config, which skips the file check.
    if (path.empty()) {
        const char* named = std::getenv("OCIO");
        if (!named || !*named) return BuiltIn();
        path = named;
    }
    // A pipe would block the reader, and a folder leaks memory in the parser.
    if (const std::string why = NotRegularFile(path); !why.empty()) throw ColourConfigError(path + ": " + why);
    // Exceptions from reading or validating become ColourConfigErrors that name the path.
    try {
        return ColourConfig(
            std::make_shared<const Config>(Config{Validated(OCIO::Config::CreateFromFile(path.c_str()))}), path);
    } catch (const std::exception& error) {
        throw ConfigFailure(path, error);
    }
}

// The lookup accepts names, aliases and roles, and the answer is the space's own name, so a role
// resolves to the space it points to.
std::optional<std::string> ColourConfig::FindSpace(const std::string& name) const {
    if (name.empty()) return std::nullopt;
    const OCIO::ConstColorSpaceRcPtr space = config->ocio->getColorSpace(name.c_str());
    if (!space) return std::nullopt;
    return std::string(space->getName());
}

std::vector<std::string> ColourConfig::SpaceNames() const {
    const OCIO::Config& ocio = *config->ocio;
    std::vector<std::string> names;
    // Each space's name comes first, followed by its aliases.
    for (const std::string& name : ColourSpaces()) {
        names.push_back(name);
        const OCIO::ConstColorSpaceRcPtr space = ocio.getColorSpace(name.c_str());
        for (std::size_t a = 0; space && a < space->getNumAliases(); ++a) names.emplace_back(space->getAlias(a));
    }
    return names;
}

std::vector<std::string> ColourConfig::ColourSpaces() const {
    const OCIO::Config& ocio = *config->ocio;
    std::vector<std::string> names;
    // Counts scene and display spaces, active or not.
    const int count = ocio.getNumColorSpaces(OCIO::SEARCH_REFERENCE_SPACE_ALL, OCIO::COLORSPACE_ALL);
    for (int i = 0; i < count; ++i)
        names.emplace_back(ocio.getColorSpaceNameByIndex(OCIO::SEARCH_REFERENCE_SPACE_ALL, OCIO::COLORSPACE_ALL, i));
    return names;
}

std::shared_ptr<const ColourConversion> ColourConfig::Conversion(const std::string& from, const std::string& to) const {
    try {
        return ConversionOf(config->ocio->getProcessor(from.c_str(), to.c_str()), from, to);
    } catch (const std::exception& error) {
        throw ColourConfigError(source + ": cannot convert from " + from + " to " + to + " (" + error.what() + ")");
    }
}

std::string ColourConfig::DisplayName() const {
    const char* display = config->ocio->getDefaultDisplay();
    // Empty when the config names no default display.
    if (!display || !*display) return {};
    return std::string(display) + " / " + config->ocio->getDefaultView(display);
}

std::shared_ptr<const ColourConversion> ColourConfig::DisplayConversion(const std::string& from) const {
    const OCIO::Config& ocio = *config->ocio;
    const char* display = ocio.getDefaultDisplay();
    try {
        // The conversion's target name is DisplayName's text, such as "sRGB / Standard".
        return ConversionOf(
            ocio.getProcessor(from.c_str(), display, ocio.getDefaultView(display), OCIO::TRANSFORM_DIR_FORWARD), from,
            DisplayName());
    } catch (const std::exception& error) {
        throw ColourConfigError(source + ": cannot convert from " + from + " to the display " + DisplayName() + " (" +
                                error.what() + ")");
    }
}

}  // namespace studio
