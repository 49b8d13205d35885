#include "studio/render/png_reader.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "studio/render/png_passes.h"
#include "studio/render/read_refusal.h"

namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// libpng reports errors by long-jumping back to the setjmp of the call that
// failed. Every function that sets one below keeps only plain values in its
// frame, so the jump skips no destructor.
class PngRowReader final : public ImageRowReader {
public:
    ~PngRowReader() override {
        if (png) png_destroy_read_struct(&png, &info, nullptr);
        if (file) std::fclose(file);
    }

    // Takes `input` over; false after a failure.
    bool Open(std::FILE* input, PngChecks checks) {
        file = input;
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, OnError, OnWarning);
        if (png) info = png_create_info_struct(png);
        if (!png || !info) return Fail("not enough memory");
#ifdef PNG_IGNORE_ADLER32
        // Each chunk's CRC-32 already guards the compressed bytes; the zlib
        // checksum over the inflated rows would check them a second time and
        // cost more than inflating them.
        png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
        if (!checks.checksums) png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
        return ReadHeader();
    }

    ImageLayout Layout() const override { return layout; }

    bool ReadRows(int first, int end, SampleType type, void* data) override {
        // After a failure libpng's state is undefined and the passes partial:
        // every later read fails the same way.
        if (failed) return false;
        if (first < nextRow || end > layout.height || first > end) {
            message = "rows " + std::to_string(first) + ".." + std::to_string(end) + " cannot be read in this order";
            return false;
        }
        if (type == SampleType::UInt8 && !layout.eightBit) {
            message = "16-bit samples cannot be read as bytes";
            return false;
        }
        const std::size_t samples = std::size_t(layout.width) * std::size_t(layout.channels);
        row.resize(samples * std::size_t(bitDepth / 8));
        if (interlace != PNG_INTERLACE_NONE && !passes && !DecodePasses()) return false;
        while (nextRow < first) {
            if (!NextRow(row.data())) return false;
        }
        for (int y = first; y < end; ++y) {
            const std::size_t at = std::size_t(y - first) * samples;
            if (type == SampleType::UInt8) {
                if (!NextRow(static_cast<unsigned char*>(data) + at)) return false;
                continue;
            }
            if (!NextRow(row.data())) return false;
            float* out = static_cast<float*>(data) + at;
            if (bitDepth == 8) {
                for (std::size_t i = 0; i < samples; ++i) out[i] = byteToFloat[row[i]];
                continue;
            }
            // Big-endian words; scaled as OpenImageIO scales them.
            for (std::size_t i = 0; i < samples; ++i)
                out[i] = float((unsigned(row[2 * i]) << 8) | row[2 * i + 1]) * (1.0f / 65535.0f);
        }
        return true;
    }

    void ByteToFloat(float table[256]) const override { std::memcpy(table, byteToFloat, sizeof byteToFloat); }
    std::string Error() const override { return message; }

    PngRowReader() {
        // As OpenImageIO converts bytes: by the reciprocal of 255, not by a division.
        for (int i = 0; i < 256; ++i) byteToFloat[i] = float(i) * (1.0f / 255.0f);
    }

private:
    static void OnError(png_structp png, png_const_charp text) {
        static_cast<PngRowReader*>(png_get_error_ptr(png))->message = text;
        png_longjmp(png, 1);
    }
    static void OnWarning(png_structp, png_const_charp) {}

    bool Fail(const char* why) {
        message = why;
        return false;
    }

    bool ReadHeader() {
        if (setjmp(png_jmpbuf(png))) return false;
        png_init_io(png, file);
        png_read_info(png, info);
        png_uint_32 width = 0, height = 0;
        png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, &interlace, nullptr, nullptr);
        layout.width = int(width);  // libpng refuses sides beyond 2^31 - 1
        layout.height = int(height);
        const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
        if (colorType == PNG_COLOR_TYPE_PALETTE || bitDepth < 8 || transparency || interlace != PNG_INTERLACE_NONE) {
            // Palettes, grey under 8 bits and a transparency chunk become
            // bytes of grey, RGB and alpha, as OpenImageIO makes them.
            png_set_expand(png);
            png_read_update_info(png, info);
            bitDepth = png_get_bit_depth(png, info);
        }
        layout.eightBit = bitDepth == 8;
        layout.channels = png_get_channels(png, info);
        return true;
    }

    // The next row of the image: from the file, or from the decoded passes.
    bool NextRow(unsigned char* out) {
        if (passes)
            passes->AssembleRow(nextRow, out);
        else if (!ReadRow(out, 0, nextRow))
            return false;
        ++nextRow;
        return true;
    }

    // An interlaced file spreads every part of the image over its passes:
    // all of them are decoded, each reduced image kept as it arrives. libpng
    // fills a whole row's bytes even for a pass's shorter rows, so each row
    // goes through the row buffer.
    bool DecodePasses() {
        passes.emplace(layout.width, layout.height, layout.channels * bitDepth / 8);
        for (int pass = 0; pass < PngPasses::kCount; ++pass) {
            if (passes->Columns(pass) == 0) continue;  // libpng skips empty passes
            for (int r = 0; r < passes->Rows(pass); ++r) {
                if (!ReadRow(row.data(), pass + 1, r)) return false;
                passes->AddRow(pass, row.data());
            }
        }
        return true;
    }

    // Row `y` of interlace pass `pass` (from 1), or of the image (pass 0).
    bool ReadRow(unsigned char* out, int pass, int y) {
        if (ReadRowFromFile(out)) return true;
        failed = true;
        const std::string where = (pass ? "in interlace pass " + std::to_string(pass) + " " : std::string()) +
                                  "at row " + std::to_string(y);
        // libpng says only "Read Error" when the file ends early.
        if (std::feof(file))
            message = "the file ends " + where + " (" + message + ")";
        else if (pass)
            message += " (" + where + ")";
        return false;
    }

    bool ReadRowFromFile(unsigned char* out) {
        if (setjmp(png_jmpbuf(png))) return false;
        png_read_row(png, out, nullptr);
        return true;
    }

    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    int bitDepth = 0, colorType = 0, interlace = 0;
    ImageLayout layout;
    int nextRow = 0;
    std::vector<unsigned char> row;
    std::optional<PngPasses> passes;  // an interlaced file's, once decoded
    bool failed = false;
    float byteToFloat[256];
    std::string message;
};

}  // namespace

bool StartsLikePng(std::FILE* file) {
    unsigned char start[8] = {};
    const bool png = std::fread(start, 1, 8, file) == 8 && std::memcmp(start, kSignature, 8) == 0;
    std::rewind(file);
    return png;
}

std::unique_ptr<ImageRowReader> OpenPngReader(std::FILE* file, const std::string& name, std::string& error,
                                              PngChecks checks) {
    auto reader = std::make_unique<PngRowReader>();
    if (!reader->Open(file, checks)) {
        error = ImageReadRefusal(name, reader->Error());
        return nullptr;
    }
    return reader;
}
