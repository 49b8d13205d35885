/*
 * Shows a picture left of a split line and its original right of it, fitted to the widget or
 * zoomed about a centre point. PictureArea maps the picture into widget pixels from zoom and
 * centre, and painting, the line's position, pixel lookup and dragging all work from it. The left
 * button moves the line, the middle button pans while zoomed and the wheel zooms about the
 * pointer. SplitMoved, Zoomed and Hovered report each change.
 */
#include "studio/qt/split_view.h"

#include <algorithm>
#include <cmath>

#include <QMouseEvent>
#include <QWheelEvent>
#include <QPainter>

namespace studio::qt {
namespace {

// Within this many pixels of the line the pointer shows that it can be dragged.
constexpr int GrabDistance = 6;
// The scale one notch of the wheel multiplies by, and the largest scale.
constexpr double WheelStep = 1.25;
// The upper bound used by SetZoom is the larger of MaxZoom and the fitted scale.
constexpr double MinZoom = 1.0 / 64.0;
constexpr double MaxZoom = 32.0;

}  // namespace

SplitView::SplitView(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setToolTip(tr("Drag to move the line between the corrected image (After) and the original (Before);\n"
                  "the wheel zooms about the pointer, the middle button pans"));
}

void SplitView::SetImages(const QImage& afterPicture, const QImage& beforePicture, QSize size) {
    after = afterPicture;
    before = beforePicture;
    if (size.isEmpty()) size = after.size();
    // A redraft of the same size keeps the zoom and centre, so the view does not jump.
    if (size != pictureSize) {  // another picture: seen whole first
        pictureSize = size;
        zoom = 0;
        // Going back to fitted changes the scale, hence the signal.
        Q_EMIT Zoomed();
    }
    update();
    // New pictures under a pointer at rest: what is under it now.
    if (pointer) Q_EMIT Hovered(PixelAt(*pointer));
}

void SplitView::SetSplit(double fraction) {
    fraction = std::clamp(fraction, 0.0, 1.0);
    // The clamp keeps the fraction between 0 and 1; an equal value emits nothing.
    if (fraction == split) return;
    split = fraction;
    update();
    Q_EMIT SplitMoved(split);
}

QRectF SplitView::PictureArea() const {
    if (after.isNull() || pictureSize.isEmpty()) return {};
    if (!zoom) {
        // A picture of 800 by 600 in a widget of 400 by 400 fits at 400 by 300 with its top left
        // at (0, 50).
        const QSize fitted = pictureSize.scaled(size(), Qt::KeepAspectRatio);
        return QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    }
    const QPointF middle(width() / 2.0, height() / 2.0);
    // The centre point lands at the widget's middle: at zoom 2, centre (100, 50) and a 400 by 300
    // widget, the top left is (0, 50).
    return {middle - centre * zoom, QSizeF(pictureSize) * zoom};
}

QRect SplitView::PictureRect() const { return PictureArea().toRect(); }

int SplitView::SplitX() const {
    const QRectF picture = PictureArea();
    // With the area's left at 10, a width of 400 and a split of 0.5, the line is at x 210.
    return int(std::lround(picture.left() + split * picture.width()));
}

double SplitView::FitScale() const {
    if (pictureSize.isEmpty()) return 1.0;
    // The fitted scale is the fitted width over the picture's width; a picture 800 wide fitted
    // into 400 gives 0.5.
    return double(pictureSize.scaled(size(), Qt::KeepAspectRatio).width()) / double(pictureSize.width());
}

double SplitView::Zoom() const { return zoom ? zoom : FitScale(); }

void SplitView::Fit() {
    if (!zoom) return;
    zoom = 0;
    update();
    Q_EMIT Zoomed();
}

void SplitView::SetZoom(double scale, std::optional<QPointF> at) {
    if (PictureArea().isEmpty()) return;
    const QPointF middle(width() / 2.0, height() / 2.0);
    const QPointF anchor = at.value_or(middle);
    // The picture point under the anchor is found with the old scale before zoom changes.
    const QPointF held = (anchor - PictureArea().topLeft()) / Zoom();
    // Allowing the fitted scale as the upper bound lets a zoom reach the fit even when fitting
    // enlarges past MaxZoom.
    zoom = std::clamp(scale, MinZoom, std::max(MaxZoom, FitScale()));
    // Solving anchor = middle + (held - centre) * zoom for centre keeps held under the anchor.
    centre = held - (anchor - middle) / zoom;
    ClampCentre();
    update();
    Q_EMIT Zoomed();
}

void SplitView::ClampCentre() {
    // Some of the picture stays under the widget's centre, however far it is panned.
    centre = {std::clamp(centre.x(), 0.0, double(pictureSize.width())),
              std::clamp(centre.y(), 0.0, double(pictureSize.height()))};
}

std::optional<QPoint> SplitView::PixelAt(QPointF at) const {
    const QRectF picture = PictureArea();
    if (picture.isEmpty() || !picture.contains(at)) return std::nullopt;
    const auto along = [](double offset, double length, int pixels) {
        // The clamp catches a point on the area's far edge: an offset of 400 of 400 across 800
        // pixels would give 800, clamped to 799.
        return std::clamp(int(std::floor(offset / length * pixels)), 0, pixels - 1);
    };
    return QPoint(along(at.x() - picture.left(), picture.width(), pictureSize.width()),
                  along(at.y() - picture.top(), picture.height(), pictureSize.height()));
}

// A draft 200 wide for a picture 800 wide maps picture pixel 799 to 199.
QPoint SplitView::ImagePixel(QPoint pixel) const {
    // A coarse draft holds fewer pixels than the picture it stands for.
    return {std::min(after.width() - 1, pixel.x() * after.width() / pictureSize.width()),
            std::min(after.height() - 1, pixel.y() * after.height() / pictureSize.height())};
}

void SplitView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x3a, 0x3a, 0x3a));
    const QRectF area = PictureArea();
    if (area.isEmpty()) return;
    // Smooth, unless enlarged so far that its pixels show: then they stay sharp.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, area.width() < 2.0 * after.width());
    const int line = SplitX();
    // The whole image is stretched over the area, so a smaller draft fills the same place as the
    // full picture.
    const QRectF source(after.rect());
    painter.save();
    // Each image is clipped to its side of the line, so both are drawn over the same area.
    painter.setClipRect(QRectF(QPointF(area.left(), area.top()), QPointF(line, area.bottom())));
    painter.drawImage(area, after, source);
    painter.setClipRect(QRectF(QPointF(line, area.top()), area.bottomRight()));
    painter.drawImage(area, before, source);
    painter.restore();
    painter.setPen(QPen(QColor(255, 255, 255, 220), 1));
    painter.drawLine(QPointF(line, area.top()), QPointF(line, area.bottom()));
    // The labels go in the visible part of the picture, so they stay on screen while zoomed in
    // beyond the widget.
    const QRect shown = area.toRect() & rect();
    DrawLabel(painter, tr("After"), shown, true);
    DrawLabel(painter, tr("Before"), shown, false);
}

