#include "studio/render/thread_allowance.h"

#include <algorithm>

#include "studio/core/thread_probe.h"
#include "studio/render/oiio_codec.h"
#include "studio/render/renderer.h"

namespace {

// Under a process limit, room is kept for the threads OpenImageIO's
// libraries start when it loads, unless it already has.
int ThreadsEverAllowed() {
    if (!studio::ProcessLimitSet()) return MaxRenderThreads();
    const int reserve = OiioCodecLoaded() ? 0 : kOiioLibraryThreads;
    const int started = studio::ThreadsThatStart(MaxRenderThreads() - 1 + reserve);
    return std::clamp(started - reserve + 1, 1, MaxRenderThreads());
}

}  // namespace

int ThreadsAllowed(int wanted) {
    static const int allowed = ThreadsEverAllowed();
    return std::clamp(wanted, 1, allowed);
}
