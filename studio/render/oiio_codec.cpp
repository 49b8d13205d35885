// libtintora_oiio.so: image files through OpenImageIO, for every format the
// studio does not read or write itself.

#include "studio/render/oiio_codec.h"

#include <OpenImageIO/filesystem.h>
#include <OpenImageIO/imageio.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include "studio/render/oiio_reader.h"
#include "studio/render/read_refusal.h"
#include "studio/render/sample_conversion.h"

namespace {

// Opens by path (no proxy) and wraps the input in a row reader; either step's failure returns null
// with error already filled.
std::unique_ptr<ImageRowReader> OpenReader(const std::string& path, std::string& error) {
    std::unique_ptr<OIIO::ImageInput> in = OpenOiioInput(path, nullptr, error);
    return in ? OiioRowReaderFor(std::move(in), path, error) : nullptr;
}

// Any depth other than Float32 or UInt16 is written as 8-bit.
OIIO::TypeDesc TypeOf(PixelDepth depth) {
    return depth == PixelDepth::Float32  ? OIIO::TypeDesc::FLOAT
           : depth == PixelDepth::UInt16 ? OIIO::TypeDesc::UINT16
                                         : OIIO::TypeDesc::UINT8;
}

// Writes to the temporary through the descriptor it was made with, never by
// name. A failed write is kept here and reported by the writer rather than
// told to the format's library: libjpeg, told, ends the process. (Not an
// IOFile: OpenImageIO hands an IOFile's stream to libjpeg to write itself.)
class FirmFileProxy final : public OIIO::Filesystem::IOProxy {
public:
    // The proxy holds its own duplicate and closes only that, so the caller's descriptor stays
    // open. If dup fails, fd is -1 and errno says why, which Start reports.
    explicit FirmFileProxy(int descriptor) : IOProxy("", Write), fd(dup(descriptor)) {}
    ~FirmFileProxy() override {
        if (fd >= 0) ::close(fd);
    }
    bool Ready() const { return fd >= 0; }
    const char* proxytype() const override { return "tintora-file"; }
    std::size_t write(const void* data, std::size_t size) override {
        // Writes at the current position and then advances it.
        const std::size_t written = pwrite(data, size, m_pos);
        m_pos += int64_t(written);
        return written;
    }
    std::size_t pwrite(const void* data, std::size_t size, int64_t offset) override {
        const auto* bytes = static_cast<const char*>(data);
        // Loops over partial writes and retries after EINTR. Once a failure is recorded, this and
        // every later call write nothing.
        for (std::size_t done = 0; done < size && failure.empty();) {
            const ssize_t put = ::pwrite(fd, bytes + done, size - done, off_t(offset) + off_t(done));
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0)
                failure = std::strerror(put < 0 ? errno : EIO);
            else
                done += std::size_t(put);
        }
        // Reports the whole size even on failure, so the library carries on; the failure surfaces
        // through Write or Close instead.
        return size;
    }
    std::size_t pread(void* data, std::size_t size, int64_t offset) override {
        const ssize_t got = ::pread(fd, data, size, off_t(offset));
        // An error and the end of the file both read as 0 bytes.
        return got > 0 ? std::size_t(got) : 0;
    }
    std::size_t read(void* data, std::size_t size) override {
        const std::size_t got = pread(data, size, m_pos);
        m_pos += int64_t(got);
        return got;
    }
    std::size_t size() const override {
        struct stat info {};
        // A failed fstat reports size 0.
        return fstat(fd, &info) == 0 ? std::size_t(info.st_size) : 0;
    }
    /// Why a write failed; empty while none has.
    const std::string& Failure() const { return failure; }

private:
    int fd;
    std::string failure;
};

