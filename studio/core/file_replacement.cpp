#include "studio/core/file_replacement.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#if defined(_WIN32)
#include <io.h>
#include <process.h>
#else
#include <unistd.h>
#endif

#include "studio/core/regular_file.h"

namespace studio {

namespace fs = std::filesystem;

namespace {

constexpr int kAttempts = 16;  // temporary names tried before giving up
constexpr std::size_t kLongestKeptExtension = 16;
constexpr int kMostLinks = 40;  // as the kernel's own limit on nested links
// Bytes gathered before StartWriteback sends them on: large enough that the
// disk gets long writes, small enough that little is left for the flush.
constexpr std::uint64_t kWritebackStep = std::uint64_t(8) << 20;

std::string Reason(int code) { return std::generic_category().message(code); }

// ---- the live temporaries, removed when a signal ends the process ----

std::mutex& RegistryMutex() {
    static auto* mutex = new std::mutex;  // never destroyed: used up to _exit
    return *mutex;
}

std::vector<std::string>& LiveTemporaries() {
    static auto* live = new std::vector<std::string>;
    return *live;
}

// The same names where a handler of a fatal signal may read them: fixed
// slots that are never allocated or freed, published with atomics. Changed
// only under RegistryMutex. A name too long for a slot is not kept here.
struct SignalSafeName {
    std::atomic<bool> live{false};
    char path[4096] = {};
};
SignalSafeName signalSafeNames[64];

void Remember(const std::string& path) {
    LiveTemporaries().push_back(path);
    for (SignalSafeName& slot : signalSafeNames)
        if (!slot.live.load() && path.size() < sizeof slot.path) {
            std::memcpy(slot.path, path.c_str(), path.size() + 1);
            slot.live.store(true);
            return;
        }
}

void Forget(const std::string& path) {
    auto& live = LiveTemporaries();
    if (const auto found = std::find(live.begin(), live.end(), path); found != live.end()) live.erase(found);
    for (SignalSafeName& slot : signalSafeNames)
        if (slot.live.load() && path == slot.path) slot.live.store(false);
}

// ---- what differs between systems ----

#if defined(_WIN32)

// Windows has no links to follow here, no folder to flush and no mode bits
// worth keeping; the temporary is still made exclusively and flushed.
std::string ResolveLinks(const std::string& path, std::string&) { return path; }
std::size_t LongestName(const std::string&) { return 255; }
bool ExistingMode(const std::string&, unsigned&) { return false; }
int CreateExclusive(const std::string& path, bool) {
    return _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}
int WriteSome(int fd, const void* data, std::size_t size) {
    return _write(fd, data, unsigned(std::min<std::size_t>(size, 1u << 30)));
}
bool SetMode(int, unsigned) { return true; }
bool Flush(int fd) { return _commit(fd) == 0; }
std::uint64_t SizeOf(int) { return 0; }
void StartDiskWrite(int, std::uint64_t, std::uint64_t) {}
bool CloseDescriptor(int fd) { return _close(fd) == 0; }
bool StillOurs(int, const std::string&) { return true; }
bool FlushFolder(const std::string&) { return true; }
int ProcessId() { return _getpid(); }
int RenameOver(const std::string& from, const std::string& to) {
    std::error_code failure;
    fs::rename(from, to, failure);
    return failure.value();
}

#else

// `path` with every symbolic link at its end followed, so that the file
// replaced is the link's target and the link stays. Empty with `error` set
// on a loop of links.
std::string ResolveLinks(const std::string& path, std::string& error) {
    fs::path current(path);
    for (int hops = 0; hops < kMostLinks; ++hops) {
        struct stat info;
        if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current.string();
        std::error_code failure;
        const fs::path next = fs::read_symlink(current, failure);
        if (failure) {
            error = failure.message();
            return {};
        }
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    error = Reason(ELOOP);
    return {};
}

std::size_t LongestName(const std::string& folder) {
    const long limit = pathconf(folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? std::size_t(limit) : 255;
}

bool ExistingMode(const std::string& path, unsigned& mode) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return false;
    mode = unsigned(info.st_mode & 07777);
    return true;
}

// A new file gets the usual mode (less the umask); a replacement starts
// private and takes the old file's mode on commit, so its contents are
// never open to more people than the old file's were.
int CreateExclusive(const std::string& path, bool replacing) {
    return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, replacing ? 0600 : 0666);
}

int WriteSome(int fd, const void* data, std::size_t size) {
    return int(write(fd, data, std::min<std::size_t>(size, 1u << 30)));
}
bool SetMode(int fd, unsigned mode) { return fchmod(fd, mode_t(mode)) == 0; }
bool Flush(int fd) { return fsync(fd) == 0; }

// The file's size, whoever wrote to it (some writers open it by name).
std::uint64_t SizeOf(int fd) {
    struct stat info;
    return fstat(fd, &info) == 0 ? std::uint64_t(info.st_size) : 0;
}

// Starts the disk writes of a range without waiting for them. Elsewhere the
// data simply waits for the flush.
void StartDiskWrite([[maybe_unused]] int fd, [[maybe_unused]] std::uint64_t from, [[maybe_unused]] std::uint64_t size) {
#if defined(__linux__)
    sync_file_range(fd, off64_t(from), off64_t(size), SYNC_FILE_RANGE_WRITE);
#endif
}
bool CloseDescriptor(int fd) { return close(fd) == 0; }

// The name still leads to the file we made: nobody put something else there
// while writers that open it by name were at work.
bool StillOurs(int fd, const std::string& path) {
    struct stat made, named;
    return fstat(fd, &made) == 0 && lstat(path.c_str(), &named) == 0 && S_ISREG(named.st_mode) &&
           made.st_dev == named.st_dev && made.st_ino == named.st_ino;
}

// The rename is durable once the folder holding both names is on disk. A
// file system that cannot flush folders answers EINVAL; it has nothing to do.
bool FlushFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool flushed = fsync(fd) == 0 || errno == EINVAL;
    const int code = errno;
    close(fd);
    errno = code;
    return flushed;
}

int ProcessId() { return int(getpid()); }
int RenameOver(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

#endif

std::string FolderOf(const std::string& path) {
    const fs::path folder = fs::path(path).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

// The first `size` bytes of `text`, not ending inside a UTF-8 sequence.
std::string Utf8Prefix(const std::string& text, std::size_t size) {
    if (size >= text.size()) return text;
    while (size > 0 && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80) --size;
    return text.substr(0, size);
}

// A number drawn once per process: another process cannot foresee our
// temporaries' names and take them first.
unsigned ProcessSalt() {
    static const unsigned salt = std::random_device{}();
    return salt;
}

}  // namespace

std::vector<std::string> TemporaryNames(const std::string& target) {
    const fs::path path(target);
    const std::string name = path.filename().string();
    std::string extension = path.extension().string();
    // The format writers are chosen by the target's name, but a writer may
    // still look at the temporary's: keep a plausible extension.
    if (extension.size() > kLongestKeptExtension) extension.clear();
    const std::string stem = name.substr(0, name.size() - extension.size());
    const std::size_t longest = LongestName(FolderOf(target));
    char salt[9];
    std::snprintf(salt, sizeof salt, "%08x", ProcessSalt());
    std::vector<std::string> names;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const std::string tag = ".tmp-" + std::to_string(ProcessId()) + "-" + salt + "-" + std::to_string(attempt);
        const std::size_t fixed = 1 + tag.size() + extension.size();
        const std::size_t room = longest > fixed ? longest - fixed : 0;
        // Appended piece by piece: GCC 12 warns wrongly (-Wrestrict) about "." + a temporary string.
        std::string hidden(".");
        hidden += Utf8Prefix(stem, room);
        hidden += tag;
        hidden += extension;
        names.push_back((path.parent_path() / hidden).string());
    }
    return names;
}

FileReplacement::FileReplacement(const std::string& path) : named(path) {
    std::string why;
    target = ResolveLinks(path, why);
    if (target.empty()) {
        error = path + ": cannot follow its link (" + why + ")";
        return;
    }
    // A folder or a device is never replaced by a file.
    if (const std::string kind = NotRegularFile(target); !kind.empty()) {
        error = path + ": cannot be written (" + kind + ")";
        return;
    }
    keepMode = ExistingMode(target, mode);
    int lastError = EEXIST;
    std::lock_guard<std::mutex> hold(RegistryMutex());
    for (const std::string& name : TemporaryNames(target)) {
        // Remembered before the file exists: a fatal signal the moment after
        // it is made still finds it. A name found taken is forgotten again;
        // it carries this process's number and salt, so no other program's
        // file is at stake in between.
        Remember(name);
        descriptor = CreateExclusive(name, keepMode);
        if (descriptor >= 0) {
            temporary = name;
            return;
        }
        lastError = errno;
        Forget(name);
        if (lastError != EEXIST) break;  // only a taken name is worth another try
    }
    // The folder named is the one that refused: through a link, the target's.
    const std::string folder = std::filesystem::path(target).parent_path().string();
    error = path + ": cannot make a temporary file in " + (folder.empty() ? "." : folder) + " (" + Reason(lastError) +
            ")";
}

FileReplacement::~FileReplacement() { Discard(); }

bool FileReplacement::Fail(const std::string& why) {
    error = named + ": " + why;
    Discard();
    return false;
}

bool FileReplacement::Write(const void* data, std::size_t size) {
    if (!Ready()) return false;
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const int written = WriteSome(descriptor, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return Fail("could not be written (" + Reason(written < 0 ? errno : EIO) + ")");
        bytes += written;
        size -= std::size_t(written);
    }
    return true;
}

void FileReplacement::StartWriteback() {
    if (!Ready()) return;
    const std::uint64_t size = SizeOf(descriptor);
    if (size < writebackFrom + kWritebackStep) return;
    StartDiskWrite(descriptor, writebackFrom, size - writebackFrom);
    writebackFrom = size;
}

bool FileReplacement::Commit() {
    if (!Ready()) return false;
    if (keepMode && !SetMode(descriptor, mode)) return Fail("cannot keep the file's mode (" + Reason(errno) + ")");
    if (!Flush(descriptor)) return Fail("could not be flushed to disk (" + Reason(errno) + ")");
    if (!StillOurs(descriptor, temporary)) return Fail("its temporary file " + temporary + " was replaced meanwhile");
    {
        std::lock_guard<std::mutex> hold(RegistryMutex());
        const bool closed = CloseDescriptor(descriptor);
        descriptor = -1;
        const int code = closed ? RenameOver(temporary, target) : errno;
        if (code != 0) {
            std::remove(temporary.c_str());
            Forget(temporary);
            error = named + ": could not be replaced (" + Reason(code) + ")";
            return false;
        }
        Forget(temporary);
    }
    if (!FlushFolder(FolderOf(target))) {
        error = named + ": replaced, but its folder could not be flushed to disk (" + Reason(errno) + ")";
        return false;
    }
    error.clear();
    return true;
}

void FileReplacement::Discard() {
    if (!Ready()) return;
    std::lock_guard<std::mutex> hold(RegistryMutex());
    CloseDescriptor(descriptor);
    descriptor = -1;
    std::remove(temporary.c_str());
    Forget(temporary);
}

std::string ReplaceFileContents(const std::string& path, const void* data, std::size_t size) {
    FileReplacement file(path);
    if (!file.Ready()) return file.Error();
    if (!file.Write(data, size) || !file.Commit()) return file.Error();
    return {};
}

void RemoveTemporariesBeforeExit() {
    RegistryMutex().lock();  // held to the end: no temporary is made or renamed after this
    for (const std::string& path : LiveTemporaries()) std::remove(path.c_str());
    LiveTemporaries().clear();
}

void RemoveTemporariesOnFatalSignal() {
#if !defined(_WIN32)
    for (SignalSafeName& slot : signalSafeNames)
        if (slot.live.load()) unlink(slot.path);
#endif
}

}  // namespace studio
