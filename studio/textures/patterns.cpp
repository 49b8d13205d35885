#include "studio/textures/patterns.h"

#include <cmath>

#include "host/vector_clones.h"
#include "studio/textures/standard_texmap.h"
#if TINTORA_AVX2_KERNELS
#include <immintrin.h>
#endif

namespace {

// In doubles, so that no coordinate can overflow an integer; the sum of two
// whole numbers keeps its parity (a sum rounded beyond 2^53 is even, as is
// every double there). A whole number is odd when the floor of its half
// lies below the half, which is never so for infinities and NaN; unlike
// fmod, this has a vector form.
int CheckerCellOf(float u, float v, double tiles) {
    const double sum = std::floor(double(u) * tiles) + std::floor(double(v) * tiles);
    const double half = sum * 0.5;
    return std::floor(half) < half ? 1 : 0;
}

#if TINTORA_AVX2_KERNELS
// Four cells at a time: the same double operations as CheckerCellOf, lane
// by lane. The compiler does not vectorise the scalar floors itself.
TINTORA_AVX2 int CheckerCellsAvx2(const float* us, const float* vs, float tiles, int count, int* cells) {
    const __m256d t = _mm256_set1_pd(tiles), half = _mm256_set1_pd(0.5), one = _mm256_set1_pd(1.0);
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m256d u = _mm256_cvtps_pd(_mm_loadu_ps(us + i)), v = _mm256_cvtps_pd(_mm_loadu_ps(vs + i));
        const __m256d sum = _mm256_add_pd(_mm256_floor_pd(_mm256_mul_pd(u, t)), _mm256_floor_pd(_mm256_mul_pd(v, t)));
        const __m256d h = _mm256_mul_pd(sum, half);
        const __m256d odd = _mm256_cmp_pd(_mm256_floor_pd(h), h, _CMP_LT_OQ);  // false for NaN
        const __m256d cell = _mm256_and_pd(odd, one);                          // 1.0 or 0.0
        _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + i), _mm256_cvtpd_epi32(cell));
    }
    return i;
}
#endif

}  // namespace

int CheckerCell(float u, float v, float tiles) { return CheckerCellOf(u, v, tiles); }

void CheckerCells(const float* us, const float* vs, float tiles, int count, int* cells) {
    int done = 0;
#if TINTORA_AVX2_KERNELS
    if (HasAvx2()) done = CheckerCellsAvx2(us, vs, tiles, count, cells);
#endif
    for (int i = done; i < count; ++i) cells[i] = CheckerCellOf(us[i], vs[i], tiles);
}

// The colours are copied so that the compiler need not reload them after
// every store; the loops then vectorise. Built for AVX2 as well, which
// clamps with blends instead of mask arithmetic and takes eight values a
// step instead of four.
TINTORA_LANE void NoiseColoursLoop(const Color& c1, const Color& c2, const float* __restrict noise, int count,
                                  ColorRGBA* __restrict out) {
    const Color a = c1, b = c2;
    for (int i = 0; i < count; ++i) out[i] = Opaque(Mix(a, b, NoiseBlend(noise[i])));
}

TINTORA_LANE void NoiseMonosLoop(const Color& c1, const Color& c2, const float* __restrict noise, int count,
                                float* __restrict out) {
    const Color a = c1, b = c2;
    for (int i = 0; i < count; ++i) {
        const Color c = Mix(a, b, NoiseBlend(noise[i]));
        out[i] = (c.r + c.g + c.b) / 3.0f;
    }
}

TINTORA_VECTOR_BUILDS(void, NoiseColours, NoiseColoursLoop,
                      (const Color& c1, const Color& c2, const float* __restrict noise, int count,
                       ColorRGBA* __restrict out),
                      (c1, c2, noise, count, out))
TINTORA_VECTOR_BUILDS(void, NoiseMonos, NoiseMonosLoop,
                      (const Color& c1, const Color& c2, const float* __restrict noise, int count,
                       float* __restrict out),
                      (c1, c2, noise, count, out))

float GradientPosition(float u, float v, int axis) {
    const float s = axis == 1 ? v : u;
    return s > 1.0f ? 1.0f : (s >= 0.0f ? s : 0.0f);
}

Color GradientColor(const Color& c1, const Color& c2, const Color& c3, bool threeColors, float s) {
    if (!threeColors) return Mix(c1, c2, s);
    return s < 0.5f ? Mix(c1, c2, s * 2.0f) : Mix(c2, c3, (s - 0.5f) * 2.0f);
}
