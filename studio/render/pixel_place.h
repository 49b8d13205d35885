#pragma once

// Which pixel of an image shown once over the unit square (and repeated
// beyond it) a texture coordinate falls in.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "host/extensions.h"
#include "host/shading.h"
#include "host/types.h"
#include "studio/render/shading_context.h"

namespace pixel_place {

// x - floor(x) for a float: false when x is not finite. Coordinates inside
// the unit square (every pixel centre) are their own fraction; beyond it,
// floats of 2^23 and more are whole numbers, and below that truncation
// serves without a call to floor.
inline bool Fraction(float x, double& fraction) {
    const double d = x;
    if (d >= 0.0 && d < 1.0) {
        fraction = d;
        return true;
    }
    if (!std::isfinite(d)) return false;
    if (!(std::abs(d) < 8388608.0)) {
        fraction = 0.0;
        return true;
    }
    const double whole = double(std::int64_t(d));
    fraction = d - (whole > d ? whole - 1.0 : whole);
    return true;
}

}  // namespace pixel_place

/// The pixel (x, y) of a width x height image (row 0 at the top, v = 0 at
/// the bottom) that `uv` falls in; false for an empty image or a coordinate
/// that is not finite. A pixel centre lies half a pixel inside its pixel,
/// far from any border that rounding could cross.
inline bool PixelPlace(Point2 uv, int width, int height, int& x, int& y) {
    double u = uv.x, v = uv.y;
    // Inside the unit square, where every pixel centre lies, a coordinate is
    // its own fraction: the usual case, tested first in one go.
    const bool inside = (uv.x >= 0.0f) & (uv.x < 1.0f) & (uv.y >= 0.0f) & (uv.y < 1.0f);
    if (!inside && (!pixel_place::Fraction(uv.x, u) || !pixel_place::Fraction(uv.y, v))) return false;
    if (width == 0) return false;
    x = std::min(int(u * width), width - 1);
    y = std::min(int((1.0 - v) * height), height - 1);
    return true;
}

/// PixelPlace of each of `count` coordinates; ys[i] is -1 where it answers
/// false.
void PixelPlaces(const Point2* uvs, int count, int width, int height, int* xs, int* ys);

/// Samples placed at a time by PlaceSamples.
constexpr int kPlaceRun = 256;

/// Places `count` samples a run at a time, in loops of their own: first
/// each sample's coordinates (recording `shadeTag` on it unless 0), then
/// their pixels. Each run goes to take(xs, ys, n, first), ys[i] -1 where
/// sample first + i has no pixel. Samples the host says lie on the centres
/// of a row of a grid of this image's size are those pixels, which is what
/// placing them would give: their coordinates are not read.
template <class TakeRun>
void PlaceSamples(ShadingContext* const* samples, int count, int shadeTag, int width, int height, TakeRun take) {
    PixelSpan span;
    const bool centres = SamplesOnPixelCentres(samples, count, span) && span.width == width &&
                         span.height == height && span.x >= 0 && span.x <= width - count && span.y >= 0 &&
                         span.y < height;
    Point2 uvs[kPlaceRun];
    int xs[kPlaceRun], ys[kPlaceRun];
    for (int first = 0; first < count; first += kPlaceRun) {
        const int n = std::min(kPlaceRun, count - first);
        if (centres) {
            if (shadeTag) {
                for (int i = 0; i < n; ++i) SetShadeTagOf(*samples[first + i], shadeTag);
            }
            for (int i = 0; i < n; ++i) {
                xs[i] = span.x + first + i;
                ys[i] = span.y;
            }
        } else {
            for (int i = 0; i < n; ++i) {
                ShadingContext& sc = *samples[first + i];
                if (shadeTag) SetShadeTagOf(sc, shadeTag);
                uvs[i] = UVOf(sc);
            }
            PixelPlaces(uvs, n, width, height, xs, ys);
        }
        take(xs, ys, n, first);
    }
}
