/*
 * Holds a copy of an RGB histogram with its cached peak and paints the three channels as filled
 * step outlines added together, each bin as high as log(1 + count) over log(1 + peak).
 * SetHistogram refreshes the peak before scheduling a repaint, since BarHeight and paintEvent both
 * read it. A peak of zero paints only the dark background.
 */
#include "studio/qt/histogram_view.h"

#include <cmath>

#include <QPainter>
#include <QPainterPath>

namespace studio::qt {

HistogramView::HistogramView(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(sizeHint().height());
    setToolTip(tr("Red, green and blue of the corrected image, dark to light (heights on a log scale)"));
}

void HistogramView::SetHistogram(const RgbHistogram& histogram) {
    counts = histogram;
    peak = counts.Peak();
    update();
}

double HistogramView::BarHeight(std::uint32_t count) const {
    if (peak == 0) return 0.0;
    // log1p keeps a zero count at 0 and the peak at 1: with a peak of 1000, a count of 9 gives ln
    // 10 / ln 1001 ≈ 0.33.
    return std::log1p(double(count)) / std::log1p(double(peak));
}

void HistogramView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x20, 0x20, 0x20));
    if (peak == 0) return;
    const QColor colours[3] = {QColor(200, 40, 40), QColor(40, 200, 40), QColor(50, 90, 230)};
    // Kept fractional so that the last bin ends exactly at the right edge whatever the width.
    const double binWidth = double(width()) / RgbHistogram::Bins;
    // Added together, overlapping channels mix to yellow, cyan, magenta and white.
    painter.setCompositionMode(QPainter::CompositionMode_Plus);
    painter.setPen(Qt::NoPen);
    for (int channel = 0; channel < 3; ++channel) {
        // Each outline starts at the bottom left, climbs to every bin's top edge in turn and
        // closes back along the bottom.
        QPainterPath outline(QPointF(0, height()));
        for (int bin = 0; bin < RgbHistogram::Bins; ++bin) {
            // Qt's y grows downward, so a bin at full height has its top at 0.
            const double top = height() * (1.0 - BarHeight(counts.counts[std::size_t(channel)][std::size_t(bin)]));
            outline.lineTo(bin * binWidth, top);
            outline.lineTo((bin + 1) * binWidth, top);
        }
        outline.lineTo(width(), height());
        outline.closeSubpath();
        painter.setBrush(colours[channel]);
        painter.drawPath(outline);
    }
}

}  // namespace studio::qt
