// Preloaded into a program under test: logs each fsync (with the path of the
// descriptor) and each rename, in order, to the file named by
// TINTORA_TEST_FLUSH_LOG, then makes the real call.

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Log(const std::string& line) {
    const char* log = std::getenv("TINTORA_TEST_FLUSH_LOG");
    if (!log) return;
    const int fd = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    const std::string text = line + '\n';
    [[maybe_unused]] const ssize_t written = write(fd, text.data(), text.size());
    close(fd);
}

template <class Function>
Function Real(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fsync(int fd) {
    char path[4096] = {};
    const ssize_t got = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path - 1);
    Log("fsync " + std::string(path, got > 0 ? std::size_t(got) : 0));
    return Real<int (*)(int)>("fsync")(fd);
}

extern "C" int rename(const char* from, const char* to) {
    Log(std::string("rename ") + from + " " + to);
    return Real<int (*)(const char*, const char*)>("rename")(from, to);
}
