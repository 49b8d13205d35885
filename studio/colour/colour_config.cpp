#include "studio/colour/colour_config.h"

#include <OpenColorIO/OpenColorIO.h>

#include <cstdlib>
#include <sstream>

#include "studio/colour/ocio_processor.h"
#include "studio/core/regular_file.h"

namespace OCIO = OCIO_NAMESPACE;

namespace studio {

struct ColourConfig::Config {
    OCIO::ConstConfigRcPtr ocio;
};

namespace {

OCIO::ConstConfigRcPtr Validated(OCIO::ConstConfigRcPtr config) {
    config->validate();
    return config;
}

// The library's messages name no file; ours do.
ColourConfigError ConfigFailure(const std::string& source, const std::exception& error) {
    return ColourConfigError(source + ": not a usable OpenColorIO config (" + error.what() + ")");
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
    static const auto builtIn = [] {
        std::istringstream text(BuiltInConfigText());
        return std::make_shared<const Config>(Config{Validated(OCIO::Config::CreateFromStream(text))});
    }();
    return ColourConfig(builtIn, "the built-in config");
}

ColourConfig ColourConfig::Load(const std::string& file) {
    std::string path = file;
    if (path.empty()) {
        const char* named = std::getenv("OCIO");
        if (!named || !*named) return BuiltIn();
        path = named;
    }
    // A pipe would block the reader, and a folder leaks memory in the parser.
    if (const std::string why = NotRegularFile(path); !why.empty()) throw ColourConfigError(path + ": " + why);
    try {
        return ColourConfig(
            std::make_shared<const Config>(Config{Validated(OCIO::Config::CreateFromFile(path.c_str()))}), path);
    } catch (const std::exception& error) {
        throw ConfigFailure(path, error);
    }
}

std::optional<std::string> ColourConfig::FindSpace(const std::string& name) const {
    if (name.empty()) return std::nullopt;
    const OCIO::ConstColorSpaceRcPtr space = config->ocio->getColorSpace(name.c_str());
    if (!space) return std::nullopt;
    return std::string(space->getName());
}

std::vector<std::string> ColourConfig::SpaceNames() const {
    const OCIO::Config& ocio = *config->ocio;
    std::vector<std::string> names;
    const int count = ocio.getNumColorSpaces(OCIO::SEARCH_REFERENCE_SPACE_ALL, OCIO::COLORSPACE_ALL);
    for (int i = 0; i < count; ++i) {
        const char* name = ocio.getColorSpaceNameByIndex(OCIO::SEARCH_REFERENCE_SPACE_ALL, OCIO::COLORSPACE_ALL, i);
        names.emplace_back(name);
        const OCIO::ConstColorSpaceRcPtr space = ocio.getColorSpace(name);
        for (std::size_t a = 0; space && a < space->getNumAliases(); ++a) names.emplace_back(space->getAlias(a));
    }
    return names;
}

std::shared_ptr<const ColourConversion> ColourConfig::Conversion(const std::string& from, const std::string& to) const {
    auto processor = std::make_shared<ColourConversion::Processor>();
    try {
        const OCIO::ConstProcessorRcPtr made = config->ocio->getProcessor(from.c_str(), to.c_str());
        processor->identity = made->isNoOp();
        processor->cpu = made->getDefaultCPUProcessor();
    } catch (const std::exception& error) {
        throw ColourConfigError(source + ": cannot convert from " + from + " to " + to + " (" + error.what() + ")");
    }
    return std::make_shared<const ColourConversion>(std::move(processor), from, to);
}

}  // namespace studio
