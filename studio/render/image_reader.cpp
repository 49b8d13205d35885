#include "studio/render/image_reader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "studio/core/regular_file.h"
#include "studio/render/image_file.h"
#include "studio/render/oiio_codec.h"
#include "studio/render/png_reader.h"
#include "studio/render/read_refusal.h"

namespace {

// A header may claim any size: refuse what cannot be held before anything
// is allocated for it.
bool SizeAccepted(const std::string& path, const ImageLayout& layout, std::string& error) {
    const std::string problem = ImageSizeProblem(layout.width, layout.height);
    if (!problem.empty()) error = path + ": " + problem;
    return problem.empty();
}

std::unique_ptr<ImageRowReader> OpenAnyReader(const std::string& path, std::string& error) {
    // Opened here first, so that a file that cannot be opened says why in
    // the system's words, whatever format would have read it.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = ImageReadRefusal(path, std::strerror(errno));
        return nullptr;
    }
    if (StartsLikePng(file)) return OpenPngReader(file, path, error);
    std::fclose(file);
    const OiioCodec* oiio = LoadOiioCodec(error);
    if (!oiio) {
        error = ImageReadRefusal(path, error);
        return nullptr;
    }
    return oiio->openReader(path, error);
}

}  // namespace

std::unique_ptr<ImageRowReader> OpenImageReader(const std::string& path, std::string& error) {
    if (const std::string problem = studio::NotRegularFile(path); !problem.empty()) {
        error = ImageReadRefusal(path, problem);
        return nullptr;
    }
    std::unique_ptr<ImageRowReader> reader = OpenAnyReader(path, error);
    if (reader && !SizeAccepted(path, reader->Layout(), error)) return nullptr;
    return reader;
}
