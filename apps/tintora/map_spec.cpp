/*
 * Parses the text written after SLOT= into a MapSpec. The spec is split at every colon, and the
 * first field chooses the parser for constant, checker, noise, gradient or none. That parser
 * checks the field count before it reads colours and numbers through values.h. Text whose first
 * field is none of those words is kept whole as an image path. Each malformed form throws a
 * UsageError that quotes the full spec and the forms expected.
 */
#include "apps/tintora/map_spec.h"

#include <vector>

#include "apps/tintora/errors.h"
#include "apps/tintora/names.h"
#include "apps/tintora/values.h"

namespace tintora_cli {

const char* const MAP_SPEC_HELP =
    "SPEC is an image path, constant:V, constant:R,G,B, checker[:R,G,B:R,G,B[:TILES]], "
    "noise[:SCALE], gradient or none";

namespace {

// Splits at every colon and trims nothing, so "checker::" gives three fields and the last two are
// empty. Text with no colon gives one field, so the result is never empty.
std::vector<std::string_view> Fields(std::string_view text) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (std::size_t at = text.find(':'); at != std::string_view::npos; at = text.find(':', start)) {
        fields.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    fields.push_back(text.substr(start));
    return fields;
}

// The UsageError quotes the whole spec, not the field that failed, and then states what was
// expected.
[[noreturn]] void BadSpec(std::string_view spec, std::string_view expected) {
    throw UsageError("malformed map \"" + std::string(spec) + "\": expected " + std::string(expected));
}

MapSpec Constant(std::string_view spec, const std::vector<std::string_view>& fields) {
    // A value with no comma becomes a grey: "constant:0.5" sets color1 to 0.5,0.5,0.5.
    if (fields.size() != 2) BadSpec(spec, "constant:V or constant:R,G,B");
    MapSpec map = MapSpec::Of(MapSpec::Kind::Constant);
    if (fields[1].find(',') == std::string_view::npos) {
        const float v = ParseFloat(fields[1], "constant value");
        map.color1 = Color(v, v, v);
    } else {
        map.color1 = ParseColor(fields[1], "constant colour");
    }
    return map;
}

MapSpec Checker(std::string_view spec, const std::vector<std::string_view>& fields) {
    // Colours come in pairs, so two fields ("checker:1,0,0") are refused. One field keeps the
    // default colours with hasColors false, three fields set both colours, and four also set the
    // tiles.
    if (fields.size() == 2 || fields.size() > 4)
        BadSpec(spec, "checker, checker:R,G,B:R,G,B or checker:R,G,B:R,G,B:TILES");
    MapSpec map = MapSpec::Of(MapSpec::Kind::Checker);
    if (fields.size() >= 3) {
        map.hasColors = true;
        map.color1 = ParseColor(fields[1], "checker colour");
        map.color2 = ParseColor(fields[2], "checker colour");
    }
    if (fields.size() == 4) map.tiles = ParseFloat(fields[3], "checker tiles");
    return map;
}

MapSpec Noise(std::string_view spec, const std::vector<std::string_view>& fields) {
    if (fields.size() > 2) BadSpec(spec, "noise or noise:SCALE");
    MapSpec map = MapSpec::Of(MapSpec::Kind::Noise);
    if (fields.size() == 2) map.scale = ParseFloat(fields[1], "noise scale");
    return map;
}

MapSpec Bare(std::string_view spec, const std::vector<std::string_view>& fields, MapSpec::Kind kind) {
    // For example, "gradient:1" fails with "expected gradient without settings".
    if (fields.size() != 1) BadSpec(spec, std::string(fields[0]) + " without settings");
    return MapSpec::Of(kind);
}

}  // namespace

MapSpec ParseMapSpec(std::string_view spec) {
    // Without this check, an empty spec would split into one empty field and become an image with
    // an empty path.
    if (spec.empty()) BadSpec(spec, MAP_SPEC_HELP);
    const std::vector<std::string_view> fields = Fields(spec);
    const std::string_view kind = fields[0];
    // The whole first field must match exactly. "Constant:1" and "checker2" are image paths, while
    // a path such as "noise:x" parses as noise.
    if (kind == "constant") return Constant(spec, fields);
    if (kind == "checker") return Checker(spec, fields);
    if (kind == "noise") return Noise(spec, fields);
    if (kind == "gradient") return Bare(spec, fields, MapSpec::Kind::Gradient);
    if (kind == "none") return Bare(spec, fields, MapSpec::Kind::None);
    // Anything else names an image file (write ./noise for a file called noise).
    return MapSpec::Of(MapSpec::Kind::Image, std::string(spec));
}

MapAssignment ParseMapAssignment(std::string_view text) {
    const auto [slotName, spec] = SplitAssignment(text, "map");
    return {FindSlot(slotName), ParseMapSpec(spec)};
}

}  // namespace tintora_cli
