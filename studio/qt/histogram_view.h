#pragma once

// Draws an RGB histogram: the red, green and blue counts overlaid, each bin
// as high as the logarithm of its count allows (so that the few pixels of
// the highlights still show beside a large flat area), lighter where the
// channels overlap.

#include <QWidget>

#include "studio/qt/histogram.h"

namespace studio::qt {

class HistogramView : public QWidget {
public:
    explicit HistogramView(QWidget* parent);
    void SetHistogram(const RgbHistogram& histogram);
    const RgbHistogram& Histogram() const { return counts; }
    /// The height of a bin of `count` out of the histogram's peak, 0..1.
    double BarHeight(std::uint32_t count) const;

    QSize sizeHint() const override { return {256, 120}; }
    QSize minimumSizeHint() const override { return {64, 40}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    RgbHistogram counts;
    std::uint32_t peak = 0;
};

}  // namespace studio::qt
