#pragma once

// The material editor window: the rollups of the edited Tintora texture,
// its live preview, the time bar with Auto Key, undo and redo, scene files,
// and the way into nested Tintora textures and back. Everything the user
// does to the texture goes through the window layer's user actions; the
// window only pumps the layer afterwards and shows what changed.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

#include <QMainWindow>
#include <QStringList>
#include <QMessageBox>

#include "studio/qt/control_widget.h"
#include "studio/qt/image_loader.h"
#include "studio/qt/image_preview_panel.h"
#include "studio/qt/map_settings.h"
#include "studio/qt/missing_images.h"
#include "studio/qt/preview_colour.h"
#include "studio/qt/preview_panel.h"
#include "studio/qt/preview_worker.h"
#include "studio/qt/rollup_view.h"
#include "studio/qt/studio_session.h"
#include "studio/qt/texture_chooser.h"
#include "studio/qt/time_bar.h"

class QAction;
class QDockWidget;
class QLabel;
class QMenu;
class QProgressBar;
class QSettings;
class QSlider;
class QSpinBox;
class QToolButton;

namespace studio::qt {

/// Where the window asks the user; each defaults to a Qt dialog. Tests
/// script the answers by setting them.
struct WindowHooks {
    /// The window layer's message boxes (the Reset confirmation): the button chosen.
    std::function<int(std::string_view text, std::string_view caption, UINT type)> messageBox;
    /// The texture chooser of a sub-texture button; nothing to cancel.
    std::function<std::optional<TextureChoice>(const QString& slotName)> chooseTexture;
    /// The file to open, or to save as; empty to cancel.
    std::function<QString()> openFile;
    std::function<QString()> saveFile;
    /// Save As onto a file that exists: whether to replace it.
    std::function<bool(const QString& path)> confirmOverwrite;
    /// Unsaved changes: Save, Discard or Cancel.
    std::function<QMessageBox::StandardButton()> unsavedChanges;
    /// A problem the user must read (a refused file, what a scene lacks).
    std::function<void(const QString& title, const QString& text)> warning;
    /// The missing images of a scene just opened, listed in `text`: the
    /// folder to look for them in ("Locate…"), or empty to leave them.
    std::function<QString(const QString& text)> locateImages;
    /// File ▸ Export LUT…: the .cube file to write and the LUT's size; none
    /// to cancel.
    std::function<std::optional<std::pair<QString, int>>()> exportLut;
};

class MainWindow : public QMainWindow, public ActionRunner {
    Q_OBJECT
public:
    explicit MainWindow(std::unique_ptr<StudioSession> session, QWidget* parent = nullptr);
    ~MainWindow() override;

    void Run(const std::function<void()>& action) override;
    /// A spinner's or swatch's keys: Set Key, Delete Key, Go to Previous
    /// Key, Go to Next Key, for its parameter at the current frame.
    void ShowControlMenu(ControlWidget& control, const QPoint& globalPos) override;

    WindowHooks& Hooks() { return hooks; }
    StudioSession& Session() { return *session; }
    RollupView& Rollups() { return *rollups; }
    PreviewWorker& Preview() { return *preview; }
    PreviewPanel& PreviewPictures() { return *previewPanel; }
    /// The texture over its source image, in a dock of its own.
    ImagePreviewPanel& ImagePreview() { return *imagePanel; }
    QDockWidget* ImagePreviewDock() const { return imageDock; }
    MapSettingsPanel& MapSettings() { return *mapSettings; }
    /// Whether an image is being read; the busy indicator shows meanwhile.
    bool ReadingImages() const { return loader->Busy(); }
    QProgressBar* BusyIndicator() const { return busyIndicator; }
    /// The widget of control `id` of the parameter rollup, or null.
    ControlWidget* Control(int id) const;

    QAction* UndoAction() const { return undoAction; }
    QAction* RedoAction() const { return redoAction; }
    /// Edit ▸ Undo History: filled with the step names as it opens.
    QMenu* UndoHistoryMenu() const { return undoHistoryMenu; }
    TimeBar* Time() const { return timeBar; }
    QSlider* TimeSlider() const { return timeBar->Slider(); }
    QSpinBox* FrameField() const { return timeBar->FrameField(); }
    QToolButton* AutoKeyButton() const { return timeBar->AutoKeyButton(); }
    /// The key menu last offered by ShowControlMenu, or null.
    QMenu* KeyMenu() const { return keyMenu; }
    QAction* ParentAction() const { return parentAction; }

