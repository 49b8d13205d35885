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

TEST(BoundedRead, AForgedSizeFailsOnTheMissingDataWithLittleMemory) {
    const test_support::TempDir folder;
    const std::string path = ForgedPng(folder.path);
    ImageReadResult read;
    std::size_t requested = 0;
    {
        const allocation_budget::Armed budget(kBudget);
        read = ReadImage(path);
        requested = budget.Requested();
    }
    EXPECT_TRUE(read.image.Empty());
    EXPECT_TRUE(read.error.starts_with(path + ": ")) << read.error;
    EXPECT_EQ(read.error.find("memory"), std::string::npos) << read.error;
    EXPECT_LE(requested, kBudget);
}

// An OpenEXR header whose last attribute claims `claimed` bytes and holds a
// few: the other attributes are a real file's, so only the claim is wrong.
// `multiPart` puts the claim in the second of two headers.
std::string ForgedExr(const fs::path& folder, std::int32_t claimed, bool multiPart) {
    std::string bytes = {'\x76', '\x2f', '\x31', '\x01', 2, multiPart ? '\x10' : '\0', 0, 0};
    const auto attribute = [&](const std::string& name, const std::string& type, std::int32_t size,
                               const std::string& value) {
        bytes += name + '\0' + type + '\0';
        for (int shift = 0; shift < 32; shift += 8) bytes += char((std::uint32_t(size) >> shift) & 0xff);
        bytes += value;
    };
    attribute("compression", "compression", 1, std::string(1, '\0'));
    if (multiPart) {
        attribute("name", "string", 3, "one");
        bytes += '\0';
        attribute("name", "string", 3, "two");
    }
    attribute("comments", "string", claimed, "a few bytes");
    bytes += std::string(multiPart ? 2 : 1, '\0');
    const std::string path = (folder / (multiPart ? "forged_parts.exr" : "forged.exr")).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// OpenEXR allocates an attribute at its claimed size before reading it.
TEST(BoundedRead, AnExrAttributeClaimingMoreThanTheFileIsRefusedBeforeItIsAllocated) {
    const test_support::TempDir folder;
    for (const bool multiPart : {false, true}) {
        SCOPED_TRACE(multiPart ? "multi-part" : "single part");
        const std::string path = ForgedExr(folder.path, 1500000000, multiPart);
        ImageReadResult read;
        std::size_t requested = 0;
        {
            const allocation_budget::Armed budget(kBudget);
            read = ReadImage(path);
            requested = budget.Requested();
        }
        EXPECT_TRUE(read.image.Empty());
        EXPECT_EQ(read.error, path + ": cannot read the image (an OpenEXR header claims 1500000000 bytes for an "
                                     "attribute, more than the file holds)");
        EXPECT_LE(requested, kBudget);
    }
}

}  // namespace
