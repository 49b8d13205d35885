#pragma once

// Image files: any format OpenImageIO reads or writes, and writing that
// never leaves a half-written file behind.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "studio/render/image_buffer.h"

/// How many bits each channel gets in a written file.
enum class PixelDepth {
    Auto,     ///< by the extension: float for .exr/.hdr, 16 bits for .tif/.tiff, else 8 bits
    UInt8,    ///< clamped to 0..1 and rounded to 0..255
    UInt16,   ///< clamped to 0..1 and rounded to 0..65535
    Float32,  ///< kept as is, unclamped
};

struct ImageReadResult {
    ImageBuffer image;
    std::string error;  ///< empty on success; otherwise names the file and the problem
};

/// The largest image ReadImage accepts: 2^28 pixels (16384 x 16384), and
/// no side longer than 65536.
constexpr int kMaxImageSide = 65536;
constexpr std::size_t kMaxImagePixels = std::size_t(1) << 28;

/// Why an image of `width` x `height` pixels is not read: empty when it is
/// within the limits above (or has no pixels, which readers refuse as such).
inline std::string ImageSizeProblem(std::int64_t width, std::int64_t height) {
    if (width <= kMaxImageSide && height <= kMaxImageSide &&
        (width <= 0 || height <= 0 || std::size_t(width) * std::size_t(height) <= kMaxImagePixels))
        return {};
    return "the image is too large (" + std::to_string(width) + " x " + std::to_string(height) + " pixels; at most " +
           std::to_string(kMaxImagePixels) + " pixels and " + std::to_string(kMaxImageSide) + " along a side)";
}

/// Reads the first subimage of `path` as float RGBA: a grey image fills
/// red, green and blue, and a missing alpha is 1. An image larger than
/// kMaxImagePixels is refused with a message, before anything is allocated.
ImageReadResult ReadImage(const std::string& path);

class ImageRowReader;
/// ReadImage for `path` once it is open as `in` (from OpenImageReader).
ImageReadResult ReadImage(const std::string& path, ImageRowReader& in);

/// Reads every row of the image at `path`, a band at a time, holding only
/// that band: empty when ReadImage would succeed, else the refusal as it
/// words it. For images named rather than shown (a scene only saved).
std::string CheckImageReads(const std::string& path);

/// Runs `read`, which reads the whole image from `in`, and answers the
/// problem it answers as ImageReadRefusal words it, or empty. Running out of
/// memory is such a problem, named with the image's size.
std::string ReadWholeImage(const std::string& path, const ImageRowReader& in, const std::function<std::string()>& read);

/// Writes `image` to `path` in the format its extension names. The pixels go
/// to a temporary file in the same folder, which is renamed over `path` only
/// once it is complete. Answers an empty text on success, else the problem.
std::string WriteImage(const std::string& path, const ImageBuffer& image, PixelDepth depth = PixelDepth::Auto);
