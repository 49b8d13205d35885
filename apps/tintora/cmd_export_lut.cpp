// tintora export-lut: a look as a 3D LUT other tools read, and optionally
// as an OpenColorIO look.

#include <filesystem>
#include <iostream>

#include "apps/tintora/colour_options.h"
#include "apps/tintora/commands.h"
#include "apps/tintora/errors.h"
#include "apps/tintora/lut_export.h"
#include "apps/tintora/number_format.h"
#include "apps/tintora/printable.h"
#include "apps/tintora/render_frames.h"
#include "apps/tintora/session.h"
#include "studio/core/file_replacement.h"

namespace tintora_cli {

namespace {

// The default of 33 nodes per axis is filled in by CLI11 when --size is absent; threads 0 means
// every core.
struct ExportLutOptions {
    std::string scene, output, frame, ocioLook, lookSpace, config;
    int size = 33;
    int threads = 0;
};

// The look's process space: --look-space, else the config's sRGB.
std::string ProcessSpace(const ExportLutOptions& options) {
    // The config is loaded even when --look-space is given, so the name is checked against it.
    // Without --look-space the config must have an srgb space, otherwise this is a usage error
    // naming the config's source.
    const studio::ColourConfig config = LoadColourConfig(options.config);
    if (!options.lookSpace.empty()) return FindColourSpace(config, options.lookSpace, "--look-space");
    if (const auto srgb = config.FindSpace("srgb")) return *srgb;
    throw UsageError(config.Source() + " has no colour space srgb: name the look's space with --look-space");
}

// The LUT replacing the look it is made from would lose the look.
void RefuseWritingOverTheLook(const std::string& scene, const std::string& output) {
    // With the error_code overload, a missing output (the usual case before the first export)
    // returns false instead of throwing, so only an existing file that is the scene itself is
    // refused.
    std::error_code error;
    if (std::filesystem::equivalent(scene, output, error))
        throw UsageError("output \"" + output + "\" is the look itself; name another file for the LUT");
}

void Run(const GlobalOptions& global, const ExportLutOptions& options) {
    // Every check, including the colour-space lookup, runs before plug-ins load or any file is
    // written. A bad space name therefore leaves no LUT behind.
    CheckLutSize(options.size);
    RefuseWritingOverTheLook(options.scene, options.output);
    if (!options.ocioLook.empty()) RefuseWritingOverTheLook(options.scene, OcioLookPath(options.output));
    // With no --frame, time 0 is used.
    const TimeValue t = options.frame.empty() ? 0 : ParseFrameTime(options.frame);
    const int threads = ChooseThreads(options.threads);
    // --look-space and --ocio-config only describe an OpenColorIO look, so giving either without
    // --ocio-look is a usage error.
    if (options.ocioLook.empty() && (!options.lookSpace.empty() || !options.config.empty()))
        throw UsageError("--look-space and --ocio-config name the space of an OpenColorIO look: give --ocio-look");
    const std::string processSpace = options.ocioLook.empty() ? std::string() : ProcessSpace(options);

    Session session(PluginFolder(global.plugins));
    // The second argument to OpenScene is always true here; export-lut has no --allow-missing-maps
    // option.
    Texmap& tintora = session.OpenScene(options.scene, true);
    // The title is the scene file's stem, for example "look" for "dir/look.tnts". It is used in
    // the LUT and in the fragment's description.
    const std::string title = std::filesystem::path(options.scene).stem().string();
    try {
        ExportLut(tintora, t, options.size, options.output, title, threads);
    } catch (const WorkError& error) {
        // The scene's path is put in front of the message, so the error names the look that could
        // not be exported.
        throw WorkError(options.scene + ": " + error.what());
    }
    // The size is reported as a cube, for example 33x33x33.
    const std::string size = std::to_string(options.size);
    std::cout << "wrote " << Printable(options.output) << " (" << size << "x" << size << "x" << size << ")\n";
    if (options.ocioLook.empty()) return;

    const std::string fragmentPath = OcioLookPath(options.output);
    // The frame is the time in ticks divided by TICKS_PER_FRAME, so a fractional frame prints as a
    // fraction.
    const std::string description = "Tintora look " + title + " at frame " +
                                    FormatNumber(float(t) / float(TICKS_PER_FRAME));
    // The fragment names the LUT by file name only, not by path, so it refers to the LUT written
    // beside it.
    const std::string fragment = OcioLookFragment(
        options.ocioLook, processSpace, std::filesystem::path(options.output).filename().string(), description);
    // The LUT has already been written at this point, so a failure here leaves it in place and
    // reports only the fragment.
    if (const std::string error = studio::ReplaceFileContents(fragmentPath, fragment.data(), fragment.size());
        !error.empty())
        throw WorkError(error);
    std::cout << "wrote " << Printable(fragmentPath) << " (OpenColorIO look \"" << Printable(options.ocioLook)
              << "\" in " << Printable(processSpace) << ")\n";
}

}  // namespace

void AddExportLutCommand(CLI::App& app, const GlobalOptions& global) {
    auto* command = app.add_subcommand("export-lut", "Write a look as a 3D LUT (.cube) that other tools read");
    auto options = std::make_shared<ExportLutOptions>();
    command->add_option("LOOK", options->scene, "Scene file holding the Tintora look (.tnts)")->required();
    command->add_option("OUTPUT", options->output, "The .cube file to write")->required();
    command
        ->add_option("--size", options->size,
                     "Nodes along each axis, 2 to 256 (default 33); 256 puts them on the 8-bit values, exact for "
                     "8-bit images")
        ->type_name("N");
    command->add_option("--frame", options->frame, "Frame of the animation (default 0)")->type_name("F");
    command->add_option("--threads", options->threads, "Worker threads (default 0: every core)")->type_name("N");
    command
        ->add_option("--ocio-look", options->ocioLook,
                     "Also write an OpenColorIO look NAME applying the LUT, as a config fragment beside it "
                     "(OUTPUT's name with .look.yaml)")
        ->type_name("NAME");
    command
        ->add_option("--look-space", options->lookSpace,
                     "With --ocio-look: the colour space the look was made in (default: srgb)")
        ->type_name("NAME");
    command
        ->add_option("--ocio-config", options->config,
                     "With --ocio-look: the config --look-space is checked against (default: $OCIO, else the "
                     "built-in one)")
        ->type_name("FILE");
    command->footer(
        "The LUT maps the look space's 0..1 cube. A look with a map in any slot but source is refused: a LUT "
        "cannot\ncarry a texture that varies over the surface.\n\n"
        "Examples:\n"
        "  tintora export-lut look.tnts look.cube\n"
        "  tintora export-lut look.tnts look.cube --size 65 --frame 12\n"
        "  tintora export-lut look.tnts look.cube --size 256\n"
        "  tintora export-lut look.tnts warm.cube --ocio-look warm --look-space srgb");
    command->callback([&global, options] { Run(global, *options); });
}

}  // namespace tintora_cli
