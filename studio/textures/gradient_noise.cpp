#include "studio/textures/gradient_noise.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "host/vector_clones.h"
#if TINTORA_AVX2_KERNELS
#include <immintrin.h>
#endif

namespace {

// A fixed permutation of 0..255, built once by a linear congruential shuffle
// so that every run and every platform get the same noise.
std::array<unsigned char, 512> MakePermutation() {
    std::array<unsigned char, 256> p{};
    for (int i = 0; i < 256; ++i) p[i] = static_cast<unsigned char>(i);
    unsigned state = 0x2545F491u;
    for (int i = 255; i > 0; --i) {
        state = state * 1664525u + 1013904223u;
        std::swap(p[i], p[(state >> 8) % unsigned(i + 1)]);
    }
    std::array<unsigned char, 512> twice{};
    for (int i = 0; i < 512; ++i) twice[i] = p[i & 255];
    return twice;
}

const std::array<unsigned char, 512> perm = MakePermutation();

float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// Dot product of the offset with one of twelve edge directions of a cube.
float Grad(int hash, float x, float y, float z) {
    const int h = hash & 15;
    const float u = h < 8 ? x : y;
    const float v = h < 4 ? y : (h == 12 || h == 14 ? x : z);
    return ((h & 1) ? -u : u) + ((h & 2) ? -v : v);
}

}  // namespace

namespace {

// The lattice cell of a whole number, wrapped into 0..255: the low 8 bits of
// its two's complement, which a 64-bit integer holds exactly below 2^31
// (larger floats are multiples of 256 and take the slower way).
int Cell(float whole) {
    if (std::abs(whole) < 2147483648.0f) return int(std::int64_t(whole) & 255);
    const double m = std::fmod(double(whole), 256.0);
    return int(m < 0.0 ? m + 256.0 : m) & 255;
}

// The noise at the offsets (x, y, z) inside lattice cell (X, Y, Z), each
// cell number in 0..255.
float NoiseInCell(int X, int Y, int Z, float x, float y, float z) {
    const auto& p = perm;
    const float u = Fade(x), v = Fade(y), w = Fade(z);
    const int A = p[X] + Y, AA = p[A] + Z, AB = p[A + 1] + Z;
    const int B = p[X + 1] + Y, BA = p[B] + Z, BB = p[B + 1] + Z;
    return Lerp(Lerp(Lerp(Grad(p[AA], x, y, z), Grad(p[BA], x - 1, y, z), u),
                     Lerp(Grad(p[AB], x, y - 1, z), Grad(p[BB], x - 1, y - 1, z), u), v),
                Lerp(Lerp(Grad(p[AA + 1], x, y, z - 1), Grad(p[BA + 1], x - 1, y, z - 1), u),
                     Lerp(Grad(p[AB + 1], x, y - 1, z - 1), Grad(p[BB + 1], x - 1, y - 1, z - 1), u), v),
                w);
}

// Below this, a float's floor converts to int exactly and its low 8 bits
// are those Cell gives.
constexpr float kPlainCells = 1073741824.0f;  // 2^30

// True when every point of a batch is finite with floors well inside int.
// Every check is and-ed in, as an int and without a branch, so that the
// loop vectorises.
bool AllPlain(const float* xs, const float* ys, int count) {
    int plain = 1;
    for (int i = 0; i < count; ++i) plain &= int(std::abs(xs[i]) < kPlainCells) & int(std::abs(ys[i]) < kPlainCells);
    return plain != 0;
}

// The noise of points whose cells come straight from their floors.
void PlainNoises(const float* xs, const float* ys, float z, int Z, float fz, int from, int count, float* out) {
    for (int i = from; i < count; ++i) {
        const float fx = std::floor(xs[i]), fy = std::floor(ys[i]);
        out[i] = NoiseInCell(int(fx) & 255, int(fy) & 255, Z, xs[i] - fx, ys[i] - fy, z - fz);
    }
}

#if TINTORA_AVX2_KERNELS
// Eight points at a time: the same float operations in the same order as
// NoiseInCell, lane by lane, so every value is the one-point value. The
// permutation of a cell X is read as an int with p[X] in the low 16 bits
// and p[X + 1] above, so that one gather reads both.
const std::array<int, 256> permPairs = [] {
    std::array<int, 256> pairs{};
    for (std::size_t i = 0; i < pairs.size(); ++i) pairs[i] = perm[i] | perm[i + 1] << 16;
    return pairs;
}();

TINTORA_AVX2 __m256 Fade8(__m256 t) {
    const __m256 inner = _mm256_add_ps(
        _mm256_mul_ps(t, _mm256_sub_ps(_mm256_mul_ps(t, _mm256_set1_ps(6.0f)), _mm256_set1_ps(15.0f))),
        _mm256_set1_ps(10.0f));
    return _mm256_mul_ps(_mm256_mul_ps(_mm256_mul_ps(t, t), t), inner);
}

TINTORA_AVX2 __m256 Lerp8(__m256 a, __m256 b, __m256 t) {
    return _mm256_add_ps(a, _mm256_mul_ps(_mm256_sub_ps(b, a), t));
}

// Bit b of each lane's hash moved to the sign bit, which is all that
// blendv reads; the bits below it come along.
TINTORA_AVX2 __m256 Bit8(__m256i hash, int b) { return _mm256_castsi256_ps(_mm256_slli_epi32(hash, 31 - b)); }

// Grad of the low four bits h of each lane's hash: u is x below 8 (bit 3
// clear), else y; v is y below 4, x at 12 and 14 (bits 3 and 2 set, bit 0
// clear), else z; bits 0 and 1 flip the signs of u and v.
TINTORA_AVX2 __m256 Grad8(__m256i hash, __m256 x, __m256 y, __m256 z) {
    const __m256 bit0 = Bit8(hash, 0), bit1 = Bit8(hash, 1), bit2 = Bit8(hash, 2), bit3 = Bit8(hash, 3);
    const __m256 u = _mm256_blendv_ps(x, y, bit3);
    // Bits 3 and 2 alike: y below 4, x or z by bit 0 from 12; unlike: z.
    const __m256 alike = _mm256_blendv_ps(y, _mm256_blendv_ps(x, z, bit0), bit3);
    const __m256 v = _mm256_blendv_ps(alike, z, _mm256_xor_ps(bit2, bit3));
    const __m256 vSign = _mm256_and_ps(bit1, _mm256_set1_ps(-0.0f));
    return _mm256_add_ps(_mm256_xor_ps(u, bit0), _mm256_xor_ps(v, vSign));  // bit0 is the sign bit alone
}

// The permutation at each lane's index, and at the index after it.
struct PermPair8 {
    __m256i at, next;
};
TINTORA_AVX2 PermPair8 Perm8(__m256i index) {
    const __m256i both = _mm256_i32gather_epi32(permPairs.data(), index, 4);
    return {_mm256_and_si256(both, _mm256_set1_epi32(0xffff)), _mm256_srli_epi32(both, 16)};
}

// `hashes` as NoiseLayer holds them for the cell of z.
TINTORA_AVX2 int PlainNoisesAvx2(const float* xs, const float* ys, float z, float fz, const std::uint32_t* hashes,
                                 int count, float* out) {
    const __m256i mask = _mm256_set1_epi32(255);
    const int* hashTable = reinterpret_cast<const int*>(hashes);  // gathered as ints
    const __m256 z0 = _mm256_set1_ps(z - fz), z1 = _mm256_set1_ps((z - fz) - 1.0f), w = _mm256_set1_ps(Fade(z - fz));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256 x = _mm256_loadu_ps(xs + i), y = _mm256_loadu_ps(ys + i);
        const __m256 fx = _mm256_floor_ps(x), fy = _mm256_floor_ps(y);
        const __m256i X = _mm256_and_si256(_mm256_cvttps_epi32(fx), mask);
        const __m256i Y = _mm256_and_si256(_mm256_cvttps_epi32(fy), mask);
        x = _mm256_sub_ps(x, fx);
        y = _mm256_sub_ps(y, fy);
        const __m256 x1 = _mm256_sub_ps(x, _mm256_set1_ps(1.0f)), y1 = _mm256_sub_ps(y, _mm256_set1_ps(1.0f));
        const __m256 u = Fade8(x), v = Fade8(y);
        const PermPair8 pX = Perm8(X);
        // The hashes at AA, AA + 1, AB and AB + 1, a byte each, and likewise
        // next to B; Grad8 reads the lowest byte.
        const __m256i nearA = _mm256_i32gather_epi32(hashTable, _mm256_add_epi32(pX.at, Y), 4);
        const __m256i nearB = _mm256_i32gather_epi32(hashTable, _mm256_add_epi32(pX.next, Y), 4);
        const __m256i farA = _mm256_srli_epi32(nearA, 8), farB = _mm256_srli_epi32(nearB, 8);
        const __m256i nearAB = _mm256_srli_epi32(nearA, 16), nearBB = _mm256_srli_epi32(nearB, 16);
        const __m256i farAB = _mm256_srli_epi32(nearA, 24), farBB = _mm256_srli_epi32(nearB, 24);
        const __m256 near = Lerp8(Lerp8(Grad8(nearA, x, y, z0), Grad8(nearB, x1, y, z0), u),
                                  Lerp8(Grad8(nearAB, x, y1, z0), Grad8(nearBB, x1, y1, z0), u), v);
        const __m256 far = Lerp8(Lerp8(Grad8(farA, x, y, z1), Grad8(farB, x1, y, z1), u),
                                 Lerp8(Grad8(farAB, x, y1, z1), Grad8(farBB, x1, y1, z1), u), v);
        _mm256_storeu_ps(out + i, Lerp8(near, far, w));
    }
    return i;
}
#endif

}  // namespace

