// Preloaded into a program under test: right after the program makes a
// hidden file exclusively (a temporary of a file it replaces), sends itself
// the signal numbered by TINTORA_TEST_SIGNAL_ON_CREATE, before the open has
// even returned. That is the earliest moment a signal can find the file.

#include <dlfcn.h>
#include <fcntl.h>

#include <csignal>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

int MakeThenSignal(const char* name, const char* path, int flags, mode_t mode) {
    using Open = int (*)(const char*, int, ...);
    static const auto real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, name));
    const int fd = real(path, flags, mode);
    const char* slash = std::strrchr(path, '/');
    const bool hidden = (slash ? slash[1] : path[0]) == '.';
    const char* signal = std::getenv("TINTORA_TEST_SIGNAL_ON_CREATE");
    if (fd >= 0 && hidden && (flags & O_CREAT) && (flags & O_EXCL) && signal) raise(std::atoi(signal));
    return fd;
}

mode_t ModeOf(int flags, va_list arguments) {
    return (flags & (O_CREAT | O_TMPFILE)) ? mode_t(va_arg(arguments, int)) : 0;
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    return MakeThenSignal("open", path, flags, mode);
}

extern "C" int open64(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    return MakeThenSignal("open64", path, flags, mode);
}
