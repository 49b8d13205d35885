// What the window remembers between runs: its place and size, where its
// docks are, which rollups are open, the folders last used, the scenes
// opened or saved lately and the image preview's colour spaces.

#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>
#include <QTimer>

#include "studio/qt/main_window.h"

namespace studio::qt {
namespace {

constexpr int RecentSceneCount = 8;

QString RollupKey(const RollupPanel& panel) { return QStringLiteral("rollups/") + panel.Title(); }

const QString ImageSpaceKey = QStringLiteral("imagePreview/imageSpace");
const QString LookSpaceKey = QStringLiteral("imagePreview/lookSpace");

}  // namespace

void MainWindow::RememberSettings(const QString& file) {
    settings = file.isEmpty() ? std::make_unique<QSettings>(QStringLiteral("Tintora"), QStringLiteral("Tintora Studio"))
                              : std::make_unique<QSettings>(file, QSettings::IniFormat);
    restoreGeometry(settings->value(QStringLiteral("window/geometry")).toByteArray());
    restoreState(settings->value(QStringLiteral("window/state")).toByteArray());
    for (RollupPanel* panel : rollups->Panels())
        if (const QVariant open = settings->value(RollupKey(*panel)); open.isValid()) panel->SetExpanded(open.toBool());
    if (sceneFolder.isEmpty()) sceneFolder = settings->value(QStringLiteral("folders/scenes")).toString();
    if (imageFolder.isEmpty()) imageFolder = settings->value(QStringLiteral("folders/images")).toString();
    const QStringList before = recentScenes;  // opened before the settings were read
    recentScenes = settings->value(QStringLiteral("recentScenes")).toStringList();
    for (auto it = before.rbegin(); it != before.rend(); ++it) AddRecentScene(*it);
    if (!session->Path().empty()) AddRecentScene(QString::fromStdString(session->Path()));
    ChooseColourSpaces({settings->value(ImageSpaceKey).toString(), settings->value(LookSpaceKey).toString()});
    // The dock's height as restored is the one to keep as the window resizes.
    QTimer::singleShot(0, this, [this] { imageDockWanted = imageDock->height(); });
}

void MainWindow::SaveSettings() {
    if (!settings) return;
    settings->setValue(QStringLiteral("window/geometry"), saveGeometry());
    settings->setValue(QStringLiteral("window/state"), saveState());
    for (const RollupPanel* panel : rollups->Panels()) settings->setValue(RollupKey(*panel), panel->Expanded());
    settings->setValue(QStringLiteral("folders/scenes"), sceneFolder);
    settings->setValue(QStringLiteral("folders/images"), imageFolder);
    settings->setValue(QStringLiteral("recentScenes"), recentScenes);
    const PreviewSpaces spaces = imagePanel->ColourSpaces();
    settings->setValue(ImageSpaceKey, spaces.image);
    settings->setValue(LookSpaceKey, spaces.look);
    settings->sync();
}

void MainWindow::AddRecentScene(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    recentScenes.removeAll(absolute);
    recentScenes.prepend(absolute);
    while (recentScenes.size() > RecentSceneCount) recentScenes.removeLast();
}

// Each scene by its name and folder, numbered for the keyboard; one that
// cannot be opened any more leaves the list.
void MainWindow::FillRecentMenu() {
    recentMenu->clear();
    for (int i = 0; i < recentScenes.size(); ++i) {
        const QFileInfo file(recentScenes[i]);
        const QString text = QStringLiteral("&%1 %2  (%3)")
                                 .arg(i + 1)
                                 .arg(file.fileName(), QDir::toNativeSeparators(file.absolutePath()));
        QAction* action = recentMenu->addAction(text, this, [this, path = recentScenes[i]] {
            if (!MaybeSave()) return;
            if (!OpenScene(path)) recentScenes.removeAll(path);
        });
        action->setToolTip(recentScenes[i]);
    }
    if (recentScenes.isEmpty()) recentMenu->addAction(tr("No recent scenes"))->setEnabled(false);
    recentMenu->addSeparator();
    recentMenu->addAction(tr("&Clear Recent Scenes"), this, [this] { recentScenes.clear(); })
        ->setEnabled(!recentScenes.isEmpty());
}

}  // namespace studio::qt
