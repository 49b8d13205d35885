#pragma once

// An image as a bitmap texture holds it: 8-bit files as bytes, a quarter of
// the memory of float pixels, every other file as float pixels.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "studio/render/byte_pixel.h"
#include "studio/render/image_buffer.h"

class CachedImage {
public:
    CachedImage() = default;
    explicit CachedImage(ImageBuffer pixels);
    /// `width` x `height` pixels as RGBA bytes, row by row from the top, each
    /// byte standing for the float ColorOfBytes makes of it.
    CachedImage(int width, int height, std::vector<std::uint8_t> rgba);

    int Width() const { return width; }
    int Height() const { return height; }
    bool Empty() const { return width == 0 || height == 0; }
    /// Whether the pixels are held as bytes.
    bool EightBit() const { return !bytes.empty(); }
    /// The memory the pixels take.
    std::size_t BytesHeld() const;

    /// The pixel at column x of row y (row 0 at the top), as floats.
    ColorRGBA Pixel(int x, int y) const { return bytes.empty() ? floats.At(x, y) : BytePixel(x, y); }
    /// use(pixel), where pixel(x, y) is Pixel(x, y) read straight from the
    /// storage: a caller reading many pixels chooses the storage once.
    template <class Use>
    ColorRGBA WithPixels(const Use& use) const {
        if (bytes.empty()) return use([this](int x, int y) -> const ColorRGBA& { return floats.At(x, y); });
        return use([this](int x, int y) { return BytePixel(x, y); });
    }

private:
    ColorRGBA BytePixel(int x, int y) const {
        return ColorOfBytes(&bytes[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4]);
    }

    int width = 0, height = 0;
    ImageBuffer floats;               // when not 8-bit
    std::vector<std::uint8_t> bytes;  // when 8-bit: RGBA, 4 bytes a pixel
};

using SharedImage = std::shared_ptr<const CachedImage>;

struct CachedImageResult {
    SharedImage image;  ///< null when the file could not be read
    std::string error;  ///< names the path and the problem
};

/// Reads the first subimage of `path` as ReadImage does: the pixels it gives
/// are exactly those of ReadImage, but an 8-bit file is held as bytes.
CachedImageResult ReadCachedImage(const std::string& path);
