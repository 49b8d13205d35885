// Samples held in memory as a texture: each pixel must read exactly as an
// image file of the same samples reads, whatever the strides.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "studio/render/image_file.h"
#include "studio/render/memory_image.h"
#include "studio/render/row_samples.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::TempDir;

// Checks that samples held in memory read as pixels the same way an image file of those samples
// does, with floats compared bit for bit. Packed describes a tightly packed buffer, Samples fills
// one, and PixelOf reads a pixel through a layout's strides. The tests round-trip those pixels
// through files, read one buffer through mirrored negative strides, and compare MemoryImageTex's
// single, batched and byte evaluation at pixel centres.
bool SameBits(const ColorRGBA& a, const ColorRGBA& b) {
    return std::bit_cast<std::uint32_t>(a.r) == std::bit_cast<std::uint32_t>(b.r) &&
           std::bit_cast<std::uint32_t>(a.g) == std::bit_cast<std::uint32_t>(b.g) &&
           std::bit_cast<std::uint32_t>(a.b) == std::bit_cast<std::uint32_t>(b.b) &&
           std::bit_cast<std::uint32_t>(a.a) == std::bit_cast<std::uint32_t>(b.a);
}

// Strides are in bytes. For example, uint16 RGB at width 29 gives channel 2, pixel 6 and row 174.
template <typename T>
PixelLayout Packed(PixelLayout::Sample sample, int width, int height, int channels) {
    PixelLayout layout;
    layout.sample = sample;
    layout.width = width;
    layout.height = height;
    layout.channels = channels;
    layout.channelStride = sizeof(T);
    layout.pixelStride = std::ptrdiff_t(sizeof(T)) * channels;
    layout.rowStride = layout.pixelStride * width;
    return layout;
}

// Every sample value of the type appears, spread over an odd-sized image.
template <typename T>
std::vector<T> Samples(std::size_t count, unsigned step) {
    std::vector<T> samples(count);
    // Integer samples wrap modulo their range. For example, uint8 with step 1 cycles through
    // 0..255 again and again.
    for (std::size_t i = 0; i < count; ++i) samples[i] = T(i * step);
    return samples;
}

template <typename T>
void ExpectReadsAsFile(PixelLayout::Sample sample, PixelDepth depth, const std::string& name, unsigned step) {
    // Both channel counts write to the same name, so the second run overwrites the first file in
    // this directory.
    TempDir dir;
    for (const int channels : {3, 4}) {
        const PixelLayout layout = Packed<T>(sample, 29, 17, channels);
        const std::vector<T> samples = Samples<T>(std::size_t(29 * 17 * channels), step);
        ImageBuffer image(29, 17);
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 29; ++x) image.At(x, y) = PixelOf(samples.data(), layout, x, y);
        // An empty string is the success result; the next check reads back the file just written.
        ASSERT_EQ(WriteImage(dir / name, image, depth), "") << name;
        const ImageReadResult read = ReadImage(dir / name);
        ASSERT_EQ(read.error, "") << name;
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 29; ++x)
                ASSERT_TRUE(SameBits(read.image.At(x, y), image.At(x, y)))
                    << name << " channels " << channels << " at " << x << "," << y;
    }
}

TEST(MemoryImage, SamplesReadAsImageFilesOfThemRead) {
    ExpectReadsAsFile<std::uint8_t>(PixelLayout::Sample::UInt8, PixelDepth::UInt8, "bytes.png", 1);
    ExpectReadsAsFile<std::uint16_t>(PixelLayout::Sample::UInt16, PixelDepth::UInt16, "words.tif", 37);
}

