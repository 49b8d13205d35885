// tintora eval: one shading sample of a Tintora texture.

#include <iostream>

#include "apps/tintora/commands.h"
#include "apps/tintora/number_format.h"
#include "apps/tintora/session.h"
#include "studio/render/shading_context.h"
#include "texture/param_table.h"

namespace tintora_cli {

namespace {

// The frame and UV defaults are kept as text and parsed in Run, the same way as typed values.
struct EvalOptions {
    std::string color, scene, frame = "0", uv = "0.5,0.5";
    TextureEdits edits;
    bool json = false;
};

// Holds all three results of one evaluation, though the plain text output prints only the colour.
struct Sample {
    ColorRGBA color;
    float mono;
    Vector3 perturbation;
};

Sample Evaluate(Texmap& tintora, Point2 uv, TimeValue t) {
    // Update brings the texture to time t before any evaluation. The validity interval it narrows
    // is not read afterwards.
    Interval valid = WHOLE_INTERVAL;
    tintora.Update(t, valid);
    // The shading point is the UV placed on the z = 0 plane: (u, v, 0).
    StudioShadingContext sc(uv, {uv.x, uv.y, 0.0f}, t);
    Sample sample;
    sample.color = tintora.EvaluateColor(sc);
    sample.mono = tintora.EvaluateMono(sc);
    sample.perturbation = tintora.EvaluatePerturbation(sc);
    return sample;
}

void Print(const Sample& s, bool json) {
    // Without --json only r g b a is printed; mono and perturbation appear only in the JSON
    // object.
    if (!json) {
        std::cout << FormatNumber(s.color.r) << ' ' << FormatNumber(s.color.g) << ' ' << FormatNumber(s.color.b) << ' '
                  << FormatNumber(s.color.a) << '\n';
        return;
    }
    const nlohmann::json out = {
        {"color", {JsonNumber(s.color.r), JsonNumber(s.color.g), JsonNumber(s.color.b), JsonNumber(s.color.a)}},
        {"mono", JsonNumber(s.mono)},
        {"perturbation", {JsonNumber(s.perturbation.x), JsonNumber(s.perturbation.y), JsonNumber(s.perturbation.z)}}};
    std::cout << out.dump() << '\n';
}

void Run(const GlobalOptions& global, const EvalOptions& options) {
    // Everything typed is checked before any work starts.
    std::vector<Setting> settings = options.edits.Settings();
    // --color goes in at the front, so a --set of the same source-colour parameter, applied later
    // in the loop, wins over it.
    if (!options.color.empty())
        settings.insert(settings.begin(), {PB_SOURCE_COLOR, ParseColor(options.color, "colour")});
    const std::vector<MapAssignment> maps = options.edits.Maps();
    const TimeValue t = ParseFrameTime(options.frame);
    const Point2 uv = ParseUV(options.uv);

    Session session(PluginFolder(global.plugins));
    // This OpenScene call passes only the file. Unlike apply and render, eval offers no
    // --allow-missing-maps option.
    Texmap& tintora = options.scene.empty() ? session.NewTintora() : session.OpenScene(options.scene);
    for (const Setting& setting : settings) ApplySetting(tintora, setting, t);
    for (const MapAssignment& map : maps) ApplyMap(tintora, map);
    Print(Evaluate(tintora, uv, t), options.json);
}

}  // namespace

// The options sit in a shared_ptr captured by the callback, so they outlive this function.
void AddEvalCommand(CLI::App& app, const GlobalOptions& global) {
    auto* command = app.add_subcommand("eval", "Evaluate one shading sample: prints r g b a");
    auto options = std::make_shared<EvalOptions>();
    command->add_option("--color", options->color, "Source colour R,G,B (0..1)")->type_name("R,G,B");
    AddEditOptions(*command, options->edits);
    command->add_option("--scene", options->scene, "Evaluate the Tintora texture saved in FILE")->type_name("FILE");
    command->add_option("--frame", options->frame, "Frame to evaluate at (fractions allowed; default 0)")
        ->type_name("F");
    command->add_option("--uv", options->uv, "Texture coordinates of the sample (default 0.5,0.5)")->type_name("U,V");
    command->add_flag("--json", options->json, "Print {\"color\":[r,g,b,a],\"mono\":m,\"perturbation\":[x,y,z]}");
    command->footer(
        "Numbers print with 9 significant digits, so single-precision values read back exactly.\n\n"
        "Examples:\n"
        "  tintora eval                                  # the default texture: red source\n"
        "  tintora eval --color 1,1,1 --set invert=on\n"
        "  tintora eval --color 0.2,0.5,0.8 --set hue_offset=120 --set sat_gain=50\n"
        "  tintora eval --color 1,1,1 --map r_gain=constant:0.5 --json\n"
        "  tintora eval --scene look.tnts --frame 12 --uv 0.25,0.75");
    command->callback([&global, options] { Run(global, *options); });
}

}  // namespace tintora_cli
