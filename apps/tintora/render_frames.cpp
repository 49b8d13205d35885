/*
 * Reads the --frame and --frames flags into a FrameChoice and settles the worker thread count
 * against the machine and the process limit. It then renders one image, or each frame of a range,
 * to files. One ProgressBar spans the whole job, and each frame's row progress is offset by its
 * index, so the bar rises once from 0 to 100 across a sequence. A failing frame ends the loop with
 * a WorkError, and the frames before it stay written.
 */
#include "apps/tintora/render_frames.h"

#include <iostream>

#include "apps/tintora/errors.h"
#include "apps/tintora/printable.h"
#include "apps/tintora/progress.h"
#include "apps/tintora/values.h"
#include "studio/render/streamed_image.h"
#include "studio/render/thread_allowance.h"

namespace tintora_cli {

TimeValue FrameChoice::FirstTime() const { return range ? FrameTime(range->first) : time; }

FrameChoice ParseFrameChoice(const std::string& frame, const std::string& frames, const std::string& output) {
    FrameChoice choice;
    if (!frame.empty()) choice.time = ParseFrameTime(frame);
    if (frames.empty()) return choice;
    choice.range = ParseFrameRange(frames);
    // A one-frame range such as 5-5 may write to a plain path with no '#' marks.
    if (choice.range->first != choice.range->second && !HasFrameMark(output))
        throw UsageError("output \"" + output +
                         "\" needs '#' marks for the frame number with --frames "
                         "(such as out.####.png)");
    return choice;
}

int ChooseThreads(int requested) {
    if (requested < 0) throw UsageError("--threads must be 0 (every core) or more");
    const int most = MaxRenderThreads();
    if (requested > most) {
        std::cerr << "tintora: warning: --threads " << requested << " is more than this machine can use; using "
                  << most << " (4 per core)\n";
        requested = most;
    }
    // A request of 0 resolves to the default count, and the process limit is checked against that
    // resolved count.
    const int wanted = requested > 0 ? requested : DefaultRenderThreads();
    const int allowed = ThreadsAllowed(wanted);
    // When every wanted thread can start, the request itself is returned, so 0 passes through as 0
    // rather than as the resolved number.
    if (allowed == wanted) return requested;
    std::cerr << "tintora: warning: the process limit (ulimit -u) lets " << allowed << " of " << wanted
              << " threads start; using " << allowed << "\n";
    return allowed;
}

namespace {

// Renders one frame; the bar counts rows over the whole job.
void RenderOne(Texmap& texture, StreamedImageTex* source, TimeValue t, const std::string& path, RenderSettings settings,
               ProgressBar& bar, int frameIndex, int frameCount) {
    // The lambda captures the bar by reference and maps rows onto the whole job. With 3 frames of
    // 100 rows, row 40 of frame 1 reports 140 of 300.
    settings.progress = [&bar, frameIndex, frameCount](int done, int total) {
        bar.Update(frameIndex * total + done, frameCount * total);
    };
    // With a source image, the band-by-band image render is used instead of the plain texture
    // render.
    const std::string error = source ? RenderImageToFile(texture, *source, t, settings, path)
                                     : RenderToFile(texture, t, settings, path);
    if (!error.empty()) throw WorkError(error);
}

std::string SizeText(const RenderSettings& settings) {
    return " (" + std::to_string(settings.width) + "x" + std::to_string(settings.height) + ")";
}

}  // namespace

std::string RenderFrames(Texmap& texture, const std::string& output, const FrameChoice& frames, RenderSettings settings,
                         StreamedImageTex* source) {
    if (!frames.range) {
        // For a single time, '#' marks take the whole frame number of that time, and the tick
        // remainder is dropped by the division.
        const std::string path = HasFrameMark(output) ? FramePath(output, int(frames.time / TICKS_PER_FRAME)) : output;
        ProgressBar bar(path);
        RenderOne(texture, source, frames.time, path, settings, bar, 0, 1);
        return "wrote " + Printable(path) + SizeText(settings);
    }
    const auto [first, last] = *frames.range;
    ProgressBar bar("frames " + std::to_string(first) + "-" + std::to_string(last));
    // Frames render in order from first to last. The first failure throws, so later frames are not
    // attempted.
    for (int frame = first; frame <= last; ++frame)
        RenderOne(texture, source, FrameTime(frame), FramePath(output, frame), settings, bar, frame - first,
                  last - first + 1);
    return "wrote frames " + std::to_string(first) + "-" + std::to_string(last) + " to " + Printable(output) +
           SizeText(settings);
}

}  // namespace tintora_cli