// Wraps an OpenImageIO output. Encode converts a band of colours to the file's sample type, Write
// sends the band as scanlines, and Close finishes the file; a write failure recorded by the proxy
// turns a library success into false.
class OiioFileWriter final : public ImageFileWriter {
public:
    OiioFileWriter(std::unique_ptr<OIIO::ImageOutput> output, int imageWidth, int channelCount,
                   OIIO::TypeDesc sampleType)
        : out(std::move(output)), width(imageWidth), channels(channelCount), type(sampleType) {}
    ~OiioFileWriter() override {
        // Closes an output that was opened but never passed through Close, such as after an error.
        if (open) out->close();
    }
    // Through the descriptor when the format takes a proxy, else by name.
    bool Start(const std::string& temp, int descriptor, OIIO::ImageSpec spec) {
        // Kept so that Error can name the file in the library's message.
        temporary = temp;
        if (out->supports("ioproxy")) {
            proxy = std::make_unique<FirmFileProxy>(descriptor);
            if (!proxy->Ready()) return Failed(std::strerror(errno));
            void* handle = proxy.get();
            // OpenImageIO reads the proxy's address from this pointer attribute.
            spec.attribute("oiio:ioproxy", OIIO::TypeDesc::PTR, &handle);
        }
        // open records success, so the destructor closes only an output that was actually opened.
        return open = out->open(temp, spec);
    }

    void Encode(const ColorRGBA* pixels, EncodedBand& band) const override {
        // Band size is rows [first, end) times width. For example, rows 16 to 32 of a 100-wide
        // image are 1600 pixels; at 4 UINT16 channels that is 1600 * 4 * 2 = 12800 bytes.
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
        // Fails on a proxy write failure even when the library reports success.
        return out->write_scanlines(band.first, band.end, 0, type, band.bytes.data()) && !WriteFailed();
    }
    bool Close() override {
        // Cleared first, so the destructor does not close again even when this close fails.
        open = false;
        return out->close() && !WriteFailed();
    }
    std::string Error() const override {
        // A message from a failed start or write takes precedence over the library's error text.
        if (!message.empty()) return message;
        return LibraryTextLine(temporary, out->geterror());
    }

private:
    bool WriteFailed() {
        if (!proxy || proxy->Failure().empty()) return false;
        // Records the proxy's failure as the writer's message.
        Failed(proxy->Failure());
        return true;
    }
    bool Failed(const std::string& why) {
        message = "could not be written (" + why + ")";
        return false;
    }

    // It is declared ahead of out because members are destroyed in reverse order, so out is
    // destroyed first.
    std::unique_ptr<FirmFileProxy> proxy;  // outlives the output that writes through it
    std::unique_ptr<OIIO::ImageOutput> out;
    int width, channels;
    OIIO::TypeDesc type;
    bool open = false;
    std::string temporary, message;
};

std::unique_ptr<ImageFileWriter> OpenWriter(const std::string& target, const std::string& temp, int descriptor,
                                            const ImageFileSettings& settings, std::string& error) {
    // The format is chosen from target's extension, not from temp.
    std::unique_ptr<OIIO::ImageOutput> out = OIIO::ImageOutput::create(target);
    if (!out) {
        // Without an extension the message says so; otherwise it names the extension as
        // Filesystem::extension returns it, dot included.
        OIIO::geterror();  // taken, so that it does not linger into a later message
        const std::string extension = OIIO::Filesystem::extension(target);
        error = "no image format for " +
                (extension.empty() ? "a name without an extension" : "the extension " + extension);
        return nullptr;
    }
    // Alpha is written only when it is requested and the format supports it; otherwise the image
    // is written as 3 channels.
    const int channels = settings.alpha && out->supports("alpha") ? 4 : 3;
    const OIIO::TypeDesc type = TypeOf(settings.depth);
    OIIO::ImageSpec spec(settings.width, settings.height, channels, type);
    if (channels == 4) spec.alpha_channel = 3;
    // Texture colours are not premultiplied by alpha: store them as they are.
    spec.attribute("oiio:UnassociatedAlpha", 1);
    // The width is kept so that Encode can size each band.
    auto writer = std::make_unique<OiioFileWriter>(std::move(out), settings.width, channels, type);
    if (!writer->Start(temp, descriptor, spec)) {
        error = writer->Error();
        // A start that fails without any text still yields a message.
        if (error.empty()) error = "cannot start the file";
        return nullptr;
    }
    return writer;
}

}  // namespace

// Exported with C linkage and default visibility so the loader can find it by name. The
// function-local static is built once, so every call returns the same address.
extern "C" __attribute__((visibility("default"))) const OiioCodec* TintoraOiioCodec() {
    static const OiioCodec codec{OpenReader, OpenWriter};
    return &codec;
}
