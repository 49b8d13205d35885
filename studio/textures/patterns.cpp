#include "studio/textures/patterns.h"

#include <cmath>

#include "host/vector_clones.h"
#include "studio/textures/standard_texmap.h"

int CheckerCell(float u, float v, float tiles) {
    // In doubles, so that no coordinate can overflow an integer; the sum of
    // two whole numbers keeps its parity exactly.
    const double sum = std::floor(double(u) * tiles) + std::floor(double(v) * tiles);
    if (!std::isfinite(sum)) return 0;
    return std::fmod(sum, 2.0) != 0.0 ? 1 : 0;
}

namespace {

float BlendOf(float noise) {
    const float n = 0.5f + 0.5f * noise;
    return n > 1.0f ? 1.0f : (n >= 0.0f ? n : 0.0f);
}

}  // namespace

float NoiseBlend(float noise) { return BlendOf(noise); }

// The colours are copied so that the compiler need not reload them after
// every store; the loops then vectorise. Built for AVX2 as well, which
// clamps with blends instead of mask arithmetic and takes eight values a
// step instead of four.
TINTORA_VECTOR_CLONES void NoiseColours(const Color& c1, const Color& c2, const float* __restrict noise, int count,
                                        ColorRGBA* __restrict out) {
    const Color a = c1, b = c2;
    for (int i = 0; i < count; ++i) out[i] = Opaque(Mix(a, b, BlendOf(noise[i])));
}

TINTORA_VECTOR_CLONES void NoiseMonos(const Color& c1, const Color& c2, const float* __restrict noise, int count,
                                      float* __restrict out) {
    const Color a = c1, b = c2;
    for (int i = 0; i < count; ++i) {
        const Color c = Mix(a, b, BlendOf(noise[i]));
        out[i] = (c.r + c.g + c.b) / 3.0f;
    }
}

float GradientPosition(float u, float v, int axis) {
    const float s = axis == 1 ? v : u;
    return s > 1.0f ? 1.0f : (s >= 0.0f ? s : 0.0f);
}

Color GradientColor(const Color& c1, const Color& c2, const Color& c3, bool threeColors, float s) {
    if (!threeColors) return Mix(c1, c2, s);
    return s < 0.5f ? Mix(c1, c2, s * 2.0f) : Mix(c2, c3, (s - 0.5f) * 2.0f);
}
