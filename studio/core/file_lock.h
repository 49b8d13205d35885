#pragma once

// An advisory lock on a file for the whole of a read-modify-write, so that
// programs changing the same file at once take turns and every change lands.

#include <string>

namespace studio {

class FileLock {
public:
    /// Waits until this process holds the exclusive lock on the file at
    /// `path` (a symbolic link is followed). A file that does not exist is
    /// not locked: Held() is false and Error() empty. A file replaced while
    /// waiting (by another holder's save) is locked afresh, so the lock is
    /// always on the file now at `path`. On Windows nothing is locked.
    explicit FileLock(const std::string& path);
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