float GradientNoise(float x, float y, float z) {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return 0.0f;
    const float fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
    return NoiseInCell(Cell(fx), Cell(fy), Cell(fz), x - fx, y - fy, z - fz);
}

NoiseLayer::NoiseLayer(float depth) : z(depth) {
    if (!std::isfinite(z)) return;
    fz = std::floor(z);
    cellZ = Cell(fz);
    for (std::size_t i = 0; i < hashes.size(); ++i) {
        const int a = perm[i] + cellZ, b = perm[i + 1] + cellZ;
        hashes[i] = perm[a] | perm[a + 1] << 8 | perm[b] << 16 | std::uint32_t(perm[b + 1]) << 24;
    }
}

void NoiseLayer::Noises(const float* xs, const float* ys, int count, float* out) const {
    // NaN fails the comparisons too, so a batch with any point that is not
    // finite or far out takes the one-point way.
    if (!std::isfinite(z) || !AllPlain(xs, ys, count)) {
        for (int i = 0; i < count; ++i) out[i] = GradientNoise(xs[i], ys[i], z);
        return;
    }
    int done = 0;
#if TINTORA_AVX2_KERNELS
    if (HasAvx2()) done = PlainNoisesAvx2(xs, ys, z, fz, hashes.data(), count, out);
#endif
    PlainNoises(xs, ys, z, cellZ, fz, done, count, out);
}
