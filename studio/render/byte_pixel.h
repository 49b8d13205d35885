#pragma once

// RGBA bytes to float colours, as the image readers turn bytes into floats.

#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

#include "host/types.h"
#include "studio/render/image_reader.h"

static_assert(255.0f * kColorByteScale == 1.0f, "a byte of 255 reads as 1");

/// Whether `in` turns each byte into exactly float(b) * kColorByteScale,
/// so that its bytes may be converted by the formula.
inline bool ReadsBytesByScale(const ImageRowReader& in) {
    float table[256];
    in.ByteToFloat(table);
    for (int b = 0; b < 256; ++b)
        if (table[b] != float(b) * kColorByteScale) return false;
    return true;
}

/// A pixel of 1 to 4 channels as an RGBA word (red in the low byte), as
/// PixelFromChannels makes floats: grey fills red, green and blue, and a
/// missing alpha is 255.
inline std::uint32_t RgbaWordOfPixel(const std::uint8_t* c, int channels) {
    const bool grey = channels < 3;
    const std::uint32_t r = c[0], g = grey ? c[0] : c[1], b = grey ? c[0] : c[2];
    const std::uint32_t a = channels % 2 == 0 ? c[channels - 1] : 255;
    return r | g << 8 | b << 16 | a << 24;
}

/// Stores at `out` the colour of the four bytes of `word` (red in the low
/// byte, alpha in the high one), each byte b as float(b) * kColorByteScale.
inline void StoreColorOfWord(std::uint32_t word, ColorRGBA* out) {
#if defined(__SSE2__) || defined(_M_X64)
    // The four channels in one conversion and one product: the same
    // results as one at a time, in a fraction of the instructions.
    const __m128i zero = _mm_setzero_si128();
    const __m128i ints = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(word)), zero), zero);
    _mm_storeu_ps(&out->r, _mm_mul_ps(_mm_cvtepi32_ps(ints), _mm_set1_ps(kColorByteScale)));
#else
    *out = {float(word & 0xff) * kColorByteScale, float((word >> 8) & 0xff) * kColorByteScale,
            float((word >> 16) & 0xff) * kColorByteScale, float(word >> 24) * kColorByteScale};
#endif
}

/// The colour of the four bytes (red, green, blue, alpha) at `p`.
inline ColorRGBA ColorOfBytes(const std::uint8_t* p) {
    std::uint32_t word;
    std::memcpy(&word, p, sizeof word);
    ColorRGBA colour;
    StoreColorOfWord(word, &colour);
    return colour;
}
