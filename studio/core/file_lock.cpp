#include "studio/core/file_lock.h"

#if !defined(_WIN32)

#include <cerrno>
#include <system_error>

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

}  // namespace

FileLock::FileLock(const std::string& path) {
    for (;;) {
        // Opened for reading: flock needs no more, and a read-only file locks too.
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            if (errno != ENOENT) error = path + ": cannot be locked (" + std::generic_category().message(errno) + ")";
            return;
        }
        int locked = 0;
        do locked = flock(fd, LOCK_EX);
        while (locked != 0 && errno == EINTR);
        if (locked != 0) {
            error = path + ": cannot be locked (" + std::generic_category().message(errno) + ")";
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

FileLock::FileLock(const std::string&) {}
FileLock::~FileLock() = default;

}  // namespace studio

#endif
