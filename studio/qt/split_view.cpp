#include "studio/qt/split_view.h"

#include <algorithm>
#include <cmath>

#include <QMouseEvent>
#include <QPainter>

namespace studio::qt {
namespace {

// Within this many pixels of the line the pointer shows that it can be dragged.
constexpr int GrabDistance = 6;

}  // namespace

SplitView::SplitView(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setToolTip(tr("Drag to move the line between the corrected image (After) and the original (Before)"));
}

void SplitView::SetImages(const QImage& afterPicture, const QImage& beforePicture) {
    after = afterPicture;
    before = beforePicture;
    update();
}

void SplitView::SetSplit(double fraction) {
    fraction = std::clamp(fraction, 0.0, 1.0);
    if (fraction == split) return;
    split = fraction;
    update();
    Q_EMIT SplitMoved(split);
}

QRect SplitView::PictureRect() const {
    if (after.isNull()) return {};
    const QSize fitted = after.size().scaled(size(), Qt::KeepAspectRatio);
    return {QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted};
}

int SplitView::SplitX() const {
    const QRect picture = PictureRect();
    return picture.left() + int(std::lround(split * picture.width()));
}

void SplitView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x3a, 0x3a, 0x3a));
    const QRect picture = PictureRect();
    if (picture.isEmpty()) return;
    // Smooth, unless enlarged so far that its pixels show: then they stay sharp.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, picture.width() < 2 * after.width());
    const int line = SplitX();
    const QRectF source(after.rect());
    const QRect left(picture.topLeft(), QPoint(line - 1, picture.bottom()));
    const QRect right(QPoint(line, picture.top()), picture.bottomRight());
    painter.save();
    painter.setClipRect(left);
    painter.drawImage(QRectF(picture), after, source);
    painter.setClipRect(right);
    painter.drawImage(QRectF(picture), before, source);
    painter.restore();
    painter.setPen(QPen(QColor(255, 255, 255, 220), 1));
    painter.drawLine(line, picture.top(), line, picture.bottom());
    DrawLabel(painter, tr("After"), picture, true);
    DrawLabel(painter, tr("Before"), picture, false);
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
    const QRect picture = PictureRect();
    if (picture.isEmpty()) return;
    SetSplit(double(x - picture.left()) / double(picture.width()));
}

void SplitView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || PictureRect().isEmpty()) return QWidget::mousePressEvent(event);
    dragging = true;
    DragTo(event->position().toPoint().x());
}

void SplitView::mouseMoveEvent(QMouseEvent* event) {
    const int x = event->position().toPoint().x();
    if (dragging) DragTo(x);
    const bool nearLine = !PictureRect().isEmpty() && std::abs(x - SplitX()) <= GrabDistance;
    setCursor(dragging || nearLine ? Qt::SplitHCursor : Qt::ArrowCursor);
}

void SplitView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) dragging = false;
    QWidget::mouseReleaseEvent(event);
}

}  // namespace studio::qt
