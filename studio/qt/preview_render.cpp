/*
 * Renders the preview pictures on TBB threads. ForEachRow splits a picture into bands of rows, and
 * each row writes only its own scanline of an image allocated beforehand. A stop check between
 * rows, and for the image preview also between spans, abandons the picture, which then comes back
 * null. The swatch and the image preview composite colours over a grey checker. The sphere uses
 * cached per-size pixel tables with the lighting already worked out. The image preview also
 * converts its colours for the display and gathers one histogram per thread, merged at the end.
 */
#include "studio/qt/preview_render.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <numbers>
#include <vector>

#include <tbb/blocked_range.h>
#include <tbb/enumerable_thread_specific.h>
#include <tbb/parallel_for.h>

#include "studio/render/row_samples.h"
#include "studio/render/shading_context.h"

namespace studio::qt {
namespace {

// NaN and infinities become 0; every other value is clamped to [0, 1].
float Clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

// Rounds to the nearest value in 0..255. For example, 0.5 gives 127.5 + 0.5 = 128.
int Byte(float v) { return int(Clamp01(v) * 255.0f + 0.5f); }

// Light and dark grey squares, eight pixels wide.
float Checker(int x, int y) { return ((x / 8 + y / 8) % 2) ? 0.55f : 0.75f; }

// Blends straight (unpremultiplied) colour over a grey background, with alpha clamped too. With a
// = 0.25, r = 1 and background 0.75, r becomes Byte(0.25 + 0.5625) = 207.
QRgb Over(const ColorRGBA& c, float background) {
    const float a = Clamp01(c.a);
    auto mix = [&](float v) { return Byte(Clamp01(v) * a + background * (1.0f - a)); };
    return qRgb(mix(c.r), mix(c.g), mix(c.b));
}

struct Vec {
    float x, y, z;
};
float Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Used here only on the two constant light vectors below.
Vec Normalized(Vec v) {
    const float len = std::sqrt(Dot(v, v));
    return {v.x / len, v.y / len, v.z / len};
}

const Vec keyLight = Normalized({-0.55f, 0.6f, 0.75f});
// This is the Blinn–Phong half vector between the light and a viewer looking along +z. Adding 1 to
// z adds the view direction (0, 0, 1).
const Vec halfway = Normalized({keyLight.x, keyLight.y, keyLight.z + 1.0f});

// One covered pixel of the sphere: where the texture is evaluated, and how
// it is lit there.
struct SpherePixel {
    // x is the pixel's column within its row. Rows with no covered pixels stay empty.
    int x;
    // u wraps around the vertical axis by longitude and v runs by latitude, both within 0..1.
    Point2 uv;
    // The unit normal, which also serves as the shading point on a unit sphere.
    Vector3 p;
    // light multiplies the texture colour: 0.18 ambient plus 0.82 of the diffuse term plus the
    // rim. specular is added after that, and coverage becomes the pixel's alpha.
    float light, specular, coverage;
};
using SphereRows = std::vector<std::vector<SpherePixel>>;

// The sphere's pixels for a picture `size` wide, worked out once per size:
// the trigonometry costs more than evaluating a simple texture.
std::shared_ptr<const SphereRows> SphereOf(int size) {
    // The cache is shared by every call on every thread. The lock covers both the lookup and the
    // build, so each size is built once and then kept.
    static std::mutex guard;
    static std::map<int, std::shared_ptr<const SphereRows>> made;
    const std::lock_guard lock(guard);
    // operator[] inserts a null pointer for a new size. It is filled in before the lock is
    // released.
    std::shared_ptr<const SphereRows>& rows = made[size];
    if (rows) return rows;
    auto built = std::make_shared<SphereRows>(std::size_t(size));
    // A radius of 0.46 of the width leaves a small margin. px and py are in units of the radius,
    // with y pointing up.
    const float radius = float(size) * 0.46f;
    const float centre = float(size) / 2.0f;
    constexpr float pi = std::numbers::pi_v<float>;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float px = (float(x) + 0.5f - centre) / radius;
            const float py = (centre - float(y) - 0.5f) / radius;
            const float r = std::sqrt(px * px + py * py);
            // Coverage over the last pixel of the outline smooths the edge.
            const float coverage = Clamp01((1.0f - r) * radius + 0.5f);
            // Coverage is 1 inside the sphere and 0.5 exactly at r = 1. It reaches 0 at r = 1 +
            // 0.5 / radius, half a pixel outside.
            if (coverage <= 0.0f) continue;
            // Pixels just outside the outline (coverage above 0 but r > 1) take the normal at the
            // rim.
            const float rr = std::min(r, 1.0f);
            // z follows from x² + y² + z² = 1. A pixel exactly at the centre (r = 0) faces the
            // viewer.
            const Vec n = r > 0.0f ? Vec{px / r * rr, py / r * rr, std::sqrt(1.0f - rr * rr)} : Vec{0, 0, 1};
            // A key light with a highlight, and a little rim light.
            const float diffuse = std::max(0.0f, Dot(n, keyLight));
            // The rim term grows toward the outline, where n.z falls, up to 0.12.
            const float rim = 0.12f * (1.0f - n.z);
            // The exponent of 40 keeps the highlight tight, and its contribution is at most 0.35
            // before Byte clamps the sum.
            const float specular = 0.35f * std::pow(std::max(0.0f, Dot(n, halfway)), 40.0f);
            (*built)[std::size_t(y)].push_back(
                {x,
                 {0.5f + std::atan2(n.x, n.z) / (2.0f * pi), 0.5f + std::asin(std::clamp(n.y, -1.0f, 1.0f)) / pi},
                 {n.x, n.y, n.z},
                 0.18f + 0.82f * diffuse + rim,
                 specular,
                 coverage});
        }
    // Assigned through the reference into the map entry, so later calls for this size return the
    // same rows.
    rows = std::move(built);
    return rows;
}

// The corrected colours out of the look's space, then both onto the display.
void ShowOnDisplay(const ImageConversions& colour, ColorRGBA* after, ColorRGBA* before, int count) {
    // Both conversions work in place. fromLook touches only `after`, the texture's colours, while
    // `before` (the source) gets only the display conversion.
    if (colour.look.fromLook) colour.look.fromLook->Apply(after, std::size_t(count));
    if (!colour.toDisplay) return;
    colour.toDisplay->Apply(after, std::size_t(count));
    colour.toDisplay->Apply(before, std::size_t(count));
}

// Runs `row(y, stopped)` for every row of a picture `height` tall, in
// bands on several threads; false when `stop` answered true first (a row
// that notices it itself sets `stopped`).
template <class Row>
bool ForEachRow(int height, const StopCheck& stop, const Row& row) {
    // Shared by every band. Once any row sees a stop, the other bands return at their next row
    // without calling stop again.
    std::atomic<bool> stopped{false};
    // A grain size of 8 lets TBB hand out rows in bands instead of one at a time.
    tbb::parallel_for(tbb::blocked_range<int>(0, height, 8), [&](const tbb::blocked_range<int>& rows) {
        for (int y = rows.begin(); y < rows.end(); ++y) {
            if (stopped || stop()) {
                stopped = true;
                return;
            }
            // The row callback is given `stopped` so it can also end partway through a row.
            row(y, stopped);
        }
    });
    return !stopped;
}

}  // namespace

