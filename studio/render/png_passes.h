#pragma once

// The seven reduced images of an interlaced (Adam7) PNG file, held as
// decoded and put together into full rows on demand, so that memory follows
// the rows a file really holds rather than the size its header claims.

#include <array>
#include <cstddef>
#include <vector>

class PngPasses {
public:
    static constexpr int kCount = 7;

    PngPasses(int width, int height, int pixelBytes);
    /// Rows and columns of `pass` (either may be 0: the pass is empty).
    int Rows(int pass) const;
    int Columns(int pass) const;
    /// Keeps the first Columns(pass) pixels of `row` as the next row of
    /// `pass`; the pass grows as rows arrive, never beyond its own size.
    void AddRow(int pass, const unsigned char* row);
    /// Row `y` of the image from the passes that hold its pixels; every
    /// row of every pass must have been added.
    void AssembleRow(int y, unsigned char* out) const;

private:
    std::size_t RowBytes(int pass) const;
    int width, height, pixelBytes;
    std::array<std::vector<unsigned char>, kCount> images;
};