TEST(MemoryImage, AnyStridesReadTheSamePixels) {
    // RGBA floats, and a view of them as BGR running right to left.
    const std::vector<float> rgba = Samples<float>(5 * 3 * 4, 1);
    const PixelLayout packed = Packed<float>(PixelLayout::Sample::Float32, 5, 3, 4);
    // The mirrored view keeps the row stride and negates the pixel and channel strides, so x walks
    // columns right to left and channels run blue, green, red.
    PixelLayout mirrored = packed;
    mirrored.channels = 3;
    mirrored.pixelStride = -packed.pixelStride;
    mirrored.channelStride = -packed.channelStride;
    // Column 4 starts 4 * 4 = 16 floats in, and +2 is its blue. Pixel x of the view is therefore
    // column 4 - x read backwards.
    const float* lastBlue = rgba.data() + 4 * 4 + 2;  // row 0, column 4, blue
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            const ColorRGBA forward = PixelOf(rgba.data(), packed, 4 - x, y);
            const ColorRGBA view = PixelOf(lastBlue, mirrored, x, y);
            // With three channels the view has no alpha, and the test expects it to read as 1.0.
            EXPECT_TRUE(SameBits(view, {forward.b, forward.g, forward.r, 1.0f})) << x << "," << y;
        }
}

// Per sample, in a batch, and as bytes where the samples are bytes; with a
// row wrapped around and a coordinate that is not finite.
template <typename T>
void ExpectEachPixelCentreShowsItsPixel(PixelLayout::Sample sample, int channels) {
    const std::vector<T> samples = Samples<T>(7 * 5 * std::size_t(channels), 7);
    const PixelLayout layout = Packed<T>(sample, 7, 5, channels);
    MemoryImageTex texture(samples.data(), layout);
    RowSamples row(7, 0);
    for (int y = 0; y < 5; ++y) {
        ShadingContext* const* contexts = row.Span(y, 5, 0, 7);
        // Sample 6 gets a NaN u, and its expected colour is a default ColorRGBA.
        static_cast<StudioShadingContext*>(contexts[6])->SetUV({std::nanf(""), 0.5f});
        // Sample 5 moves to column 5's centre one whole width to the right (u = 1 + 5.5/7), and it
        // must still show pixel 5, so u wraps by its integer part.
        static_cast<StudioShadingContext*>(contexts[5])->SetUV({1.0f + (5.5f / 7.0f), contexts[5]->UV().y});
        ColorRGBA batch[7];
        DWORD words[7];
        texture.EvaluateColors(contexts, 7, batch);
        const bool bytes = texture.EvaluateColorBytes(contexts, 7, words);
        // Only UInt8 samples offer the byte path; for other types it reports false and words is
        // not read.
        ASSERT_EQ(bytes, sample == PixelLayout::Sample::UInt8);
        for (int x = 0; x < 7; ++x) {
            const ColorRGBA expected = x == 6 ? ColorRGBA{} : PixelOf(samples.data(), layout, x, y);
            const std::string where = std::to_string(channels) + " channels at " + std::to_string(x) + "," +
                                      std::to_string(y);
            EXPECT_TRUE(SameBits(texture.EvaluateColor(*contexts[x]), expected)) << where;
            EXPECT_TRUE(SameBits(batch[x], expected)) << where << " (batch)";
            if (!bytes) continue;
            // Channel k sits in bits 8k..8k+7, with red lowest. Scaling by kColorByteScale must
            // give back the exact float bits.
            const auto channel = [&](int k) { return float((words[x] >> (8 * k)) & 0xff) * kColorByteScale; };
            EXPECT_TRUE(SameBits({channel(0), channel(1), channel(2), channel(3)}, expected)) << where << " (bytes)";
        }
    }
}

TEST(MemoryImage, EachPixelCentreShowsItsOwnPixel) {
    // Every sample type is tried with both RGB and RGBA layouts.
    for (const int channels : {3, 4}) {
        ExpectEachPixelCentreShowsItsPixel<std::uint8_t>(PixelLayout::Sample::UInt8, channels);
        ExpectEachPixelCentreShowsItsPixel<std::uint16_t>(PixelLayout::Sample::UInt16, channels);
        ExpectEachPixelCentreShowsItsPixel<float>(PixelLayout::Sample::Float32, channels);
    }
}

}  // namespace
