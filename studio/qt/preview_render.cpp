#include "studio/qt/preview_render.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>
#include <vector>

#include <tbb/blocked_range.h>
#include <tbb/enumerable_thread_specific.h>
#include <tbb/parallel_for.h>

#include "studio/render/row_samples.h"
#include "studio/render/shading_context.h"

namespace studio::qt {
namespace {

float Clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

int Byte(float v) { return int(Clamp01(v) * 255.0f + 0.5f); }

// Light and dark grey squares, eight pixels wide.
float Checker(int x, int y) { return ((x / 8 + y / 8) % 2) ? 0.55f : 0.75f; }

QRgb Over(const ColorRGBA& c, float background) {
    const float a = Clamp01(c.a);
    auto mix = [&](float v) { return Byte(Clamp01(v) * a + background * (1.0f - a)); };
    return qRgb(mix(c.r), mix(c.g), mix(c.b));
}

struct Vec {
    float x, y, z;
};
float Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec Normalized(Vec v) {
    const float len = std::sqrt(Dot(v, v));
    return {v.x / len, v.y / len, v.z / len};
}

const Vec keyLight = Normalized({-0.55f, 0.6f, 0.75f});
const Vec halfway = Normalized({keyLight.x, keyLight.y, keyLight.z + 1.0f});

// The shaded colour of the sphere at normal `n`, with the texture's colour `c`.
ColorRGBA Shade(Vec n, const ColorRGBA& c) {
    const float diffuse = std::max(0.0f, Dot(n, keyLight));
    const float rim = 0.12f * (1.0f - n.z);
    const float specular = 0.35f * std::pow(std::max(0.0f, Dot(n, halfway)), 40.0f);
    const float light = 0.18f + 0.82f * diffuse + rim;
    return {Clamp01(c.r) * light + specular, Clamp01(c.g) * light + specular, Clamp01(c.b) * light + specular, 1.0f};
}

}  // namespace

QImage RenderSwatch(Texmap& texture, TimeValue t, int size, const StopCheck& stop) {
    QImage image(size, size, QImage::Format_RGB32);
    StudioShadingContext sc;
    sc.SetTime(t);
    for (int y = 0; y < size; ++y) {
        if (stop()) return {};
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const float v = 1.0f - (float(y) + 0.5f) / float(size);
        for (int x = 0; x < size; ++x) {
            const float u = (float(x) + 0.5f) / float(size);
            sc.SetUV({u, v});
            sc.SetP({u, v, 0.0f});
            row[x] = Over(texture.EvaluateColor(sc), Checker(x, y));
        }
    }
    return image;
}

QImage RenderSphere(Texmap& texture, TimeValue t, int size, const StopCheck& stop) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    StudioShadingContext sc;
    sc.SetTime(t);
    const float radius = float(size) * 0.46f;
    const float centre = float(size) / 2.0f;
    constexpr float pi = std::numbers::pi_v<float>;
    for (int y = 0; y < size; ++y) {
        if (stop()) return {};
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size; ++x) {
            const float px = (float(x) + 0.5f - centre) / radius;
            const float py = (centre - float(y) - 0.5f) / radius;
            const float r = std::sqrt(px * px + py * py);
            // Coverage over the last pixel of the outline smooths the edge.
            const float coverage = Clamp01((1.0f - r) * radius + 0.5f);
            if (coverage <= 0.0f) continue;
            const float rr = std::min(r, 1.0f);
            const Vec n = r > 0.0f ? Vec{px / r * rr, py / r * rr, std::sqrt(1.0f - rr * rr)} : Vec{0, 0, 1};
            sc.SetUV({0.5f + std::atan2(n.x, n.z) / (2.0f * pi), 0.5f + std::asin(std::clamp(n.y, -1.0f, 1.0f)) / pi});
            sc.SetP({n.x, n.y, n.z});
            const ColorRGBA c = Shade(n, texture.EvaluateColor(sc));
            row[x] = qPremultiply(qRgba(Byte(c.r), Byte(c.g), Byte(c.b), Byte(coverage)));
        }
    }
    return image;
}

ImagePreview RenderImagePreview(Texmap& texture, Texmap& source, TimeValue t, QSize size, const StopCheck& stop) {
    const int width = size.width(), height = size.height();
    if (width <= 0 || height <= 0) return {};
    ImagePreview preview{QImage(size, QImage::Format_RGB32), QImage(size, QImage::Format_RGB32), {}, size};
    // Rows are written from several threads: take the pixels once, here.
    uchar* const corrected = preview.corrected.bits();
    uchar* const original = preview.original.bits();
    const qsizetype stride = preview.corrected.bytesPerLine();
    std::atomic<bool> stopped{false};
    tbb::enumerable_thread_specific<RgbHistogram> histograms;
    // Bands of rows in parallel, a span of a row at a time through the
    // batch evaluation; a stop is noticed between spans.
    tbb::parallel_for(tbb::blocked_range<int>(0, height, 8), [&](const tbb::blocked_range<int>& rows) {
        RowSamples samples(width, t);
        std::vector<ColorRGBA> after(std::size_t(std::min(width, RowSamples::kSpan)));
        std::vector<ColorRGBA> before(after.size());
        RgbHistogram& histogram = histograms.local();
        for (int y = rows.begin(); y < rows.end(); ++y) {
            auto* correctedRow = reinterpret_cast<QRgb*>(corrected + y * stride);
            auto* originalRow = reinterpret_cast<QRgb*>(original + y * stride);
            for (int first = 0; first < width; first += RowSamples::kSpan) {
                if (stopped || stop()) {
                    stopped = true;
                    return;
                }
                const int count = std::min(RowSamples::kSpan, width - first);
                ShadingContext* const* span = samples.Span(y, height, first, count);
                EvaluateColorsOf(texture, span, count, after.data());
                EvaluateColorsOf(source, span, count, before.data());
                histogram.Add(after.data(), count);
                for (int i = 0; i < count; ++i) {
                    correctedRow[first + i] = Over(after[std::size_t(i)], Checker(first + i, y));
                    originalRow[first + i] = Over(before[std::size_t(i)], Checker(first + i, y));
                }
            }
        }
    });
    if (stopped) return {};
    for (const RgbHistogram& part : histograms) preview.histogram.Add(part);
    return preview;
}

QSize FitWithin(int width, int height, int longSide) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    const double scale = std::min(1.0, double(longSide) / double(std::max(width, height)));
    return {std::max(1, int(std::lround(width * scale))), std::max(1, int(std::lround(height * scale)))};
}

}  // namespace studio::qt
