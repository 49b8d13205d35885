/*
 * Links control widgets to the window layer. A widget keeps only its window's handle and looks the
 * window up on each call, and every user action goes through the ActionRunner.
 */
#include "studio/qt/control_widget.h"

#include <QPainter>

#include "studio/core/undo_stack.h"
#include "studio/qt/step_name.h"
#include "studio/ui/window_system.h"

namespace studio::qt {

ControlWidget::ControlWidget(HWND window, ActionRunner& actions, QWidget* parent)
    : QWidget(parent), handle(window), actionRunner(actions) {}

void ControlWidget::ActAsStep(const std::function<void()>& action) {
    // The step's name is worked out before the action runs, from the window as it stands then.
    const std::string name = UserStepName(handle);
    // Begin and Accept run inside the runner's action, so the hold covers exactly what action()
    // changes at once.
    Act([&] {
        UndoStack& undo = TheUndoStack();
        undo.Begin();
        action();
        undo.Accept(name.c_str());
    });
}

void ControlWidget::SetKeyMark(KeyMark mark) {
    // An unchanged mark skips the repaint.
    if (mark == keyMark) return;
    keyMark = mark;
    update();
}

void ControlWidget::PaintKeyMark(QPainter& painter) const {
    if (keyMark == KeyMark::None) return;
    // As animation tools colour keyed fields: red on a key, amber between keys.
    const QColor colour = keyMark == KeyMark::AtKey ? QColor(0xd0, 0x20, 0x20) : QColor(0xe0, 0x98, 0x10);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(colour, 2));
    painter.setBrush(Qt::NoBrush);
    // The rect is inset by one pixel so the 2-pixel pen stays inside the widget; antialiasing is
    // off, so the lines stay sharp.
    painter.drawRect(QRect(rect()).adjusted(1, 1, -1, -1));
    painter.restore();
}

int ControlWidget::Id() const {
    const Window* w = State();
    // Gives -1 once the window is gone.
    return w ? w->id : -1;
}

const Window* ControlWidget::State() const { return Windows().Find(handle); }

QString WindowText(const Window& window) { return QString::fromStdString(window.text); }

}  // namespace studio::qt
