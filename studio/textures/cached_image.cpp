/*
 * Reads an image file into a CachedImage, held as RGBA bytes when the file is 8-bit and its
 * reader's bytes scale to the same floats, and otherwise as floats through ReadImage.
 * ReadCachedImage opens the reader, picks the way, and wraps the pixels in a shared const image.
 * Every failure comes back as text with a null image.
 */
#include "studio/textures/cached_image.h"

#include <algorithm>
#include <cstring>

#include "studio/render/image_file.h"
#include "studio/render/image_reader.h"

namespace {

// The pixels of an 8-bit `in` as RGBA bytes, band by band, growing with the
// rows read as ReadImage does.
std::string ReadByteBands(ImageRowReader& in, std::vector<std::uint8_t>& rgba) {
    const ImageLayout layout = in.Layout();
    const std::size_t channels = std::size_t(layout.channels);
    // Each band has the number of rows BandRows gives for this width, which keeps the band buffer
    // at that size.
    const int rows = BandRows(layout.width);
    std::vector<std::uint8_t> band;
    for (int first = 0; first < layout.height; first += rows) {
        const int end = std::min(first + rows, layout.height);
        // The last band may be shorter: a height of 10 with 4-row bands reads rows 0-4, 4-8 and
        // 8-10.
        band.resize(std::size_t(end - first) * std::size_t(layout.width) * channels);
        if (!in.ReadRows(first, end, SampleType::UInt8, band.data())) return in.Error();
        std::size_t at = rgba.size();
        // Each pixel of `channels` bytes becomes four: a 12-byte RGB band is 4 pixels and 16 RGBA
        // bytes.
        rgba.resize(at + band.size() / channels * 4);
        for (std::size_t i = 0; i < band.size(); i += channels, at += 4) {
            // memcpy writes the word into the byte vector without needing its alignment.
            const std::uint32_t word = RgbaWordOfPixel(&band[i], int(channels));
            std::memcpy(&rgba[at], &word, sizeof word);
        }
    }
    rgba.shrink_to_fit();  // the growth left room to spare
    return {};
}

}  // namespace

CachedImage::CachedImage(ImageBuffer pixels) : width(pixels.width), height(pixels.height), floats(std::move(pixels)) {}

CachedImage::CachedImage(int w, int h, std::vector<std::uint8_t> rgba) : width(w), height(h), bytes(std::move(rgba)) {}

// Capacity rather than size counts the memory reserved, and only one of the two stores is filled.
std::size_t CachedImage::BytesHeld() const { return bytes.capacity() + floats.pixels.capacity() * sizeof(ColorRGBA); }

CachedImageResult ReadCachedImage(const std::string& path) {
    std::string error;
    std::unique_ptr<ImageRowReader> in = OpenImageReader(path, error);
    if (!in) return {nullptr, error};
    const ImageLayout layout = in->Layout();
    // Bytes are kept only when they give exactly the floats a read as
    // floats gives.
    if (!layout.eightBit || !ReadsBytesByScale(*in)) {
        ImageReadResult read = ReadImage(path, *in);
        if (!read.error.empty()) return {nullptr, read.error};
        return {std::make_shared<const CachedImage>(std::move(read.image)), {}};
    }
    std::vector<std::uint8_t> rgba;
    // The bands are read inside ReadWholeImage, and a failure from either comes back as the error.
    error = ReadWholeImage(path, *in, [&] { return ReadByteBands(*in, rgba); });
    if (!error.empty()) return {nullptr, error};
    return {std::make_shared<const CachedImage>(layout.width, layout.height, std::move(rgba)), {}};
}
