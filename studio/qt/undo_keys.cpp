/*
 * Lets the window's Undo and Redo win over a watched field: on the ShortcutOverride that Qt sends
 * before a shortcut, the filter turns down the field's claim, unless the field is a modified line
 * edit.
 */
#include "studio/qt/undo_keys.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>

namespace studio::qt {
namespace {

bool IsUndoOrRedo(const QKeyEvent& key) {
    const QKeyCombination pressed = key.keyCombination();
    // Ctrl+Y is counted as well, whatever keys the platform's Redo sequence uses.
    return key.matches(QKeySequence::Undo) || key.matches(QKeySequence::Redo) ||
           pressed == QKeyCombination(Qt::ControlModifier, Qt::Key_Y);
}

}  // namespace

bool WindowUndoKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride || !IsUndoOrRedo(*static_cast<QKeyEvent*>(event))) return false;
    if (const auto* line = qobject_cast<QLineEdit*>(watched); line && line->isModified()) return false;
    // Not taken here: the window's shortcut runs.
    event->ignore();
    return true;
}

}  // namespace studio::qt
