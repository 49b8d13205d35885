#include "studio/render/exr_header_check.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "studio/render/image_file.h"

namespace {

constexpr std::uint32_t kMagic = 20000630;
constexpr std::uint32_t kMultiPart = 0x1000;
// Attribute and type names take at most 256 bytes with their NUL.
constexpr std::size_t kLongestName = 256;

// The bytes OpenEXR reads for a value of each type of a fixed size, whatever
// size the attribute states.
struct FixedSize {
    std::string_view type;
    std::int64_t bytes;
};
// clang-format off
constexpr FixedSize kFixedSizes[] = {
    {"box2i", 16},  {"box2f", 16}, {"chromaticities", 32}, {"compression", 1}, {"deepImageState", 1},
    {"double", 8},  {"envmap", 1}, {"float", 4},           {"int", 4},         {"keycode", 28},
    {"lineOrder", 1}, {"m33d", 72}, {"m33f", 36},          {"m44d", 128},      {"m44f", 64},
    {"rational", 8}, {"tiledesc", 9}, {"timecode", 8},     {"v2d", 16},        {"v2f", 8},
    {"v2i", 8},     {"v3d", 24},   {"v3f", 12},            {"v3i", 12},
};
// clang-format on

std::int64_t FixedSizeOf(std::string_view type) {
    for (const FixedSize& fixed : kFixedSizes)
        if (fixed.type == type) return fixed.bytes;
    return -1;
}

// Scan lines per chunk, by compression (none, RLE, ZIPS, ZIP, PIZ, PXR24,
// B44, B44A, DWAA, DWAB).
std::int64_t LinesPerChunk(int compression) {
    constexpr std::int64_t kLines[] = {1, 1, 1, 16, 32, 16, 32, 32, 32, 256};
    return compression >= 0 && compression < 10 ? kLines[compression] : 1;
}

std::string Overrun(const std::string& claim) {
    return "cannot read the image (an OpenEXR header claims " + claim + ", more than the file holds)";
}

std::string ByteClaim(std::int64_t count, const char* what) { return std::to_string(count) + " bytes for " + what; }

// What a part's header says about its layout.
struct Part {
    std::int64_t width = 0, height = 0;
    int compression = 0;
    std::int64_t tileWidth = 0, tileHeight = 0;
    std::int64_t chunkCount = -1;
};

// Reads the headers at increasing offsets, as OpenEXR does. Each reading
// step answers false when the file is cut short or malformed there.
class HeaderWalk {
public:
    explicit HeaderWalk(OIIO::Filesystem::IOProxy& source) : file(source), end(std::int64_t(source.size())) {}

    std::string problem;

    std::int64_t Left() const { return end - at; }

    bool Bytes(void* data, std::int64_t count) {
        if (count < 0 || count > Left() || file.pread(data, std::size_t(count), at) != std::size_t(count)) return false;
        at += count;
        return true;
    }

    bool Word(std::uint32_t& value) {
        unsigned char b[4];
        if (!Bytes(b, 4)) return false;
        value = std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
        return true;
    }

    bool Signed(std::int64_t& value) {
        std::uint32_t word = 0;
        if (!Word(word)) return false;
        value = std::int32_t(word);
        return true;
    }

    bool Name(std::string& name) {
        char buffer[kLongestName] = {};
        const std::size_t got = file.pread(buffer, kLongestName, at);
        const auto* nul = static_cast<const char*>(std::memchr(buffer, 0, got));
        if (!nul) return false;
        name.assign(buffer, std::size_t(nul - buffer));
        at += std::int64_t(name.size()) + 1;
        return true;
    }

    // Whether an empty name comes next (and passes it), ending a list of
    // headers; also true where the file ends.
    bool EmptyNameNext() {
        char first = 0;
        if (file.pread(&first, 1, at) != 1) return true;
        if (first == 0) ++at;
        return first == 0;
    }

    bool Skip(std::int64_t bytes) {
        if (bytes < 0 || bytes > Left()) return false;
        at += bytes;
        return true;
    }

    // One part's header: its attributes up to the empty name. False when
    // walking stops, with `problem` set when a claim is refused.
    bool ReadHeader(Part& part) {
        for (;;) {
            std::string name, type;
            if (!Name(name)) return false;
            if (name.empty()) return true;
            std::int64_t size = 0;
            if (!Name(type) || !Signed(size) || size < 0) return false;
            if (!ReadValue(name, type, size, part)) return false;
        }
    }

