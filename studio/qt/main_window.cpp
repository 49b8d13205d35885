/*
 * Builds the editor window: the preview panel and path label on the left, the rollups with the map
 * settings as their footer, the time bar, the image preview dock, the menus and a busy indicator
 * bound to the image loader. The constructor installs callbacks into the session's host, the undo
 * stack, the window layer and the key-shift observer, and the destructor removes them after saving
 * settings and deleting the loader, then destroys the preview worker. Every user action goes
 * through Run, which pumps the window layer once the action ends and lets AfterEdit refresh the
 * rollups, time bar, map buttons, title and preview. The key-shift observer fills movedKeys during
 * a run, and ReportMovedKeys reports and empties it afterwards.
 */
#include "studio/qt/main_window.h"

#include <algorithm>

#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QSettings>
#include <QStatusBar>
#include <QVBoxLayout>

#include "studio/core/undo_stack.h"
#include "studio/qt/animation_keys.h"
#include "studio/qt/plain_words.h"
#include "studio/qt/step_name.h"
#include "studio/render/renderer.h"
#include "studio/ui/window_system.h"
#include "texture/param_table.h"

namespace studio::qt {
namespace {
constexpr int SphereSize = 176;
constexpr int SwatchSize = 96;
constexpr int ParameterRollup = 1;  // after "About Tintora"
constexpr int ImagePreviewHeight = 240;
}  // namespace

MainWindow::MainWindow(std::unique_ptr<StudioSession> owned, QWidget* parent)
    : QMainWindow(parent), session(std::move(owned)), preview(std::make_unique<PreviewWorker>(SwatchSize, SphereSize)) {
    // Routes the window layer's message boxes to AskMessageBox so that they can be answered
    // through the hooks.
    Windows().SetMessageBoxProvider([this](HWND, std::string_view text, std::string_view caption, UINT type) {
        return AskMessageBox(text, caption, type);
    });
    session->Host().SetTextureChooser([this](MtlBase& texture, int slot) { return ChooseTexture(texture, slot); });
    connect(preview.get(), &PreviewWorker::Rendered, this, &MainWindow::ShowPreview);
    connect(preview.get(), &PreviewWorker::ImageRendered, this, &MainWindow::ShowImagePreview);
    session->Host().SetMapStepNamer([](MtlBase&, int slot, Texmap* choice) { return MapStepName(slot, choice); });
    TheUndoStack().SetStepNamer([this](const std::string& given, const std::vector<ChangedItem>& changed) {
        return EditorStepName(given, changed, ParamsOf(session->Edited()));
    });
    // Names each parameter whose keys an edit shifted: the edited texture's own block by parameter
    // name, any other by a 1-based number, so param 0 becomes "parameter 1".
    SetKeyShiftObserver([this](ParamBlock& block, int param) {
        const bool tintora = &block == ParamsOf(session->Edited());
        movedKeys.push_back(tintora ? ParameterName(param) : "parameter " + std::to_string(param + 1));
    });

    auto* central = new QWidget(this);
    auto* columns = new QHBoxLayout(central);
    auto* left = new QVBoxLayout;
    previewPanel = new PreviewPanel(SphereSize, SwatchSize, central);
    left->addWidget(previewPanel);
    pathLabel = new QLabel(central);
    pathLabel->setWordWrap(true);
    pathLabel->setMaximumWidth(SphereSize + 2);
    left->addWidget(pathLabel);
    left->addStretch();
    columns->addLayout(left);
    rollups = new RollupView(*this, central);
    // Created before the map settings, whose image reader captures this and calls loader only when
    // a read is asked for.
    loader = new ImageLoader(this);
    mapSettings = new MapSettingsPanel(*this, central);
    mapSettings->SetProblemReporter([this](const std::string& problem) {
        ReportProblem(tr("Bitmap File"), InPlainWords(problem, FileKind::Image));
    });
    mapSettings->SetImageReader(
        [this](const std::string& path, ImageLoader::Done done) { loader->Load(path, std::move(done)); });
    rollups->SetFooter(mapSettings);
    columns->addWidget(rollups, 1);
    auto* page = new QWidget(this);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(central, 1);
    pageLayout->addWidget(BuildTimeBar());
    setCentralWidget(page);
    BuildImagePreview();
    BuildMenus();
    busyIndicator = new QProgressBar(this);
    busyIndicator->setRange(0, 0);  // no end known: it only moves
    busyIndicator->setMaximumWidth(120);
    busyIndicator->setFormat(tr("Reading image"));
    busyIndicator->setToolTip(tr("Reading an image file; the window stays in use"));
    busyIndicator->hide();
    statusBar()->addPermanentWidget(busyIndicator);
    // The indicator is visible exactly while BusyChanged last reported true.
    connect(loader, &ImageLoader::BusyChanged, busyIndicator, &QWidget::setVisible);

    rollups->Show(session->Host());
    ShowSceneRange();
    // An empty action still runs the full refresh, so the window shows the session's state before
    // it first appears.
    Run([] {});
    // Tall enough for both rollups open above the image preview.
    resize(sizeHint().width(), 720 + ImagePreviewHeight);
    // imageDockWanted records the height meant for the dock, apart from what a small window
    // allows.
    resizeDocks({imageDock}, {ImagePreviewHeight}, Qt::Vertical);
    imageDockWanted = ImagePreviewHeight;
    installEventFilter(this);
    setAcceptDrops(true);  // scenes onto the window, images onto map buttons
}

MainWindow::~MainWindow() {
    // Saved first, while every widget and dock whose state is remembered still exists.
    SaveSettings();
    delete loader;  // its reads end first, and their results are dropped
    // Each hook installed by the constructor captures this; clearing them stops calls into a
    // window being destroyed.
    SetKeyShiftObserver(nullptr);
    TheUndoStack().SetStepNamer(nullptr);
    session->Host().SetMapStepNamer(nullptr);
    Windows().SetMessageBoxProvider(nullptr);
    session->Host().SetTextureChooser(nullptr);
    preview.reset();  // the worker stops before the textures go
}

void MainWindow::Run(const std::function<void()>& action) {
    if (running) {  // inside another action, which pumps and refreshes when it ends
        action();
        return;
    }
    running = true;
    // Cleared before the action so that the report covers only this outermost action and those
    // nested in it.
    movedKeys.clear();
    action();
    Windows().Pump();
    AfterEdit();
    // Reset before reporting, so an action run from the report would be pumped and refreshed on
    // its own.
    running = false;
    ReportMovedKeys();
}

// With Auto Key off an edit of an animated value moves all its keys; the
// user is told, since nothing else would show it.
void MainWindow::ReportMovedKeys() {
    if (movedKeys.empty()) return;
    std::sort(movedKeys.begin(), movedKeys.end());
    // Sorted and deduplicated, so a parameter shifted several times by one action is named once,
    // in alphabetical order.
    movedKeys.erase(std::unique(movedKeys.begin(), movedKeys.end()), movedKeys.end());
    QStringList names;
    for (const std::string& name : movedKeys) names << QString::fromStdString(name);
    statusBar()->showMessage(tr("Auto Key is off: every key of %1 moved by the change (Undo takes it back)")
                                 .arg(names.join(QStringLiteral(", "))),
                             10000);
    movedKeys.clear();
}

void MainWindow::AfterEdit() {
    // Skipped while Holding() reports true.
    if (!TheUndoStack().Holding()) {
        session->ReloadEditorIfChanged();
        if (session->FollowEditedPath()) Windows().Pump();
    }
    rollups->Sync();
    // An undo may have changed the range; a change under way in the time
    // bar is not undone by showing the range it replaces.
    if (session->AnimationRange() != shownRange) ShowSceneRange();
    ShowAnimationMarks();
    ShowMapButtons();
    mapSettings->Show(session->Edited(), session->Time());
    UpdateActions();
    UpdateTitle();
    RequestPreview();
}

ControlWidget* MainWindow::Control(int id) const {
    const auto& panels = rollups->Panels();
    // The parameter rollup is the second panel; with fewer than two panels there is no control to
    // return.
    return panels.size() > ParameterRollup ? panels[ParameterRollup]->Control(id) : nullptr;
}

void MainWindow::RequestPreview() { preview->Request(session->Edited(), session->Time(), ImageToPreview()); }

void MainWindow::ShowPreview(const QImage& swatch, const QImage& sphere) {
    previewPanel->Show(swatch, sphere);
    Q_EMIT PreviewShown();
}

void MainWindow::UpdateTitle() {
    const QString path = QString::fromStdString(session->Path());
    const QString name = path.isEmpty() ? tr("Untitled") : QFileInfo(path).fileName();
    // Qt replaces [*] with an asterisk while the window is marked modified.
    setWindowTitle(name + QStringLiteral("[*] — Tintora Studio"));
    setWindowModified(session->Modified());
    QStringList steps;
    const auto& maps = session->EditedPath();
    for (std::size_t i = 0; i < maps.size(); ++i) {
        // Steps that are not MtlBase, or have no name, fall back to a generic word: the first step
        // for the top texture, any later one for a nested texture.
        auto* texture = dynamic_cast<MtlBase*>(maps[i]);
        QString step = texture ? QString::fromStdString(texture->GetName().str()) : QString();
        if (step.isEmpty()) step = i == 0 ? tr("Tintora") : tr("Nested Tintora");
        steps << step;
    }
    pathLabel->setText(tr("Editing: %1").arg(steps.join(QStringLiteral(" › "))));
    // Integer division of the time in ticks, so a time between frames shows the frame it falls
    // within, for non-negative times.
    previewPanel->SetCaption(tr("Frame %1").arg(session->Time() / TICKS_PER_FRAME));
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The close goes ahead only when MaybeSave reports that the user did not cancel.
    if (MaybeSave())
        event->accept();
    else
        event->ignore();
}

void MainWindow::ReportProblem(const QString& title, const std::string& problem) {
    const QString text = QString::fromStdString(problem);
    // The status bar always shows the problem; a dialog follows only when neither the warning nor
    // the messageBox hook is set.
    statusBar()->showMessage(text, 10000);
    if (hooks.warning)
        hooks.warning(title, text);
    else if (!hooks.messageBox) {
        // Plain text: paths from files must not be read as markup.
        QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, this);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
}

}  // namespace studio::qt
