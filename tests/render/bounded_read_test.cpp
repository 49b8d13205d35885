// Image files whose headers claim far more than they hold cost memory in
// proportion to the data they really hold, not to the claim.

#include <gtest/gtest.h>

#include <unistd.h>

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

}  // namespace
