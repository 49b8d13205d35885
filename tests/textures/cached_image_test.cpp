// Images as bitmap textures hold them: 8-bit files as bytes, a quarter of
// the memory of float pixels, every other file as floats, and either way
// exactly the pixels ReadImage gives.

#include <gtest/gtest.h>

#include <bit>
#include <fstream>
#include <string>
#include <vector>

#include "studio/render/image_file.h"
#include "studio/textures/cached_image.h"
#include "tests/render/png_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using png_fixture::Bytes;

bool SameColour(const ColorRGBA& a, const ColorRGBA& b) {
    // Compared bit for bit, so the held pixels must be exactly ReadImage's, not merely close.
    const auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
    return bits(a.r) == bits(b.r) && bits(a.g) == bits(b.g) && bits(a.b) == bits(b.b) && bits(a.a) == bits(b.a);
}

// Rows of `bytesPerRow` bytes covering 0 and 255 and much between.
std::vector<Bytes> Ramp(int height, int bytesPerRow) {
    std::vector<Bytes> rows(std::size_t(height), Bytes(std::size_t(bytesPerRow), 0));
    for (int y = 0; y < height; ++y)
        for (int i = 0; i < bytesPerRow; ++i)
            rows[std::size_t(y)][std::size_t(i)] = std::uint8_t(y == 0 ? 255 * (i % 2) : y * 97 + i * 13 + 5);
    return rows;
}

std::string Save(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Returns the path so a call can write a file and name it in one expression.
    return path;
}

// A binary PPM (read through OpenImageIO), 8-bit unless `maximum` says otherwise.
Bytes Ppm(int width, int height, int maximum) {
    const std::string header = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n" +
                               std::to_string(maximum) + "\n";
    Bytes file(header.begin(), header.end());
    // Three samples per pixel, two bytes each when the maximum exceeds 255. For 5x4 that is 60
    // bytes at 8 bits and 120 at 16.
    const std::size_t samples = std::size_t(width) * std::size_t(height) * 3 * (maximum > 255 ? 2 : 1);
    for (std::size_t i = 0; i < samples; ++i) file.push_back(std::uint8_t(i * 71 + 3));
    return file;
}

struct FileCase {
    const char* name;
    Bytes file;
    bool bytes;  // held as bytes
};

TEST(CachedImage, HoldsEightBitFilesAsBytesWithThePixelsReadImageGives) {
    test_support::TempDir temp;
    constexpr int kWidth = 5, kHeight = 4;
    const auto png = [](int bitDepth, int colorType, int channels) {
        return png_fixture::MakePng({kWidth, kHeight, bitDepth, colorType, {}},
                                    Ramp(kHeight, kWidth * channels * bitDepth / 8));
    };
    const FileCase cases[] = {
        {"grey.png", png(8, 0, 1), true},
        {"grey_alpha.png", png(8, 4, 2), true},
        {"rgb.png", png(8, 2, 3), true},
        {"rgba.png", png(8, 6, 4), true},
        {"rgb.ppm", Ppm(kWidth, kHeight, 255), true},
        {"rgb16.png", png(16, 2, 3), false},
        {"rgb16.ppm", Ppm(kWidth, kHeight, 65535), false},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Save((temp.path / c.name).string(), c.file);
        const ImageReadResult floats = ReadImage(path);
        const CachedImageResult held = ReadCachedImage(path);
        ASSERT_EQ(floats.error, "");
        ASSERT_EQ(held.error, "");
        ASSERT_NE(held.image, nullptr);
        const CachedImage& image = *held.image;
        ASSERT_EQ(image.Width(), kWidth);
        ASSERT_EQ(image.Height(), kHeight);
        EXPECT_EQ(image.EightBit(), c.bytes);
        // Byte images take 4 bytes per pixel even for grey or RGB files, so 5x4 holds 80 bytes.
        // Float images take sizeof(ColorRGBA) per pixel.
        EXPECT_EQ(image.BytesHeld(), std::size_t(kWidth * kHeight) * (c.bytes ? 4 : sizeof(ColorRGBA)));
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                EXPECT_TRUE(SameColour(image.Pixel(x, y), floats.image.At(x, y))) << x << "," << y;
    }
}

TEST(CachedImage, FailsAsReadImageFails) {
    test_support::TempDir temp;
    Bytes cut = png_fixture::MakePng({40, 30, 8, 2, {}}, Ramp(30, 120));
    // Halving the PNG truncates it. Together with the missing path, both must fail with exactly
    // ReadImage's message, and that message must not be empty.
    cut.resize(cut.size() / 2);
    for (const std::string& path : {Save((temp.path / "cut.png").string(), cut), (temp.path / "none.png").string()}) {
        const CachedImageResult held = ReadCachedImage(path);
        EXPECT_EQ(held.image, nullptr) << path;
        EXPECT_EQ(held.error, ReadImage(path).error);
        EXPECT_NE(held.error, "");
    }
}

}  // namespace
