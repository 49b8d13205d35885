#pragma once

// CustEdit windows: a spinner's edit. Typing changes only the text shown;
// Enter (or leaving the field) hands the text to the layer (TypeInEdit,
// CommitEdit); Escape brings back the value shown before. Ctrl+Z and Ctrl+Y
// are the window's, but for typing not yet committed; Up and Down (Page Up
// and Page Down) step the spinner. A number too long for the field shows in
// exponent form, the whole of it in the tooltip; text that is not a number
// leaves the value and marks the field (a red frame, a tooltip saying why).

#include <QLineEdit>

#include "studio/qt/control_widget.h"

namespace studio::qt {

class EditWidget : public ControlWidget {
public:
    EditWidget(HWND window, ActionRunner& runner, QWidget* parent);
    void Sync() override;
    QLineEdit* Line() const { return line; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// Pixels a line edit keeps free at each side of its text.
    static constexpr int TextMargin = 2;
    void Commit();
    void ShowRefused(const QString& typed);
    QLineEdit* line;
    bool refused = false;  // the last text committed was not a number
};

}  // namespace studio::qt
