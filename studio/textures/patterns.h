#pragma once

// The pure maths of the standard textures, free of parameter blocks.

#include "host/types.h"

/// 0 or 1: which of the two colours covers (u, v) on a checkerboard with
/// `tiles` squares per unit of u and of v; the square at the origin is 0,
/// and so is every sample that is not finite.
int CheckerCell(float u, float v, float tiles);

/// CheckerCell(us[i], vs[i], tiles) for each of `count` points, exactly.
void CheckerCells(const float* us, const float* vs, float tiles, int count, int* cells);

/// How far a noise value takes a blend from its first colour towards its
/// second: 0.5 + 0.5 noise, clamped to 0..1. Inline, so that the batch
/// loops vectorise it.
inline float NoiseBlend(float noise) {
    const float n = 0.5f + 0.5f * noise;
    return n > 1.0f ? 1.0f : (n >= 0.0f ? n : 0.0f);
}

/// Opaque(Mix(c1, c2, NoiseBlend(noise[i]))) for each of `count` values, exactly.
void NoiseColours(const Color& c1, const Color& c2, const float* noise, int count, ColorRGBA* out);

/// The mono value (r + g + b) / 3 of each NoiseColours colour, exactly.
void NoiseMonos(const Color& c1, const Color& c2, const float* noise, int count, float* out);

/// Where (u, v) lies along a gradient: u (axis 0) or v (axis 1), clamped to 0..1.
float GradientPosition(float u, float v, int axis);

/// The gradient's colour at position `s` in 0..1: two colours blend from
/// `c1` at 0 to `c2` at 1 (c3 unused); three blend c1, c2 at 0.5, c3 at 1.
Color GradientColor(const Color& c1, const Color& c2, const Color& c3, bool threeColors, float s);
