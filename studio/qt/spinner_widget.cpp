/*
 * Draws a spinner's up and down arrows and turns mouse and key input on them into PressSpinner,
 * DragSpinner, ReleaseSpinner and CancelSpinner calls, each run through Act. A left press starts a
 * drag and the repeat timer; each move sends its pixels as steps; the release sends one step only
 * if the press neither moved nor repeated. Escape or a right-click during the drag cancels it.
 * Painting reads GetSpinnerState so the face darkens while the spinner reports itself pressed.
 */
#include "studio/qt/spinner_widget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include "studio/ui/custom_controls.h"

namespace studio::qt {
namespace {

// The triangle's half-width is 0.28 of the smaller of the box's width and twice its height, at
// least 2; its height is 0.6 of that. A 14 by 8 box gives a half-width of 3.92 and a height of
// about 2.35. It is filled with the pen's colour, so it follows the enabled or disabled text
// colour set before.
void PaintArrow(QPainter& painter, const QRectF& box, bool up) {
    const QPointF c = box.center();
    const qreal w = std::max<qreal>(2.0, std::min(box.width(), box.height() * 2) * 0.28);
    const qreal h = w * 0.6;
    QPainterPath path;
    path.moveTo(c.x() - w, up ? c.y() + h / 2 : c.y() - h / 2);
    path.lineTo(c.x() + w, up ? c.y() + h / 2 : c.y() - h / 2);
    path.lineTo(c.x(), up ? c.y() - h / 2 : c.y() + h / 2);
    path.closeSubpath();
    painter.fillPath(path, painter.pen().color());
}

}  // namespace

SpinnerWidget::SpinnerWidget(HWND window, ActionRunner& runner, QWidget* parent)
    : ControlWidget(window, runner, parent) {
    setCursor(Qt::SizeVerCursor);
    setFocusPolicy(Qt::ClickFocus);
    setToolTip(
        tr("Drag up or down to change; Ctrl drags faster; right-click or Esc cancels.\n"
           "Hold an arrow to step on. Right-click for keys, Reset to Default, copy and paste"));
    // Held still on an arrow, the spinner steps on at the platform's pace, as a spin box does.
    connect(&repeat, &QTimer::timeout, this, [this] {
        // The first tick comes after the threshold set at the press; once the press ends or turns
        // into a drag, the timer stops here.
        if (!dragging || moved) return repeat.stop();
        repeated = true;
        // Ticks after the first come at the repeat rate, not the threshold.
        repeat.setInterval(style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatRate, nullptr, this));
        // The direction is fixed by the half pressed, so every repeat steps the same way.
        Act([this, step = upperHalf ? 1 : -1] { DragSpinner(Handle(), step); });
    });
}

void SpinnerWidget::paintEvent(QPaintEvent*) {
    SpinnerState state{};
    // When the state cannot be read, the face is drawn unpressed.
    const bool known = GetSpinnerState(Handle(), state);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the one-pixel antialiased outline on pixel centres so it stays
    // inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor face = palette().color(QPalette::Button);
    painter.setPen(palette().color(QPalette::Mid));
    painter.setBrush(known && state.pressed ? face.darker(115) : face);
    painter.drawRoundedRect(box, 2, 2);
    // The divider sits at the same middle the press uses to choose the half.
    painter.drawLine(QPointF(box.left() + 1, box.center().y()), QPointF(box.right() - 1, box.center().y()));
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    const QRectF upper(box.left(), box.top(), box.width(), box.height() / 2);
    PaintArrow(painter, upper, true);
    PaintArrow(painter, upper.translated(0, box.height() / 2), false);
    PaintKeyMark(painter);
}

void SpinnerWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        // During a drag it cancels; otherwise it offers the keys.
        if (dragging)
            Cancel();
        else
            ShowMenu(event->globalPosition().toPoint());
        return;
    }
    // A second left press during a drag is ignored.
    if (event->button() != Qt::LeftButton || dragging) return;
    dragging = true;
    moved = false;
    repeated = false;
    // The first repeat waits for the platform's threshold.
    repeat.start(style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatThreshold, nullptr, this));
    // With a height of 20, a press at y 9 is in the upper half and steps up by one.
    upperHalf = event->position().y() < height() / 2.0;
    lastY = int(event->position().y());
    setFocus(Qt::MouseFocusReason);
    Act([this] { PressSpinner(Handle()); });
}

void SpinnerWidget::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging) return;
    const int y = int(event->position().y());
    // Moving from y 50 to y 47 gives 3 steps, or 30 with Ctrl held.
    const int pixels = lastY - y;  // upwards is more
    if (pixels == 0) return;
    lastY = y;
    moved = true;
    // Once the press has moved, holding still no longer repeats.
    repeat.stop();
    const int steps = pixels * ((event->modifiers() & Qt::ControlModifier) ? FastSteps : 1);
    Act([this, steps] { DragSpinner(Handle(), steps); });
}

void SpinnerWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !dragging) return;
    dragging = false;
    repeat.stop();
    // A press that repeated has already stepped, so its release adds no further step.
    const int click = moved || repeated ? 0 : (upperHalf ? 1 : -1);
    // The final step and the release go in one action so they keep this order.
    Act([this, click] {
        if (click != 0) DragSpinner(Handle(), click);
        ReleaseSpinner(Handle());
    });
}

void SpinnerWidget::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && dragging) {
        Cancel();
        return;
    }
    ControlWidget::keyPressEvent(event);
}

// Clearing dragging here makes the later left release a no-op.
void SpinnerWidget::Cancel() {
    dragging = false;
    repeat.stop();
    Act([this] { CancelSpinner(Handle()); });
}

}  // namespace studio::qt
