/*
 * Tests for the texture pattern functions: checker cell parity, gradient noise, noise layers,
 * noise colour blends and gradient positions. Single-point functions are checked against
 * hand-picked cases and against a double-precision reference. Each batch function is checked point
 * by point against its single-point counterpart, bit for bit where SameBits is used.
 * OddCoordinates gives the batch and single paths the same edge cases: signed zeros, lattice
 * lines, huge values, infinities and NaN.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "studio/textures/gradient_noise.h"
#include "studio/textures/patterns.h"
#include "studio/textures/standard_texmap.h"

namespace {

// Compares bit patterns rather than values, so -0.0f differs from 0.0f and a NaN matches a NaN
// with the same bits, which == would never allow.
bool SameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

// Random points over several noise periods, the same point in every sign,
// points on lattice lines, far out and not finite; 203 in all, so that a
// batch ends part way through a vector of lanes.
std::vector<float> OddCoordinates(unsigned seed) {
    constexpr float kInf = std::numeric_limits<float>::infinity(), kNaN = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> values = {0.0f,   -0.0f, 1.0f,   -1.0f, 255.5f, -256.0f, 0.75f,
                                 -0.75f, 1e9f,  -3e20f, kInf,  -kInf,  kNaN};
    // The fixed seed makes a failure reproduce. Different seeds give the u and v lists different
    // random tails, while their first 13 entries stay the same.
    std::mt19937 engine(seed);
    std::uniform_real_distribution<float> anywhere(-600.0f, 600.0f);
    while (values.size() < 203) values.push_back(anywhere(engine));
    return values;
}

// One input point with its tile count and the expected cell, 0 or 1.
struct CheckerCase {
    float u, v, tiles;
    int cell;
};

// Worked cases: (0.6, 0.1, 2) gives floor(1.2)+floor(0.2) = 1, odd, so cell 1. (-0.1, 0.1, 2)
// gives floor(-0.2) = -1, a sum of -1, also cell 1. (0.5, 0, 2) lands exactly on a line, and
// floor(1.0) = 1 makes it cell 1. Infinite tiles and NaN coordinates are expected to give 0.
TEST(CheckerCell, AlternatesBetweenNeighbouringSquares) {
    // clang-format off
    const CheckerCase cases[] = {
        {0.1f, 0.1f, 2.0f, 0},  {0.6f, 0.1f, 2.0f, 1},   {0.1f, 0.6f, 2.0f, 1},     {0.6f, 0.6f, 2.0f, 0},
        {-0.1f, 0.1f, 2.0f, 1}, {-0.1f, -0.1f, 2.0f, 0}, {1.1f, 0.1f, 2.0f, 0},     {0.3f, 0.1f, 4.0f, 1},
        {0.5f, 0.0f, 2.0f, 1},  {3e30f, 0.1f, 1e10f, 0}, {0.6f, 0.1f, INFINITY, 0}, {NAN, 0.1f, 2.0f, 0},
        // Squares far out keep their parity: (2^24 - 1)^2 is odd.
        {16777215.0f, 0.0f, 16777215.0f, 1}, {-16777215.0f, 0.0f, 16777215.0f, 1}, {16777215.0f, 1.0f, 16777215.0f, 0},
    };
    // clang-format on
    for (const CheckerCase& c : cases)
        EXPECT_EQ(CheckerCell(c.u, c.v, c.tiles), c.cell) << c.u << "," << c.v << " tiles " << c.tiles;
}

// The cell is the parity of the sum of the two floors, as fmod gives it.
TEST(CheckerCell, IsTheParityOfTheSumOfFloors) {
    const std::vector<float> us = OddCoordinates(1), vs = OddCoordinates(2);
    // A tile count of 0 makes every finite product 0. An infinite coordinate times 0 is NaN, so
    // the reference gives 0 there.
    for (float tiles : {2.0f, 7.5f, -3.0f, 1e10f, 3e30f, 0.0f}) {
        for (std::size_t i = 0; i < us.size(); ++i) {
            // The floors are taken in double, so a product such as 16777215 * 16777215 is exact
            // here before the parity is read.
            const double sum = std::floor(double(us[i]) * tiles) + std::floor(double(vs[i]) * tiles);
            // fmod of an odd negative sum returns -1, which is still nonzero and so counts as odd.
            // A NaN or infinite sum yields parity 0.
            const int parity = std::isfinite(sum) && std::fmod(sum, 2.0) != 0.0 ? 1 : 0;
            ASSERT_EQ(CheckerCell(us[i], vs[i], tiles), parity) << us[i] << "," << vs[i] << " tiles " << tiles;
        }
    }
}

TEST(CheckerCell, BatchesMatchEachPoint) {
    const std::vector<float> us = OddCoordinates(3), vs = OddCoordinates(4);
    for (float tiles : {2.0f, 7.5f, -3.0f, 1e10f, 0.0f, INFINITY}) {
        // Prefilled with -1 so that a slot the batch leaves unwritten cannot pass as cell 0 or 1.
        std::vector<int> cells(us.size(), -1);
        CheckerCells(us.data(), vs.data(), tiles, int(us.size()), cells.data());
        for (std::size_t i = 0; i < us.size(); ++i)
            ASSERT_EQ(cells[i], CheckerCell(us[i], vs[i], tiles)) << us[i] << "," << vs[i] << " tiles " << tiles;
    }
}

TEST(GradientNoise, VanishesAtLatticePointsAndStaysInRange) {
    // At an integer depth, the noise must be exactly zero at every integer x and y.
    for (int x = -3; x <= 3; ++x)
        for (int y = -3; y <= 3; ++y) EXPECT_FLOAT_EQ(GradientNoise(float(x), float(y), 2.0f), 0.0f);
    float low = 0.0f, high = 0.0f;
    // Samples along a slanted line. The values must stay within ±1.1 and must also reach past
    // ±0.2, so a constant output fails.
    for (int i = 0; i < 4000; ++i) {
        const float n = GradientNoise(float(i) * 0.137f, float(i) * 0.071f, float(i) * 0.013f);
        low = std::min(low, n);
        high = std::max(high, n);
    }
    EXPECT_GE(low, -1.1f);
    EXPECT_LE(high, 1.1f);
    EXPECT_LT(low, -0.2f) << "noise should vary";
    EXPECT_GT(high, 0.2f) << "noise should vary";
}

TEST(GradientNoise, HugeAndNonFiniteCoordinatesStayDefined) {
    // NaN or infinite coordinates must give exactly 0 rather than propagate NaN.
    EXPECT_EQ(GradientNoise(NAN, 0.5f, 0.5f), 0.0f);
    EXPECT_EQ(GradientNoise(0.5f, INFINITY, 0.5f), 0.0f);
    const float far = GradientNoise(-3e20f, 7e25f, 1e30f);
    EXPECT_GE(far, -1.1f);
    EXPECT_LE(far, 1.1f);
}

TEST(GradientNoise, IsContinuousAndRepeatsEvery256Units) {
    for (int i = 0; i < 500; ++i) {
        const float x = float(i) * 0.0371f, y = float(i) * 0.0193f;
        // A step of 1e-4 must move the value by under 1e-3. A shift of 256 in x must return nearly
        // the same value; the tolerance covers the rounding of x + 256.
        EXPECT_NEAR(GradientNoise(x, y, 0.5f), GradientNoise(x + 1e-4f, y, 0.5f), 1e-3f);
        EXPECT_NEAR(GradientNoise(x, y, 0.5f), GradientNoise(x + 256.0f, y, 0.5f), 1e-3f);
    }
}

// A layer's batches give GradientNoise at every point, at depths in many
// lattice cells (each with its own hashes), and take the one-point way for
// batches with points far out or not finite.
TEST(NoiseLayer, BatchesMatchEachPoint) {
    // In the second batch these are paired with xs as ys, so the count is min(203, 517) = 203.
    const std::vector<float> odd = OddCoordinates(5);
    // 7 fixed points plus 510 random ones give 517.
    std::vector<float> xs = {0.0f, -0.0f, 1.0f, -1.0f, 255.5f, -256.0f, 1e8f};
    std::vector<float> ys = {-0.0f, 0.0f, -1.0f, 3.0f, 0.25f, 0.5f, -1e8f};
    std::mt19937 engine(6);
    std::uniform_real_distribution<float> plain(-300.0f, 300.0f);
    for (int i = 0; i < 510; ++i) {
        xs.push_back(plain(engine));
        // Even i keep y at 0.3, so half the points share one y value.
        ys.push_back(i % 2 ? plain(engine) : 0.3f);
    }
    std::vector<float> depths = {0.0f, -0.0f, 0.3f, -3.7f, 1e9f, -2e30f, INFINITY, NAN};
    // Steps of 2.37 from -300 to 300 add about 254 depths that fall in many lattice cells.
    for (float z = -300.0f; z < 300.0f; z += 2.37f) depths.push_back(z);
    struct Batch {
        // References, so the vectors are not copied for each depth.
        const std::vector<float>&xs, &ys;
    };
    for (float z : depths) {
        const NoiseLayer layer(z);
        for (const Batch& batch : {Batch{xs, ys}, Batch{odd, xs}}) {
            const std::size_t count = std::min(batch.xs.size(), batch.ys.size());
            // Prefilled with -9, far outside the noise range, so an unwritten output shows.
            std::vector<float> out(count, -9.0f);
            layer.Noises(batch.xs.data(), batch.ys.data(), int(count), out.data());
            for (std::size_t i = 0; i < count; ++i) {
                const float x = batch.xs[i], y = batch.ys[i];
                ASSERT_TRUE(SameBits(out[i], GradientNoise(x, y, z)))
                    << "(" << x << ", " << y << ", " << z << "): " << out[i];
            }
        }
    }
}

// The batch blends are the one-value blend, bit for bit, for noise in and
// beyond -1..1, signed zeros and NaN.
TEST(NoiseBlend, BatchesMatchEachValue) {
    // The tiny blue channel of c2 puts a near-denormal value through the mix.
    const Color c1(0.9f, 0.2f, 0.35f), c2(0.1f, 0.7f, 1e-30f);
    std::vector<float> noise = {-1.5f, -1.0f, -0.0f, 0.0f, 1e-40f, 0.999f, 1.0f, 3.0f, NAN, -INFINITY};
    // 41 evenly spaced values from -1 up to about 0.97.
    for (int i = 0; i < 41; ++i) noise.push_back(float(i) * 0.0493f - 1.0f);
    const int count = int(noise.size());
    std::vector<ColorRGBA> colours(noise.size());
    std::vector<float> monos(noise.size());
    NoiseColours(c1, c2, noise.data(), count, colours.data());
    NoiseMonos(c1, c2, noise.data(), count, monos.data());
    for (std::size_t i = 0; i < noise.size(); ++i) {
        // The reference path: blend factor, then Mix, then Opaque, for each value.
        const ColorRGBA one = Opaque(Mix(c1, c2, NoiseBlend(noise[i])));
        const std::string at = "noise " + std::to_string(noise[i]);
        ASSERT_TRUE(SameBits(colours[i].r, one.r) && SameBits(colours[i].g, one.g) && SameBits(colours[i].b, one.b) &&
                    SameBits(colours[i].a, one.a))
            << at;
        // The mono value must equal the mean of the reference's r, g and b, summed in that order.
        ASSERT_TRUE(SameBits(monos[i], (one.r + one.g + one.b) / 3.0f)) << at;
    }
    EXPECT_EQ(NoiseBlend(-1.0f), 0.0f);
    // Worked: (0.5 + 1) / 2 = 0.75. Values past 1 clamp to 1, and NaN gives 0.
    EXPECT_EQ(NoiseBlend(0.5f), 0.75f);
    EXPECT_EQ(NoiseBlend(3.0f), 1.0f);
    EXPECT_EQ(NoiseBlend(NAN), 0.0f);
}

TEST(Gradient, BlendsTwoOrThreeColoursAlongTheChosenAxis) {
    const Color c1(0, 0, 0), c2(1, 1, 1), c3(1, 0, 0);
    // Axis 0 picks u and axis 1 picks v. Results outside 0..1 clamp, so -2 gives 0 and 3 gives 1.
    EXPECT_FLOAT_EQ(GradientPosition(0.25f, 0.75f, 0), 0.25f);
    EXPECT_FLOAT_EQ(GradientPosition(0.25f, 0.75f, 1), 0.75f);
    EXPECT_FLOAT_EQ(GradientPosition(-2.0f, 0.0f, 0), 0.0f);
    EXPECT_FLOAT_EQ(GradientPosition(3.0f, 0.0f, 0), 1.0f);
    // With two colours, 0.5 is halfway from black to white.
    EXPECT_EQ(GradientColor(c1, c2, c3, false, 0.5f), Color(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(GradientColor(c1, c2, c3, false, 1.0f), c2);
    // With three colours, 0.5 is exactly c2 and 1 is c3. At 0.75, halfway from (1,1,1) to (1,0,0),
    // the result is (1, 0.5, 0.5).
    EXPECT_EQ(GradientColor(c1, c2, c3, true, 0.5f), c2);
    EXPECT_EQ(GradientColor(c1, c2, c3, true, 1.0f), c3);
    EXPECT_EQ(GradientColor(c1, c2, c3, true, 0.75f), Color(1.0f, 0.5f, 0.5f));
}

}  // namespace
