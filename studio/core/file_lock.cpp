#include "studio/core/file_lock.h"

#if !defined(_WIN32)

#include <cerrno>
#include <chrono>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace studio {

namespace {

// Whether `fd` is still the file at `path`: a save renames a new file over
// the old one, and a lock on the old one guards nothing.
bool StillAtPath(int fd, const std::string& path) {
    struct stat locked, current;
    return fstat(fd, &locked) == 0 && stat(path.c_str(), &current) == 0 && locked.st_dev == current.st_dev &&
           locked.st_ino == current.st_ino;
}

// Takes the lock on `fd`, polling while another holder keeps it. Answers 0,
// an errno, or EWOULDBLOCK when `wait` ran out.
int LockWaiting(int fd, const LockWait& wait) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    bool told = false;
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return errno;
        const double waited = std::chrono::duration<double>(Clock::now() - start).count();
        if (wait.seconds >= 0 && waited >= wait.seconds) return EWOULDBLOCK;
        if (!told && waited >= 1.0 && wait.onWaiting) {
            told = true;
            wait.onWaiting();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace

FileLock::FileLock(const std::string& path, const LockWait& wait) {
    for (;;) {
        // Opened for reading: flock needs no more, and a read-only file locks too.
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            if (errno != ENOENT) error = path + ": cannot be locked (" + std::generic_category().message(errno) + ")";
            return;
        }
        if (const int code = LockWaiting(fd, wait); code != 0) {
            error = code == EWOULDBLOCK ? path + ": another program is still editing it"
                                        : path + ": cannot be locked (" + std::generic_category().message(code) + ")";
            close(fd);
            return;
        }
        if (StillAtPath(fd, path)) {
            descriptor = fd;
            return;
        }
        close(fd);
    }
}

FileLock::~FileLock() {
    if (descriptor >= 0) close(descriptor);  // closing lets the lock go
}

}  // namespace studio

#else

namespace studio {

FileLock::FileLock(const std::string&, const LockWait&) {}
FileLock::~FileLock() = default;

}  // namespace studio

#endif