    // Whether the chunk offset table the header implies fits in what is left
    // of the file, and the image in the studio's limits.
    bool CheckLayout(const Part& part) {
        if (const std::string large = ImageSizeProblem(part.width, part.height); !large.empty()) {
            problem = large;
            return false;
        }
        std::int64_t chunks = part.chunkCount;
        if (chunks < 0 && part.tileWidth > 0 && part.tileHeight > 0)
            chunks = ((part.width + part.tileWidth - 1) / part.tileWidth) *
                     ((part.height + part.tileHeight - 1) / part.tileHeight);
        else if (chunks < 0)
            chunks = (part.height + LinesPerChunk(part.compression) - 1) / LinesPerChunk(part.compression);
        if (chunks > 0 && chunks * 8 > Left()) {
            problem = Overrun(ByteClaim(chunks * 8, "its table of chunks"));
            return false;
        }
        return true;
    }

private:
    bool Refuse(const std::string& claim) {
        problem = Overrun(claim);
        return false;
    }

    // Reads a value as OpenEXR reads a value of its type: a fixed size,
    // a self-delimited list of channels, a preview's stated pixels, strings
    // at their stated lengths, anything else at the attribute's size.
    bool ReadValue(const std::string& name, const std::string& type, std::int64_t size, Part& part) {
        if (const std::int64_t fixed = FixedSizeOf(type); fixed >= 0) {
            const std::int64_t start = at;
            return ReadLayout(name, type, part) && Skip(fixed - (at - start));
        }
        if (type == "chlist") return SkipChannels();
        if (type == "preview") return SkipPreview();
        if (type == "stringvector") return SkipStrings(size);
        if (size > Left()) return Refuse(ByteClaim(size, "an attribute"));
        // A vector of floats reads whole floats only.
        return Skip(type == "floatvector" ? size / 4 * 4 : size);
    }

    // Reads the attributes that size the part's tables; passes over others.
    bool ReadLayout(const std::string& name, const std::string& type, Part& part) {
        if (name == "dataWindow" && type == "box2i") {
            std::int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            if (!Signed(x0) || !Signed(y0) || !Signed(x1) || !Signed(y1)) return false;
            part.width = x1 - x0 + 1;
            part.height = y1 - y0 + 1;
        } else if (name == "compression" && type == "compression") {
            unsigned char method = 0;
            if (!Bytes(&method, 1)) return false;
            part.compression = method;
        } else if (name == "tiles" && type == "tiledesc") {
            std::uint32_t x = 0, y = 0;
            if (!Word(x) || !Word(y)) return false;
            part.tileWidth = x;
            part.tileHeight = y;
        } else if (name == "chunkCount" && type == "int") {
            return Signed(part.chunkCount);
        }
        return true;
    }

    // Channels: a name and 16 bytes each, up to an empty name.
    bool SkipChannels() {
        for (std::string channel;;) {
            if (!Name(channel)) return false;
            if (channel.empty()) return true;
            if (!Skip(16)) return false;
        }
    }

    // A preview: its width and height, then four bytes a pixel.
    bool SkipPreview() {
        std::uint32_t width = 0, height = 0;
        if (!Word(width) || !Word(height)) return false;
        // Up to 2^64 pixels: compared in pixels, which cannot overflow.
        const std::uint64_t pixels = std::uint64_t(width) * std::uint64_t(height);
        if (pixels > std::uint64_t(Left()) / 4)
            return Refuse("a preview of " + std::to_string(width) + " x " + std::to_string(height) + " pixels");
        return Skip(std::int64_t(pixels) * 4);
    }

    // Strings, each after its length, filling the attribute's size.
    bool SkipStrings(std::int64_t size) {
        for (std::int64_t read = 0; read < size;) {
            std::int64_t length = 0;
            if (!Signed(length) || length < 0) return false;
            if (length > Left()) return Refuse(ByteClaim(length, "a string"));
            if (!Skip(length)) return false;
            read += 4 + length;
        }
        return true;
    }

    OIIO::Filesystem::IOProxy& file;
    std::int64_t end;
    std::int64_t at = 0;
};

}  // namespace

std::string ExrHeaderProblem(OIIO::Filesystem::IOProxy& file) {
    HeaderWalk walk(file);
    std::uint32_t magic = 0, version = 0;
    if (!walk.Word(magic) || magic != kMagic || !walk.Word(version)) return {};
    // A single part has one header; several end their list of headers with
    // an empty one. Every part's table of chunks follows the headers.
    std::vector<Part> parts;
    do {
        Part part;
        if (!walk.ReadHeader(part)) return walk.problem;
        parts.push_back(part);
    } while ((version & kMultiPart) && !walk.EmptyNameNext());
    for (const Part& part : parts)
        if (!walk.CheckLayout(part)) return walk.problem;
    return {};
}
