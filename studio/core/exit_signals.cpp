#include "studio/core/exit_signals.h"

#if !defined(_WIN32)

#include <cerrno>
#include <csignal>
#include <mutex>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include "studio/core/file_replacement.h"

namespace studio {

namespace {

int wakeUp[2] = {-1, -1};  // the handler writes the signal's number, the cleaner reads it

extern "C" void OnExitSignal(int signal) {
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const auto ignored = write(wakeUp[1], &number, 1);
    errno = saved;
}

// A fatal signal (a crash, an abort, a quit) leaves no time for the cleaner
// thread: the temporaries go from here, then the signal, its action back to
// the default, ends the process as it would have (a fault recurs on return).
extern "C" void OnFatalSignal(int signal) {
    const int saved = errno;
    RemoveTemporariesOnFatalSignal();
    raise(signal);  // held until the handler returns
    errno = saved;
}

void InstallFatalSignalHandlers() {
    // A stack overflow leaves no stack to handle its fault on: the calling
    // (main) thread gets one of its own.
    static char handlerStack[1 << 16];
    stack_t alternate{};
    alternate.ss_sp = handlerStack;
    alternate.ss_size = sizeof handlerStack;
    sigaltstack(&alternate, nullptr);
    struct sigaction action {};
    action.sa_handler = OnFatalSignal;
    action.sa_flags = SA_RESETHAND | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // The sanitizers report faults from handlers of their own.
    const int signals[] = {SIGABRT, SIGQUIT};
#else
    const int signals[] = {SIGSEGV, SIGBUS, SIGABRT, SIGQUIT};
#endif
    for (const int signal : signals) {
        struct sigaction before {};
        if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        sigaction(signal, &action, nullptr);
    }
}

void CleanThenExit() {
    unsigned char number = 0;
    ssize_t got = 0;
    do got = read(wakeUp[0], &number, 1);
    while (got < 0 && errno == EINTR);
    if (got != 1) return;
    RemoveTemporariesBeforeExit();
    _exit(128 + number);
}

// The cleaner thread, unless a process limit (ulimit -u) keeps it from
// starting.
bool StartCleaner() {
    if (pipe2(wakeUp, O_CLOEXEC) != 0) return false;
    try {
        std::thread(CleanThenExit).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

}  // namespace

void InstallExitSignalHandlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Without the cleaner, these signals clean up as fatal ones do, from
        // the handler, and end the process by the signal itself.
        const bool cleaner = StartCleaner();
        struct sigaction action {};
        action.sa_handler = cleaner ? OnExitSignal : OnFatalSignal;
        action.sa_flags = cleaner ? SA_RESTART : SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
            // A signal ignored from the start (nohup) stays ignored.
            struct sigaction before {};
            if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
            sigaction(signal, &action, nullptr);
        }
        InstallFatalSignalHandlers();
    });
}

}  // namespace studio

#else

namespace studio {

void InstallExitSignalHandlers() {}

}  // namespace studio

#endif
