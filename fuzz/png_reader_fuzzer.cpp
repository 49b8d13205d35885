// The PNG reader over untrusted bytes: whatever the file holds, opening it
// and reading its rows (in bands, as bytes and as floats) never reads or
// writes outside the buffers, and a refusal always says why. The bytes are
// read from memory (no file is written), with the chunks' checksums
// relaxed so that changed bytes reach the decoder.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "studio/render/png_reader.h"

namespace {

void Check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "png reader: %s\n", what);
    std::abort();
}

void ReadInBands(ImageRowReader& reader) {
    const ImageLayout layout = reader.Layout();
    Check(layout.channels >= 1 && layout.channels <= 4, "channel count out of range");
    const std::size_t row = std::size_t(layout.width) * std::size_t(layout.channels);
    if (layout.width <= 0 || layout.height <= 0 || row * std::size_t(layout.height) > (std::size_t(1) << 22)) return;
    std::vector<std::uint8_t> bytes(row * 3);
    std::vector<float> floats(row * 3);
    // Bands of up to three rows, alternating bytes and floats, skipping one.
    for (int first = 0, n = 0; first < layout.height; ++n) {
        const int end = std::min(first + 1 + n % 3, layout.height);
        const bool ok = n % 2 ? reader.ReadRows(first, end, SampleType::Float32, floats.data())
                              : reader.ReadRows(first, end, SampleType::UInt8, bytes.data());
        if (!ok) {
            Check(!reader.Error().empty(), "a failed read without a reason");
            return;
        }
        first = end + (n % 4 == 3);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // A read-only stream: the reader never writes through it.
    std::FILE* file = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    Check(file != nullptr, "cannot open the bytes as a stream");
    std::string error;
    std::unique_ptr<ImageRowReader> reader = OpenPngReader(file, "input", error, PngChecks{.checksums = false});
    if (reader) {
        ReadInBands(*reader);
    } else {
        Check(!error.empty(), "a refusal without a reason");
    }
    return 0;
}
