// Float pixels as the samples of integer files.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "host/extensions.h"
#include "studio/render/sample_conversion.h"

namespace {

// Each channel as the formula gives it: clamped to 0..1 (NaN as 0), scaled
// and rounded half up.
template <typename T>
T Expected(float c) {
    const float v = c > 1.0f ? 1.0f : (c >= 0.0f ? c : 0.0f);
    return T(v * float(std::numeric_limits<T>::max()) + 0.5f);
}

// Values on both sides of every rounding step of 8 bits, the ends of the
// range, and values that are not numbers.
std::vector<float> Channels() {
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> values = {0.0f, -0.0f, 1.0f, 2.0f, -1.0f, 1e30f, -1e30f, inf, -inf, std::nanf("")};
    for (int n = 0; n <= 256; ++n) {
        const float step = (float(n) - 0.5f) / 255.0f;
        values.insert(values.end(), {std::nextafter(step, -inf), step, std::nextafter(step, inf)});
    }
    return values;
}

template <typename T>
void CheckEveryChannelCount() {
    const std::vector<float> values = Channels();
    std::vector<ColorRGBA> pixels;
    for (std::size_t i = 0; i < values.size(); ++i)
        pixels.push_back({values[i], values[(i * 3) % values.size()], values[(i * 5) % values.size()],
                          values[(i * 7) % values.size()]});
    for (int channels = 1; channels <= 4; ++channels) {
        std::vector<T> out(pixels.size() * std::size_t(channels) + 1, T(77));
        Quantise(pixels.data(), pixels.size(), channels, out.data());
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            const float c[4] = {pixels[i].r, pixels[i].g, pixels[i].b, pixels[i].a};
            for (int k = 0; k < channels; ++k)
                ASSERT_EQ(out[i * std::size_t(channels) + std::size_t(k)], Expected<T>(c[k]))
                    << channels << " channels, pixel " << i << ", channel " << k << " = " << c[k];
        }
        EXPECT_EQ(out.back(), T(77)) << "written past the end with " << channels << " channels";
    }
}

TEST(Quantise, BytesAndShortsFollowTheFormulaForEveryChannelCount) {
    CheckEveryChannelCount<std::uint8_t>();
    CheckEveryChannelCount<std::uint16_t>();
}

// Textures that give their colours as an 8-bit output holds them
// (QuantisedWord) give exactly the bytes the writers make of the colours.
TEST(Quantise, TheWritersBytesAreTheTexturesOutputBytes) {
    const std::vector<float> values = Channels();
    for (std::size_t i = 0; i < values.size(); ++i) {
        const ColorRGBA pixel{values[i], values[(i * 3) % values.size()], values[(i * 5) % values.size()],
                              values[(i * 7) % values.size()]};
        std::uint8_t bytes[4];
        Quantise(&pixel, 1, 4, bytes);
        const DWORD word = QuantisedWord(pixel);
        for (int k = 0; k < 4; ++k) ASSERT_EQ(bytes[k], std::uint8_t(word >> (8 * k))) << "pixel " << i << ", channel " << k;
    }
}

// Every count, so that each length of the vector loop's tail comes up;
// nothing is written past the last pixel.
TEST(Quantise, WordsLoseTheirAlphaAndKeepTheirOrder) {
    for (std::size_t count = 0; count <= 40; ++count) {
        std::vector<DWORD> words(count);
        for (std::size_t i = 0; i < count; ++i) words[i] = DWORD(0x01020304u * (i + 1) + 0x80000000u * (i & 1));
        std::vector<std::uint8_t> out(3 * count + 1, 77);
        RgbOfWords(words.data(), count, out.data());
        for (std::size_t i = 0; i < count; ++i)
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(out[3 * i + std::size_t(k)], std::uint8_t(words[i] >> (8 * k))) << count << " words, " << i;
        EXPECT_EQ(out.back(), 77) << "written past the end of " << count << " words";
    }
}

}  // namespace
