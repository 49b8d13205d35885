// libtintora_oiio.so: image files through OpenImageIO, for every format the
// studio does not read or write itself.

#include "studio/render/oiio_codec.h"

#include <OpenImageIO/imageio.h>

#include <algorithm>
#include <cstdint>

#include "studio/render/oiio_reader.h"
#include "studio/render/sample_conversion.h"

namespace {

std::unique_ptr<ImageRowReader> OpenReader(const std::string& path, std::string& error) {
    // Keep colours as stored rather than premultiplying them by alpha.
    OIIO::ImageSpec config;
    config.attribute("oiio:UnassociatedAlpha", 1);
    std::unique_ptr<OIIO::ImageInput> in = OIIO::ImageInput::open(path, &config);
    if (!in) {
        const std::string why = OIIO::geterror();
        error = path + ": cannot read the image" + (why.empty() ? "" : " (" + why + ")");
        return nullptr;
    }
    return OiioRowReaderFor(std::move(in), path, error);
}

OIIO::TypeDesc TypeOf(PixelDepth depth) {
    return depth == PixelDepth::Float32 ? OIIO::TypeDesc::FLOAT
           : depth == PixelDepth::UInt16 ? OIIO::TypeDesc::UINT16
                                         : OIIO::TypeDesc::UINT8;
}

class OiioFileWriter final : public ImageFileWriter {
public:
    OiioFileWriter(std::unique_ptr<OIIO::ImageOutput> output, int imageWidth, int channelCount, OIIO::TypeDesc sampleType)
        : out(std::move(output)), width(imageWidth), channels(channelCount), type(sampleType) {}
    ~OiioFileWriter() override {
        if (open) out->close();
    }
    bool Start(const std::string& temp, const OIIO::ImageSpec& spec) { return open = out->open(temp, spec); }

    void Encode(const ColorRGBA* pixels, EncodedBand& band) const override {
        const std::size_t count = std::size_t(band.end - band.first) * std::size_t(width);
        band.bytes.resize(count * std::size_t(channels) * type.size());
        if (type == OIIO::TypeDesc::FLOAT)
            Interleave(pixels, count, channels, reinterpret_cast<float*>(band.bytes.data()));
        else if (type == OIIO::TypeDesc::UINT16)
            Quantise(pixels, count, channels, reinterpret_cast<std::uint16_t*>(band.bytes.data()));
        else
            Quantise(pixels, count, channels, band.bytes.data());
    }
    bool Write(const EncodedBand& band) override {
        return out->write_scanlines(band.first, band.end, 0, type, band.bytes.data());
    }
    bool Close() override {
        open = false;
        return out->close();
    }
    std::string Error() const override { return out->geterror(); }

private:
    std::unique_ptr<OIIO::ImageOutput> out;
    int width, channels;
    OIIO::TypeDesc type;
    bool open = false;
};

std::unique_ptr<ImageFileWriter> OpenWriter(const std::string& target, const std::string& temp,
                                            const ImageFileSettings& settings, std::string& error) {
    std::unique_ptr<OIIO::ImageOutput> out = OIIO::ImageOutput::create(target);
    if (!out) {
        error = "no image format for this name (" + OIIO::geterror() + ")";
        return nullptr;
    }
    const int channels = settings.alpha && out->supports("alpha") ? 4 : 3;
    const OIIO::TypeDesc type = TypeOf(settings.depth);
    OIIO::ImageSpec spec(settings.width, settings.height, channels, type);
    if (channels == 4) spec.alpha_channel = 3;
    // Texture colours are not premultiplied by alpha: store them as they are.
    spec.attribute("oiio:UnassociatedAlpha", 1);
    auto writer = std::make_unique<OiioFileWriter>(std::move(out), settings.width, channels, type);
    if (!writer->Start(temp, spec)) {
        error = writer->Error();
        if (error.empty()) error = "cannot start the file";
        return nullptr;
    }
    return writer;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const OiioCodec* TintoraOiioCodec() {
    static const OiioCodec codec{OpenReader, OpenWriter};
    return &codec;
}
