// Maps in the window: map buttons that name their maps, a chooser that
// marks the current one, bitmaps refused or marked when their file cannot
// be read, and the settings of the standard textures in the slots.

#include <filesystem>
#include <future>
#include <mutex>
#include <thread>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include "resources/tintora_ids.h"
#include "studio/qt/button_widgets.h"
#include "studio/qt/combo_widget.h"
#include "studio/qt/map_slots.h"
#include "studio/render/image_file.h"
#include "studio/textures/bitmap_texture.h"
#include "studio/textures/image_cache.h"
#include "studio/textures/simple_textures.h"
#include "tests/support/temp_dir.h"
#include "window_fixture.h"

namespace {

using studio::qt::TextureChoice;
using studio::qt::TextureKind;

constexpr int kSourceButton = IDC_SOURCE_MAP, kSatGainMap = IDC_SAT_GAIN_MAP, kValGainMap = IDC_VAL_GAIN_MAP,
              kInvert = IDC_INVERT;

class StudioWindowMapsTest : public StudioWindowTest {
protected:
    void SetUp() override {
        StudioWindowTest::SetUp();
        window->Hooks().chooseTexture = [this](const QString&) { return choice; };
        window->Hooks().warning = [this](const QString&, const QString& text) { warned.push_back(text); };
        ImageBuffer image(2, 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) image.At(x, y) = {0.5f, 0.25f, 1.0f, 1.0f};
        for (const char* name : {"a.png", "b.png"}) ASSERT_EQ(WriteImage(Path(name), image), "");
    }
    std::string Path(const char* name) const { return (folder.path / name).string(); }
    void Assign(int buttonId, TextureKind kind, const std::string& file = {}) {
        choice = TextureChoice{kind, file};
        ClickButton(buttonId);
        WaitForImages();
    }
    Texmap* Slot(int slot) const { return window->Session().Root()->GetSubTexmap(slot); }
    studio::qt::PushButtonWidget* MapButton(int id) const {
        return dynamic_cast<studio::qt::PushButtonWidget*>(Widget(id));
    }
    std::string Tip(int id) const { return MapButton(id)->Button()->toolTip().toStdString(); }
    void TypeInto(QWidget* field, const QString& text) {
        QTest::mouseClick(field, Qt::LeftButton);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }

