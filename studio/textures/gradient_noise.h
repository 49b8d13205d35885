#pragma once

// Smooth gradient noise over three dimensions: one point at a time, or
// batches of points in a plane.

/// Smooth gradient noise in about -1..1: zero at every integer lattice
/// point, continuous with continuous first derivatives, repeating every 256
/// units; 0 where a coordinate is not finite.
float GradientNoise(float x, float y, float z);

/// GradientNoise(xs[i], ys[i], z) for each of `count` points, exactly.
void GradientNoises(const float* xs, const float* ys, float z, int count, float* out);
