// The window's own commands: sub-textures, undo and redo, time and Auto
// Key, scene files, nested textures and the preview.

#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <iterator>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include "resources/tintora_ids.h"
#include "studio/render/renderer.h"
#include "studio/textures/simple_textures.h"
#include "studio/textures/standard_class_ids.h"
#include "tests/support/temp_dir.h"
#include "texture/tintora_class.h"
#include "window_fixture.h"

namespace {

using studio::qt::TextureChoice;
using studio::qt::TextureKind;

constexpr int kSourceButton = IDC_SOURCE_MAP, kSatGainMap = IDC_SAT_GAIN_MAP, kBrightnessEdit = IDC_BRIGHTNESS_EDIT,
              kBrightnessSpin = IDC_BRIGHTNESS_SPIN;

class StudioWindowSessionTest : public StudioWindowTest {
protected:
    void SetUp() override {
        StudioWindowTest::SetUp();
        window->Hooks().chooseTexture = [this](const QString& slotName) -> std::optional<TextureChoice> {
            askedSlot = slotName.toStdString();
            return choice;
        };
    }
    /// Chooses `kind` for the slot of a sub-texture button.
    void Assign(int buttonId, std::optional<TextureKind> kind) {
        choice = kind ? std::optional<TextureChoice>(TextureChoice{*kind, {}}) : std::nullopt;
        ClickButton(buttonId);
    }
    Texmap* Slot(int slot) const { return window->Session().Root()->GetSubTexmap(slot); }

