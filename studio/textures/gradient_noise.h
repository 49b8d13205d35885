#pragma once

// Smooth gradient noise over three dimensions: one point at a time, or
// batches of points in a plane.

#include <array>
#include <cstdint>

/// Smooth gradient noise in about -1..1: zero at every integer lattice
/// point, continuous with continuous first derivatives, repeating every 256
/// units; 0 where a coordinate is not finite.
float GradientNoise(float x, float y, float z);

/// GradientNoise over the plane at one depth z, for batches of points: the
/// lattice's hashes at that depth are worked out once, so that eight points
/// at a time take three table gathers instead of fourteen.
class NoiseLayer {
public:
    explicit NoiseLayer(float z = 0.0f);
    /// GradientNoise(xs[i], ys[i], z) for each of `count` points, exactly.
    void Noises(const float* xs, const float* ys, int count, float* out) const;

private:
    float z, fz = 0.0f;
    int cellZ = 0;
    /// For each index i of the lattice's second step, the permutation at
    /// p[i] + Z, p[i] + Z + 1, p[i + 1] + Z and p[i + 1] + Z + 1, a byte each
    /// from the lowest, with Z the cell of z.
    std::array<std::uint32_t, 511> hashes{};
};
