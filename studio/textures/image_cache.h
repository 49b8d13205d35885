#pragma once

// Images shared by every bitmap texture that names the same file.

#include <functional>
#include <memory>
#include <string>

#include "studio/render/image_buffer.h"

using SharedImage = std::shared_ptr<const ImageBuffer>;

struct CachedImageResult {
    SharedImage image;  ///< null when the file could not be read
    std::string error;  ///< names the path and the problem
};

/// The image in `path`, read once and shared until no texture holds it.
/// Thread-safe; meant for set-up time, not for evaluation.
CachedImageResult LoadSharedImage(const std::string& path);

/// Runs `hook` with the path before each file the cache reads, on the
/// reading thread (tests hold a read back with it to play a slow disk); an
/// empty function removes it.
void SetImageReadHook(std::function<void(const std::string& path)> hook);
