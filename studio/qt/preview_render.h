#pragma once

// The pictures of the preview: the texture flat on a square swatch, on a
// lit sphere, and over its source image. Rendering stops between rows (for
// the image, between spans of a row, rendered on several threads, so `stop`
// may be called from any of them) as soon as `stop` answers true.

#include <functional>
#include <memory>

#include <QImage>
#include <QSize>
#include <QString>

#include "host/mtl_base.h"
#include "studio/colour/look_conversions.h"
#include "studio/qt/histogram.h"

namespace studio::qt {

using StopCheck = std::function<bool()>;

/// The texture over the unit square, u to the right and v upwards, over a
/// checkerboard where it is transparent. Null when cancelled.
QImage RenderSwatch(Texmap& texture, TimeValue t, int size, const StopCheck& stop);

/// A sphere seen from the front, the texture wrapped around it (u around,
/// v from pole to pole), lit by a key light with a highlight. Null when cancelled.
QImage RenderSphere(Texmap& texture, TimeValue t, int size, const StopCheck& stop);

/// The colour conversions of the image preview: around the look as `tintora
/// apply` makes them (the source shown in the look's space is the caller's
/// part: see ConvertSource), then the pictures from the image's colour space
/// onto the display. All null: the pictures show the values as they are.
struct ImageConversions {
    LookConversions look;
    std::shared_ptr<const ColourConversion> toDisplay;
};

/// The texture and its source image side by side in time and place: both
/// evaluated at the pixel centres of a picture of the unit square (u to the
/// right, v upwards, as the renderer places them), over a checkerboard where
/// transparent; the histogram counts the corrected picture's colours as shown.
struct ImagePreview {
    QImage corrected;
    QImage original;
    RgbHistogram histogram;
    QSize size;       // the picture they stand for: larger while they are a coarse draft
    QString display;  // the display the pictures were converted for; empty: shown as they are
};

/// `texture` and `source` (its source map) over a picture of `size`; null
/// pictures when cancelled. The texture's colours are converted out of the
/// look's space as `colour` says, and both pictures onto its display. The
/// caller updates `texture` first.
ImagePreview RenderImagePreview(Texmap& texture, Texmap& source, TimeValue t, QSize size, const StopCheck& stop,
                                const ImageConversions& colour = {});

/// `width` × `height` scaled down, its shape kept, to at most `longSide`
/// pixels on its long side; never enlarged, never below 1 × 1.
QSize FitWithin(int width, int height, int longSide);

}  // namespace studio::qt