    std::optional<TextureChoice> choice;
    std::string askedSlot;
};

TEST_F(StudioWindowSessionTest, MapButtonsAssignAndClearSubTextures) {
    Assign(kSatGainMap, TextureKind::Checker);
    ASSERT_NE(Slot(MAP_SAT_GAIN), nullptr);
    EXPECT_EQ(Slot(MAP_SAT_GAIN)->ClassID(), CHECKER_TEX_CLASS_ID);
    EXPECT_EQ(ButtonText(kSatGainMap), "M");
    Assign(kSourceButton, TextureKind::Noise);
    ASSERT_NE(Slot(MAP_SOURCE), nullptr);
    EXPECT_EQ(Slot(MAP_SOURCE)->ClassID(), NOISE_TEX_CLASS_ID);
    EXPECT_EQ(ButtonText(kSourceButton), Slot(MAP_SOURCE)->GetFullName().str());
    EXPECT_NE(ButtonText(kSourceButton).find("(Noise)"), std::string::npos);
    // Cancelling the chooser changes nothing; None empties the slot.
    Assign(kSatGainMap, std::nullopt);
    EXPECT_NE(Slot(MAP_SAT_GAIN), nullptr);
    Assign(kSatGainMap, TextureKind::None);
    EXPECT_EQ(Slot(MAP_SAT_GAIN), nullptr);
    EXPECT_EQ(ButtonText(kSatGainMap), "");
    EXPECT_EQ(UndoNames(),
              (std::vector<std::string>{"Sat Gain Map: None", "Source Map: Noise", "Sat Gain Map: Checker"}));
}

// A bitmap whose image cannot be read is refused: the slot keeps what it
// held, no undo step is made, and a dialog names the file.
TEST_F(StudioWindowSessionTest, BitmapChoiceRefusesAnUnreadableFile) {
    std::vector<QString> warned;
    window->Hooks().warning = [&](const QString&, const QString& text) { warned.push_back(text); };
    Assign(kSourceButton, TextureKind::Noise);
    Texmap* before = Slot(MAP_SOURCE);
    choice = TextureChoice{TextureKind::Bitmap, "/nonexistent/photo.png"};
    ClickButton(kSourceButton);
    WaitForImages();
    EXPECT_EQ(Slot(MAP_SOURCE), before);
    EXPECT_EQ(UndoNames(), std::vector<std::string>{"Source Map: Noise"});
    ASSERT_EQ(warned.size(), 1u);
    EXPECT_TRUE(warned[0].contains("/nonexistent/photo.png")) << warned[0].toStdString();
}

// Ctrl+Z and Ctrl+Y walk the studio's undo stack; the menu names the steps.
TEST_F(StudioWindowSessionTest, UndoAndRedoWithTheKeyboard) {
    DragSpinner(kBrightnessSpin, 10);
    Assign(kSatGainMap, TextureKind::Gradient);
    ASSERT_NE(Slot(MAP_SAT_GAIN), nullptr);
    EXPECT_EQ(window->UndoAction()->text(), "&Undo Sat Gain Map: Gradient");
    window->activateWindow();
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Slot(MAP_SAT_GAIN), nullptr);
    EXPECT_EQ(ButtonText(kSatGainMap), "");
    EXPECT_EQ(window->RedoAction()->text(), "&Redo Sat Gain Map: Gradient");
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(FloatParam(PB_BRIGHTNESS), 0.0f);
    EXPECT_EQ(EditText(kBrightnessEdit), "0.0");
    EXPECT_FALSE(window->UndoAction()->isEnabled());
    QTest::keyClick(window.get(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_NEAR(FloatParam(PB_BRIGHTNESS), 1.0f, 1e-4f);
    EXPECT_EQ(EditText(kBrightnessEdit), "1.0");
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);  // redo's other key
    EXPECT_NE(Slot(MAP_SAT_GAIN), nullptr);
    EXPECT_EQ(ButtonText(kSatGainMap), "M");
    EXPECT_TRUE(RedoNames().empty());
}

TEST_F(StudioWindowSessionTest, SavedScenesOpenWithTheSameValues) {
    const test_support::TempDir folder;
    const QString path = QString::fromStdString(folder / "look.tnts");
    DragSpinner(IDC_BASIC_HUE_SPIN, 40);  // hue 4.0
    TypeIntoEdit(kBrightnessEdit, "12.5");
    ClickCheckBox(IDC_INVERT);
    Assign(1038, TextureKind::Checker);  // R gain
    EXPECT_TRUE(window->isWindowModified());
    window->Hooks().saveFile = [&] { return path; };
    ASSERT_TRUE(window->SaveSceneAs());
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_TRUE(window->windowTitle().startsWith("look.tnts"));

    ASSERT_TRUE(window->NewScene());  // nothing unsaved: no question
    EXPECT_EQ(FloatParam(PB_BRIGHTNESS), 0.0f);
    EXPECT_EQ(EditText(kBrightnessEdit), "0.0");
    window->Hooks().openFile = [&] { return path; };
    ASSERT_TRUE(window->OpenScene());
    EXPECT_NEAR(FloatParam(PB_HUE_OFFSET), 4.0f, 1e-4f);
    EXPECT_EQ(FloatParam(PB_BRIGHTNESS), 12.5f);
    EXPECT_EQ(IntParam(PB_INVERT), 1);
    ASSERT_NE(Slot(MAP_R_GAIN), nullptr);
    EXPECT_EQ(EditText(kBrightnessEdit), "12.5");
    EXPECT_EQ(ButtonText(1038), "M");
    EXPECT_TRUE(UndoNames().empty());
    // A damaged file is refused and the scene open stays.
    QFile damaged(QString::fromStdString(folder / "damaged.tnts"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a scene");
    damaged.close();
    window->Hooks().messageBox = [](std::string_view, std::string_view, UINT) { return 1; };
    EXPECT_FALSE(window->OpenScene(damaged.fileName()));
    EXPECT_EQ(FloatParam(PB_BRIGHTNESS), 12.5f);
}

QAction* MenuAction(QMainWindow& window, const QString& menu, const QString& item) {
    for (QAction* top : window.menuBar()->actions()) {
        if (top->text() != menu || !top->menu()) continue;
        for (QAction* action : top->menu()->actions())
            if (action->text() == item) return action;
    }
    return nullptr;
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Files may grow to `bytes` at most while one of these lives, as on a disk
// that is full: a longer write fails (the signal it would raise is ignored).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &before);
        previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = before;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, previous);
    }

private:
    rlimit before{};
    void (*previous)(int) = nullptr;
};

// File > Save asks for a name the first time only, then writes the scene's own
// file. A save that fails keeps the window modified, names the problem, keeps
// the scene's file name and leaves the file there as it was.
TEST_F(StudioWindowSessionTest, FileSaveWritesTheScenesFileAndAFailedSaveHarmsNothing) {
    const test_support::TempDir folder;
    const std::string path = folder / "look.tnts";
    int askedForName = 0;
    QString answer = QString::fromStdString(path);
    window->Hooks().saveFile = [&] {
        ++askedForName;
        return answer;
    };
    window->Hooks().messageBox = [](std::string_view, std::string_view, UINT) { return 1; };
    QAction* save = MenuAction(*window, "&File", "&Save");
    QAction* saveAs = MenuAction(*window, "&File", "Save &As…");
    ASSERT_NE(save, nullptr);
    ASSERT_NE(saveAs, nullptr);

    TypeIntoEdit(kBrightnessEdit, "12.5");
    save->trigger();
    EXPECT_EQ(askedForName, 1);
    EXPECT_FALSE(window->isWindowModified());
    TypeIntoEdit(kBrightnessEdit, "30");
    EXPECT_TRUE(window->isWindowModified());
    save->trigger();
    EXPECT_EQ(askedForName, 1) << "the scene's own file is known";
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_EQ(folder.Files(), std::vector<std::string>{"look.tnts"});
    const std::string saved = FileBytes(path);

    // Save As into a folder that does not exist: refused, and the scene keeps its file.
    TypeIntoEdit(kBrightnessEdit, "45");
    answer = QString::fromStdString(folder / "missing/other.tnts");
    saveAs->trigger();
    EXPECT_EQ(askedForName, 2);
    EXPECT_TRUE(window->isWindowModified());
    EXPECT_TRUE(window->statusBar()->currentMessage().contains("other.tnts"))
        << window->statusBar()->currentMessage().toStdString();
    EXPECT_TRUE(window->windowTitle().startsWith("look.tnts")) << window->windowTitle().toStdString();

    // Save on a full disk: refused, and the file is as it was.
    {
        const FileSizeLimit full(16);
        EXPECT_FALSE(window->SaveScene());
    }
    EXPECT_EQ(askedForName, 2);
    EXPECT_TRUE(window->isWindowModified());
    EXPECT_FALSE(window->statusBar()->currentMessage().isEmpty());
    EXPECT_EQ(FileBytes(path), saved);
    EXPECT_EQ(folder.Files(), std::vector<std::string>{"look.tnts"}) << "nothing left beside it";

    // Once the disk has room, Save writes the latest values to the same file.
    save->trigger();
    EXPECT_FALSE(window->isWindowModified());
    ASSERT_TRUE(window->NewScene());
    ASSERT_TRUE(window->OpenScene(QString::fromStdString(path)));
    EXPECT_EQ(FloatParam(PB_BRIGHTNESS), 45.0f);
}

// The window edits a scene's first Tintora texture wherever its root
// stands, as the command line does.
TEST_F(StudioWindowSessionTest, OpensTheFirstTintoraRootBehindOtherTextures) {
    const test_support::TempDir folder;
    const std::string path = (folder.path / "behind.tnts").string();
    {
        Scene scene;
        scene.AddRoot(new ConstantTex());
        auto* tintora = dynamic_cast<Texmap*>(window->Session().Modules().Create(TINTORA_CLASS_ID));
        ASSERT_NE(tintora, nullptr);
        scene.AddRoot(tintora);
        Params(tintora)->SetValue(PB_BRIGHTNESS, 0, 45.0f);
        ASSERT_EQ(scene.Save(path), "");
    }
    ASSERT_TRUE(window->OpenScene(QString::fromStdString(path)));
    EXPECT_EQ(window->Session().Root(), window->Session().CurrentScene()->RootTexmap(1));
    EXPECT_EQ(window->Session().Edited(), window->Session().Root());
    EXPECT_EQ(FloatParam(PB_BRIGHTNESS), 45.0f);
}

// The file conventions of desktop programs: Ctrl+Shift+S saves as, a name
// with a dot of its own still gets ".tnts", the scene dialogs start at the
// scene (then at the folder of the last one), and New starts at the first
// frame.
TEST_F(StudioWindowSessionTest, FileConventionsOfDesktopPrograms) {
    const test_support::TempDir folder;
    int asked = 0;
    window->Hooks().saveFile = [&] {
        ++asked;
        return QString::fromStdString(folder / "look_v1.2");
    };
    window->Hooks().unsavedChanges = [] { return QMessageBox::Discard; };
    window->activateWindow();
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(window->Session().Path(), folder / "look_v1.2.tnts");
    EXPECT_EQ(window->SceneDialogStart().toStdString(), folder / "look_v1.2.tnts");

    window->SetFrame(30);
    ASSERT_TRUE(window->NewScene());
    EXPECT_EQ(window->FrameField()->value(), window->Time()->Start());
    EXPECT_EQ(window->Session().Time(), window->Time()->Start() * TICKS_PER_FRAME);
    EXPECT_EQ(window->SceneDialogStart().toStdString(), folder.path.string()) << "the last scene's folder";
}

// Save As adds ".tnts" to a name typed without it, and asks before it
// replaces a file that is there: No leaves the file and the window as they
// were, Yes replaces it. A new name is not asked about.
TEST_F(StudioWindowSessionTest, SaveAsAsksBeforeReplacingAFile) {
    const test_support::TempDir folder;
    const std::string existing = folder / "look.tnts";
    std::ofstream(existing) << "kept";
    QString typed = QString::fromStdString(folder / "look");
    window->Hooks().saveFile = [&] { return typed; };
    std::vector<QString> asked;
    bool replace = false;
    window->Hooks().confirmOverwrite = [&](const QString& path) {
        asked.push_back(path);
        return replace;
    };
    TypeIntoEdit(kBrightnessEdit, "12.5");

    EXPECT_FALSE(window->SaveSceneAs());
    EXPECT_EQ(asked, std::vector<QString>{QString::fromStdString(existing)});
    EXPECT_EQ(FileBytes(existing), "kept");
    EXPECT_TRUE(window->isWindowModified());
    EXPECT_TRUE(window->Session().Path().empty());

    replace = true;
    EXPECT_TRUE(window->SaveSceneAs());
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_NE(FileBytes(existing), "kept");
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_EQ(window->Session().Path(), existing);

    typed = QString::fromStdString(folder / "other");
    EXPECT_TRUE(window->SaveSceneAs());
    EXPECT_EQ(asked.size(), 2u) << "a new file is not asked about";
    EXPECT_EQ(folder.Files(), (std::vector<std::string>{"look.tnts", "other.tnts"}));
}

TEST_F(StudioWindowSessionTest, UnsavedChangesAreAskedAbout) {
    TypeIntoEdit(kBrightnessEdit, "5");
    int asked = 0;
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    window->Hooks().unsavedChanges = [&] {
        ++asked;
        return answer;
    };
    EXPECT_FALSE(window->NewScene());
    EXPECT_EQ(FloatParam(PB_BRIGHTNESS), 5.0f);
    answer = QMessageBox::Discard;
    EXPECT_TRUE(window->NewScene());
    EXPECT_EQ(FloatParam(PB_BRIGHTNESS), 0.0f);
    EXPECT_EQ(asked, 2);
}

// With Auto Key on, a change away from frame 0 makes keys, keeping the old
// value at frame 0; the editor follows the time.
TEST_F(StudioWindowSessionTest, TimeAndAutoKey) {
    QTest::mouseClick(window->AutoKeyButton(), Qt::LeftButton);
    ASSERT_TRUE(window->AutoKeyButton()->isChecked());
    window->FrameField()->setFocus();
    window->FrameField()->selectAll();
    QTest::keyClicks(window->FrameField(), "10");
    QTest::keyClick(window->FrameField(), Qt::Key_Return);
    EXPECT_EQ(window->Session().Time(), 10 * TICKS_PER_FRAME);
    EXPECT_EQ(window->TimeSlider()->value(), 10);
    TypeIntoEdit(kBrightnessEdit, "50");
    window->TimeSlider()->setValue(0);
    EXPECT_EQ(window->FrameField()->value(), 0);
    EXPECT_EQ(EditText(kBrightnessEdit), "0.0");  // the value before the change, keyed at 0
    TypeIntoEdit(kBrightnessEdit, "10");
    EXPECT_EQ(FloatParam(PB_BRIGHTNESS, 0), 10.0f);
    EXPECT_EQ(FloatParam(PB_BRIGHTNESS, 1600), 50.0f);
    EXPECT_EQ(FloatParam(PB_BRIGHTNESS, 800), 30.0f);
    window->TimeSlider()->setValue(5);
    EXPECT_EQ(EditText(kBrightnessEdit), "30.0");
    QTest::mouseClick(window->AutoKeyButton(), Qt::LeftButton);
    EXPECT_FALSE(window->AutoKeyButton()->isChecked());
}

TEST_F(StudioWindowSessionTest, IntoANestedTintoraAndBack) {
    Assign(kSourceButton, TextureKind::Tintora);
    Texmap* nested = Slot(MAP_SOURCE);
    ASSERT_NE(nested, nullptr);
    EXPECT_FALSE(window->ParentAction()->isEnabled());
    ASSERT_TRUE(window->EnterSubTexture(MAP_SOURCE));
    EXPECT_EQ(window->Session().Edited(), nested);
    EXPECT_TRUE(window->ParentAction()->isEnabled());
    EXPECT_EQ(ButtonText(kSourceButton), "NONE");
    TypeIntoEdit(kBrightnessEdit, "20");
    EXPECT_EQ(FloatParam(PB_BRIGHTNESS, 0, nested), 20.0f);
    EXPECT_EQ(FloatParam(PB_BRIGHTNESS), 0.0f);
    window->ParentAction()->trigger();
    EXPECT_EQ(window->Session().Edited(), window->Session().Root());
    EXPECT_EQ(EditText(kBrightnessEdit), "0.0");
    // Undoing the assignment while inside takes the editor back up.
    ASSERT_TRUE(window->EnterSubTexture(MAP_SOURCE));
    window->UndoAction()->trigger();  // the typed 20
    window->UndoAction()->trigger();  // the assignment
    EXPECT_EQ(Slot(MAP_SOURCE), nullptr);
    EXPECT_EQ(window->Session().Edited(), window->Session().Root());
    EXPECT_EQ(ButtonText(kSourceButton), "NONE");
}

QRgb Centre(const QImage& image) { return image.pixel(image.width() / 2, image.height() / 2); }

// The preview follows the edits: the red default turned by 120 degrees is green.
TEST_F(StudioWindowSessionTest, PreviewFollowsEdits) {
    WaitForPreview();
    EXPECT_GT(qRed(Centre(window->PreviewPictures().Swatch())), 200);
    EXPECT_LT(qGreen(Centre(window->PreviewPictures().Swatch())), 50);
    TypeIntoEdit(IDC_BASIC_HUE_EDIT, "120");
    WaitForPreview();
    const QRgb swatch = Centre(window->PreviewPictures().Swatch());
    EXPECT_GT(qGreen(swatch), 200);
    EXPECT_LT(qRed(swatch), 50);
    const QImage& sphere = window->PreviewPictures().Sphere();
    EXPECT_GT(qGreen(Centre(sphere)), qRed(Centre(sphere)));
    EXPECT_EQ(qAlpha(sphere.pixel(0, 0)), 0);  // outside the sphere
}

// A map chosen for the source shows in the preview at once: the grey of a
// new Constant, not black.
TEST_F(StudioWindowSessionTest, ChosenSourceShowsInThePreviewAtOnce) {
    WaitForPreview();
    Assign(kSourceButton, TextureKind::Constant);
    ASSERT_NE(Slot(MAP_SOURCE), nullptr);
    WaitForPreview();
    const QRgb swatch = Centre(window->PreviewPictures().Swatch());
    for (int channel : {qRed(swatch), qGreen(swatch), qBlue(swatch)}) {
        EXPECT_GE(channel, 120);
        EXPECT_LE(channel, 135);
    }
}

}  // namespace
