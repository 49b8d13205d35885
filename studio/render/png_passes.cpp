/*
 * Keeps the seven Adam7 reduced images of an interlaced PNG image. Each one is a byte vector that
 * AddRow grows as libpng hands over that pass's rows. AssembleRow then rebuilds full image rows
 * from them. Pass sizes and pixel positions come from libpng's interlace macros, applied to the
 * width, height and pixel size fixed at construction. Every row of every non-empty pass must be
 * added before any row is assembled.
 */
#include "studio/render/png_passes.h"

#include <png.h>

#include <algorithm>
#include <cstring>

PngPasses::PngPasses(int imageWidth, int imageHeight, int bytesPerPixel)
    : width(imageWidth), height(imageHeight), pixelBytes(bytesPerPixel) {}

int PngPasses::Rows(int pass) const { return int(PNG_PASS_ROWS(png_uint_32(height), pass)); }
int PngPasses::Columns(int pass) const { return int(PNG_PASS_COLS(png_uint_32(width), pass)); }

std::size_t PngPasses::RowBytes(int pass) const { return std::size_t(Columns(pass)) * std::size_t(pixelBytes); }

void PngPasses::AddRow(int pass, const unsigned char* row) {
    std::vector<unsigned char>& image = images[std::size_t(pass)];
    const std::size_t bytes = RowBytes(pass), used = image.size();
    // Doubling keeps the copies rare; the cap keeps a pass to its own size.
    if (used + bytes > image.capacity())
        image.reserve(std::min(bytes * std::size_t(Rows(pass)), std::max(2 * image.capacity(), used + bytes)));
    image.insert(image.end(), row, row + bytes);
}

void PngPasses::AssembleRow(int y, unsigned char* out) const {
    for (int pass = 0; pass < kCount; ++pass) {
        if (!PNG_ROW_IN_INTERLACE_PASS(png_uint_32(y), pass) || Columns(pass) == 0) continue;
        // For example, image row 16 in pass 1 (start row 0, row shift 3) is that pass's row 2.
        const std::size_t passRow = std::size_t(png_uint_32(y) - PNG_PASS_START_ROW(pass)) >> PNG_PASS_ROW_SHIFT(pass);
        const unsigned char* in = images[std::size_t(pass)].data() + passRow * RowBytes(pass);
        for (int i = 0; i < Columns(pass); ++i)
            std::memcpy(out + std::size_t(PNG_COL_FROM_PASS_COL(png_uint_32(i), pass)) * std::size_t(pixelBytes),
                        in + std::size_t(i) * std::size_t(pixelBytes), std::size_t(pixelBytes));
    }
}
