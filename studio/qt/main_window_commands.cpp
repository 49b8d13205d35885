// The main window's menus, time bar and commands.

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolButton>

#include "studio/core/param_block.h"
#include "studio/core/undo_stack.h"
#include "studio/qt/animation_keys.h"
#include "studio/qt/main_window.h"
#include "studio/qt/plain_words.h"
#include "studio/render/renderer.h"

namespace studio::qt {
namespace {

// With names empty the verb stands alone; otherwise only the front name is added, e.g. "&Undo"
// with {"Gain", "Lift"} gives "&Undo Gain".
QString UndoText(const QString& verb, const std::vector<std::string>& names) {
    return names.empty() ? verb : verb + QLatin1Char(' ') + QString::fromStdString(names.front());
}

QString SceneFilter() { return QObject::tr("Tintora scenes (*.tnts);;All files (*)"); }

}  // namespace

// Stores the menus and actions that UpdateActions and the Fill… functions use later, so it must
// run before them. It reads imageDock's toggle action, so the image dock must already be built.
void MainWindow::BuildMenus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->addAction(tr("&New"), QKeySequence::New, this, [this] { NewScene(); });
    file->addAction(tr("&Open…"), QKeySequence::Open, this, [this] { OpenScene(); });
    recentMenu = file->addMenu(tr("Open &Recent"));
    // Filled each time it opens, so scenes added since the last showing appear.
    connect(recentMenu, &QMenu::aboutToShow, this, [this] { FillRecentMenu(); });
    file->addAction(tr("&Save"), QKeySequence::Save, this, [this] { SaveScene(); });
    // Spelled out: the platform's Save As key may be none (it is under some
    // desktops and offscreen).
    file->addAction(tr("Save &As…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), this, [this] { SaveSceneAs(); });
    file->addAction(tr("&Export LUT…"), this, [this] { ExportLut(); });
    file->addSeparator();
    file->addAction(tr("&Quit"), QKeySequence::Quit, this, [this] { close(); });

    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    undoAction = edit->addAction(tr("Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z), this,
                                 [this] { Run([] { TheUndoStack().Undo(); }); });
    redoAction = edit->addAction(tr("Redo"), QKeySequence(Qt::CTRL | Qt::Key_Y), this,
                                 [this] { Run([] { TheUndoStack().Redo(); }); });
    // Replaces the one shortcut given above with both Ctrl+Y and Ctrl+Shift+Z; the first stays the
    // one the menu shows.
    redoAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    undoHistoryMenu = edit->addMenu(tr("Undo &History"));
    connect(undoHistoryMenu, &QMenu::aboutToShow, this, [this] { FillUndoHistoryMenu(); });

    QMenu* view = menuBar()->addMenu(tr("&View"));
    view->addAction(imageDock->toggleViewAction());

    QMenu* texture = menuBar()->addMenu(tr("&Texture"));
    subTextureMenu = texture->addMenu(tr("Go to &Sub-texture"));
    connect(subTextureMenu, &QMenu::aboutToShow, this, [this] { FillSubTextureMenu(); });
    // Enabled by UpdateActions only while the edited path is deeper than the root texture alone.
    parentAction = texture->addAction(tr("Go to &Parent"), QKeySequence(Qt::ALT | Qt::Key_Up), this,
                                      [this] { LeaveSubTexture(); });
}

QWidget* MainWindow::BuildTimeBar() {
    timeBar = new TimeBar(this);
    connect(timeBar, &TimeBar::FrameChosen, this, [this](int frame) {
        // A frame becomes ticks as frame × TICKS_PER_FRAME. When the time is already that one,
        // nothing is run, so choosing the shown frame again makes no change.
        const TimeValue t = frame * TICKS_PER_FRAME;
        if (t != session->Time()) Run([this, t] { session->SetTime(t); });
    });
    connect(timeBar, &TimeBar::RangeEdited, this, [this](int start, int end) {
        // Named after the field typed into: a start typed past the end moves
        // the end too, an end typed before the start leaves the start.
        const std::optional<Interval> before = session->AnimationRange();
        // With no range set, the time bar shows TimeBar::DefaultStart, so that is what a typed
        // start is compared with. E.g. shown start 0: typing start 10 names the step "Start
        // Frame"; changing only the end leaves start at 0 and names it "End Frame".
        const int shownStart = before ? FrameOf(before->Start()) : TimeBar::DefaultStart;
        const char* step = start != shownStart ? "Start Frame" : "End Frame";
        Run([&] { session->SetAnimationRange(Interval(start * TICKS_PER_FRAME, end * TICKS_PER_FRAME), step); });
    });
    connect(timeBar->AutoKeyButton(), &QToolButton::toggled, this, [](bool on) { SetAutoKey(on); });
    return timeBar;
}

void MainWindow::SetFrame(int frame) { timeBar->SetFrame(frame); }

// Rebuilds every action's text and enabled state from the undo stack and the session, so it must
// be called after any change to either.
void MainWindow::UpdateActions() {
    const UndoStack& undo = TheUndoStack();
    undoAction->setText(UndoText(tr("&Undo"), undo.UndoNames()));
    redoAction->setText(UndoText(tr("&Redo"), undo.RedoNames()));
    undoAction->setEnabled(undo.CanUndo());
    redoAction->setEnabled(undo.CanRedo());
    parentAction->setEnabled(session->EditedPath().size() > 1);
    subTextureMenu->setEnabled(!session->NestedTintoras().empty());
    undoHistoryMenu->setEnabled(undo.CanUndo() || undo.CanRedo());
}

// The steps to undo, newest first, then those to redo, next first; choosing
// one undoes (redoes) it and every step before it in the list.
void MainWindow::FillUndoHistoryMenu() {
    // Rebuilt on every showing, since the stack changes between showings.
    undoHistoryMenu->clear();
    const UndoStack& undo = TheUndoStack();
    // The step is a member pointer, so the same loop serves Undo and Redo.
    const auto addSteps = [this](const QString& section, const std::vector<std::string>& names,
                                 bool (UndoStack::*step)()) {
        undoHistoryMenu->addSection(section);
        for (std::size_t i = 0; i < names.size(); ++i)
            undoHistoryMenu->addAction(QString::fromStdString(names[i]), this, [this, i, step] {
                Run([i, step] {
                    for (std::size_t n = 0; n <= i; ++n)
                        if (!(TheUndoStack().*step)()) break;
                });
            });
    };
    addSteps(tr("Undo"), undo.UndoNames(), &UndoStack::Undo);
    addSteps(tr("Redo"), undo.RedoNames(), &UndoStack::Redo);
}

void MainWindow::FillSubTextureMenu() {
    subTextureMenu->clear();
    Texmap* edited = session->Edited();
    for (const auto& [slot, map] : session->NestedTintoras()) {
        const QString label = QString::fromStdString(edited->GetSubTexmapSlotName(slot).str()) + QStringLiteral(": ") +
                              QString::fromStdString(map->GetFullName().str());
        // The slot is copied into s because a structured binding cannot be captured directly.
        subTextureMenu->addAction(label, this, [this, s = slot] { EnterSubTexture(s); });
    }
}

// The session's answer is carried out of Run through the reference capture.
bool MainWindow::EnterSubTexture(int slot) {
    bool entered = false;
    Run([&] { entered = session->EnterSubTexture(slot); });
    return entered;
}

bool MainWindow::LeaveSubTexture() {
    bool left = false;
    Run([&] { left = session->LeaveSubTexture(); });
    return left;
}

// True when nothing is modified, when the save succeeds, or on Discard. Cancel or a failed save
// gives false, which stops the caller's new or open. hooks.unsavedChanges replaces the dialog when
// set.
bool MainWindow::MaybeSave() {
    if (!session->Modified()) return true;
    const QMessageBox::StandardButton answer =
        hooks.unsavedChanges
            ? hooks.unsavedChanges()
            : QMessageBox::warning(this, tr("Unsaved changes"), tr("The texture has changes that are not saved."),
                                   QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Save) return SaveScene();
    return answer == QMessageBox::Discard;
}

bool MainWindow::NewScene() {
    if (!MaybeSave()) return false;
    // Any ReadImagesThenOpen callback still pending holds the old number and no longer matches
    // openingScene, so it never opens its scene.
    ++openingScene;  // a scene still reading its images is not opened after all
    std::string problem;
    Run([&] { problem = session->NewScene(); });
    if (!problem.empty()) {
        ReportProblem(tr("New"), problem);
        return false;
    }
    ShowSceneRange();
    // Called after ShowSceneRange so that Start() is already the new scene's range start.
    SetFrame(timeBar->Start());  // a new scene starts at its first frame
    return true;
}

// Starts at the current scene's file, else the last scene folder, else the working directory;
// OpenScene takes the folder part of it.
QString MainWindow::SceneDialogStart() const {
    if (!session->Path().empty()) return QString::fromStdString(session->Path());
    return sceneFolder.isEmpty() ? QDir::currentPath() : sceneFolder;
}

bool MainWindow::OpenScene() {
    if (!MaybeSave()) return false;
    const QString path = hooks.openFile
                             ? hooks.openFile()
                             : QFileDialog::getOpenFileName(this, tr("Open Scene"),
                                                            QFileInfo(SceneDialogStart()).path(), SceneFilter());
    // A cancelled dialog gives an empty path, and false without opening.
    return !path.isEmpty() && OpenScene(path);
}

// Each open takes a fresh number, so any earlier open still reading images is abandoned.
bool MainWindow::OpenScene(const QString& path) { return OpenSceneWithImages(path, ++openingScene, {}); }

// Opens the scene at once when its images are in memory (or known to be
// unreadable); else reads them off the window's thread first and opens it
// when the last is in, unless another scene was opened or made meanwhile.
bool MainWindow::OpenSceneWithImages(const QString& path, unsigned opening,
                                     const std::map<std::string, std::string>& unreadable) {
    std::string problem;
    std::vector<std::string> toRead;
    // The session lists in toRead the images not yet in memory; unreadable carries failures
    // already known, so a second pass does not ask for them again.
    Run([&] { problem = session->OpenSceneWithImagesRead(path.toStdString(), unreadable, toRead); });
    if (!problem.empty()) {
        ReportProblem(tr("Open"), InPlainWords(problem, FileKind::Scene));
        return false;
    }
    sceneFolder = QFileInfo(path).absolutePath();
    AddRecentScene(path);
    if (!toRead.empty()) {
        // Returns true before the scene is shown. Its range and load warnings are shown by the
        // later call once every image is in.
        ReadImagesThenOpen(path, opening, toRead);
        return true;
    }
    ShowSceneRange();
    ReportLoadWarnings();
    return true;
}

void MainWindow::ReadImagesThenOpen(const QString& path, unsigned opening, const std::vector<std::string>& files) {
    struct Reads {
        std::vector<SharedImage> held;  // kept in the cache until the scene takes them
        std::map<std::string, std::string> unreadable;
        std::size_t left;
    };
    // All the callbacks share one Reads, which lives until the last of them is gone. left starts
    // at the file count; with 3 files and one failing, the third callback brings left to 0 and
    // reopens with one unreadable entry. files must not be empty, or no callback ever opens the
    // scene.
    auto reads = std::make_shared<Reads>(Reads{{}, {}, files.size()});
    for (const std::string& file : files)
        loader->Load(file, [this, reads, path, opening, file](const CachedImageResult& read) {
            if (read.image)
                reads->held.push_back(read.image);
            else
                reads->unreadable[file] = read.error;
            if (--reads->left == 0 && opening == openingScene) OpenSceneWithImages(path, opening, reads->unreadable);
        });
}

bool MainWindow::SaveScene() {
    // A scene never saved has no path and goes through Save As.
    if (session->Path().empty()) return SaveSceneAs();
    return SaveTo(QString::fromStdString(session->Path()));
}

bool MainWindow::SaveSceneAs() {
    // The dialog would ask about the name as typed, not about the one with
    // ".tnts" added: the question is asked here, of the file really written.
    QString path = hooks.saveFile
                       ? hooks.saveFile()
                       : QFileDialog::getSaveFileName(this, tr("Save Scene"), SceneDialogStart(), SceneFilter(),
                                                      nullptr, QFileDialog::DontConfirmOverwrite);
    if (path.isEmpty()) return false;
    // "look_v1.2" is a name, not a name with an extension: the Open filter
    // would hide it without ".tnts".
    if (!path.endsWith(QStringLiteral(".tnts"), Qt::CaseInsensitive)) path += QStringLiteral(".tnts");
    // Asked of the final path, because the dialog's own overwrite question is switched off.
    if (QFileInfo::exists(path) && !ConfirmOverwrite(path)) return false;
    return SaveTo(path);
}

bool MainWindow::ConfirmOverwrite(const QString& path) {
    if (hooks.confirmOverwrite) return hooks.confirmOverwrite(path);
    return QMessageBox::question(this, tr("Save As"),
                                 tr("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(path).fileName()),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

bool MainWindow::SaveTo(const QString& path) {
    std::string problem;
    Run([&] { problem = session->SaveScene(path.toStdString()); });
    if (!problem.empty()) {
        ReportProblem(tr("Save"), problem);
        return false;
    }
    // The folder and the recent list change only after a successful save; the message shows for
    // 5000 ms.
    sceneFolder = QFileInfo(path).absolutePath();
    AddRecentScene(path);
    statusBar()->showMessage(tr("Saved %1").arg(path), 5000);
    return true;
}

// The high bits of type pick the icon and the low four bits pick the buttons. E.g. 0x24 shows the
// Question icon with Yes and No, and clicking No returns 7. hooks.messageBox answers instead when
// set.
int MainWindow::AskMessageBox(std::string_view text, std::string_view caption, UINT type) {
    if (hooks.messageBox) return hooks.messageBox(text, caption, type);
    QMessageBox box(this);
    box.setText(QString::fromUtf8(text.data(), qsizetype(text.size())));
    box.setWindowTitle(QString::fromUtf8(caption.data(), qsizetype(caption.size())));
    switch (type & 0xF0) {
    case 0x10: box.setIcon(QMessageBox::Critical); break;
    case 0x20: box.setIcon(QMessageBox::Question); break;
    case 0x30: box.setIcon(QMessageBox::Warning); break;
    case 0x40: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    // Button sets by the low bits, answered with the numbers the layer uses.
    struct Choice {
        QMessageBox::StandardButton button;
        int answer;
    };
    static const std::vector<Choice> sets[] = {
        {{QMessageBox::Ok, 1}},
        {{QMessageBox::Ok, 1}, {QMessageBox::Cancel, 2}},
        {{QMessageBox::Abort, 3}, {QMessageBox::Retry, 4}, {QMessageBox::Ignore, 5}},
        {{QMessageBox::Yes, 6}, {QMessageBox::No, 7}, {QMessageBox::Cancel, 2}},
        {{QMessageBox::Yes, 6}, {QMessageBox::No, 7}},
        {{QMessageBox::Retry, 4}, {QMessageBox::Cancel, 2}},
    };
    // A low nibble of 6 or more falls back to set 0, OK alone.
    const std::vector<Choice>& buttons = sets[(type & 0xF) < 6 ? (type & 0xF) : 0];
    for (const Choice& c : buttons) box.addButton(c.button);
    box.exec();
    const auto clicked = box.standardButton(box.clickedButton());
    for (const Choice& c : buttons)
        if (c.button == clicked) return c.answer;
    // When the clicked button matches none listed, for instance the box was closed without one,
    // the answer is 2, the same number Cancel gives.
    return 2;
}

}  // namespace studio::qt
