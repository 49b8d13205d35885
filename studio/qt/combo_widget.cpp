/*
 * Shows COMBOBOX windows as a QComboBox. Sync copies the window's items, selection and enabled
 * state into the box, and a choice the user makes goes to the layer's ChooseListItem as one undo
 * step.
 */
#include "studio/qt/combo_widget.h"

#include <QSignalBlocker>
#include <QVBoxLayout>

#include "studio/qt/wheel_focus.h"
#include "studio/ui/standard_controls.h"

namespace studio::qt {

ComboWidget::ComboWidget(HWND window, ActionRunner& runner, QWidget* parent)
    : ControlWidget(window, runner, parent), box(new QComboBox(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box);
    // The stretch keeps the box at its natural height at the top when the widget is taller.
    layout->addStretch();
    WheelNeedsFocus::Apply(box);
    connect(box, &QComboBox::activated, this, [this](int index) {
        // The item already chosen again changes nothing.
        const Window* w = State();
        if (w && w->selection != index) ActAsStep([this, index] { ChooseListItem(Handle(), index); });
    });
}

void ComboWidget::Sync() {
    const Window* w = State();
    if (!w) return;
    // With signals blocked, refilling the box and setting its index emit nothing to listeners.
    const QSignalBlocker blocker(box);
    QStringList items;
    for (const std::string& item : w->items) items << QString::fromStdString(item);
    QStringList shown;
    for (int i = 0; i < box->count(); ++i) shown << box->itemText(i);
    // The items are rebuilt only when their texts differ, so a Sync with unchanged items leaves
    // the list as it is.
    if (items != shown) {
        box->clear();
        box->addItems(items);
    }
    box->setCurrentIndex(w->selection);
    box->setEnabled(!w->HasStyle(window_style::Disabled));
}

}  // namespace studio::qt
