#pragma once

// PNG files made by hand, byte by byte, for tests of the readers.

#include <zlib.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace png_fixture {

using Bytes = std::vector<std::uint8_t>;

inline void PutU32(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
}

inline void PutChunk(Bytes& out, const char* type, const Bytes& data) {
    PutU32(out, std::uint32_t(data.size()));
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    PutU32(out, std::uint32_t(crc32(0, body.data(), uInt(body.size()))));
}

// A PNG file made by hand: `rows` are the unfiltered rows, each stored with
// filter type 0. `extra` chunks (PLTE, tRNS) go before the data. Interlaced
// files need whole bytes per pixel.
struct PngRecipe {
    int width, height, bitDepth, colorType;
    std::vector<std::pair<const char*, Bytes>> extra;
    bool interlaced = false;
};

// The rows of the seven Adam7 passes, in file order: each pass takes every
// pixel at its starting row and column, then every step along.
inline std::vector<Bytes> Adam7Rows(const std::vector<Bytes>& rows, int width) {
    constexpr int start[7][2] = {{0, 0}, {0, 4}, {4, 0}, {0, 2}, {2, 0}, {0, 1}, {1, 0}};  // row, column
    constexpr int step[7][2] = {{8, 8}, {8, 8}, {8, 4}, {4, 4}, {4, 2}, {2, 2}, {2, 1}};
    std::vector<Bytes> passRows;
    if (rows.empty()) return passRows;
    const std::size_t pixel = rows[0].size() / std::size_t(width);
    for (int pass = 0; pass < 7; ++pass) {
        if (start[pass][1] >= width) continue;  // an empty pass has no rows at all
        for (std::size_t y = std::size_t(start[pass][0]); y < rows.size(); y += std::size_t(step[pass][0])) {
            Bytes row;
            for (std::size_t x = std::size_t(start[pass][1]); x < std::size_t(width); x += std::size_t(step[pass][1]))
                row.insert(row.end(), rows[y].begin() + long(x * pixel), rows[y].begin() + long((x + 1) * pixel));
            passRows.push_back(row);
        }
    }
    return passRows;
}

inline Bytes MakePng(const PngRecipe& recipe, const std::vector<Bytes>& rows) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes header;
    PutU32(header, std::uint32_t(recipe.width));
    PutU32(header, std::uint32_t(recipe.height));
    header.insert(header.end(), {std::uint8_t(recipe.bitDepth), std::uint8_t(recipe.colorType), 0, 0,
                                 std::uint8_t(recipe.interlaced ? 1 : 0)});
    PutChunk(png, "IHDR", header);
    for (const auto& [type, data] : recipe.extra) PutChunk(png, type, data);
    Bytes raw;
    for (const Bytes& row : recipe.interlaced ? Adam7Rows(rows, recipe.width) : rows) {
        raw.push_back(0);
        raw.insert(raw.end(), row.begin(), row.end());
    }
    uLongf size = compressBound(uLong(raw.size()));
    Bytes packed(size);
    compress(packed.data(), &size, raw.data(), uLong(raw.size()));
    packed.resize(size);
    PutChunk(png, "IDAT", packed);
    PutChunk(png, "IEND", {});
    return png;
}

}  // namespace png_fixture
