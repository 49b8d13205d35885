// The 8-bit HSV conversions over arrays, giving exactly what the one-colour
// conversions give, written for the compiler's loop vectoriser: no branches,
// no table look-ups and no 64-bit products in a lane, only compares, masks,
// 32-bit integer arithmetic and single-precision division.
//
// Divisions are floors of quotients of integers. For a numerator n below
// 2^24 and a divisor d, the correctly rounded float n / d never crosses an
// integer (its error, below n / d * 2^-24, is less than the 1 / d that
// separates a fraction from the next integer), so truncating it is exact.
// Where the divisor is one of two constants, (n + 0.5) times the float
// reciprocal serves instead: the quotient then stays 0.5 / d away from every
// integer, more than the error of two roundings while n is below 2^22.

#include <algorithm>
#include <cstdint>

#include "studio/core/color_convert_batch.h"
#include "host/vector_clones.h"

namespace {

/// All ones when `c` holds, else zero.
TINTORA_LANE int Mask(bool c) { return -int(c); }

/// a where `mask` is all ones, b where it is zero.
TINTORA_LANE int Select(int mask, int a, int b) { return b ^ ((a ^ b) & mask); }

/// floor(n / d) for 0 <= n < 2^24 and 0 < d.
TINTORA_LANE int FloorDivide(int n, int d) { return int(float(n) / float(d)); }

TINTORA_LANE void ToHsv(DWORD rgb, int& h, int& s, int& v) {
    const int r = int(rgb & 0xff), g = int((rgb >> 8) & 0xff), b = int((rgb >> 16) & 0xff);
    const int high = std::max(std::max(r, g), b), low = std::min(std::min(r, g), b);
    const int spread = high - low;
    const int middleAboveLow = r + g + b - high - 2 * low;
    // The hexcone sector from the ordering of the channels (r >= g, g >= b,
    // b >= r as bits 0, 1, 2): its first hue step, its width, and whether
    // the hue grows as the middle channel falls from the value or as it
    // rises. Ordering 7 is a grey.
    const int ordering = int(r >= g) | int(g >= b) << 1 | int(b >= r) << 2;
    const int magentaRed = Mask(ordering == 1), yellowGreen = Mask(ordering == 2), cyanBlue = Mask(ordering == 4);
    const int blueMagenta = Mask(ordering == 5), greenCyan = Mask(ordering == 6);
    const int start = (213 & magentaRed) | (43 & yellowGreen) | (128 & cyanBlue) | (171 & blueMagenta) |
                      (85 & greenCyan);
    const int width = Select(yellowGreen | blueMagenta, 42, 43);
    const int rise = Select(magentaRed | yellowGreen | cyanBlue, spread - middleAboveLow, middleAboveLow);
    // A grey has spread 0 and rise 0: hue 0; black has saturation 0.
    h = (start + FloorDivide(rise * width + spread / 2, spread | int(spread == 0))) & 255;
    s = FloorDivide(spread * 255 + high / 2, high | int(high == 0));
    v = high;
}

/// floor(n / (255 * width)) for 0 <= n < 2^22, width 42 or 43.
TINTORA_LANE int DivideBySector(int n, int width) {
    constexpr float kWide = 1.0f / (255.0f * 43.0f), kNarrow = 1.0f / (255.0f * 42.0f);
    return int((float(n) + 0.5f) * (width == 43 ? kWide : kNarrow));
}

/// How far a channel sits below the value for its share of the sector's
/// width, rounded to nearest, subtracted from the value.
TINTORA_LANE int Below(int value, int product, int share, int width) {
    return value - DivideBySector(product * share + 255 * width / 2, width);
}

TINTORA_LANE DWORD ToRgb(int h, int s, int v) {
    const int hue = h & 255;
    const int sat = std::min(std::max(s, 0), 255), value = std::min(std::max(v, 0), 255);
    // Sector k starts at round(k * 256 / 6) = (128 k + 1) / 3.
    const int sector = (6 * hue + 2) >> 8;
    const int start = (128 * sector + 1) / 3, end = (128 * sector + 129) / 3;
    const int width = end - start, offset = hue - start, product = value * sat;
    const int full = Below(value, product, width, width);
    const int falling = Below(value, product, offset, width);
    const int rising = Below(value, product, width - offset, width);
    const int s0 = Mask(sector == 0), s1 = Mask(sector == 1), s2 = Mask(sector == 2);
    const int s3 = Mask(sector == 3), s4 = Mask(sector == 4), s5 = Mask(sector == 5);
    const int r = Select(s0 | s5, value, Select(s1, falling, Select(s4, rising, full)));
    const int g = Select(s1 | s2, value, Select(s0, rising, Select(s3, falling, full)));
    const int b = Select(s3 | s4, value, Select(s2, rising, Select(s5, falling, full)));
    return DWORD(r) | DWORD(g) << 8 | DWORD(b) << 16;
}

TINTORA_LANE void RGBtoHSVLoop(const DWORD* __restrict rgb, int count, int* __restrict h, int* __restrict s,
                              int* __restrict v) {
    for (int i = 0; i < count; ++i) ToHsv(rgb[i], h[i], s[i], v[i]);
}

TINTORA_LANE void HSVtoRGBLoop(const int* __restrict h, const int* __restrict s, const int* __restrict v, int count,
                              DWORD* __restrict rgb) {
    for (int i = 0; i < count; ++i) rgb[i] = ToRgb(h[i], s[i], v[i]);
}

}  // namespace

TINTORA_VECTOR_BUILDS(void, RGBtoHSVBatch, RGBtoHSVLoop,
                      (const DWORD* __restrict rgb, int count, int* __restrict h, int* __restrict s,
                       int* __restrict v),
                      (rgb, count, h, s, v))
TINTORA_VECTOR_BUILDS(void, HSVtoRGBBatch, HSVtoRGBLoop,
                      (const int* __restrict h, const int* __restrict s, const int* __restrict v, int count,
                       DWORD* __restrict rgb),
                      (h, s, v, count, rgb))

namespace {

class StudioColorBatchImpl final : public IHostColorBatch {
public:
    void RGBtoHSVBatch(const DWORD* rgb, int count, int* h, int* s, int* v) const override {
        ::RGBtoHSVBatch(rgb, count, h, s, v);
    }
    void HSVtoRGBBatch(const int* h, const int* s, const int* v, int count, DWORD* rgb) const override {
        ::HSVtoRGBBatch(h, s, v, count, rgb);
    }
};

}  // namespace

const IHostColorBatch& StudioColorBatch() {
    static const StudioColorBatchImpl batch;
    return batch;
}
