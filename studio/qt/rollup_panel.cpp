/*
 * Builds a collapsible panel from a dialog window that Windows() knows. A checkable title bar
 * shows and hides the body. The body gets one widget for each child window that MakeControlWidget
 * can turn into a control, each placed by converting dialog units. Control looks up a made control
 * by id, and Sync calls every made control's own Sync.
 */
#include "studio/qt/rollup_panel.h"

#include <QVBoxLayout>

#include "studio/qt/button_widgets.h"
#include "studio/qt/control_factory.h"
#include "studio/ui/window_system.h"

namespace studio::qt {

void SetUpRollupTitle(QToolButton* titleBar, const QString& title) {
    titleBar->setText(title);
    // Checked means expanded; the toggled signal drives SetExpanded.
    titleBar->setCheckable(true);
    titleBar->setChecked(true);
    titleBar->setArrowType(Qt::DownArrow);
    titleBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    titleBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    titleBar->setObjectName(QStringLiteral("rollupTitle"));
}

RollupPanel::RollupPanel(HWND window, const QString& title, const DialogUnits& units, ActionRunner& runner,
                         QWidget* parent)
    : QWidget(parent), dialog(window), titleBar(new QToolButton(this)), body(new QWidget(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    SetUpRollupTitle(titleBar, title);
    connect(titleBar, &QToolButton::toggled, this, [this](bool on) { SetExpanded(on); });
    layout->addWidget(titleBar);
    layout->addWidget(body);

    // If Windows() has no entry for the dialog, the panel keeps only its title bar and an empty,
    // unsized body.
    const Window* w = Windows().Find(dialog);
    if (!w) return;
    // The body is fixed to the dialog's size converted from dialog units, and each control is
    // placed at its converted rectangle within it.
    body->setFixedSize(units.X(w->cx), units.Y(w->cy));
    body->setFont(DialogUnits::RollupFont());
    for (HWND child : w->children) {
        const Window* c = Windows().Find(child);
        if (!c) continue;
        ControlWidget* widget = MakeControlWidget(*c, runner, body);
        // Children for which MakeControlWidget returns null are skipped, so controls can hold
        // fewer entries than the dialog has children.
        if (!widget) continue;
        widget->setGeometry(units.Rect(c->x, c->y, c->cx, c->cy));
        controls.push_back(widget);
    }
    // Group boxes lie beneath the controls they frame.
    for (ControlWidget* widget : controls)
        if (dynamic_cast<GroupBoxWidget*>(widget)) widget->lower();
    Sync();
}

void RollupPanel::SetExpanded(bool on) {
    body->setVisible(on);
    titleBar->setArrowType(on ? Qt::DownArrow : Qt::RightArrow);
    // The guard stops a call made from the toggled signal from setting the state again, while a
    // direct call still updates the button to match.
    if (titleBar->isChecked() != on) titleBar->setChecked(on);
}

// A linear search in build order, so with duplicate ids the first control wins. Returns null when
// no control matches.
ControlWidget* RollupPanel::Control(int id) const {
    for (ControlWidget* widget : controls)
        if (widget->Id() == id) return widget;
    return nullptr;
}

void RollupPanel::Sync() {
    for (ControlWidget* widget : controls) widget->Sync();
}

}  // namespace studio::qt
