/*
 * Reads and rebuilds BMP headers straight from little-endian bytes, using U32, U16 and PutU32 for
 * every field so the results do not depend on the host's byte order. ReadBmpInfo checks a whole
 * file's signature and information header. For an uncompressed image it also checks that the
 * palette ends before the pixel offset and that all padded rows fit in the buffer.
 * BmpFileFromBitmapResource takes the form without a file header, finds where the pixels start
 * through MasksAndPalette, and puts a 14-byte file header in front with the total size and pixel
 * offset filled in.
 */
#include "studio/ui/bmp_info.h"

#include <cstdint>

namespace studio {
namespace {

// Byte 0 is the least significant, as in every BMP field.
std::uint32_t U32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::uint16_t U16(const unsigned char* p) { return std::uint16_t(p[0] | p[1] << 8); }
// Writes only the low four bytes of `value`; both callers check beforehand that their values fit
// in 32 bits.
void PutU32(unsigned char* p, std::uint64_t value) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(value >> (8 * i));
}

constexpr std::size_t FileHeader = 14;
constexpr std::uint32_t CoreHeader = 12;
constexpr std::uint32_t InfoHeader = 40;
// Compression codes whose masks follow a 40-byte header: three 4-byte masks for 3, four for 6.
constexpr std::uint32_t BitFields = 3;
constexpr std::uint32_t AlphaBitFields = 6;

// Bytes between the information header and the pixels: the colour masks
// that follow a 40-byte header, then the palette.
std::uint64_t MasksAndPalette(const unsigned char* header, std::uint32_t headerSize) {
    // A 12-byte core header keeps its bit count at offset 10 and uses 3-byte palette entries, so 8
    // bits gives 256 * 3 = 768 bytes.
    if (headerSize == CoreHeader) {
        const unsigned bits = U16(header + 10);
        return bits <= 8 ? (std::uint64_t(1) << bits) * 3 : 0;
    }
    const unsigned bits = U16(header + 14);
    const std::uint32_t compression = U32(header + 16);
    const std::uint32_t used = U32(header + 32);
    // When the used-colour count is zero the palette is full for 8 bits or fewer, so 4 bits gives
    // 16 entries (64 bytes) and 24 bits gives none.
    const std::uint64_t entries = used ? used : bits <= 8 ? std::uint64_t(1) << bits : 0;
    std::uint64_t masks = 0;
    // Only an exactly 40-byte header is followed by separate masks; larger headers hold them
    // inside.
    if (headerSize == InfoHeader && compression == BitFields) masks = 12;
    if (headerSize == InfoHeader && compression == AlphaBitFields) masks = 16;
    return masks + entries * 4;
}

}  // namespace

std::optional<BmpInfo> ReadBmpInfo(const unsigned char* bytes, std::size_t size) {
    // 54 bytes covers the file header plus every information-header field read below, up to offset
    // 36.
    if (!bytes || size < FileHeader + 40 || bytes[0] != 'B' || bytes[1] != 'M') return std::nullopt;
    const unsigned char* info = bytes + FileHeader;
    const std::uint32_t infoSize = U32(info);
    const auto width = std::int32_t(U32(info + 4));
    const auto height = std::int32_t(U32(info + 8));
    // INT32_MIN is refused because negating it to get the row count would overflow.
    if (infoSize < 40 || width <= 0 || height == 0 || height == INT32_MIN) return std::nullopt;
    BmpInfo result{};
    result.width = width;
    result.height = height < 0 ? -height : height;
    result.bottomUp = height > 0;
    result.bitsPerPixel = U16(info + 14);
    result.compression = int(U32(info + 16));
    const std::uint32_t used = U32(info + 32);
    result.paletteEntries = result.bitsPerPixel <= 8 ? int(used ? used : 1u << result.bitsPerPixel) : int(used);
    result.pixelOffset = U32(bytes + 10);
    // Rows are padded to 4 bytes: a width of 3 at 24 bits is 72 bits, (72 + 31) / 32 = 3 words, 12
    // bytes.
    const std::uint64_t rowBytes = (std::uint64_t(result.width) * std::uint64_t(result.bitsPerPixel) + 31) / 32 * 4;
    const std::uint64_t paletteEnd = FileHeader + infoSize + std::uint64_t(result.paletteEntries) * 4;
    // Only uncompressed images are checked against the buffer; for compressed ones the offset and
    // size go unchecked.
    if (result.compression == 0 &&
        (paletteEnd > result.pixelOffset || result.pixelOffset + rowBytes * std::uint64_t(result.height) > size))
        return std::nullopt;
    return result;
}

std::vector<unsigned char> BmpFileFromBitmapResource(std::span<const unsigned char> bytes) {
    if (bytes.size() < CoreHeader) return {};
    const std::uint32_t headerSize = U32(bytes.data());
    // The header size must be 12 or between 40 and the resource's length, so the field reads in
    // MasksAndPalette stay inside the bytes.
    if (headerSize != CoreHeader && (headerSize < InfoHeader || headerSize > bytes.size())) return {};
    // Offset of the pixels inside the resource: a 40-byte header at 8 bits with no used count
    // gives 40 + 256 * 4 = 1064, which becomes 1078 in the file.
    const std::uint64_t pixels = headerSize + MasksAndPalette(bytes.data(), headerSize);
    // The file's size field is 32 bits wide, so a larger file cannot be described.
    if (pixels > bytes.size() || FileHeader + bytes.size() > 0xFFFFFFFFu) return {};
    // The header starts zeroed, so the reserved bytes 6 to 9 stay zero.
    std::vector<unsigned char> file(FileHeader);
    file[0] = 'B';
    file[1] = 'M';
    PutU32(&file[2], FileHeader + bytes.size());
    PutU32(&file[10], FileHeader + pixels);
    file.insert(file.end(), bytes.begin(), bytes.end());
    return file;
}

}  // namespace studio
