// File ▸ Export LUT…: the edited look at the current frame as a .cube 3D
// LUT, for OpenColorIO, ffmpeg and grading tools.

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QStatusBar>

#include "studio/colour/cube_lut.h"
#include "studio/qt/main_window.h"
#include "studio/qt/map_slots.h"
#include "studio/qt/preview_graph.h"
#include "texture/param_table.h"

namespace studio::qt {
namespace {

std::optional<std::pair<QString, int>> AskLutFile(QWidget* parent, const QString& folder) {
    const QString path = QFileDialog::getSaveFileName(parent, QObject::tr("Export LUT"), folder,
                                                      QObject::tr("3D LUTs (*.cube);;All files (*)"));
    if (path.isEmpty()) return std::nullopt;
    bool chosen = false;
    const QString size = QInputDialog::getItem(
        parent, QObject::tr("Export LUT"), QObject::tr("Nodes along each axis (256: exact for 8-bit images):"),
        {QStringLiteral("33"), QStringLiteral("65"), QStringLiteral("129"), QStringLiteral("256")}, 1, false,
        &chosen);
    if (!chosen) return std::nullopt;
    return std::pair{path, size.toInt()};
}

}  // namespace

bool MainWindow::ExportLut() {
    Texmap* look = session->Edited();
    if (!look) return false;
    // A LUT gives one colour for each colour: a map varying over the surface
    // cannot travel in it. The Source slot is what the LUT's input replaces.
    if (const int slot = SlotWithAMap(*look, MAP_SOURCE); slot >= 0) {
        const std::string described = DescribeMap(look->GetSubTexmap(slot));
        ReportProblem(tr("Export LUT"), "The look cannot be written as a LUT: the " + TintoraMapLabel(slot) +
                                            " slot holds a map (" + described.substr(0, described.find('\n')) +
                                            "), which varies over the surface, and a LUT gives one colour for "
                                            "each colour.");
        return false;
    }
    const std::optional<std::pair<QString, int>> asked =
        hooks.exportLut ? hooks.exportLut() : AskLutFile(this, sceneFolder);
    if (!asked) return false;
    QString path = asked->first;
    if (!path.endsWith(QStringLiteral(".cube"), Qt::CaseInsensitive)) path += QStringLiteral(".cube");
    // The lattice takes the place of the source in a copy, never in the look edited.
    const PreviewGraph copy(*look, nullptr);
    if (!copy.Texture()) return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::string title = QFileInfo(QString::fromStdString(session->Path())).completeBaseName().toStdString();
    const std::string problem = WriteCubeLut(*copy.Texture(), MAP_SOURCE, session->Time(), asked->second,
                                             path.toStdString(), title.empty() ? "Tintora look" : title, 0);
    QApplication::restoreOverrideCursor();
    if (!problem.empty()) {
        ReportProblem(tr("Export LUT"), problem);
        return false;
    }
    statusBar()->showMessage(tr("Exported %1 (%2 nodes a side)").arg(path).arg(asked->second), 10000);
    return true;
}

}  // namespace studio::qt
