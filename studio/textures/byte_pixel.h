#pragma once

// RGBA bytes to float colours, as the image readers turn bytes into floats.

#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

#include "host/types.h"

/// What a byte is multiplied by: the float nearest 1/255, as the readers
/// convert (a product, not a division).
constexpr float kByteScale = 1.0f / 255.0f;
static_assert(255.0f * kByteScale == 1.0f, "a byte of 255 reads as 1");

/// The colour of the four bytes (red, green, blue, alpha) at `p`, each byte
/// b as float(b) * kByteScale.
inline ColorRGBA ColorOfBytes(const std::uint8_t* p) {
#if defined(__SSE2__) || defined(_M_X64)
    // The four channels in one conversion and one product: the same
    // results as one at a time, in a fraction of the instructions.
    std::uint32_t word;
    std::memcpy(&word, p, sizeof word);
    const __m128i zero = _mm_setzero_si128();
    const __m128i ints = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(word)), zero), zero);
    float channels[4];
    _mm_storeu_ps(channels, _mm_mul_ps(_mm_cvtepi32_ps(ints), _mm_set1_ps(kByteScale)));
    return {channels[0], channels[1], channels[2], channels[3]};
#else
    return {float(p[0]) * kByteScale, float(p[1]) * kByteScale, float(p[2]) * kByteScale, float(p[3]) * kByteScale};
#endif
}
