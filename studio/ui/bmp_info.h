#pragma once

// Reads the header of a BMP image resource, so that a front end or a test
// can tell its size and pixel format without decoding it.

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace studio {

struct BmpInfo {
    int width;
    int height;  ///< always positive; `bottomUp` tells the row order
    bool bottomUp;
    int bitsPerPixel;
    int compression;     ///< 0: uncompressed
    int paletteEntries;  ///< colours in the palette (0 for none)
    std::size_t pixelOffset;
};

/// The header of `bytes`, or nothing when they are not a complete BMP file
/// with a 40-byte (or larger) information header whose pixels fit inside.
std::optional<BmpInfo> ReadBmpInfo(const unsigned char* bytes, std::size_t size);

/// The complete .bmp file of a bitmap as a Windows module's resources hold
/// it (the file without its 14-byte file header): the header is put back,
/// pointing at the pixels after the information header, colour masks and
/// palette. Empty when the bytes do not start with an information header
/// (12 bytes, or 40 or more) whose masks and palette fit inside them.
std::vector<unsigned char> BmpFileFromBitmapResource(std::span<const unsigned char> bytes);

}  // namespace studio
