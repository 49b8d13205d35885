#include "studio/textures/patterns.h"

#include <cmath>

#include "studio/textures/standard_texmap.h"

int CheckerCell(float u, float v, float tiles) {
    // In doubles, so that no coordinate can overflow an integer; the sum of
    // two whole numbers keeps its parity exactly.
    const double sum = std::floor(double(u) * tiles) + std::floor(double(v) * tiles);
    if (!std::isfinite(sum)) return 0;
    return std::fmod(sum, 2.0) != 0.0 ? 1 : 0;
}

float GradientPosition(float u, float v, int axis) {
    const float s = axis == 1 ? v : u;
    return s > 1.0f ? 1.0f : (s >= 0.0f ? s : 0.0f);
}

Color GradientColor(const Color& c1, const Color& c2, const Color& c3, bool threeColors, float s) {
    if (!threeColors) return Mix(c1, c2, s);
    return s < 0.5f ? Mix(c1, c2, s * 2.0f) : Mix(c2, c3, (s - 0.5f) * 2.0f);
}
