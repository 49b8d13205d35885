// tintora apply: colour-correct an image with a Tintora texture.

#include <filesystem>
#include <iostream>
#include <vector>

#include "apps/tintora/colour_options.h"
#include "apps/tintora/commands.h"
#include "apps/tintora/errors.h"
#include "apps/tintora/map_factory.h"
#include "apps/tintora/printable.h"
#include "apps/tintora/render_frames.h"
#include "apps/tintora/session.h"
#include "studio/render/streamed_image.h"
#include "texture/param_table.h"

namespace tintora_cli {

namespace {

// Filled by CLI11 in AddApplyCommand and read once by Run. threads 0 means every core; frameOffset
// is used only with a numbered input sequence.
struct ApplyOptions {
    std::string input, output, scene, frame, frames;
    TextureEdits edits;
    ColourSpaceNames spaces;
    int threads = 0;
    int frameOffset = 0;
    bool allowMissingMaps = false;
};

// Opens `input` as the source and sizes the render to it.
void OpenSource(StreamedImageTex& source, const std::string& input, RenderSettings& render) {
    // Open is given an absolute, lexically normalised path; for example "../in/./a.png" run from
    // /work/x becomes "/work/in/a.png".
    const std::string path = std::filesystem::absolute(input).lexically_normal().string();
    if (const std::string error = source.Open(path); !error.empty()) throw WorkError(error);
    // The render takes the source's own size, which is what makes each output pixel sample exactly
    // one input pixel. In a sequence every frame sets its own size, so frames of different sizes
    // still match.
    render.width = source.Width();
    render.height = source.Height();
}

// Damage the decoder read past is graded as read, and said.
void WarnOfDamage(const StreamedImageTex& source) {
    if (const std::string warning = source.Warning(); !warning.empty())
        std::cerr << "tintora: warning: " << MessageLine(warning) << '\n';
}

// The frames of an input sequence: --frames A-B, or the one --frame.
std::vector<int> SequenceFrames(const FrameChoice& frames, const std::string& input) {
    // A single --frame must land on a whole frame, because sequence files are numbered by
    // integers. A time of 3 × TICKS_PER_FRAME gives {3}; a fractional frame is refused.
    if (!frames.range) {
        if (frames.time % TICKS_PER_FRAME != 0)
            throw UsageError("input \"" + input + "\" is a sequence; --frame must be a whole frame");
        return {int(frames.time / TICKS_PER_FRAME)};
    }
    // The range is inclusive: --frames 1-24 gives the 24 frames 1 to 24.
    std::vector<int> all;
    for (int frame = frames.range->first; frame <= frames.range->second; ++frame) all.push_back(frame);
    return all;
}

void Run(const GlobalOptions& global, const ApplyOptions& options) {
    const std::vector<Setting> settings = options.edits.Settings();
    const std::vector<MapAssignment> maps = options.edits.Maps();
    // The source slot is filled with the input image below, so a --map source=... is refused here
    // rather than silently replaced.
    for (const MapAssignment& map : maps)
        if (map.slot == MAP_SOURCE)
            throw UsageError("the input image is the source; --map source=... cannot be used with apply");
    const FrameChoice frames = ParseFrameChoice(options.frame, options.frames, options.output);
    // All parsing and checks, including this one, run before the Session loads any plug-ins.
    if (options.frameOffset != 0 && !HasFrameMark(options.input))
        throw UsageError("--frame-offset applies to a numbered sequence in (an INPUT with '#' marks)");
    const int threads = ChooseThreads(options.threads);
    const LookConversions conversions = ChooseConversions(options.spaces);

    Session session(PluginFolder(global.plugins));
    // Without --scene a new texture is used. The second argument to OpenScene is true unless
    // --allow-missing-maps was given.
    Texmap& tintora = options.scene.empty() ? session.NewTintora()
                                            : session.OpenScene(options.scene, !options.allowMissingMaps);
    // Settings are applied at frames.FirstTime(): the start of a --frames range, or the one
    // --frame.
    for (const Setting& setting : settings) ApplySetting(tintora, setting, frames.FirstTime());
    for (const MapAssignment& map : maps) ApplyMap(tintora, map);

    // The image is the source; rendered at its own size, each pixel's centre
    // samples exactly its own pixel, so the output is the image corrected.
    // It is read band by band as the output is written, never held whole.
    auto* source = new StreamedImageTex;
    tintora.SetSubTexmap(MAP_SOURCE, source);
    RenderSettings render;
    render.threads = threads;
    ConvertAround(tintora, conversions, render);
    // A single input image is opened once and graded at every chosen frame; with --frames,
    // RenderFrames handles the output names.
    if (!HasFrameMark(options.input)) {
        OpenSource(*source, options.input, render);
        std::cout << RenderFrames(tintora, options.output, frames, render, source) << '\n';
        WarnOfDamage(*source);
        return;
    }
    // A numbered sequence in: its frame N is graded at the texture's frame
    // N + offset, and written as frame N.
    for (const int frame : SequenceFrames(frames, options.input)) {
        OpenSource(*source, FramePath(options.input, frame), render);
        const std::string output = HasFrameMark(options.output) ? FramePath(options.output, frame) : options.output;
        const FrameChoice at{FrameTime(frame + options.frameOffset), std::nullopt};
        std::cout << RenderFrames(tintora, output, at, render, source) << '\n';
        WarnOfDamage(*source);
    }
}

}  // namespace

// The options live in a shared_ptr held by the callback, so they outlive this function. `global`
// is captured by reference and must live until the callback runs.
void AddApplyCommand(CLI::App& app, const GlobalOptions& global) {
    auto* command = app.add_subcommand("apply", "Colour-correct an image: every pixel through a Tintora texture");
    auto options = std::make_shared<ApplyOptions>();
    command
        ->add_option("INPUT", options->input,
                     "Image to correct (any format OpenImageIO reads); with '#' marks, a numbered sequence whose "
                     "frame N is corrected at frame N")
        ->required();
    command
        ->add_option("OUTPUT", options->output,
                     "Image to write, format by extension (.exr keeps unclamped float; others are "
                     "clamped); with --frames, '#' marks stand for the frame number")
        ->required();
    AddEditOptions(*command, options->edits);
    command->add_option("--scene", options->scene, "Start from the Tintora texture saved in FILE")->type_name("FILE");
    // --frames excludes this option, so CLI11 refuses a command line that gives both.
    auto* frame = command->add_option("--frame", options->frame, "Frame of the animation (default 0)")->type_name("F");
    command->add_option("--frames", options->frames, "Write one image per frame A to B")
        ->type_name("A-B")
        ->excludes(frame);
    command
        ->add_option("--frame-offset", options->frameOffset,
                     "With a sequence in, grade its frame N at the texture's frame N+K (default 0)")
        ->type_name("K");
    command->add_option("--threads", options->threads, "Worker threads (default 0: every core)")->type_name("N");
    AddAllowMissingMaps(*command, options->allowMissingMaps);
    AddColourOptions(*command, options->spaces);
    command->footer(
        "The input's alpha is kept.\n\n"
        "Examples:\n"
        "  tintora apply photo.png shifted.png --set hue_offset=120\n"
        "  tintora apply photo.png bold.png --set sat_gain=20 --set contrast=160\n"
        "  tintora apply photo.png swapped.png --set r_source=blue --set b_source=red\n"
        "  tintora apply photo.png dots.png --set val_offset=-40 --map val_offset=checker:1,1,1:0,0,0:8\n"
        "  tintora apply photo.png graded.####.exr --scene look.tnts --frames 1-24 --threads 2\n"
        "  tintora apply plate.####.exr graded.####.exr --scene look.tnts --frames 1-24\n"
        "  tintora apply plate.exr graded.exr --scene look.tnts --in-space lin_rec709 --look-space srgb");
    command->callback([&global, options] { Run(global, *options); });
}

}  // namespace tintora_cli