    test_support::TempDir folder;
    std::optional<TextureChoice> choice;
    std::vector<QString> warned;
};

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Each map button's tooltip names its slot and map with its class, and the
// file of a bitmap; the chooser checks the kind in the slot.
TEST_F(StudioWindowMapsTest, MapButtonsNameTheirMapsAndTheChooserMarksIt) {
    EXPECT_TRUE(Has(Tip(kSatGainMap), "Tora Sat Gain: None")) << Tip(kSatGainMap);
    Assign(kSatGainMap, TextureKind::Checker);
    const std::string checker = Slot(MAP_SAT_GAIN)->GetName().str();
    EXPECT_TRUE(Has(Tip(kSatGainMap), "Tora Sat Gain: " + checker + " (Checker)")) << Tip(kSatGainMap);
    Assign(kSourceButton, TextureKind::Bitmap, Path("a.png"));
    EXPECT_TRUE(Has(Tip(kSourceButton), "(Bitmap)")) << Tip(kSourceButton);
    EXPECT_TRUE(Has(Tip(kSourceButton), Path("a.png"))) << Tip(kSourceButton);
    EXPECT_FALSE(MapButton(kSourceButton)->Warning());

    EXPECT_EQ(studio::qt::KindOf(Slot(MAP_SAT_GAIN)), TextureKind::Checker);
    EXPECT_EQ(studio::qt::KindOf(Slot(MAP_VAL_GAIN)), TextureKind::None);
    QMenu menu;
    studio::qt::FillTextureMenu(menu, "Tora Sat Gain", TextureKind::Checker);
    QStringList checked;
    for (QAction* action : menu.actions())
        if (action->isChecked()) checked << action->text();
    EXPECT_EQ(checked, QStringList{"Checker"});
}

// A scene whose bitmap file went missing opens, lists the file once in a
// dialog with the slots that use it, and marks the map buttons, whose
// tooltips say why. Locate… finds it in the folder given and relinks every
// bitmap of it, one undo step.
TEST_F(StudioWindowMapsTest, MissingBitmapInASceneIsListedOnceAndMarked) {
    std::filesystem::copy_file(Path("a.png"), Path("gone.png"));
    Assign(kSourceButton, TextureKind::Bitmap, Path("gone.png"));
    Assign(kValGainMap, TextureKind::Bitmap, Path("gone.png"));
    window->Hooks().saveFile = [&] { return QString::fromStdString(Path("scene.tnts")); };
    ASSERT_TRUE(window->SaveSceneAs());
    std::filesystem::remove(Path("gone.png"));
    EXPECT_TRUE(warned.empty());

    // A new scene first, so that no bitmap holds the image read before
    // (nor the preview's copy of one, once the new scene is on show).
    ASSERT_TRUE(window->NewScene());
    WaitForPreview();
    ASSERT_TRUE(window->OpenScene(QString::fromStdString(Path("scene.tnts"))));
    WaitForImages();
    ASSERT_NE(Slot(MAP_SOURCE), nullptr);
    EXPECT_TRUE(warned.empty());
    ASSERT_EQ(missingListed.size(), 1u);
    const QString& listed = missingListed[0];
    EXPECT_EQ(listed.count("gone.png ("), 1) << listed.toStdString();
    EXPECT_TRUE(listed.contains("(Source Map, Val Gain Map)")) << listed.toStdString();
    EXPECT_TRUE(MapButton(kSourceButton)->Warning());
    EXPECT_TRUE(MapButton(kValGainMap)->Warning());
    EXPECT_FALSE(MapButton(kSatGainMap)->Warning());
    EXPECT_TRUE(Has(Tip(kSourceButton), "gone.png")) << Tip(kSourceButton);

    // Found in another folder: both bitmaps show it, one step takes it back.
    test_support::TempDir moved;
    std::filesystem::copy_file(Path("a.png"), moved.path / "gone.png");
    window->Hooks().locateImages = [&](const QString&) { return QString::fromStdString(moved.path.string()); };
    ASSERT_TRUE(window->OpenScene(QString::fromStdString(Path("scene.tnts"))));
    WaitForImages();
    const std::string found = (moved.path / "gone.png").string();
    for (const int slot : {MAP_SOURCE, MAP_VAL_GAIN}) {
        auto* bitmap = dynamic_cast<BitmapTex*>(Slot(slot));
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(bitmap->FileName(), found);
        EXPECT_NE(bitmap->Image(), nullptr);
    }
    EXPECT_FALSE(MapButton(kSourceButton)->Warning());
    EXPECT_EQ(UndoNames(), std::vector<std::string>{"Locate Images"});
    window->UndoAction()->trigger();
    EXPECT_EQ(dynamic_cast<BitmapTex*>(Slot(MAP_SOURCE))->FileName(), Path("gone.png"));
}

// A refused scene is told in plain words first, the loader's detail after.
TEST_F(StudioWindowMapsTest, RefusedFilesAreToldInPlainWordsFirst) {
    window->Hooks().saveFile = [&] { return QString::fromStdString(Path("cut.tnts")); };
    ASSERT_TRUE(window->SaveSceneAs());
    std::filesystem::resize_file(Path("cut.tnts"), std::filesystem::file_size(Path("cut.tnts")) - 7);
    EXPECT_FALSE(window->OpenScene(QString::fromStdString(Path("cut.tnts"))));
    ASSERT_EQ(warned.size(), 1u);
    EXPECT_TRUE(warned[0].startsWith("The file ends early")) << warned[0].toStdString();
    EXPECT_TRUE(warned[0].contains("Details: ") && warned[0].contains("cut.tnts")) << warned[0].toStdString();
}

// The settings of a standard texture in a slot are edited in the Map
// Settings rollup at the current time, each an undo step named after it.
TEST_F(StudioWindowMapsTest, StandardTextureSettingsAreEditedAndUndone) {
    studio::qt::MapSettingsPanel& settings = window->MapSettings();
    EXPECT_FALSE(settings.isVisibleTo(window.get()));
    Assign(kSatGainMap, TextureKind::Checker);
    Assign(kValGainMap, TextureKind::Gradient);
    ASSERT_TRUE(settings.isVisibleTo(window.get()));
    auto* tiles = qobject_cast<QDoubleSpinBox*>(settings.Field(MAP_SAT_GAIN, CheckerTex::TILES));
    ASSERT_NE(tiles, nullptr);
    auto* checker = dynamic_cast<CheckerTex*>(Slot(MAP_SAT_GAIN));
    float before = 0;
    Interval valid = WHOLE_INTERVAL;
    checker->ParamBlock()->GetValue(CheckerTex::TILES, 0, before, valid);
    EXPECT_FLOAT_EQ(float(tiles->value()), before);

    TypeInto(tiles, "7");
    const auto tilesNow = [&] {
        float v = 0;
        Interval scratch = WHOLE_INTERVAL;
        checker->ParamBlock()->GetValue(CheckerTex::TILES, 0, v, scratch);
        return v;
    };
    EXPECT_FLOAT_EQ(tilesNow(), 7.0f);
    EXPECT_EQ(UndoNames().front(), "Checker Tiles");
    auto* three = qobject_cast<QCheckBox*>(settings.Field(MAP_VAL_GAIN, GradientTex::THREE_COLORS));
    ASSERT_NE(three, nullptr);
    QTest::mouseClick(three, Qt::LeftButton, {}, QPoint(6, three->height() / 2));
    int on = 0;
    dynamic_cast<GradientTex*>(Slot(MAP_VAL_GAIN))->ParamBlock()->GetValue(GradientTex::THREE_COLORS, 0, on, valid);
    EXPECT_EQ(on, 1);
    EXPECT_EQ(UndoNames().front(), "Gradient Three Colors");

    window->UndoAction()->trigger();
    window->UndoAction()->trigger();
    EXPECT_FLOAT_EQ(tilesNow(), before);
    EXPECT_FLOAT_EQ(float(tiles->value()), before) << "the field shows the value undone";
}

// A colour setting's swatch shows the colour as it is and opens a plainly
// styled dialog that changes the colour live; Cancel takes it back, OK keeps
// it as one undo step.
TEST_F(StudioWindowMapsTest, ColourSettingsChangeLiveAndCancelTakesThemBack) {
    studio::qt::MapSettingsPanel& settings = window->MapSettings();
    Assign(kSatGainMap, TextureKind::Checker);
    auto* swatch = qobject_cast<QPushButton*>(settings.Field(MAP_SAT_GAIN, CheckerTex::COLOR1));
    ASSERT_NE(swatch, nullptr);
    auto* checker = dynamic_cast<CheckerTex*>(Slot(MAP_SAT_GAIN));
    const auto colour = [&] {
        Color c;
        Interval valid = WHOLE_INTERVAL;
        checker->ParamBlock()->GetValue(CheckerTex::COLOR1, 0, c, valid);
        return c;
    };
    const Color before = colour();
    const std::size_t steps = UndoNames().size();
    for (const bool accept : {false, true}) {
        Color whileOpen;
        QString dialogStyle = QStringLiteral("unset");
        PickInColorDialog(swatch, QColor(255, 0, 0), accept, [&](QColorDialog& dialog) {
            dialogStyle = dialog.styleSheet() + dialog.parentWidget()->styleSheet();
            whileOpen = colour();
        });
        EXPECT_EQ(dialogStyle, "") << "the dialog inherits no swatch's style";
        EXPECT_EQ(whileOpen, Color(1.0f, 0.0f, 0.0f)) << accept;
        EXPECT_EQ(colour(), accept ? Color(1.0f, 0.0f, 0.0f) : before);
        EXPECT_EQ(UndoNames().size(), steps + (accept ? 1 : 0));
    }
    EXPECT_EQ(UndoNames().front(), "Checker Color 1");
    EXPECT_TRUE(swatch->styleSheet().contains("#ff0000")) << swatch->styleSheet().toStdString();
    EXPECT_TRUE(swatch->styleSheet().contains("border")) << "drawn flat, not lightened by a bevel";
}

// A bitmap's file is typed or chosen; one that cannot be read is refused
// with a dialog and the bitmap keeps its file; a change is undone.
TEST_F(StudioWindowMapsTest, BitmapFileIsChangedRefusedAndUndone) {
    Assign(kSourceButton, TextureKind::Bitmap, Path("a.png"));
    auto* bitmap = dynamic_cast<BitmapTex*>(Slot(MAP_SOURCE));
    ASSERT_NE(bitmap, nullptr);
    studio::qt::MapSettingsPanel& settings = window->MapSettings();
    QLineEdit* file = settings.FileField(MAP_SOURCE);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->text().toStdString(), Path("a.png"));

