/*
 * Reads an image into float RGBA a band of rows at a time, checks that every row of a file reads
 * without holding the image, and writes an image through ImageBandWriter. ReadImage opens the file
 * with OpenImageReader, then ReadWholeImage runs the band loop, turning running out of memory into
 * a message naming the image's size. Any failure is worded by ImageReadRefusal, and the result's
 * image is reset to a default ImageBuffer.
 */
#include "studio/render/image_file.h"

#include "studio/render/image_reader.h"
#include "studio/render/image_writer.h"
#include "studio/render/read_refusal.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

namespace {

// Reads `in` band by band, the image growing with the rows read: a header
// may claim far more pixels than the file holds, and memory is taken only
// for rows that were really there.
std::string ReadBands(ImageRowReader& in, ImageBuffer& image) {
    const ImageLayout layout = in.Layout();
    const std::size_t channels = std::size_t(layout.channels);
    const int rows = BandRows(layout.width);
    std::vector<float> band;
    for (int first = 0; first < layout.height; first += rows) {
        const int end = std::min(first + rows, layout.height);
        // Only the last band is shorter: a width of 1000 gives BandRows 65, so a height of 100
        // reads rows 0..65, then 35 rows.
        band.resize(std::size_t(end - first) * std::size_t(layout.width) * channels);
        if (!in.ReadRows(first, end, SampleType::Float32, band.data())) return in.Error();
        // Steps a pixel at a time, each pixel taking its first `channels` floats.
        for (std::size_t i = 0; i < band.size(); i += channels)
            image.pixels.push_back(PixelFromChannels(&band[i], layout.channels));
    }
    image.pixels.shrink_to_fit();  // the growth left room to spare
    image.width = layout.width;
    image.height = layout.height;
    return {};
}

}  // namespace

std::string ReadWholeImage(const std::string& path, const ImageRowReader& in,
                           const std::function<std::string()>& read) {
    std::string error;
    try {
        error = read();
    } catch (const std::bad_alloc&) {
        const ImageLayout layout = in.Layout();
        error = "not enough memory for a " + std::to_string(layout.width) + " x " + std::to_string(layout.height) +
                " image";
    }
    // Success stays empty rather than being worded as a refusal.
    return error.empty() ? error : ImageReadRefusal(path, error);
}

ImageReadResult ReadImage(const std::string& path, ImageRowReader& in) {
    ImageReadResult result;
    result.error = ReadWholeImage(path, in, [&] { return ReadBands(in, result.image); });
    // Drops the pixels of bands read before the failure.
    if (!result.error.empty()) result.image = ImageBuffer();
    return result;
}

ImageReadResult ReadImage(const std::string& path) {
    ImageReadResult result;
    std::unique_ptr<ImageRowReader> in = OpenImageReader(path, result.error);
    return in ? ReadImage(path, *in) : result;
}

std::string CheckImageReads(const std::string& path) {
    std::string error;
    std::unique_ptr<ImageRowReader> in = OpenImageReader(path, error);
    if (!in) return error;
    const ImageLayout layout = in->Layout();
    const int rows = BandRows(layout.width);
    // Bytes are asked for only from 8-bit files, the only files that take them.
    const SampleType type = layout.eightBit ? SampleType::UInt8 : SampleType::Float32;
    // Sized in floats for a full band, so it also holds the smaller byte samples, and the shorter
    // last band fits.
    std::vector<float> band(std::size_t(rows) * std::size_t(layout.width) * std::size_t(layout.channels));
    for (int first = 0; first < layout.height; first += rows)
        if (!in->ReadRows(first, std::min(first + rows, layout.height), type, band.data()))
            return ImageReadRefusal(path, in->Error());
    return {};
}

std::string WriteImage(const std::string& path, const ImageBuffer& image, PixelDepth depth) {
    // Refused here, before Open creates a temporary file.
    if (image.Empty()) return path + ": nothing to write (the image is empty)";
    ImageBandWriter writer;
    if (std::string error = writer.Open(path, image.width, image.height, depth); !error.empty()) return error;
    if (std::string error = writer.WriteRows(0, image.height, image.pixels.data()); !error.empty()) return error;
    return writer.Finish();
}
