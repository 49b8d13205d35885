// Image files whose headers claim far more than they hold cost memory in
// proportion to the data they really hold, not to the claim.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "studio/render/image_file.h"
#include "tests/render/allocation_budget.h"
#include "tests/render/png_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using png_fixture::Bytes;

// Less than the rows a few hundred bytes of deflate data can hold, a small
// share of the 4 GB a 16384 x 16384 float image would take.
constexpr std::size_t kBudget = std::size_t(64) << 20;

// A PNG header claiming 16384 x 16384 RGB pixels, followed by a few hundred
// bytes of compressed data: rows of zeros, far fewer than claimed.
std::string ForgedPng(const fs::path& folder) {
    const int side = 16384;
    std::vector<Bytes> rows(8, Bytes(std::size_t(side) * 3, 0));
    const Bytes png = png_fixture::MakePng({side, side, 8, 2, {}}, rows);
    EXPECT_LT(png.size(), 1000u);
    const std::string path = (folder / "forged.png").string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    return path;
}

// Reads `path` under the budget; `requested` is what reading asked for.
ImageReadResult ReadWithinBudget(const std::string& path, std::size_t& requested) {
    const allocation_budget::Armed budget(kBudget);
    ImageReadResult read = ReadImage(path);
    requested = budget.Requested();
    return read;
}

TEST(BoundedRead, AForgedSizeFailsOnTheMissingDataWithLittleMemory) {
    const test_support::TempDir folder;
    const std::string path = ForgedPng(folder.path);
    std::size_t requested = 0;
    const ImageReadResult read = ReadWithinBudget(path, requested);
    EXPECT_TRUE(read.image.Empty());
    EXPECT_TRUE(read.error.starts_with(path + ": ")) << read.error;
    EXPECT_EQ(read.error.find("memory"), std::string::npos) << read.error;
    EXPECT_LE(requested, kBudget);
}

std::string Word(std::int64_t value) {
    std::string bytes;
    for (int shift = 0; shift < 32; shift += 8) bytes += char((std::uint64_t(value) >> shift) & 0xff);
    return bytes;
}

std::string Attribute(const std::string& name, const std::string& type, std::int64_t size, const std::string& value) {
    return name + '\0' + type + '\0' + Word(size) + value;
}

// An OpenEXR file of headers only, whose last attribute is `last`: the
// other attributes are a real file's, so only that claim is wrong.
// `multiPart` puts it in the second of two headers.
std::string ForgedExr(const std::string& path, const std::string& last, bool multiPart) {
    std::string bytes = std::string("\x76\x2f\x31\x01", 4) + Word(multiPart ? 0x1002 : 2);
    bytes += Attribute("compression", "compression", 1, std::string(1, '\0'));
    if (multiPart) bytes += Attribute("name", "string", 3, "one") + '\0' + Attribute("name", "string", 3, "two");
    bytes += last + std::string(multiPart ? 2 : 1, '\0');
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// OpenEXR allocates what a header claims before reading it: each such claim
// is refused before the file is opened.
TEST(BoundedRead, ExrHeaderClaimsBeyondTheFileAreRefusedBeforeTheyAreAllocated) {
    const test_support::TempDir folder;
    const std::string window = Word(0) + Word(0);
    const struct {
        const char* what;
        std::string attribute;
        std::string problem;
    } cases[] = {
        {"string", Attribute("comments", "string", 1500000000, "a few bytes"),
         "cannot read the image (an OpenEXR header claims 1500000000 bytes for an attribute, more than the file "
         "holds)"},
        {"unknown type", Attribute("mine", "blob", 2000000000, "x"),
         "cannot read the image (an OpenEXR header claims 2000000000 bytes for an attribute, more than the file "
         "holds)"},
        {"preview", Attribute("preview", "preview", 8, Word(40000) + Word(40000)),
         "cannot read the image (an OpenEXR header claims a preview of 40000 x 40000 pixels, more than the file "
         "holds)"},
        {"vast preview", Attribute("preview", "preview", 8, Word(0xffffffff) + Word(0xffffffff)),
         "cannot read the image (an OpenEXR header claims a preview of 4294967295 x 4294967295 pixels, more than "
         "the file holds)"},
        {"string vector", Attribute("views", "stringvector", 8, Word(1000000000) + "left"),
         "cannot read the image (an OpenEXR header claims 1000000000 bytes for a string, more than the file holds)"},
        {"wide window", Attribute("dataWindow", "box2i", 16, window + Word(99999) + Word(0)),
         "the image is too large (100000 x 1 pixels; at most 268435456 pixels and 65536 along a side)"},
        {"tall window", Attribute("dataWindow", "box2i", 16, window + Word(0) + Word(59999)),
         "cannot read the image (an OpenEXR header claims 480000 bytes for its table of chunks, more than the file "
         "holds)"},
        // Multi-part and deep files state their count of chunks outright.
        {"chunk count", Attribute("chunkCount", "int", 4, Word(50000000)),
         "cannot read the image (an OpenEXR header claims 400000000 bytes for its table of chunks, more than the "
         "file holds)"},
    };
    for (const auto& forged : cases) {
        for (const bool multiPart : {false, true}) {
            SCOPED_TRACE(std::string(forged.what) + (multiPart ? ", multi-part" : ", single part"));
            const std::string path = ForgedExr((folder.path / "forged.exr").string(), forged.attribute, multiPart);
            std::size_t requested = 0;
            const ImageReadResult read = ReadWithinBudget(path, requested);
            EXPECT_TRUE(read.image.Empty());
            EXPECT_EQ(read.error, path + ": " + forged.problem);
            EXPECT_LE(requested, kBudget);
        }
    }
}

}  // namespace