QImage RenderSwatch(Texmap& texture, TimeValue t, int size, const StopCheck& stop) {
    // RGB32 is enough because the checker under every pixel makes the result opaque.
    QImage image(size, size, QImage::Format_RGB32);
    uchar* const pixels = image.bits();  // rows are written from several threads
    const qsizetype stride = image.bytesPerLine();
    // Each row builds its own samples and colour buffer, so threads share nothing but the image
    // memory.
    const bool done = ForEachRow(size, stop, [&](int y, std::atomic<bool>&) {
        RowSamples samples(size, t);
        std::vector<ColorRGBA> colours(static_cast<std::size_t>(size));
        samples.EvaluateRow(texture, y, size, colours.data());
        // bytesPerLine gives each row's start even if QImage pads its rows.
        auto* row = reinterpret_cast<QRgb*>(pixels + y * stride);
        for (int x = 0; x < size; ++x) row[x] = Over(colours[std::size_t(x)], Checker(x, y));
    });
    // A cancelled render returns a null QImage, never a partly drawn one.
    return done ? image : QImage();
}

QImage RenderSphere(Texmap& texture, TimeValue t, int size, const StopCheck& stop) {
    // Premultiplied ARGB with a transparent fill: pixels off the sphere stay clear, and the edge
    // fades with coverage.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    uchar* const pixels = image.bits();
    const qsizetype stride = image.bytesPerLine();
    // Holding the shared_ptr keeps the cached rows alive for this render.
    const std::shared_ptr<const SphereRows> sphere = SphereOf(size);
    const bool done = ForEachRow(size, stop, [&](int y, std::atomic<bool>&) {
        const std::vector<SpherePixel>& covered = (*sphere)[std::size_t(y)];
        // Rows above and below the sphere have no covered pixels and cost nothing.
        if (covered.empty()) return;
        std::vector<StudioShadingContext> contexts;
        contexts.reserve(covered.size());
        for (const SpherePixel& pixel : covered) contexts.emplace_back(pixel.uv, pixel.p, t);
        // All contexts are built before their addresses are taken, so the pointers in samples stay
        // valid.
        std::vector<ShadingContext*> samples;
        for (StudioShadingContext& sc : contexts) samples.push_back(&sc);
        std::vector<ColorRGBA> colours(covered.size());
        EvaluateColorsOf(texture, samples.data(), int(samples.size()), colours.data());
        auto* row = reinterpret_cast<QRgb*>(pixels + y * stride);
        for (std::size_t i = 0; i < covered.size(); ++i) {
            const SpherePixel& pixel = covered[i];
            // The colour is clamped, lit, then the highlight is added. With light 1.0 and specular
            // 0.35, a value of 0.8 gives Byte(1.15) = 255.
            const auto lit = [&](float v) { return Byte(Clamp01(v) * pixel.light + pixel.specular); };
            // qRgba builds straight colour, and qPremultiply scales it by coverage to match the
            // image format.
            row[pixel.x] = qPremultiply(
                qRgba(lit(colours[i].r), lit(colours[i].g), lit(colours[i].b), Byte(pixel.coverage)));
        }
    });
    return done ? image : QImage();
}

