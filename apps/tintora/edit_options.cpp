/*
 * Parses the --set and --map texts gathered by CLI11 into settings and map assignments, and
 * registers those options with help that lists the parameter and slot names.
 */
#include "apps/tintora/commands.h"
#include "apps/tintora/names.h"

namespace tintora_cli {

namespace {

// Joins names with ", "; an empty list gives an empty string.
std::string Listed(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

}  // namespace

// Parsing happens only when this is called, one text at a time in command-line order. An exception
// from ParseSetting fails the whole list.
std::vector<Setting> TextureEdits::Settings() const {
    std::vector<Setting> parsed;
    for (const std::string& text : sets) parsed.push_back(ParseSetting(text));
    return parsed;
}

std::vector<MapAssignment> TextureEdits::Maps() const {
    std::vector<MapAssignment> parsed;
    for (const std::string& text : maps) parsed.push_back(ParseMapAssignment(text));
    return parsed;
}

// allow_extra_args(false) gives each occurrence exactly one word. Two settings therefore need two
// --set options; "--set a=1 b=2" leaves b=2 as a separate word.
void AddEditOptions(CLI::App& command, TextureEdits& edits) {
    command
        .add_option("--set", edits.sets,
                    "Set a parameter, NAME=VALUE, in stored units (degrees, percent; colours R,G,B; "
                    "flags on/off; channels red/green/blue). Names: " +
                        Listed(ParamKeys()))
        ->type_name("NAME=VALUE")
        ->allow_extra_args(false);
    command
        .add_option(
            "--map", edits.maps,
            "Put a texture in a slot, SLOT=SPEC. " + std::string(MAP_SPEC_HELP) + ". Slots: " + Listed(SlotKeys()))
        ->type_name("SLOT=SPEC")
        ->allow_extra_args(false);
}

void AddAllowMissingMaps(CLI::App& command, bool& allowed) {
    command.add_flag("--allow-missing-maps", allowed,
                     "Grade even when an image map of the scene cannot be read (it shows transparent black); "
                     "without it such a map fails the command");
}

}  // namespace tintora_cli
