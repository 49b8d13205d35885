// The formats the studio reads through OpenImageIO (OpenEXR, TIFF, JPEG)
// from untrusted bytes: the first byte chooses the format, the rest is the
// file, read from memory. What opens is read through the studio's own row
// reader, in bands as the renderer reads it, never more samples than a
// bound whatever the header claims; a failed read always says why.

#include <OpenImageIO/filesystem.h>
#include <OpenImageIO/imageio.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "studio/render/oiio_reader.h"

namespace {

constexpr const char* kFormats[] = {"exr", "tif", "jpg"};
// Samples read at most: a header may claim any size.
constexpr std::size_t kMostSamples = std::size_t(1) << 22;

void Check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "oiio formats: %s\n", what);
    std::abort();
}

void ReadInBands(ImageRowReader& reader) {
    const ImageLayout layout = reader.Layout();
    Check(layout.channels >= 1 && layout.channels <= 4, "channel count out of range");
    const std::size_t row = std::size_t(layout.width) * std::size_t(layout.channels);
    if (row * std::size_t(layout.height) > kMostSamples) return;
    const int band = 5;
    std::vector<float> floats(row * band);
    std::vector<std::uint8_t> bytes(row * band);
    for (int first = 0, n = 0; first < layout.height; first += band, ++n) {
        const int end = std::min(first + band, layout.height);
        const bool ok = n % 2 || !layout.eightBit ? reader.ReadRows(first, end, SampleType::Float32, floats.data())
                                                  : reader.ReadRows(first, end, SampleType::UInt8, bytes.data());
        if (!ok) {
            Check(!reader.Error().empty(), "a failed read without a reason");
            return;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // One thread: inputs are small, and worker threads only slow each run.
    OIIO::attribute("threads", 1);
    OIIO::attribute("exr_threads", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::string name = std::string("input.") + kFormats[data[0] % std::size(kFormats)];
    OIIO::Filesystem::IOMemReader memory(data + 1, size - 1);
    // The name's extension picks the reader; no file of that name exists.
    std::string error;
    std::unique_ptr<OIIO::ImageInput> in = OpenOiioInput(name, &memory, error);
    if (!in) {
        Check(!error.empty(), "a refusal without a reason");
        return 0;
    }
    std::unique_ptr<ImageRowReader> reader = OiioRowReaderFor(std::move(in), name, error);
    if (reader)
        ReadInBands(*reader);
    else
        Check(!error.empty(), "a refusal without a reason");
    return 0;
}
