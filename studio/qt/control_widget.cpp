#include "studio/qt/control_widget.h"

#include "studio/core/undo_stack.h"
#include "studio/qt/step_name.h"
#include "studio/ui/window_system.h"

namespace studio::qt {

ControlWidget::ControlWidget(HWND window, ActionRunner& actions, QWidget* parent)
    : QWidget(parent), handle(window), actionRunner(actions) {}

void ControlWidget::ActAsStep(const std::function<void()>& action) {
    const std::string name = UserStepName(handle);
    Act([&] {
        UndoStack& undo = TheUndoStack();
        undo.Begin();
        action();
        undo.Accept(name.c_str());
    });
}

int ControlWidget::Id() const {
    const Window* w = State();
    return w ? w->id : -1;
}

const Window* ControlWidget::State() const { return Windows().Find(handle); }

QString WindowText(const Window& window) { return QString::fromStdString(window.text); }

}  // namespace studio::qt
