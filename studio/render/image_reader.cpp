#include "studio/render/image_reader.h"

#include "studio/core/regular_file.h"
#include "studio/render/image_file.h"
#include "studio/render/oiio_codec.h"
#include "studio/render/png_reader.h"

namespace {

// A header may claim any size: refuse what cannot be held before anything
// is allocated for it.
bool SizeAccepted(const std::string& path, const ImageLayout& layout, std::string& error) {
    const std::string problem = ImageSizeProblem(layout.width, layout.height);
    if (!problem.empty()) error = path + ": " + problem;
    return problem.empty();
}

std::unique_ptr<ImageRowReader> OpenAnyReader(const std::string& path, std::string& error) {
    if (LooksLikePng(path)) {
        bool unsupported = false;
        std::unique_ptr<ImageRowReader> png = OpenPngReader(path, unsupported, error);
        if (!unsupported) return png;
    }
    const OiioCodec* oiio = LoadOiioCodec(error);
    if (!oiio) {
        error = path + ": cannot read the image (" + error + ")";
        return nullptr;
    }
    return oiio->openReader(path, error);
}

}  // namespace

std::unique_ptr<ImageRowReader> OpenImageReader(const std::string& path, std::string& error) {
    if (const std::string problem = studio::NotRegularFile(path); !problem.empty()) {
        error = path + ": cannot read the image (" + problem + ")";
        return nullptr;
    }
    std::unique_ptr<ImageRowReader> reader = OpenAnyReader(path, error);
    if (reader && !SizeAccepted(path, reader->Layout(), error)) return nullptr;
    return reader;
}