    TypeInto(file, QString::fromStdString(Path("b.png")));
    WaitForImages();
    EXPECT_EQ(bitmap->FileName(), Path("b.png"));
    EXPECT_EQ(UndoNames().front(), "Bitmap File");
    EXPECT_TRUE(Has(Tip(kSourceButton), Path("b.png"))) << Tip(kSourceButton);

    settings.SetFileChooser([&](const QString&) { return QString::fromStdString(Path("missing.png")); });
    QTest::mouseClick(settings.FileButton(MAP_SOURCE), Qt::LeftButton);
    WaitForImages();
    EXPECT_EQ(bitmap->FileName(), Path("b.png"));
    ASSERT_EQ(warned.size(), 1u);
    EXPECT_TRUE(warned[0].contains("missing.png")) << warned[0].toStdString();
    EXPECT_EQ(file->text().toStdString(), Path("b.png"));

    window->UndoAction()->trigger();
    EXPECT_EQ(bitmap->FileName(), Path("a.png"));
    EXPECT_EQ(file->text().toStdString(), Path("a.png"));
}

// An image is read off the window's thread: while a slow read is held
// back, the busy indicator shows and a click on the rollup is handled at
// once; the bitmap takes its slot when the read ends.
TEST_F(StudioWindowMapsTest, ImagesAreReadWithoutBlockingTheWindow) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    SetImageReadHook([released](const std::string&) { released.wait(); });
    choice = TextureChoice{TextureKind::Bitmap, Path("b.png")};
    ClickButton(kSourceButton);
    EXPECT_TRUE(window->ReadingImages());
    EXPECT_TRUE(window->BusyIndicator()->isVisible());
    EXPECT_EQ(Slot(MAP_SOURCE), nullptr);
    ClickCheckBox(kInvert);
    EXPECT_EQ(IntParam(PB_INVERT), 1);
    release.set_value();
    WaitForImages();
    SetImageReadHook(nullptr);
    ASSERT_NE(Slot(MAP_SOURCE), nullptr);
    EXPECT_EQ(dynamic_cast<BitmapTex*>(Slot(MAP_SOURCE))->FileName(), Path("b.png"));
    EXPECT_FALSE(window->BusyIndicator()->isVisible());
    EXPECT_EQ(UndoNames(), (std::vector<std::string>{"Source Map: Bitmap", "Invert"}));
}