    // The File menu's commands; false when cancelled or failed.
    bool NewScene();
    bool OpenScene();
    /// A scene whose images are not in memory opens once they are read off
    /// the window's thread (ReadingImages() meanwhile); true when started.
    bool OpenScene(const QString& path);
    bool SaveScene();
    bool SaveSceneAs();
    /// Writes the edited look at the current frame as a .cube 3D LUT; false
    /// when cancelled or refused (a slot other than Source holds a map).
    bool ExportLut();
    /// Asks about unsaved changes; false when the user cancelled.
    bool MaybeSave();
    /// Edits the nested Tintora of `slot`; back to the texture above.
    bool EnterSubTexture(int slot);
    bool LeaveSubTexture();
    void SetFrame(int frame);
    /// Where the scene dialogs start: the scene's own file, else the folder
    /// of the last scene opened or saved, else the working folder; never
    /// the last image folder.
    QString SceneDialogStart() const;
    /// Lists in one dialog what the open scene could not load (missing
    /// images, unknown classes); nothing when it loaded whole.
    void ReportLoadWarnings();
    /// Restores what the window remembers from `file` (none: the user's
    /// settings), and remembers it there when it closes: its geometry and
    /// docks, which rollups are open, the folders last used, recent scenes,
    /// the image preview's colour spaces.
    void RememberSettings(const QString& file = {});
    /// The scenes opened or saved lately, newest first.
    const QStringList& RecentScenes() const { return recentScenes; }
    QMenu* RecentMenu() const { return recentMenu; }

Q_SIGNALS:
    /// A new preview picture is on show.
    void PreviewShown();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildMenus();
    QWidget* BuildTimeBar();
    void AfterEdit();
    void ShowAnimationMarks();
    void ShowSceneRange();
    void ReportMovedKeys();
    void SetKey(int param, bool on);
    void WriteValue(int param, float value, const std::string& step);
    void UpdateActions();
    void UpdateTitle();
    void FillSubTextureMenu();
    void FillUndoHistoryMenu();
    void FillRecentMenu();
    /// The Tintora slot of the map button at `position`, or -1.
    int MapSlotAt(QPoint position) const;
    void AddRecentScene(const QString& path);
    void SaveSettings();
    void RequestPreview();
    void ShowPreview(const QImage& swatch, const QImage& sphere);
    void BuildImagePreview();
    /// The edited texture's source bitmap to preview it over; none (and
    /// the panel says why) when the source is no bitmap with an image.
    ImageRequest ImageToPreview();
    void ShowImagePreview(const studio::qt::ImagePreview& image);
    void BuildColourSpaces();
    /// Renders the image preview through `spaces` from now on; names the
    /// config lacks are taken as PreviewColourSpaces::Known takes them.
    void ChooseColourSpaces(const PreviewSpaces& spaces);
    /// The caption's line on colour: the display the pictures are shown
    /// on, or a word on an image of `file` shown as is that wants a space.
    QString ColourCaption(const std::string& file) const;
    void ReportProblem(const QString& title, const std::string& problem);
    void ShowMapButtons();
    std::optional<Texmap*> ChooseTexture(MtlBase& texture, int slot);
    void LocateMissingImages(const std::vector<MissingImage>& missing);
    QString AskForImageFolder(const QString& text);
    void ReadBitmapThenChoose(MtlBase& texture, int slot, const TextureChoice& choice);
    int AskMessageBox(std::string_view text, std::string_view caption, UINT type);
    bool OpenSceneWithImages(const QString& path, unsigned opening,
                             const std::map<std::string, std::string>& unreadable);
    void ReadImagesThenOpen(const QString& path, unsigned opening, const std::vector<std::string>& files);
    bool SaveTo(const QString& path);
    bool ConfirmOverwrite(const QString& path);

    std::unique_ptr<StudioSession> session;  // outlives the preview worker
    std::unique_ptr<PreviewWorker> preview;
    // The Image Preview dock's height as the user means it, which a small
    // window may not have room for.
    int imageDockWanted = 0;
    WindowHooks hooks;
    bool running = false;
    RollupView* rollups = nullptr;
    PreviewPanel* previewPanel = nullptr;
    ImagePreviewPanel* imagePanel = nullptr;
    QDockWidget* imageDock = nullptr;
    bool imageWanted = false;  // the latest request asked for the image preview
    QString imageCaption;      // what the image preview shows, for its caption

    PreviewColourSpaces colourSpaces;  // where the image preview's colour spaces come from
    ImageConversions imageColour;      // what the image preview is rendered through
    MapSettingsPanel* mapSettings = nullptr;
    ImageLoader* loader = nullptr;
    QProgressBar* busyIndicator = nullptr;
    unsigned openingScene = 0;                 // counts the scenes opened or made: a late one is dropped
    QString sceneFolder;                       // of the last scene opened or saved
    QString imageFolder;                       // of the last image chosen for a bitmap
    QStringList recentScenes;                  // newest first
    std::unique_ptr<QSettings> settings;       // where the window remembers itself; none: it does not
    std::optional<TextureChoice> readyChoice;  // a bitmap whose image was read, for the chooser to answer
    QLabel* pathLabel = nullptr;
    QAction* undoAction = nullptr;
    QAction* redoAction = nullptr;
    QAction* parentAction = nullptr;
    QMenu* subTextureMenu = nullptr;
    QMenu* undoHistoryMenu = nullptr;
    QMenu* recentMenu = nullptr;
    TimeBar* timeBar = nullptr;
    std::optional<Interval> shownRange;  // the scene's range as the time bar last showed it
    QMenu* keyMenu = nullptr;
    std::vector<std::string> movedKeys;  // parameters whose keys an edit moved
};

}  // namespace studio::qt
