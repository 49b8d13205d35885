#include "studio/render/pixel_place.h"

#include "host/vector_clones.h"

namespace {

// 1 for a coordinate outside [0, 1), NaN included.
TINTORA_LANE int OutsideUnitRange(float x) { return int(!(x >= 0.0f)) | int(!(x < 1.0f)); }

// A run of samples all inside the unit square (a row of pixel centres) is
// placed in one loop of the same arithmetic as PixelPlace, which vectorises;
// any other run is placed a sample at a time.
TINTORA_LANE void PixelPlacesLoop(const Point2* uvs, int count, int width, int height, int* xs, int* ys) {
    // Or-ing a flag per coordinate rather than stopping at the first one
    // outside keeps this loop free of branches, so it vectorises too.
    int outside = 0;
    for (int i = 0; i < count; ++i) outside |= OutsideUnitRange(uvs[i].x) | OutsideUnitRange(uvs[i].y);
    if (!outside && width > 0) {
        for (int i = 0; i < count; ++i) {
            xs[i] = std::min(int(double(uvs[i].x) * width), width - 1);
            ys[i] = std::min(int((1.0 - double(uvs[i].y)) * height), height - 1);
        }
        return;
    }
    for (int i = 0; i < count; ++i)
        if (!PixelPlace(uvs[i], width, height, xs[i], ys[i])) ys[i] = -1;
}

}  // namespace

TINTORA_VECTOR_BUILDS(void, PixelPlaces, PixelPlacesLoop,
                      (const Point2* uvs, int count, int width, int height, int* xs, int* ys),
                      (uvs, count, width, height, xs, ys))
