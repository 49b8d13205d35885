// 8-bit binary PPM, byte for byte as OpenImageIO writes it ("P6", the size,
// 255, then the samples), each band in one write.

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "studio/render/descriptor_stream.h"
#include "studio/render/native_writers.h"
#include "studio/render/sample_conversion.h"

namespace {

// Bands arrive already as RGB bytes, so Write only appends each band's bytes in the order the
// caller passes them.
class PpmFileWriter final : public ImageFileWriter {
public:
    explicit PpmFileWriter(int imageWidth) : width(imageWidth) {}
    ~PpmFileWriter() override {
        if (file) std::fclose(file);
    }
    bool Start(int descriptor, int height) {
        file = OpenStream(descriptor);
        // fprintf gives a negative count on failure, so any positive count means the header was
        // written; a null stream skips the call.
        return file && std::fprintf(file, "P6\n%d %d\n255\n", width, height) > 0;
    }

    void Encode(const ColorRGBA* pixels, EncodedBand& band) const override {
        // Three bytes a pixel with alpha dropped: rows 32..64 of a 100-wide image are 3200 pixels,
        // 9600 bytes.
        const std::size_t count = std::size_t(band.end - band.first) * std::size_t(width);
        band.bytes.resize(count * 3);
        Quantise(pixels, count, 3, band.bytes.data());
    }
    bool TakesBytes() const override { return true; }
    void EncodeBytes(const DWORD* rgba, EncodedBand& band) const override {
        const std::size_t count = std::size_t(band.end - band.first) * std::size_t(width);
        band.bytes.resize(count * 3);
        RgbOfWords(rgba, count, band.bytes.data());
    }
    bool Write(const EncodedBand& band) override {
        // Failed stores errno's text and returns false, so the result is true only for a complete
        // write.
        return std::fwrite(band.bytes.data(), 1, band.bytes.size(), file) == band.bytes.size() || Failed();
    }
    bool Close() override {
        const int result = std::fclose(file);
        // Cleared before the result is checked so the destructor never closes the stream a second
        // time.
        file = nullptr;
        return result == 0 || Failed();
    }
    std::string Error() const override { return message; }

private:
    bool Failed() {
        message = std::strerror(errno);
        return false;
    }
    std::FILE* file = nullptr;
    int width;
    std::string message;
};

}  // namespace

std::unique_ptr<ImageFileWriter> OpenPpmWriter(int descriptor, const ImageFileSettings& settings, std::string& error) {
    auto writer = std::make_unique<PpmFileWriter>(settings.width);
    if (!writer->Start(descriptor, settings.height)) {
        // Start keeps no message of its own, so the error is taken from errno after the failing
        // call.
        error = std::strerror(errno);
        return nullptr;
    }
    return writer;
}
