#pragma once

// The shading samples of a row of pixels, set up once and reused row after
// row. A row is evaluated a span of columns at a time: the samples of one
// span stay in the processor's cache between being placed and being read,
// where those of a whole wide row would not.

#include <algorithm>
#include <memory>
#include <vector>

#include "host/extensions.h"
#include "studio/render/shading_context.h"

class RowSamples {
public:
    /// Columns evaluated in one call.
    static constexpr int kSpan = 256;

    /// Samples at the centres of `width` columns, at time `t`.
    RowSamples(int width, TimeValue t) : us(std::size_t(width)), span(std::make_unique<StudioPixelSpan>()) {
        const float w = float(width);
        for (int x = 0; x < width; ++x) us[std::size_t(x)] = (float(x) + 0.5f) / w;
        const std::size_t held = std::size_t(std::min(width, kSpan));
        contexts.resize(held);
        for (StudioShadingContext& sc : contexts) {
            sc.SetTime(t);
            sc.SetPixelSpan(span.get());
            pointers.push_back(&sc);
        }
    }

    /// Moves the samples to `count` columns (at most kSpan) from `first` of
    /// row y of `height` (row 0 at the top, v = 0 at the bottom) and answers
    /// them, ready for EvaluateColors. They say they lie on those pixels'
    /// centres (HOST_PIXEL_SPAN_INTERFACE), so an image of the same size
    /// can take its pixels without placing them.
    ShadingContext* const* Span(int y, int height, int first, int count) {
        const float v = 1.0f - (float(y) + 0.5f) / float(height);
        for (int i = 0; i < count; ++i) {
            StudioShadingContext& sc = contexts[std::size_t(i)];
            const float u = us[std::size_t(first + i)];
            sc.PlaceInRun({u, v}, {u, v, 0.0f});
        }
        span->span = {pointers.data(), count, first, y, Count(), height};
        span->moved = false;
        return pointers.data();
    }

    /// Evaluates `texture` at every pixel centre of row y of `height` into
    /// `colours`, a span at a time.
    void EvaluateRow(Texmap& texture, int y, int height, ColorRGBA* colours) {
        const int width = Count();
        for (int first = 0; first < width; first += kSpan) {
            const int count = std::min(kSpan, width - first);
            EvaluateColorsOf(texture, Span(y, height, first, count), count, colours + first);
        }
    }

    /// EvaluateRow as an 8-bit RGBA output holds it (QuantisedWord).
    void EvaluateRowBytes(Texmap& texture, int y, int height, DWORD* rgba) {
        const int width = Count();
        for (int first = 0; first < width; first += kSpan) {
            const int count = std::min(kSpan, width - first);
            EvaluateOutputBytesOf(texture, Span(y, height, first, count), count, rgba + first);
        }
    }

    int Count() const { return int(us.size()); }

private:
    std::vector<float> us;  // u of each column's centre
    std::unique_ptr<StudioPixelSpan> span;  // where the contexts lie; its place survives a move of the row
    std::vector<StudioShadingContext> contexts;
    std::vector<ShadingContext*> pointers;
};
