/*
 * Shares read images between textures that name the same path, through a map from path to a weak
 * image and any read under way, guarded by one mutex. LoadSharedImage gives a live image from the
 * map, waits on another thread's read through its shared future, or reads the file itself outside
 * the lock and publishes the result. While an ImageReadsDeferred is alive on a thread, loads there
 * answer at once without reading. An optional hook, set under its own lock, runs before each read
 * of a file.
 */
#include "studio/textures/image_cache.h"

#include <algorithm>
#include <future>
#include <mutex>

namespace {

std::mutex hookGuard;
std::function<void(const std::string&)> readHook;

void RunReadHook(const std::string& path) {
    std::function<void(const std::string&)> hook;
    {
        const std::lock_guard lock(hookGuard);
        // The hook is copied under the lock and called outside it, so a hook may call
        // SetImageReadHook without deadlocking.
        hook = readHook;
    }
    if (hook) hook(path);
}

// A file's image while some texture holds it, and the read under way, if any.
struct CacheEntry {
    std::weak_ptr<const CachedImage> image;  // weak: the cache never keeps an image alive on its own
    std::shared_future<CachedImageResult> reading;
};

std::mutex cacheGuard;
std::map<std::string, CacheEntry> cache;

// The innermost deferring scope of this thread, each one chaining to the scope it hides through
// outer.
thread_local ImageReadsDeferred* deferredHere = nullptr;

CachedImageResult ReadShared(const std::string& path) {
    RunReadHook(path);
    return ReadCachedImage(path);
}

}  // namespace

void SetImageReadHook(std::function<void(const std::string& path)> hook) {
    const std::lock_guard lock(hookGuard);
    readHook = std::move(hook);
}

ImageReadsDeferred::ImageReadsDeferred(std::map<std::string, std::string> knownProblems)
    : outer(deferredHere), known(std::move(knownProblems)) {
    // Scopes must be destroyed in reverse order on the thread that built them for this chain to
    // stay right.
    deferredHere = this;
}

ImageReadsDeferred::~ImageReadsDeferred() { deferredHere = outer; }

CachedImageResult ImageReadsDeferred::Answer(const std::string& path) {
    // Known problems come first; every other path is listed in skipped once, however often it is
    // asked for.
    if (const auto problem = known.find(path); problem != known.end()) return {nullptr, problem->second};
    if (std::find(skipped.begin(), skipped.end(), path) == skipped.end()) skipped.push_back(path);
    return {nullptr, path + ": image not read yet"};
}

CachedImageResult LoadSharedImage(const std::string& path) {
    std::promise<CachedImageResult> promise;
    {
        std::unique_lock lock(cacheGuard);
        // operator[] adds an empty entry for a new path, which the branches below either fill or
        // erase.
        CacheEntry& entry = cache[path];
        if (SharedImage cached = entry.image.lock()) return {cached, {}};
        if (deferredHere) {
            // An entry with a read under way belongs to the reading thread and is kept.
            if (!entry.reading.valid()) cache.erase(path);
            return deferredHere->Answer(path);
        }
        if (entry.reading.valid()) {
            // Another thread reads this file: its result is ours too.
            const std::shared_future<CachedImageResult> reading = entry.reading;
            lock.unlock();
            return reading.get();
        }
        // The shared future marks this thread as the reader, so later callers for this path wait
        // on it.
        entry.reading = promise.get_future().share();
    }
    // The file is read outside the lock, so that other files are read meanwhile.
    CachedImageResult result;
    try {
        result = ReadShared(path);
    } catch (...) {
        {
            const std::lock_guard lock(cacheGuard);
            // The entry is erased so a later call reads again, and waiting threads get the same
            // exception.
            cache.erase(path);
        }
        promise.set_exception(std::current_exception());
        throw;
    }
    {
        const std::lock_guard lock(cacheGuard);
        // Only a read image is kept; a failure erases the entry, so the next call tries the file
        // again.
        if (result.image) {
            CacheEntry& entry = cache[path];
            entry.image = result.image;
            entry.reading = {};
        } else {
            cache.erase(path);
        }
    }
    // Waiting threads receive this same result, error included, after the map is updated.
    promise.set_value(result);
    return result;
}
