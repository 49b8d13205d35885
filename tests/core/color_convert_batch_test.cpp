// The batch colour conversions against the one-colour conversions: every
// colour word, every in-range triple, out-of-range triples, and batches of
// every length around the vector widths, at every alignment.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/color_convert.h"
#include "studio/core/color_convert_batch.h"

namespace {

// 65536 words per batch, so 256 batches cover all 2^24 colour words.
constexpr int kChunk = 1 << 16;

TEST(HsvBatch, EveryColourWordConvertsAsOneAtATime) {
    std::vector<DWORD> words(kChunk);
    std::vector<int> h(kChunk), s(kChunk), v(kChunk);
    // first takes the values 0, 0x10000 and so on up to 0xff0000, and each batch holds the next
    // 65536 consecutive words.
    for (DWORD first = 0; first < (1u << 24); first += kChunk) {
        for (int i = 0; i < kChunk; ++i) words[std::size_t(i)] = first + DWORD(i);
        RGBtoHSVBatch(words.data(), kChunk, h.data(), s.data(), v.data());
        for (int i = 0; i < kChunk; ++i) {
            int wantH, wantS, wantV;
            RGBtoHSV(words[std::size_t(i)], &wantH, &wantS, &wantV);
            const std::size_t k = std::size_t(i);
            // ASSERT stops the whole sweep at the first mismatch rather than reporting millions.
            ASSERT_TRUE(h[k] == wantH && s[k] == wantS && v[k] == wantV)
                << std::hex << words[k] << std::dec << ": got " << h[k] << ", " << s[k] << ", " << v[k] << ", want "
                << wantH << ", " << wantS << ", " << wantV;
        }
    }
}

// The high byte is ignored, as by RGBtoHSV.
TEST(HsvBatch, TheHighByteOfAWordIsIgnored) {
    const DWORD words[] = {0xff000000u, 0x12345678u, 0xffffffffu, 0x80ff0080u};
    int h[4], s[4], v[4];
    RGBtoHSVBatch(words, 4, h, s, v);
    for (int i = 0; i < 4; ++i) {
        int wantH, wantS, wantV;
        // The reference gets only the low 24 bits, so the batch must drop the high byte by itself.
        RGBtoHSV(words[i] & 0xffffff, &wantH, &wantS, &wantV);
        EXPECT_TRUE(h[i] == wantH && s[i] == wantS && v[i] == wantV) << std::hex << words[i];
    }
}

// Converts the whole vectors in one batch call and checks each word against HSVtoRGB. s and v must
// be as long as h.
void ExpectTriplesAsOneAtATime(const std::vector<int>& h, const std::vector<int>& s, const std::vector<int>& v) {
    std::vector<DWORD> words(h.size());
    HSVtoRGBBatch(h.data(), s.data(), v.data(), int(h.size()), words.data());
    for (std::size_t i = 0; i < h.size(); ++i)
        ASSERT_EQ(words[i], HSVtoRGB(h[i], s[i], v[i])) << h[i] << ", " << s[i] << ", " << v[i];
}

TEST(HsvBatch, EveryInRangeTripleConvertsAsOneAtATime) {
    std::vector<int> h(kChunk), s(kChunk), v(kChunk);
    for (int hue = 0; hue < 256; ++hue) {
        for (int i = 0; i < kChunk; ++i) {
            h[std::size_t(i)] = hue;
            // Saturation comes from the high byte of i and value from the low one, so i = 0x1234
            // gives s 18 and v 52. With 256 hues this covers every triple.
            s[std::size_t(i)] = i >> 8;
            v[std::size_t(i)] = i & 255;
        }
        ExpectTriplesAsOneAtATime(h, s, v);
    }
}

TEST(HsvBatch, OutOfRangeTriplesConvertAsOneAtATime) {
    // 14 values, giving 14^3 = 2744 combinations, including the int extremes.
    constexpr int kValues[] = {INT32_MIN, -70000, -256, -255, -1, 0, 1, 127, 254, 255, 256, 300, 70000, INT32_MAX};
    std::vector<int> h, s, v;
    for (int hue : kValues)
        for (int sat : kValues)
            for (int val : kValues) {
                h.push_back(hue);
                s.push_back(sat);
                v.push_back(val);
            }
    ExpectTriplesAsOneAtATime(h, s, v);
}

// Short batches and odd starting places: the vector loop's remainder and
// unaligned arrays give the same answers; nothing beyond `count` is written.
TEST(HsvBatch, EveryShortLengthAndAlignmentConvertsAsOneAtATime) {
    constexpr int kMax = 40;
    std::vector<DWORD> words(kMax + 8);
    // Scrambles each index into a varied 24-bit colour word.
    for (std::size_t i = 0; i < words.size(); ++i) words[i] = DWORD(i * 2654435761u) & 0xffffff;
    // Starting up to 7 words in shifts the input array off its usual alignment.
    for (int start = 0; start < 8; ++start) {
        for (int count = 0; count <= kMax; ++count) {
            // Outputs start at index 1 with -7 on either side, so a write before the start or past
            // count shows up at index 0 or count + 1.
            std::vector<int> h(kMax + 9, -7), s(kMax + 9, -7), v(kMax + 9, -7);
            RGBtoHSVBatch(&words[std::size_t(start)], count, &h[1], &s[1], &v[1]);
            std::vector<DWORD> back(kMax + 2, 0xdeadbeef);
            // Feeds the batch's own HSV results back, so the reverse conversion gets the same
            // lengths and offsets.
            HSVtoRGBBatch(&h[1], &s[1], &v[1], count, &back[1]);
            ASSERT_EQ(h[0], -7);
            ASSERT_EQ(h[std::size_t(count) + 1], -7) << count;
            ASSERT_EQ(back[0], 0xdeadbeef);
            ASSERT_EQ(back[std::size_t(count) + 1], 0xdeadbeef) << count;
            for (int i = 0; i < count; ++i) {
                const std::size_t k = std::size_t(i) + 1;
                int wantH, wantS, wantV;
                RGBtoHSV(words[std::size_t(start + i)], &wantH, &wantS, &wantV);
                ASSERT_TRUE(h[k] == wantH && s[k] == wantS && v[k] == wantV) << start << ", " << count << ", " << i;
                // The round trip must match HSVtoRGB of the reference triple.
                ASSERT_EQ(back[k], HSVtoRGB(wantH, wantS, wantV)) << start << ", " << count << ", " << i;
            }
        }
    }
}

}  // namespace
