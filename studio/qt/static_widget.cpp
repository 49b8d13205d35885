/*
 * Paints a static control from its window's state, by the kind in its style bits: a bitmap, a
 * horizontal etched line, or by default aligned, word-wrapped text. The widget lets mouse events
 * through to whatever is under it. WindowImage decodes a window's bitmap resource, and the
 * constructor reads it once for painting.
 */
#include "studio/qt/static_widget.h"

#include <QPainter>
#include <QTextOption>

#include "studio/ui/resource_registry.h"

namespace studio::qt {
namespace {

// Only the kind bits of the style decide how the static is drawn.
DWORD Kind(const Window& w) { return w.style & window_style::StaticKindMask; }

}  // namespace

QImage WindowImage(const Window& window) {
    // An image id of 0 gives a null image, which paints nothing.
    if (window.imageId == 0) return {};
    const ResourceImage* resource = FindImage(window.instance, window.imageId);
    if (!resource) return {};
    // The resource's bytes are decoded as a BMP; a failed decode is a null image.
    return QImage::fromData(resource->bytes, int(resource->size), "BMP");
}

StaticWidget::StaticWidget(HWND window, ActionRunner& runner, QWidget* parent) : ControlWidget(window, runner, parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The bitmap is read once here, and painting reuses it.
    if (const Window* w = State(); w && Kind(*w) == window_style::StaticBitmap) image = WindowImage(*w);
}

void StaticWidget::paintEvent(QPaintEvent*) {
    const Window* w = State();
    if (!w) return;
    QPainter painter(this);
    // Any kind not named below is drawn as text.
    switch (Kind(*w)) {
    case window_style::StaticBitmap:
        // Shown at its own size from the top left, as image statics do.
        if (!image.isNull()) painter.drawImage(QPoint(0, 0), image);
        break;
    case window_style::StaticEtchedHorz: PaintEtchedLine(painter); break;
    default: PaintText(painter, *w);
    }
}

void StaticWidget::PaintText(QPainter& painter, const Window& w) {
    Qt::Alignment align = Qt::AlignLeft;
    if (Kind(w) == window_style::StaticCenter) align = Qt::AlignHCenter;
    if (Kind(w) == window_style::StaticRight) align = Qt::AlignRight;
    QTextOption option(align | Qt::AlignTop);
    option.setWrapMode(QTextOption::WordWrap);
    // Tab stops every eight average characters, as static text expands them.
    option.setTabStopDistance(8.0 * painter.fontMetrics().averageCharWidth());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    // Text that would wrap past the bottom is drawn a little smaller rather than cut off.
    QFont small = font();
    // Each pass measures at the current font and stops when the text fits; otherwise it shrinks by
    // half a point. From 9 points it tries 9, 8.5, and so on down to 6.5, and then draws at 6
    // whether or not it fits.
    for (qreal size = small.pointSizeF(); size > 6.0; size -= 0.5) {
        if (painter.boundingRect(QRectF(rect()), WindowText(w), option).height() <= height()) break;
        small.setPointSizeF(size - 0.5);
        painter.setFont(small);
    }
    painter.drawText(QRectF(rect()), WindowText(w), option);
}

void StaticWidget::PaintEtchedLine(QPainter& painter) {
    painter.setPen(palette().color(QPalette::Mid));
    // A Mid line over a Light line gives the etched look.
    painter.drawLine(0, 0, width() - 1, 0);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(0, 1, width() - 1, 1);
}

}  // namespace studio::qt
