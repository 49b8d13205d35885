#pragma once

// Whether threads can start. A process limit (RLIMIT_NPROC, "ulimit -u")
// counts every thread of the user, and a library whose thread cannot start
// often ends the program from inside itself: the room is measured first, by
// starting threads that end at once.

#if !defined(_WIN32)
#include <future>
#include <system_error>
#include <thread>
#include <vector>

#include <sys/resource.h>
#endif

namespace studio {

/// Whether a process limit is set at all; without one no probe is needed.
inline bool ProcessLimitSet() {
#if defined(_WIN32)
    return false;
#else
    rlimit limit{};
    return getrlimit(RLIMIT_NPROC, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
#endif
}

/// How many threads, up to `most`, can run beside the calling one just now.
inline int ThreadsThatStart(int most) {
#if defined(_WIN32)
    return most;
#else
    // Each holds on until all are counted, so that they exist at once.
    std::promise<void> release;
    const std::shared_future<void> go = release.get_future().share();
    std::vector<std::thread> trial;
    try {
        while (int(trial.size()) < most) trial.emplace_back([go] { go.wait(); });
    } catch (const std::system_error&) {
        // The limit is reached: the threads started so far are the answer.
    }
    release.set_value();
    for (std::thread& thread : trial) thread.join();
    return int(trial.size());
#endif
}

}  // namespace studio
