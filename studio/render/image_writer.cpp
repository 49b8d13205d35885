#include "studio/render/image_writer.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <limits>

#include "studio/core/file_replacement.h"
#include "studio/render/native_writers.h"
#include "studio/render/oiio_codec.h"

namespace fs = std::filesystem;

namespace {

std::string Extension(const std::string& path) {
    std::string text = fs::path(path).extension().string();
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
    return text;
}

PixelDepth DepthForExtension(const std::string& extension) {
    if (extension == ".exr" || extension == ".hdr") return PixelDepth::Float32;
    if (extension == ".tif" || extension == ".tiff") return PixelDepth::UInt16;
    return PixelDepth::UInt8;
}

// The largest width and height of formats whose writers cannot hold more
// (their size fields are 16 bits, or the library refuses more): refused
// before anything is written, since some of those libraries end the process
// rather than report it.
int LargestSide(const std::string& extension) {
    if (extension == ".jpg" || extension == ".jpeg" || extension == ".jpe") return 65500;
    if (extension == ".webp") return 16383;
    if (extension == ".gif" || extension == ".tga") return 65535;
    return std::numeric_limits<int>::max();
}

// 8-bit PNG and PPM files are written here; everything else by OpenImageIO.
std::unique_ptr<ImageFileWriter> OpenFormat(const std::string& path, const studio::FileReplacement& file,
                                            const ImageFileSettings& settings, std::string& error) {
    const std::string extension = Extension(path);
    if (settings.depth == PixelDepth::UInt8 && extension == ".png")
        return OpenPngWriter(file.Descriptor(), settings, error);
    if (settings.depth == PixelDepth::UInt8 && extension == ".ppm")
        return OpenPpmWriter(file.Descriptor(), settings, error);
    const OiioCodec* oiio = LoadOiioCodec(error);
    return oiio ? oiio->openWriter(path, file.TemporaryPath(), file.Descriptor(), settings, error) : nullptr;
}

}  // namespace

struct ImageBandWriter::State {
    std::unique_ptr<studio::FileReplacement> file;
    std::unique_ptr<ImageFileWriter> format;
    std::string path;
    int height = 0;
    int nextRow = 0;  // the first row not yet written
    std::uint64_t id = NewWriterId();
    // After a failure the format writer is kept, since other threads may
    // still be encoding bands with it; it goes with the writer or at the next
    // Open, before the file (the temporary), as members go in reverse order.
    bool failed = false;

    static std::uint64_t NewWriterId() {
        static std::atomic<std::uint64_t> last{0};
        return ++last;
    }

    std::string Fail(std::string error) {
        if (error.empty()) error = "could not write the pixels";
        failed = true;
        return path + ": " + error;
    }
};

ImageBandWriter::ImageBandWriter() : state(std::make_unique<State>()) {}

ImageBandWriter::~ImageBandWriter() = default;

std::string ImageBandWriter::Open(const std::string& path, int width, int height, PixelDepth depth, bool alpha) {
    State& s = *state;
    s.path = path;
    if (width <= 0 || height <= 0) return path + ": nothing to write (the image is empty)";
    const int largest = LargestSide(Extension(path));
    if (width > largest || height > largest)
        return path + ": " + std::to_string(width) + "x" + std::to_string(height) +
               " is too large for this format (at most " + std::to_string(largest) + " pixels a side)";
    ImageFileSettings settings;
    settings.width = width;
    settings.height = height;
    settings.depth = depth == PixelDepth::Auto ? DepthForExtension(Extension(path)) : depth;
    settings.alpha = alpha;
    s.height = height;
    s.nextRow = 0;
    s.format.reset();  // before the file it writes to goes
    s.failed = false;
    s.file = std::make_unique<studio::FileReplacement>(path);
    if (!s.file->Ready()) {
        const std::string why = s.file->Error();  // names the path already
        s.file.reset();
        return why;
    }
    std::string error;
    s.format = OpenFormat(path, *s.file, settings, error);
    if (!s.format) return s.Fail(error);
    return {};
}

bool ImageBandWriter::StartBand(int first, int end, EncodedBand& band) const {
    band.first = first;
    band.end = end;
    band.error.clear();
    if (!state->format) {
        band.error = "the file is not open";
        return false;
    }
    if (first < 0 || end <= first || end > state->height) {
        band.error = "rows " + std::to_string(first) + ".." + std::to_string(end) + " are not in the image";
        return false;
    }
    // A band's working state is only ever that of the writer encoding it.
    if (band.writer != state->id) {
        band.reusable.reset();
        band.writer = state->id;
    }
    return true;
}

void ImageBandWriter::Encode(int first, int end, const ColorRGBA* pixels, EncodedBand& band) const {
    if (StartBand(first, end, band)) state->format->Encode(pixels, band);
}

bool ImageBandWriter::TakesBytes() const { return state->format && state->format->TakesBytes(); }

void ImageBandWriter::EncodeBytes(int first, int end, const DWORD* rgba, EncodedBand& band) const {
    if (StartBand(first, end, band)) state->format->EncodeBytes(rgba, band);
}

std::string ImageBandWriter::Write(const EncodedBand& band) {
    State& s = *state;
    if (!s.format || s.failed) return s.Fail({});
    if (!band.error.empty()) return s.Fail(band.error);
    if (band.first != s.nextRow || band.end <= band.first || band.end > s.height)
        return s.Fail("rows " + std::to_string(band.first) + ".." + std::to_string(band.end) + " do not follow row " +
                      std::to_string(s.nextRow));
    if (!s.format->Write(band)) return s.Fail(s.format->Error());
    s.file->StartWriteback();
    s.nextRow = band.end;
    return {};
}

std::string ImageBandWriter::WriteRows(int first, int end, const ColorRGBA* pixels) {
    EncodedBand band;
    Encode(first, end, pixels, band);
    return Write(band);
}

std::string ImageBandWriter::Finish() {
    State& s = *state;
    if (!s.format || s.failed) return s.Fail({});
    if (s.nextRow != s.height)
        return s.Fail("only " + std::to_string(s.nextRow) + " of " + std::to_string(s.height) + " rows were written");
    const bool closed = s.format->Close();
    const std::string why = closed ? std::string() : s.format->Error();
    s.format.reset();
    if (!closed) return s.Fail(why);
    const bool replaced = s.file->Commit();
    const std::string problem = s.file->Error();  // names the path already
    s.file.reset();
    return replaced ? std::string() : problem;
}
