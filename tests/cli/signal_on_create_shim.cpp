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

extern "C" int open(const char* path, int flags, ...) {
    mode_t mode = 0;
    if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) {  // as open itself decides
        va_list arguments;
        va_start(arguments, flags);
        mode = mode_t(va_arg(arguments, int));
        va_end(arguments);
    }
    using Open = int (*)(const char*, int, ...);
    static const auto real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "open"));
    const int fd = real(path, flags, mode);
    const char* slash = std::strrchr(path, '/');
    const bool hidden = (slash ? slash[1] : path[0]) == '.';
    const char* signal = std::getenv("TINTORA_TEST_SIGNAL_ON_CREATE");
    if (fd >= 0 && hidden && (flags & O_CREAT) && (flags & O_EXCL) && signal) raise(std::atoi(signal));
    return fd;
}
