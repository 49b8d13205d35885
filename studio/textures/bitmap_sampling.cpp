#include "studio/textures/bitmap_sampling.h"

#include <cfloat>
#include <cmath>

namespace {

int Wrap(long long i, int size) {
    if (i >= 0 && i < size) return int(i);  // nearly always: spares the division
    const long long m = i % size;
    return int(m < 0 ? m + size : m);
}

// Texture coordinates are single precision, so a pixel centre (x + 0.5) / size
// arrives only to within a few units in the last place. A position that close
// to a centre is taken as the centre, so that sampling an image at its own
// pixel centres gives back its pixels exactly rather than a faint blend.
double SnapToCentre(double position, int size) {
    const double centre = std::round(position);
    const double tolerance = 4.0 * FLT_EPSILON * size;
    return std::abs(position - centre) <= tolerance ? centre : position;
}

ColorRGBA Lerp(const ColorRGBA& a, const ColorRGBA& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// The rows of an image `height` pixels high that v falls between.
BilinearRows RowsOf(int height, float v) {
    const double y = SnapToCentre((1.0 - (double(v) - std::floor(double(v)))) * height - 0.5, height);
    const double y0 = std::floor(y);
    return {Wrap((long long)y0, height), Wrap((long long)y0 + 1, height), float(y - y0)};
}

// The blend at u within `rows` of an image `width` pixels wide, whose pixel
// at (x, y) is pixel(x, y).
template <class PixelAt>
ColorRGBA BlendInRows(int width, const BilinearRows& rows, float u, const PixelAt& pixel) {
    // Only the fraction matters once the image repeats; taking it first keeps
    // huge coordinates from losing the pixel position.
    const double x = SnapToCentre((double(u) - std::floor(double(u))) * width - 0.5, width);
    const double x0 = std::floor(x);
    const float fx = float(x - x0);
    const int left = Wrap((long long)x0, width), right = Wrap((long long)x0 + 1, width);
    const ColorRGBA upper = Lerp(pixel(left, rows.top), pixel(right, rows.top), fx);
    const ColorRGBA lower = Lerp(pixel(left, rows.bottom), pixel(right, rows.bottom), fx);
    return Lerp(upper, lower, rows.fy);
}

}  // namespace

BilinearRows RowsAt(const CachedImage& image, float v) { return RowsOf(image.Height(), v); }

ColorRGBA SampleInRows(const CachedImage& image, const BilinearRows& rows, float u) {
    return image.WithPixels([&](const auto& pixel) { return BlendInRows(image.Width(), rows, u, pixel); });
}

ColorRGBA SampleBilinear(const CachedImage& image, float u, float v) {
    if (image.Empty() || !std::isfinite(u) || !std::isfinite(v)) return {};
    return SampleInRows(image, RowsAt(image, v), u);
}