ImagePreview RenderImagePreview(Texmap& texture, Texmap& source, TimeValue t, QSize size, const StopCheck& stop,
                                const ImageConversions& colour) {
    const int width = size.width(), height = size.height();
    // An empty size gives an empty preview, the same result as a cancelled render.
    if (width <= 0 || height <= 0) return {};
    const QString display = colour.toDisplay ? QString::fromStdString(colour.toDisplay->To()) : QString();
    ImagePreview preview{QImage(size, QImage::Format_RGB32), QImage(size, QImage::Format_RGB32), {}, size, display};
    uchar* const corrected = preview.corrected.bits();  // rows are written from several threads
    uchar* const original = preview.original.bits();
    // Both pictures share size and format, so one stride serves both.
    const qsizetype stride = preview.corrected.bytesPerLine();
    // Each thread fills its own histogram without locking. They are summed only after every row
    // has finished.
    tbb::enumerable_thread_specific<RgbHistogram> histograms;
    // A span of a row at a time through the batch evaluation; a stop is
    // also noticed between the spans of a wide row.
    const bool done = ForEachRow(height, stop, [&](int y, std::atomic<bool>& stopped) {
        RowSamples samples(width, t);
        // The buffers hold one span; a row narrower than kSpan needs only its own width.
        std::vector<ColorRGBA> after(std::size_t(std::min(width, RowSamples::kSpan)));
        std::vector<ColorRGBA> before(after.size());
        RgbHistogram& histogram = histograms.local();
        auto* correctedRow = reinterpret_cast<QRgb*>(corrected + y * stride);
        auto* originalRow = reinterpret_cast<QRgb*>(original + y * stride);
        for (int first = 0; first < width; first += RowSamples::kSpan) {
            // The first span goes ahead unchecked, because ForEachRow has just called stop before
            // this row.
            if (first > 0 && stop()) {
                stopped = true;
                return;
            }
            const int count = std::min(RowSamples::kSpan, width - first);
            // Both maps are evaluated through the same shading contexts, so each pixel pair
            // matches in place and time.
            ShadingContext* const* span = samples.Span(y, height, first, count);
            EvaluateColorsOf(texture, span, count, after.data());
            EvaluateColorsOf(source, span, count, before.data());
            // Converting before counting makes the histogram count colours as they are displayed.
            ShowOnDisplay(colour, after.data(), before.data(), count);
            histogram.Add(after.data(), count);
            for (int i = 0; i < count; ++i) {
                correctedRow[first + i] = Over(after[std::size_t(i)], Checker(first + i, y));
                originalRow[first + i] = Over(before[std::size_t(i)], Checker(first + i, y));
            }
        }
    });
    // A stop discards the per-thread histograms as well.
    if (!done) return {};
    for (const RgbHistogram& part : histograms) preview.histogram.Add(part);
    return preview;
}

// For example, 4000 × 3000 with longSide 1000 scales by 0.25 to 1000 × 750. A 500 × 200 picture
// stays as it is, because the scale is capped at 1. Sizes of zero or below count as 1.
QSize FitWithin(int width, int height, int longSide) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    const double scale = std::min(1.0, double(longSide) / double(std::max(width, height)));
    // Each side is rounded, then kept at least 1. A 10000 × 1 strip fitted to 100 gives 100 × 1
    // rather than 100 × 0.
    return {std::max(1, int(std::lround(width * scale))), std::max(1, int(std::lround(height * scale)))};
}

}  // namespace studio::qt
