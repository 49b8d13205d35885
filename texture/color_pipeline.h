#pragma once

// The steps of the colour correction, one pure function each. Arithmetic is
// carried out in double precision; no conversion to an integer can overflow.

#include <cmath>
#include <cstdint>
#include <limits>

#include "host/types.h"
#include "host/vector_clones.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif
#if TINTORA_AVX2_KERNELS
#include <immintrin.h>
#endif

namespace tintora {

/// A channel as its byte: x × 255 + 0.5 truncated toward zero, saturated to
/// 0..255 so that a channel beyond 0..1 keeps its end of the scale; NaN packs
/// as 0.
inline DWORD PackChannel(float x) {
    const double v = double(x) * 255.0 + 0.5;
    // Selects rather than early returns, so that a loop of packs vectorises.
    const double clamped = v >= 0.0 ? (v < 255.0 ? v : 255.0) : 0.0;
    return DWORD(int(clamped));
}

/// A colour as a word: red | green << 8 | blue << 16.
inline DWORD PackColor(float r, float g, float b) {
    return PackChannel(r) | PackChannel(g) << 8 | PackChannel(b) << 16;
}

/// PackColor of each of `count` colours, one at a time.
inline void PackColorsPortable(const ColorRGBA* colours, int count, DWORD* words) {
#if defined(__SSE2__) || defined(_M_X64)
    // A colour's four channels go through the same double-precision steps
    // side by side: maximum with 0 first (NaN becomes 0), then minimum with
    // 255, then truncation.
    const __m128d scale = _mm_set1_pd(255.0), half = _mm_set1_pd(0.5), top = _mm_set1_pd(255.0);
    const __m128d zero = _mm_setzero_pd();
    const auto pack = [&](__m128d v) {
        v = _mm_add_pd(_mm_mul_pd(v, scale), half);
        return _mm_cvttpd_epi32(_mm_min_pd(_mm_max_pd(v, zero), top));
    };
    for (int i = 0; i < count; ++i) {
        const __m128 c = _mm_loadu_ps(&colours[i].r);
        const __m128i rg = pack(_mm_cvtps_pd(c)), ba = pack(_mm_cvtps_pd(_mm_movehl_ps(c, c)));
        __m128i bytes = _mm_unpacklo_epi64(rg, ba);
        bytes = _mm_packus_epi16(_mm_packs_epi32(bytes, bytes), bytes);
        words[i] = DWORD(_mm_cvtsi128_si32(bytes)) & 0xffffffu;
    }
#else
    for (int i = 0; i < count; ++i) words[i] = PackColor(colours[i].r, colours[i].g, colours[i].b);
#endif
}

#if TINTORA_AVX2_KERNELS
/// PackColorsPortable with AVX2: the same steps, a colour's four channels as
/// four doubles, two colours at a time.
TINTORA_AVX2 inline void PackColorsAvx2(const ColorRGBA* colours, int count, DWORD* words) {
    const __m256d scale = _mm256_set1_pd(255.0), half = _mm256_set1_pd(0.5), zero = _mm256_setzero_pd();
    const __m128i rgb = _mm_set1_epi32(0xffffff);
    int i = 0;
    for (; i + 2 <= count; i += 2) {
        __m256d a = _mm256_cvtps_pd(_mm_loadu_ps(&colours[i].r));
        __m256d b = _mm256_cvtps_pd(_mm_loadu_ps(&colours[i + 1].r));
        a = _mm256_min_pd(_mm256_max_pd(_mm256_add_pd(_mm256_mul_pd(a, scale), half), zero), scale);
        b = _mm256_min_pd(_mm256_max_pd(_mm256_add_pd(_mm256_mul_pd(b, scale), half), zero), scale);
        __m128i bytes = _mm_packs_epi32(_mm256_cvttpd_epi32(a), _mm256_cvttpd_epi32(b));
        bytes = _mm_and_si128(_mm_packus_epi16(bytes, bytes), rgb);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(words + i), bytes);
    }
    PackColorsPortable(colours + i, count - i, words + i);
}
#endif

/// PackColor of each of `count` colours, with AVX2 where the processor has it.
inline void PackColors(const ColorRGBA* colours, int count, DWORD* words) {
#if TINTORA_AVX2_KERNELS
    if (HasAvx2()) return PackColorsAvx2(colours, count, words);
#endif
    PackColorsPortable(colours, count, words);
}

/// Turns the 8-bit hue by an angle in turns, 255 steps per turn, truncating
/// toward zero and wrapping modulo 256. An angle too large for an int is
/// first reduced modulo 256 steps, which keeps the sign and so gives the
/// same low 8 bits; NaN and infinities give hue 0.
inline int RotateHue(int h, double turns) {
    const double steps = turns * 255.0 + double(h);
    if (steps > -2147483648.0 && steps < 2147483648.0) return int(steps) & 0xff;
    const double reduced = std::fmod(steps, 256.0);
    if (reduced != reduced) return 0;
    return int(reduced) & 0xff;
}

/// x truncated toward zero and capped at 255 from above only: a result below 0
/// stays negative (bounded at the most negative int); NaN gives 0.
inline int TruncCapped255(double x) {
    if (x != x) return 0;
    if (x >= 255.0) return 255;
    if (x <= double(INT32_MIN)) return INT32_MIN;
    return int(x);
}

/// Saturation or value after gain and offset (offset in fractions of 255).
inline int GainOffset8(int x, float gain, float offset) {
    return TruncCapped255(double(x) * double(gain) + double(offset) * 255.0);
}

/// Where in a colour word the input channel a source code selects lies:
/// 0 red, 1 green, anything else blue.
inline int ChannelShift(int source) { return source == 0 ? 0 : source == 1 ? 8 : 16; }

/// The input channel a source code selects.
inline int SelectChannel(int source, DWORD rgb) { return int((rgb >> ChannelShift(source)) & 0xff); }

/// Contrast around 127, brightness, then gain over 256 and offset; unclamped.
/// `brightness255` is the brightness already multiplied by 255. A result that
/// is not a number is always the one quiet NaN: which NaN an operation passes
/// on depends on how the compiler ordered its operands, and every way of
/// evaluating a sample must give the same bits.
inline float OutputChannel(int in, float contrast, double brightness255, float gain, float offset) {
    const double level = double(in - 127) * double(contrast) + brightness255 + 127.0;
    const float out = float(level * double(gain) * 0.00390625 + double(offset));
    return out == out ? out : std::numeric_limits<float>::quiet_NaN();
}

}  // namespace tintora
