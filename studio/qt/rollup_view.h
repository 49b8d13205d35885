#pragma once

// The rollups of the material editor, stacked in a column that scrolls both
// ways when the window is smaller than it.

#include <QScrollArea>
#include <vector>

#include "studio/qt/rollup_panel.h"
#include "studio/ui/material_editor_host.h"

namespace studio::qt {

class RollupView : public QScrollArea {
public:
    RollupView(ActionRunner& runner, QWidget* parent);

    /// Rebuilds the panels from the rollups of `host`, with the footer below.
    void Show(const MaterialEditorHost& host);
    /// A panel of the window's own kept below the rollups.
    void SetFooter(QWidget* widget) { footer = widget; }
    const std::vector<RollupPanel*>& Panels() const { return panels; }
    /// The panel titled `title`, or null.
    RollupPanel* Panel(const QString& title) const;
    /// Every control widget shows its window's state.
    void Sync();
    const DialogUnits& Units() const { return units; }
    /// As wide as the widest rollup.
    QSize sizeHint() const override;
    /// The least height kept for the rollups, in pixels.
    static constexpr int MinimumHeight = 160;

private:
    ActionRunner& runner;
    DialogUnits units;
    std::vector<RollupPanel*> panels;
    int fullWidth = 0;
    QWidget* footer = nullptr;
};

}  // namespace studio::qt
