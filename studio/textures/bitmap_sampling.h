#pragma once

#include "studio/textures/cached_image.h"

/// The colour of `image` at texture coordinates (u, v), filtered bilinearly
/// between the four nearest pixel centres. The image covers 0..1 in u and v
/// with v = 0 at its bottom row and repeats beyond that (tiling), so the
/// filter wraps around the edges. An empty image or a coordinate that is not
/// finite gives transparent black.
ColorRGBA SampleBilinear(const CachedImage& image, float u, float v);

/// The two rows that texture coordinate v falls between and the weight of
/// the lower one: the part of SampleBilinear that samples sharing a v share.
struct BilinearRows {
    int top = 0, bottom = 0;
    float fy = 0.0f;
};
/// For a non-empty image and a finite v.
BilinearRows RowsAt(const CachedImage& image, float v);
/// SampleBilinear(image, u, v) for the rows of v, a non-empty image and a finite u.
ColorRGBA SampleInRows(const CachedImage& image, const BilinearRows& rows, float u);
