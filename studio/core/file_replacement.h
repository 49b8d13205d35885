#pragma once

// Replacing a file so that readers only ever see the old version or the
// complete new one: the new bytes go to a temporary created exclusively in
// the target's folder (never through a link planted at its name), are flushed
// to disk, get the old file's mode and are renamed over the target, whose
// folder is flushed last. A symbolic link at the target is written through:
// the file it points at is replaced and the link stays.
//
// Every temporary alive is recorded, so that a process ended by a signal can
// remove them (see exit_signals.h).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace studio {

class FileReplacement {
public:
    /// Creates the temporary for `path`. Check Ready() (or Error()) before
    /// writing.
    explicit FileReplacement(const std::string& path);
    /// Removes the temporary unless it was committed.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    bool Ready() const { return descriptor >= 0; }
    /// Why the temporary could not be made or the file not replaced, naming
    /// the path; empty otherwise.
    const std::string& Error() const { return error; }
    /// The temporary, for writers that open files by name. It exists and is
    /// empty; a writer opening it by name must not create it afresh.
    const std::string& TemporaryPath() const { return temporary; }
    /// The temporary, open for writing; -1 when it could not be made.
    int Descriptor() const { return descriptor; }

    /// Writes all of `data` at the descriptor's position. False with
    /// Error() set when that fails.
    bool Write(const void* data, std::size_t size);
    /// Asks the system to start putting on disk what the temporary holds so
    /// far, once some megabytes have come since the last time, so that the
    /// flush in Commit waits only for the rest: a large file is then written
    /// out while it is still being made. Neither waits nor fails; Commit's
    /// flush reports any error. Call it as often as is convenient.
    void StartWriteback();
    /// Puts the temporary in the target's place, as described above. False
    /// with Error() set (and the temporary removed) when any step fails; the
    /// target is then untouched unless the folder could not be flushed.
    bool Commit();
    /// Removes the temporary; the target stays as it was.
    void Discard();

private:
    bool Fail(const std::string& why);

    std::string named;   // the path as given, for messages
    std::string target;  // the path with symbolic links followed: the file replaced
    std::string temporary, error;
    int descriptor = -1;
    bool keepMode = false;
    unsigned mode = 0;
    std::uint64_t writebackFrom = 0;  // where the bytes not yet sent to disk start
};

/// Writes `size` bytes to `path` through a FileReplacement. Answers an empty
/// text, or the problem naming the path.
std::string ReplaceFileContents(const std::string& path, const void* data, std::size_t size);

/// The names FileReplacement may give the temporary for the file `target`
/// (symbolic links already followed), in the order it tries them. Each stays
/// within the folder's name length limit whenever `target`'s name does.
std::vector<std::string> TemporaryNames(const std::string& target);

/// Removes every temporary still alive and keeps new ones from being made
/// (their makers wait): for a process about to end on a signal, which must
/// end right after. Safe from any thread but not from a signal handler.
void RemoveTemporariesBeforeExit();

/// Removes every temporary still alive, calling only what a signal handler
/// may call: for a process about to die of a fatal signal.
void RemoveTemporariesOnFatalSignal();

}  // namespace studio
