// tintora scene set: change parameters (or key them at a frame) in a scene file.

#include <iostream>

#include "apps/tintora/commands.h"
#include "apps/tintora/errors.h"
#include "apps/tintora/names.h"
#include "apps/tintora/printable.h"
#include "apps/tintora/session.h"
#include "texture/param_table.h"

namespace tintora_cli {

namespace {

// Options that CLI11 fills for one `scene set` run. An empty `frame` means no --frame was given.
// `waitSeconds` keeps -1 unless --wait supplies a value, and the option's check keeps any supplied
// value non-negative; the help text describes the default as waiting without limit.
struct SetOptions {
    std::string file, frame;
    double waitSeconds = -1.0;
    std::vector<std::string> assignments;
    std::vector<std::string> maps;
};

// Every NAME=VALUE and --map text is parsed before the scene is locked or opened, so a malformed
// argument ends the command as a usage error and the file is never touched.
void Run(const GlobalOptions& global, const SetOptions& options) {
    TextureEdits edits{options.assignments, options.maps};
    const std::vector<Setting> settings = edits.Settings();
    const std::vector<MapAssignment> maps = edits.Maps();
    // With both lists empty there is nothing to write, so the command is refused rather than
    // rewriting the file unchanged.
    if (settings.empty() && maps.empty()) throw UsageError("scene set needs at least one NAME=VALUE or --map");
    const bool keyed = !options.frame.empty();
    // Without --frame, t stays 0 but is still passed to ApplySetting.
    const TimeValue t = keyed ? ParseFrameTime(options.frame) : 0;
    // All settings are checked before the scene is opened, so one non-animatable parameter among
    // several aborts the whole command and nothing is written. --frame does not apply to maps:
    // they are always applied through ApplyMap.
    if (keyed)
        for (const Setting& setting : settings)
            if (!TintoraAnimates(TintoraParams[setting.param].type))
                throw UsageError(ParamKey(setting.param) + " cannot be animated; set it without --frame");

    Session session(PluginFolder(global.plugins));
    // Held from reading the scene to writing it back: edits made at once
    // by other programs take turns, and none is lost.
    session.LockScene(options.file, options.waitSeconds);
    Texmap& tintora = session.OpenScene(options.file);
    // Settings go in command-line order, each as a key at t when --frame was given, otherwise as a
    // plain setting.
    for (const Setting& setting : settings) {
        if (keyed)
            ApplyKey(tintora, setting, t);
        else
            ApplySetting(tintora, setting, t);
    }
    // Maps are applied after the settings, with MapUse::Saved. In CreateMap, that use sends an
    // image path through NameCheckedFile rather than SetFileName.
    for (const MapAssignment& map : maps) ApplyMap(tintora, map, MapUse::Saved);
    // The file is saved before the "wrote" line is printed, so that message appears only once
    // SaveScene has returned.
    session.SaveScene(options.file);
    std::cout << "wrote " << Printable(options.file) << '\n';
}

}  // namespace

// The options live in a shared_ptr captured by the callback, so they outlive this function; CLI11
// writes into them during parsing and Run reads them when the callback fires. `global` is captured
// by reference and must outlive the parse.
void AddSceneSetCommand(CLI::App& scene, const GlobalOptions& global) {
    auto* command = scene.add_subcommand("set", "Change parameters of the Tintora texture in a scene file");
    auto options = std::make_shared<SetOptions>();
    command->add_option("FILE", options->file, "Scene file to change")->required();
    command->add_option("NAME=VALUE", options->assignments,
                        "Parameters to set, in stored units (see tintora info for the names)");
    command->add_option("--frame", options->frame, "Write each value as a key at frame F (animatable parameters only)")
        ->type_name("F");
    command
        ->add_option("--wait", options->waitSeconds,
                     "Give up after SECONDS when another program is editing the file (default: wait as long as it "
                     "takes, saying so after a second)")
        ->type_name("SECONDS")
        ->check(CLI::NonNegativeNumber);
    // allow_extra_args(false) makes each --map take exactly one word, so the words after it are
    // not swallowed as further map specs.
    command->add_option("--map", options->maps, "Put a texture in a slot, SLOT=SPEC (SPEC none empties it)")
        ->type_name("SLOT=SPEC")
        ->allow_extra_args(false);
    command->footer(
        "Without --frame a value holds at every frame; on an animated parameter it moves\n"
        "every key by the same amount. Between keys, values are interpolated linearly.\n\n"
        "Examples:\n"
        "  tintora scene set look.tnts contrast=140 invert=off r_source=green\n"
        "  tintora scene set look.tnts --frame 0 hue_offset=0 source_color=1,0,0\n"
        "  tintora scene set look.tnts --frame 48 hue_offset=360 source_color=0,0,1\n"
        "  tintora scene set look.tnts --map r_gain=checker:1,1,1:0.2,0.2,0.2:6");
    command->callback([&global, options] { Run(global, *options); });
}

}  // namespace tintora_cli
