#include <dlfcn.h>
#include <pthread.h>
#include <sys/resource.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "studio/core/thread_probe.h"
#include "studio/render/oiio_codec.h"

namespace {

constexpr const char* kLibraryName = "libtintora_oiio.so";

// Where the library may be: beside the program or library holding this code,
// in ../lib from there (bin/ and lib/ side by side), else wherever the
// dynamic loader's own search finds it.
std::vector<std::string> Candidates() {
    std::vector<std::string> places;
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&Candidates), &info) && info.dli_fname) {
        std::error_code ec;
        const std::filesystem::path self = std::filesystem::canonical(info.dli_fname, ec);
        if (!ec) {
            places.push_back((self.parent_path() / kLibraryName).string());
            places.push_back((self.parent_path().parent_path() / "lib" / kLibraryName).string());
        }
    }
    places.push_back(kLibraryName);
    return places;
}

// Libraries OpenImageIO loads start threads from their static initialisers,
// with the default stack (as large as the stack limit, often 8 MB): under an
// address-space limit that stack may not fit, and the failure is thrown
// where nothing can catch it. Threads started while the library opens get a
// small stack; the default comes back after.
class SmallThreadStacks {
public:
    SmallThreadStacks() {
        pthread_attr_t attr;
        if (pthread_getattr_default_np(&attr) != 0) return;
        changed = pthread_attr_getstacksize(&attr, &before) == 0 && before > kStack &&
                  pthread_attr_setstacksize(&attr, kStack) == 0 && pthread_setattr_default_np(&attr) == 0;
        pthread_attr_destroy(&attr);
    }
    ~SmallThreadStacks() {
        pthread_attr_t attr;
        if (!changed || pthread_getattr_default_np(&attr) != 0) return;
        if (pthread_attr_setstacksize(&attr, before) == 0) pthread_setattr_default_np(&attr);
        pthread_attr_destroy(&attr);
    }

private:
    static constexpr std::size_t kStack = std::size_t(1) << 20;
    std::size_t before = 0;
    bool changed = false;
};

// OpenImageIO and the libraries it loads map over 500 MB of address space
// before a pixel is read; under a lower limit one of them fails in its
// static initialiser, where nothing can catch it, and the program aborts.
constexpr rlim_t kAddressSpaceNeeded = rlim_t(600) << 20;

std::string AddressSpaceProblem() {
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= kAddressSpaceNeeded)
        return {};
    return "they need an address space of at least " + std::to_string(kAddressSpaceNeeded >> 20) +
           " MB; the limit (ulimit -v) is " + std::to_string(limit.rlim_cur >> 20) + " MB";
}

std::string ThreadLimitProblem() {
    if (!studio::ProcessLimitSet()) return {};
    const int started = studio::ThreadsThatStart(kOiioLibraryThreads);
    if (started >= kOiioLibraryThreads) return {};
    return "their libraries start up to " + std::to_string(kOiioLibraryThreads) +
           " threads; the process limit (ulimit -u) lets " + std::to_string(started) + " start";
}

struct Loaded {
    const OiioCodec* codec = nullptr;
    std::string error;
};

Loaded Load() {
    Loaded loaded;
    std::string problem = AddressSpaceProblem();
    if (problem.empty()) problem = ThreadLimitProblem();
    if (!problem.empty()) {
        loaded.error = "the OpenImageIO formats are unavailable (" + problem + ")";
        return loaded;
    }
    for (const std::string& place : Candidates()) {
        void* library = nullptr;
        {
            const SmallThreadStacks smallStacks;
            library = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        }
        if (!library) {
            loaded.error = dlerror();
            continue;
        }
        // Kept loaded for the life of the process: its readers and writers
        // may outlive any one caller.
        using Entry = const OiioCodec* (*)();
        if (auto entry = reinterpret_cast<Entry>(dlsym(library, "TintoraOiioCodec"))) {
            loaded.codec = entry();
            loaded.error.clear();
            return loaded;
        }
        loaded.error = place + " has no entry point";
    }
    loaded.error = "the OpenImageIO formats are unavailable (" + loaded.error + ")";
    return loaded;
}

std::atomic<bool> codecLoaded{false};

}  // namespace

const OiioCodec* LoadOiioCodec(std::string& error) {
    static const Loaded loaded = Load();
    if (!loaded.codec) error = loaded.error;
    codecLoaded.store(loaded.codec != nullptr, std::memory_order_relaxed);
    return loaded.codec;
}

bool OiioCodecLoaded() { return codecLoaded.load(std::memory_order_relaxed); }
