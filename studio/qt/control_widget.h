#pragma once

// The base of the widgets that draw the window layer's controls. A control
// widget shows what its window holds (Sync) and turns what the user does
// into the layer's user actions, run through an ActionRunner; it keeps no
// state of the texture's own.

#include <functional>

#include <QWidget>

#include "host/win32.h"
#include "studio/qt/animation_keys.h"
#include "studio/ui/window.h"

class QPainter;

namespace studio::qt {

class ControlWidget;

/// Runs the window layer's user actions for the widgets: after the action
/// the layer is pumped and every control widget shows the new state.
class ActionRunner {
public:
    virtual ~ActionRunner() = default;
    virtual void Run(const std::function<void()>& action) = 0;
    /// Offers the commands of `control` in a menu at `globalPos` (the keys of
    /// a spinner's parameter); none by default.
    virtual void ShowControlMenu(ControlWidget& control, const QPoint& globalPos) {
        (void)control;
        (void)globalPos;
    }
};

class ControlWidget : public QWidget {
public:
    ControlWidget(HWND window, ActionRunner& runner, QWidget* parent);

    HWND Handle() const { return handle; }
    /// The control id of the window.
    int Id() const;
    /// Shows the window's present state.
    virtual void Sync() = 0;
    /// How the control shows its parameter's animation; spinners and
    /// swatches draw it as a coloured frame.
    void SetKeyMark(KeyMark mark);
    KeyMark Mark() const { return keyMark; }

protected:
    /// Frames the widget in the colour of its key mark, if it has one.
    void PaintKeyMark(QPainter& painter) const;
    void ShowMenu(const QPoint& globalPos) { actionRunner.ShowControlMenu(*this, globalPos); }
    /// The window, or null once the layer destroyed it.
    const Window* State() const;
    void Act(const std::function<void()>& action) { actionRunner.Run(action); }
    /// Acts as one undo step named after the control (see UserStepName).
    /// Anything the action changes at once joins the step; what the layer
    /// posts meanwhile runs after it, so a sub-texture button's chooser still
    /// makes its own step. An action that changes nothing makes none.
    void ActAsStep(const std::function<void()>& action);

private:
    HWND handle;
    ActionRunner& actionRunner;
    KeyMark keyMark = KeyMark::None;
};

/// The text of a window as Qt shows it: '&' marks no mnemonic here.
QString WindowText(const Window& window);

}  // namespace studio::qt