// File ▸ Open reads the scene's images off the window's thread: while a
// slow read is held back the scene before stays in use, then the scene opens
// with its bitmap showing the image.
TEST_F(StudioWindowMapsTest, OpenReadsTheSceneImagesOffTheWindowThread) {
    Assign(kSourceButton, TextureKind::Bitmap, Path("b.png"));
    window->Hooks().saveFile = [&] { return QString::fromStdString(Path("scene.tnts")); };
    ASSERT_TRUE(window->SaveSceneAs());
    ASSERT_TRUE(window->NewScene());  // no bitmap holds the image any more
    WaitForPreview();                    // nor the preview's copy of one
    Texmap* before = window->Session().Root();

    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::vector<std::thread::id> readers;
    std::mutex readersGuard;
    SetImageReadHook([&, released](const std::string&) {
        {
            const std::lock_guard lock(readersGuard);
            readers.push_back(std::this_thread::get_id());
        }
        released.wait();
    });
    window->Hooks().openFile = [&] { return QString::fromStdString(Path("scene.tnts")); };
    ASSERT_TRUE(window->OpenScene());
    EXPECT_TRUE(window->ReadingImages());
    EXPECT_TRUE(window->BusyIndicator()->isVisible());
    EXPECT_EQ(window->Session().Root(), before);
    ClickCheckBox(kInvert);
    EXPECT_EQ(IntParam(PB_INVERT), 1);
    release.set_value();
    WaitForImages();
    SetImageReadHook(nullptr);

    ASSERT_NE(window->Session().Root(), before);
    auto* bitmap = dynamic_cast<BitmapTex*>(Slot(MAP_SOURCE));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_NE(bitmap->Image(), nullptr);
    EXPECT_EQ(IntParam(PB_INVERT), 0) << "the scene as saved";
    EXPECT_TRUE(warned.empty());
    ASSERT_EQ(readers.size(), 1u);
    EXPECT_NE(readers[0], std::this_thread::get_id());
    EXPECT_EQ(window->Session().Path(), Path("scene.tnts"));
}

