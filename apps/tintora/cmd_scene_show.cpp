// tintora scene show: the Tintora texture of a scene file, its values at a
// frame, its keys and its slots.

#include <cstdio>
#include <iostream>

#include "apps/tintora/commands.h"
#include "apps/tintora/map_factory.h"
#include "apps/tintora/names.h"
#include "apps/tintora/number_format.h"
#include "apps/tintora/printable.h"
#include "apps/tintora/session.h"
#include "studio/core/param_block.h"
#include "studio/render/renderer.h"
#include "texture/param_table.h"

namespace tintora_cli {

namespace {

// Options for one `scene show` run; an empty `frame` means frame 0.
struct ShowOptions {
    std::string file, frame;
    bool json = false;
};

// One key of a parameter. `frame` is the key's tick time divided by TICKS_PER_FRAME, so it can be
// fractional. The text and JSON forms are both built once here, so the text and JSON printers
// share Keys().
struct Key {
    float frame;
    std::string value;
    nlohmann::json jsonValue;
};

// Float values become JSON numbers and Color values JSON colours. Any other value is read as an
// int: boolean parameters print as true or false (any nonzero code is true), and other integer
// codes stay numbers.
nlohmann::json JsonValue(int param, const studio::ParamValue& value) {
    if (const auto* number = std::get_if<float>(&value)) return JsonNumber(*number);
    if (const auto* color = std::get_if<Color>(&value)) return JsonColor(*color);
    const int code = std::get<int>(value);
    if (TintoraParams[param].type == TYPE_BOOL) return code != 0;
    return code;
}

// Keys are listed only when the texture's parameters are a studio::ParamBlock; otherwise the list
// is empty and the parameter shows no keys. Example: a key at tick 2 × TICKS_PER_FRAME reports
// frame 2.
std::vector<Key> Keys(Texmap& tintora, int param) {
    std::vector<Key> keys;
    auto* block = dynamic_cast<studio::ParamBlock*>(&Params(tintora));
    if (!block) return keys;
    for (int k = 0; k < block->NumKeys(param); ++k) {
        const studio::ParamValue value = block->KeyValue(param, k);
        keys.push_back({float(block->KeyTime(param, k)) / float(TICKS_PER_FRAME), FormatSettingValue(param, value),
                        JsonValue(param, value)});
    }
    return keys;
}

// Builds one object: file, texture name and frame, then a "parameters" array (each with its value
// at t and its keys) and a "slots" array described with DescribeMap.
void PrintJson(const std::string& file, Texmap& tintora, TimeValue t) {
    nlohmann::json out = {
        {"file", file}, {"name", tintora.GetName().str()}, {"frame", JsonNumber(float(t) / float(TICKS_PER_FRAME))}};
    for (int i = 0; i < TINTORA_NUM_PARAMS; ++i) {
        // Starting from an explicit empty array makes an unkeyed parameter print "keys": [] rather
        // than null.
        nlohmann::json keys = nlohmann::json::array();
        for (const Key& key : Keys(tintora, i))
            keys.push_back({{"frame", JsonNumber(key.frame)}, {"value", key.jsonValue}});
        out["parameters"].push_back(
            {{"name", ParamKey(i)}, {"value", JsonValue(i, ReadParam(tintora, i, t))}, {"keys", keys}});
    }
    for (int slot = 0; slot < TINTORA_NUM_SLOTS; ++slot)
        out["slots"].push_back({{"name", SlotKey(slot)}, {"map", DescribeMap(tintora.GetSubTexmap(slot), t)}});
    // Names and paths come from the file: bytes that are not UTF-8 become U+FFFD.
    std::cout << out.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

// Prints a header, a three-column table of each parameter's value at t and its keys, then a table
// of the slots. The texture name is preceded by a space only when it is non-empty.
void PrintText(const std::string& file, Texmap& tintora, TimeValue t) {
    std::printf("%s: Tintora texture%s%s\n\n", Printable(file).c_str(), tintora.GetName().Length() ? " " : "",
                Printable(tintora.GetName().str()).c_str());
    // The middle heading carries the frame shown, for example "frame 12".
    std::printf("%-12s  %-14s  %s\n", "parameter", ("frame " + FormatNumber(float(t) / float(TICKS_PER_FRAME))).c_str(),
                "keys (frame: value)");
    for (int i = 0; i < TINTORA_NUM_PARAMS; ++i) {
        std::string keys;
        for (const Key& key : Keys(tintora, i))
            keys += (keys.empty() ? "" : "; ") + FormatNumber(key.frame) + ": " + key.value;
        std::printf("%-12s  %-14s  %s\n", ParamKey(i).c_str(), FormatSettingValue(i, ReadParam(tintora, i, t)).c_str(),
                    keys.c_str());
    }
    std::printf("\n%-12s  %s\n", "slot", "map");
    for (int slot = 0; slot < TINTORA_NUM_SLOTS; ++slot)
        std::printf("%-12s  %s\n", SlotKey(slot).c_str(),
                    Printable(DescribeMap(tintora.GetSubTexmap(slot), t)).c_str());
}

// Unlike scene set, show opens the scene without LockScene, because it only reads the file.
void Run(const GlobalOptions& global, const ShowOptions& options) {
    const TimeValue t = options.frame.empty() ? 0 : ParseFrameTime(options.frame);
    Session session(PluginFolder(global.plugins));
    Texmap& tintora = session.OpenScene(options.file);
    if (options.json)
        PrintJson(options.file, tintora, t);
    else
        PrintText(options.file, tintora, t);
}

}  // namespace

// The same ownership pattern as scene set: shared options captured by the callback, and `global`
// held by reference.
void AddSceneShowCommand(CLI::App& scene, const GlobalOptions& global) {
    auto* command = scene.add_subcommand("show", "Show the Tintora texture of a scene file");
    auto options = std::make_shared<ShowOptions>();
    command->add_option("FILE", options->file, "Scene file to show")->required();
    command->add_option("--frame", options->frame, "Show the values at frame F (default 0)")->type_name("F");
    command->add_flag("--json", options->json, "Print JSON");
    command->footer(
        "Examples:\n"
        "  tintora scene show look.tnts\n"
        "  tintora scene show look.tnts --frame 12 --json");
    command->callback([&global, options] { Run(global, *options); });
}

}  // namespace tintora_cli