void SplitView::DrawLabel(QPainter& painter, const QString& text, const QRect& picture, bool left) const {
    const QFontMetrics metrics = painter.fontMetrics();
    QRect box(0, 0, metrics.horizontalAdvance(text) + 8, metrics.height() + 2);
    box.moveTop(picture.top() + 4);
    if (left)
        box.moveLeft(picture.left() + 4);
    else
        box.moveRight(picture.right() - 4);
    painter.fillRect(box, QColor(0, 0, 0, 140));
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, text);
}

void SplitView::DragTo(int x) {
    const QRectF picture = PictureArea();
    if (picture.isEmpty()) return;
    // The fraction comes from x across the picture's width; SetSplit clamps a press beside the
    // picture to 0 or 1.
    SetSplit((double(x) - picture.left()) / picture.width());
}

void SplitView::mousePressEvent(QMouseEvent* event) {
    // A fitted picture cannot pan, so the middle button only pans while zoomed.
    if (event->button() == Qt::MiddleButton && zoom) {
        panFrom = event->position();
        setCursor(Qt::ClosedHandCursor);
        return;
    }
    // Other buttons, or a press with no picture, go to QWidget.
    if (event->button() != Qt::LeftButton || PictureArea().isEmpty()) return QWidget::mousePressEvent(event);
    dragging = true;
    DragTo(event->position().toPoint().x());
}

void SplitView::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    // Mouse tracking, set in the constructor, brings moves without a button, so the pointer is
    // always known.
    pointer = at;
    if (panFrom) {
        // The picture follows the pointer, so the centre moves against it, divided by zoom to turn
        // widget pixels into picture pixels.
        centre -= (at - *panFrom) / zoom;
        panFrom = at;
        ClampCentre();
        update();
    }
    const int x = at.toPoint().x();
    if (dragging) DragTo(x);
    Q_EMIT Hovered(PixelAt(at));
    // During a pan the closed-hand cursor stays.
    if (panFrom) return;
    const bool nearLine = !PictureArea().isEmpty() && std::abs(x - SplitX()) <= GrabDistance;
    setCursor(dragging || nearLine ? Qt::SplitHCursor : Qt::ArrowCursor);
}

void SplitView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) dragging = false;
    if (event->button() == Qt::MiddleButton && panFrom) {
        panFrom.reset();
        setCursor(Qt::ArrowCursor);
    }
    QWidget::mouseReleaseEvent(event);
}

void SplitView::wheelEvent(QWheelEvent* event) {
    // One wheel notch is 120 in angleDelta; finer wheels give fractions. One notch up multiplies
    // the scale by 1.25, one down divides it by 1.25.
    const double notches = event->angleDelta().y() / 120.0;
    // A purely horizontal wheel has no vertical notches and goes to QWidget.
    if (notches == 0.0 || PictureArea().isEmpty()) return QWidget::wheelEvent(event);
    pointer = event->position();
    SetZoom(Zoom() * std::pow(WheelStep, notches), *pointer);
    // Zooming changes the pixel under a still pointer, so it is reported again.
    Q_EMIT Hovered(PixelAt(*pointer));
}

void SplitView::leaveEvent(QEvent* event) {
    pointer.reset();
    Q_EMIT Hovered(std::nullopt);
    QWidget::leaveEvent(event);
}

void SplitView::resizeEvent(QResizeEvent* event) {
    // A resize changes where the middle is, so the centre is brought back into range.
    if (zoom) ClampCentre();
    QWidget::resizeEvent(event);
    // While fitted, the scale follows the widget's size.
    if (!zoom) Q_EMIT Zoomed();  // the fitted scale follows the widget
}

}  // namespace studio::qt
