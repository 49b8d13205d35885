#pragma once

// Images shared by every bitmap texture that names the same file.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "studio/textures/cached_image.h"

/// The image in `path`, read once and shared until no texture holds it.
/// Thread-safe: different files are read at the same time, and a caller
/// asking for a file under way waits for that read instead of reading it
/// again. Meant for set-up time, not for evaluation.
CachedImageResult LoadSharedImage(const std::string& path);

/// While one lives, LoadSharedImage on the thread that made it reads no
/// file: an image in the cache is answered as usual; any other path is
/// answered with the problem `known` holds for it, or else with a "not read
/// yet" problem and listed in Skipped(). A front end reads a scene this way
/// to learn which files to read off its thread first.
class ImageReadsDeferred {
public:
    explicit ImageReadsDeferred(std::map<std::string, std::string> known = {});
    ~ImageReadsDeferred();
    ImageReadsDeferred(const ImageReadsDeferred&) = delete;
    ImageReadsDeferred& operator=(const ImageReadsDeferred&) = delete;

    /// The paths answered without their image or a known problem, each once.
    const std::vector<std::string>& Skipped() const { return skipped; }

private:
    friend CachedImageResult LoadSharedImage(const std::string& path);
    CachedImageResult Answer(const std::string& path);

    ImageReadsDeferred* outer;
    std::map<std::string, std::string> known;
    std::vector<std::string> skipped;
};

/// Runs `hook` with the path before each file the cache reads, on the
/// reading thread (tests hold a read back with it to play a slow disk); an
/// empty function removes it.
void SetImageReadHook(std::function<void(const std::string& path)> hook);
