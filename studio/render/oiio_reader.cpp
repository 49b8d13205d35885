#include "studio/render/oiio_reader.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "studio/render/exr_header_check.h"
#include "studio/render/read_refusal.h"

namespace {

class OiioRowReader final : public ImageRowReader {
public:
    explicit OiioRowReader(std::unique_ptr<OIIO::ImageInput> input) : in(std::move(input)) {
        const OIIO::ImageSpec& spec = in->spec();
        layout.width = spec.width;
        layout.height = spec.height;
        layout.channels = std::clamp(spec.nchannels, 1, 4);
        layout.eightBit = spec.format == OIIO::TypeDesc::UINT8 && spec.channelformats.empty();
        // OpenImageIO inflates a run of deflate TIFF strips itself and drops
        // any strip that fails to inflate, reporting success; row by row,
        // libtiff decodes them and every failure is an error.
        rowByRow = std::string_view(in->format_name()) == "tiff" && spec.tile_width == 0;
        jpeg = std::string_view(in->format_name()) == "jpeg";
    }
    ImageLayout Layout() const override { return layout; }
    bool ReadRows(int first, int end, SampleType type, void* data) override {
        // Some readers (JPEG's) report a file cut short only as an error
        // message beside a successful read, its missing rows made up.
        return Read(first, end, type, data) && Sound();
    }
    void ByteToFloat(float table[256]) const override {
        unsigned char all[256];
        for (int i = 0; i < 256; ++i) all[i] = static_cast<unsigned char>(i);
        OIIO::convert_pixel_values(OIIO::TypeDesc::UINT8, all, OIIO::TypeDesc::FLOAT, table, 256);
    }
    std::string Error() const override {
        std::string why = failure.empty() ? in->geterror() : failure;
        return why.empty() ? "the pixels could not be read (the file may be cut short)" : why;
    }
    std::string Warning() const override { return warning; }

private:
    // False when the reader has reported an error. libjpeg's warning about
    // damaged data it decoded past (a bad Huffman code) is kept as a
    // warning; data that ends early leaves rows made up, and fails.
    bool Sound() {
        if (!in->has_error()) return true;
        std::string text = in->geterror();
        if (jpeg && text.find("Corrupt JPEG data") != std::string::npos &&
            text.find("premature end") == std::string::npos) {
            if (warning.empty()) warning = text;
            return true;
        }
        failure = text;
        return false;
    }

    bool Read(int first, int end, SampleType type, void* data) {
        const OIIO::TypeDesc format = type == SampleType::UInt8 ? OIIO::TypeDesc::UINT8 : OIIO::TypeDesc::FLOAT;
        const OIIO::ImageSpec& spec = in->spec();
        if (rowByRow) return ReadEachRow(first, end, format, static_cast<unsigned char*>(data));
        if (first == 0 && end == layout.height) return in->read_image(0, 0, 0, layout.channels, format, data);
        // Tiled files are read a row of tiles at a time: OpenImageIO does not
        // read their scanlines.
        if (spec.tile_width > 0) return ReadTileRows(first, end, format, static_cast<unsigned char*>(data));
        return in->read_scanlines(0, 0, spec.y + first, spec.y + end, 0, 0, layout.channels, format, data);
    }

    bool ReadEachRow(int first, int end, OIIO::TypeDesc format, unsigned char* out) {
        const OIIO::ImageSpec& spec = in->spec();
        const std::size_t rowBytes = std::size_t(layout.width) * std::size_t(layout.channels) * format.size();
        for (int y = first; y < end; ++y, out += rowBytes)
            if (!in->read_scanlines(0, 0, spec.y + y, spec.y + y + 1, 0, 0, layout.channels, format, out) ||
                in->has_error())
                return false;
        return true;
    }

    // Copies rows first..end-1 out of the rows of tiles that hold them; the
    // last row of tiles read is kept for the band after.
    bool ReadTileRows(int first, int end, OIIO::TypeDesc format, unsigned char* out) {
        const OIIO::ImageSpec& spec = in->spec();
        const std::size_t rowBytes = std::size_t(layout.width) * std::size_t(layout.channels) * format.size();
        for (int y = first; y < end;) {
            const int tileRow = y - y % spec.tile_height;
            if (tileRow != cachedRow || format != cachedFormat) {
                const int tileEnd = std::min(tileRow + spec.tile_height, layout.height);
                cache.resize(std::size_t(tileEnd - tileRow) * rowBytes);
                cachedRow = -1;
                if (!in->read_tiles(0, 0, spec.x, spec.x + spec.width, spec.y + tileRow, spec.y + tileEnd, spec.z,
                                    spec.z + 1, 0, layout.channels, format, cache.data()))
                    return false;
                cachedRow = tileRow;
                cachedFormat = format;
            }
            const int rows = std::min(end, tileRow + spec.tile_height) - y;
            std::memcpy(out + std::size_t(y - first) * rowBytes, cache.data() + std::size_t(y - tileRow) * rowBytes,
                        std::size_t(rows) * rowBytes);
            y += rows;
        }
        return true;
    }

    std::unique_ptr<OIIO::ImageInput> in;
    ImageLayout layout;
    std::vector<unsigned char> cache;
    int cachedRow = -1;
    OIIO::TypeDesc cachedFormat;
    bool rowByRow = false;
    bool jpeg = false;
    std::string failure, warning;
};

// Why the file's header is not to be opened, worded to follow "NAME: ";
// empty when it may be.
std::string HeaderProblem(const std::string& name, OIIO::Filesystem::IOProxy* proxy) {
    if (proxy) return ExrHeaderProblem(*proxy);
    // A file that cannot be opened here is reported by OpenImageIO below.
    OIIO::Filesystem::IOFile file(name, OIIO::Filesystem::IOProxy::Read);
    return file.opened() ? ExrHeaderProblem(file) : std::string();
}

}  // namespace

std::unique_ptr<OIIO::ImageInput> OpenOiioInput(const std::string& name, OIIO::Filesystem::IOProxy* proxy,
                                                std::string& error) {
    if (const std::string problem = HeaderProblem(name, proxy); !problem.empty()) {
        error = name + ": " + problem;
        return nullptr;
    }
    OIIO::ImageSpec config;
    config.attribute("oiio:UnassociatedAlpha", 1);
    std::unique_ptr<OIIO::ImageInput> in = OIIO::ImageInput::open(name, &config, proxy);
    if (!in) {
        error = ImageReadRefusal(name, OIIO::geterror());
    }
    return in;
}

std::unique_ptr<ImageRowReader> OiioRowReaderFor(std::unique_ptr<OIIO::ImageInput> in, const std::string& name,
                                                 std::string& error) {
    const OIIO::ImageSpec& spec = in->spec();
    if (spec.width <= 0 || spec.height <= 0 || spec.depth > 1) {
        error = name + ": not a two-dimensional image";
        return nullptr;
    }
    return std::make_unique<OiioRowReader>(std::move(in));
}