// The wheel over a list or number field of the scrolled rollups scrolls
// them and leaves the field as it is, unless the field has the focus.
TEST_F(StudioWindowMapsTest, WheelScrollsTheRollupsUnlessTheFieldHasFocus) {
    Assign(kSatGainMap, TextureKind::Checker);
    window->resize(450, 420);
    QTest::qWait(0);
    studio::qt::RollupView& view = window->Rollups();
    QScrollBar* scroll = view.verticalScrollBar();
    ASSERT_GT(scroll->maximum(), 0);
    auto* tiles = qobject_cast<QDoubleSpinBox*>(window->MapSettings().Field(MAP_SAT_GAIN, CheckerTex::TILES));
    QComboBox* list = dynamic_cast<studio::qt::ComboWidget*>(Widget(IDC_R_SOURCE))->Box();
    ASSERT_NE(tiles, nullptr);
    const auto shown = [&](QWidget* field) { return field == list ? double(list->currentIndex()) : tiles->value(); };
    for (QWidget* field : {static_cast<QWidget*>(tiles), static_cast<QWidget*>(list)}) {
        view.ensureWidgetVisible(field, 0, 60);
        // Towards whichever end the rollups can scroll to; down the list for
        // the list, which starts at its first item.
        const auto wheel = [&](int step) {
            const QPointF at(field->width() / 2.0, field->height() / 2.0);
            QWheelEvent event(at, field->mapToGlobal(at), QPoint(), QPoint(0, step), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(field, &event);
        };
        const double value = shown(field);
        const int scrolled = scroll->value();
        window->Rollups().setFocus();
        wheel(scroll->value() > 0 ? 120 : -120);
        EXPECT_EQ(shown(field), value) << field->metaObject()->className();
        EXPECT_NE(scroll->value(), scrolled) << field->metaObject()->className();

        view.ensureWidgetVisible(field, 0, 60);
        const int still = scroll->value();
        field->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(field->hasFocus());
        wheel(-120);
        EXPECT_NE(shown(field), value) << field->metaObject()->className();
        EXPECT_EQ(scroll->value(), still) << field->metaObject()->className();
    }
    EXPECT_NE(IntParam(PB_R_SOURCE), 0) << "the focused list's wheel chose another channel";
}

}  // namespace
