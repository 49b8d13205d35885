#pragma once

// Float RGBA pixels as the samples of a file: integer formats hold 0..1
// only, so values are clamped (NaN counts as 0) and rounded.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "host/types.h"
#include "host/vector_clones.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TINTORA_SSE2_QUANTISE 1
#if TINTORA_AVX2_KERNELS
#include <immintrin.h>
#endif

/// The four channels of a pixel as bytes, red in the lowest, each clamped
/// and rounded as the loop of Quantise does (max first: a NaN lane takes
/// the 0).
inline std::uint32_t PixelBytes(const ColorRGBA& pixel) {
    __m128 v = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(&pixel.r), _mm_setzero_ps()), _mm_set1_ps(1.0f));
    v = _mm_add_ps(_mm_mul_ps(v, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f));
    __m128i bytes = _mm_cvttps_epi32(v);
    bytes = _mm_packus_epi16(_mm_packs_epi32(bytes, bytes), bytes);
    return std::uint32_t(_mm_cvtsi128_si32(bytes));
}
#endif

#if TINTORA_AVX2_KERNELS
/// Four pixels at a time as RGB bytes: the steps of PixelBytes, then alpha
/// dropped with one byte shuffle.
TINTORA_AVX2 inline void QuantiseRgbBytesAvx2(const ColorRGBA* pixels, std::size_t count, std::uint8_t* out) {
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f), scale = _mm_set1_ps(255.0f);
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128i rgbOnly = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4, out += 12) {
        __m128i q[4];
        for (int k = 0; k < 4; ++k) {
            __m128 v = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(&pixels[i + std::size_t(k)].r), zero), one);
            q[k] = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(v, scale), half));
        }
        __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(q[0], q[1]), _mm_packs_epi32(q[2], q[3]));
        bytes = _mm_shuffle_epi8(bytes, rgbOnly);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), bytes);
        const std::uint32_t last = std::uint32_t(_mm_extract_epi32(bytes, 2));
        std::memcpy(out + 8, &last, sizeof last);
    }
    for (; i < count; ++i, out += 3) {
        const std::uint32_t bytes = PixelBytes(pixels[i]);
        std::memcpy(out, &bytes, 3);
    }
}
#endif

template <typename T>
void Quantise(const ColorRGBA* pixels, std::size_t count, int channels, T* out) {
#ifdef TINTORA_SSE2_QUANTISE
    if constexpr (sizeof(T) == 1) {
#if TINTORA_AVX2_KERNELS
        if (channels == 3 && HasAvx2()) return QuantiseRgbBytesAvx2(pixels, count, out);
#endif
        if (channels >= 3) {  // the usual case, a pixel at a time; x86 is little-endian
            for (std::size_t i = 0; i < count; ++i, out += channels) {
                const std::uint32_t bytes = PixelBytes(pixels[i]);
                std::memcpy(out, &bytes, std::size_t(channels));
            }
            return;
        }
    }
#endif
    constexpr float top = float(std::numeric_limits<T>::max());
    for (std::size_t i = 0; i < count; ++i) {
        const float c[4] = {pixels[i].r, pixels[i].g, pixels[i].b, pixels[i].a};
        for (int k = 0; k < channels; ++k) {
            const float v = c[k] > 1.0f ? 1.0f : (c[k] >= 0.0f ? c[k] : 0.0f);
            *out++ = T(v * top + 0.5f);
        }
    }
}

#if TINTORA_AVX2_KERNELS
/// RgbOfWords four words at a time, with one byte shuffle.
TINTORA_AVX2 inline void RgbOfWordsAvx2(const DWORD* rgba, std::size_t count, std::uint8_t* out) {
    const __m128i rgbOnly = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    std::size_t i = 0;
    // Each step stores 16 bytes of which 12 are kept: the last four words
    // are left to the loop below, so nothing is written past the end.
    for (; i + 8 <= count; i += 4, out += 12) {
        const __m128i words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rgba + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(words, rgbOnly));
    }
    for (; i < count; ++i, out += 3) std::memcpy(out, &rgba[i], 3);
}
#endif

/// The red, green and blue bytes of each RGBA word (red in the low byte),
/// alpha dropped.
inline void RgbOfWords(const DWORD* rgba, std::size_t count, std::uint8_t* out) {
#if TINTORA_AVX2_KERNELS
    if (HasAvx2()) return RgbOfWordsAvx2(rgba, count, out);
#endif
    for (std::size_t i = 0; i < count; ++i) {
        out[3 * i] = std::uint8_t(rgba[i]);
        out[3 * i + 1] = std::uint8_t(rgba[i] >> 8);
        out[3 * i + 2] = std::uint8_t(rgba[i] >> 16);
    }
}

/// The first `channels` channels of each pixel, as floats, unclamped.
inline void Interleave(const ColorRGBA* pixels, std::size_t count, int channels, float* out) {
    for (std::size_t i = 0; i < count; ++i) {
        std::memcpy(out, &pixels[i], sizeof(float) * std::size_t(channels));
        out += channels;
    }
}
