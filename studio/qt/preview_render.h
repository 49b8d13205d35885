#pragma once

// The pictures of the preview: the texture flat on a square swatch, on a
// lit sphere, and over its source image. Rendering stops between rows (for
// the image, between spans of a row, rendered on several threads, so `stop`
// may be called from any of them) as soon as `stop` answers true.

#include <functional>

#include <QImage>
#include <QSize>

#include "host/mtl_base.h"
#include "studio/qt/histogram.h"

namespace studio::qt {

using StopCheck = std::function<bool()>;

/// The texture over the unit square, u to the right and v upwards, over a
/// checkerboard where it is transparent. Null when cancelled.
QImage RenderSwatch(Texmap& texture, TimeValue t, int size, const StopCheck& stop);

/// A sphere seen from the front, the texture wrapped around it (u around,
/// v from pole to pole), lit by a key light with a highlight. Null when cancelled.
QImage RenderSphere(Texmap& texture, TimeValue t, int size, const StopCheck& stop);

/// The texture and its source image side by side in time and place: both
/// evaluated at the pixel centres of a picture of the unit square (u to the
/// right, v upwards, as the renderer places them), over a checkerboard where
/// transparent; the histogram counts the texture's own colours.
struct ImagePreview {
    QImage corrected;
    QImage original;
    RgbHistogram histogram;
    QSize size;  // the picture they stand for: larger while they are a coarse draft
};

/// `texture` and `source` (its source map) over a picture of `size`; null
/// pictures when cancelled. The caller updates `texture` first.
ImagePreview RenderImagePreview(Texmap& texture, Texmap& source, TimeValue t, QSize size, const StopCheck& stop);

/// `width` × `height` scaled down, its shape kept, to at most `longSide`
/// pixels on its long side; never enlarged, never below 1 × 1.
QSize FitWithin(int width, int height, int longSide);

}  // namespace studio::qt
