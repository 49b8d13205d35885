#pragma once

// Ctrl+Z and Ctrl+Y belong to the window's Undo and Redo wherever the focus
// is. A text field would take them for its own text; installed on it, this
// filter lets them through to the window unless the field holds typing not
// yet committed, which its own undo still takes back.

#include <QObject>

namespace studio::qt {

class WindowUndoKeys : public QObject {
public:
    explicit WindowUndoKeys(QObject* parent) : QObject(parent) {}
    /// Watches `field` (a line edit or a spin box).
    void Watch(QObject* field) { field->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace studio::qt
