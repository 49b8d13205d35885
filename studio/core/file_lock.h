#pragma once

// An advisory lock on a file for the whole of a read-modify-write, so that
// programs changing the same file at once take turns and every change lands.

#include <functional>
#include <string>

namespace studio {

/// How long to wait for a lock another program holds.
struct LockWait {
    double seconds = -1.0;            ///< negative: as long as it takes
    std::function<void()> onWaiting;  ///< called once, after a second of waiting
};

class FileLock {
public:
    /// Waits until this process holds the exclusive lock on the file at
    /// `path` (a symbolic link is followed). A file that does not exist is
    /// not locked: Held() is false and Error() empty. A file replaced while
    /// waiting (by another holder's save) is locked afresh, so the lock is
    /// always on the file now at `path`. On Windows nothing is locked.
    /// With `wait.seconds` not negative, gives up after that long with an
    /// Error() saying the file is being edited.
    explicit FileLock(const std::string& path, const LockWait& wait = {});
    /// Lets the lock go.
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool Held() const { return descriptor >= 0; }
    /// Why the file could not be locked, naming it; empty otherwise.
    const std::string& Error() const { return error; }

private:
    int descriptor = -1;
    std::string error;
};

}  // namespace studio
