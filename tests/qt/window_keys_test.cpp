// Animation in the window: keys marked on the time bar and on the animated
// controls, the key menu of a spinner, the key buttons, the frame range
// kept in the scene, and the notice when an edit moves every key.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include "resources/tintora_ids.h"
#include "studio/core/param_block.h"
#include "studio/qt/edit_widget.h"
#include "studio/render/renderer.h"
#include "tests/support/temp_dir.h"
#include "window_fixture.h"

namespace {

using studio::qt::KeyMark;

constexpr int kBasicHueSpin = IDC_BASIC_HUE_SPIN, kHueOffsetSpin = IDC_HUE_OFFSET_SPIN,
              kBrightnessSpin = IDC_BRIGHTNESS_SPIN, kContrastSpin = IDC_CONTRAST_SPIN;
constexpr int kSwatch = IDC_SOURCE_SWATCH, kContrastEdit = IDC_CONTRAST_EDIT, kBrightnessEdit = IDC_BRIGHTNESS_EDIT;
constexpr TimeValue kFrame = TICKS_PER_FRAME;

class StudioWindowKeysTest : public StudioWindowTest {
protected:
    studio::ParamBlock& Block() const { return *dynamic_cast<studio::ParamBlock*>(Params()); }
    KeyMark Mark(int id) const { return Widget(id)->Mark(); }
    std::vector<int> MarkedFrames() const { return window->Time()->Slider()->KeyFrames(); }
    /// Right-clicks control `id` and answers its key menu's action `text`.
    QAction* MenuAction(int id, const QString& text) {
        QWidget* control = Widget(id);
        QTest::mouseClick(control, Qt::RightButton, {}, QPoint(control->width() / 2, control->height() / 2));
        QMenu* menu = window->KeyMenu();
        EXPECT_NE(menu, nullptr);
        if (!menu) return nullptr;
        EXPECT_TRUE(menu->isVisible());
        for (QAction* action : menu->actions())
            if (action->text() == text) return action;
        ADD_FAILURE() << "no menu entry " << text.toStdString();
        return nullptr;
    }
    void TypeFrame(QSpinBox* field, int frame) {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QString::number(frame));
        QTest::keyClick(field, Qt::Key_Return);
    }
    QString Status() const { return window->statusBar()->currentMessage(); }
};

// A key made with Auto Key shows on the time bar and around both spinners
// of its parameter: red at the key's frame, amber elsewhere; undo takes the marks away.
TEST_F(StudioWindowKeysTest, KeysAreMarkedOnTheTimeBarAndTheSpinners) {
    QTest::mouseClick(window->AutoKeyButton(), Qt::LeftButton);
    window->SetFrame(10);
    DragSpinner(kBasicHueSpin, 5);
    EXPECT_EQ(MarkedFrames(), (std::vector<int>{0, 10}));
    EXPECT_EQ(Mark(kBasicHueSpin), KeyMark::AtKey);
    EXPECT_EQ(Mark(kHueOffsetSpin), KeyMark::AtKey);
    EXPECT_EQ(Mark(kBrightnessSpin), KeyMark::None);
    window->SetFrame(20);
    EXPECT_EQ(Mark(kBasicHueSpin), KeyMark::Animated);
    window->UndoAction()->trigger();
    EXPECT_TRUE(MarkedFrames().empty());
    EXPECT_EQ(Mark(kBasicHueSpin), KeyMark::None);
}

// Right-click on a spinner: Set Key writes the value shown as a key, Delete
// Key removes it, each an undo step; each is offered only where it applies.
TEST_F(StudioWindowKeysTest, SpinnerMenuSetsAndDeletesKeys) {
    window->SetFrame(30);
    QAction* remove = MenuAction(kContrastSpin, "Delete Key");
    ASSERT_NE(remove, nullptr);
    EXPECT_FALSE(remove->isEnabled());
    QAction* set = MenuAction(kContrastSpin, "Set Key");
    ASSERT_NE(set, nullptr);
    ASSERT_TRUE(set->isEnabled());
    set->trigger();
    ASSERT_EQ(Block().NumKeys(PB_CONTRAST), 1);
    EXPECT_EQ(Block().KeyTime(PB_CONTRAST, 0), 30 * kFrame);
    EXPECT_EQ(Block().KeyValue(PB_CONTRAST, 0), studio::ParamValue(100.0f));
    EXPECT_EQ(UndoNames(), std::vector<std::string>{"Key: Contrast at 30"});
    EXPECT_EQ(Mark(kContrastSpin), KeyMark::AtKey);
    EXPECT_EQ(MarkedFrames(), std::vector<int>{30});
    EXPECT_TRUE(window->isWindowModified());

    EXPECT_FALSE(MenuAction(kContrastSpin, "Set Key")->isEnabled());
    MenuAction(kContrastSpin, "Delete Key")->trigger();
    EXPECT_EQ(Block().NumKeys(PB_CONTRAST), 0);
    EXPECT_EQ(UndoNames(), (std::vector<std::string>{"Delete Key: Contrast at 30", "Key: Contrast at 30"}));
    window->UndoAction()->trigger();
    EXPECT_EQ(Block().NumKeys(PB_CONTRAST), 1);
    EXPECT_EQ(Mark(kContrastSpin), KeyMark::AtKey);

    // The colour swatch offers the same for the source colour.
    MenuAction(kSwatch, "Set Key")->trigger();
    EXPECT_EQ(Block().NumKeys(PB_SOURCE_COLOR), 1);
    EXPECT_EQ(Mark(kSwatch), KeyMark::AtKey);
}

// A spinner's menu puts its parameter back to its default, as one undo step
// and as an edit would (with Auto Key on, a key where it is animated).
TEST_F(StudioWindowKeysTest, ResetToDefaultFromTheSpinnerMenu) {
    TypeIntoEdit(kContrastEdit, "40");
    ASSERT_EQ(FloatParam(PB_CONTRAST), 40.0f);
    MenuAction(kContrastSpin, "Reset to Default")->trigger();
    EXPECT_EQ(FloatParam(PB_CONTRAST), 100.0f);
    EXPECT_EQ(Block().NumKeys(PB_CONTRAST), 0);
    EXPECT_EQ(UndoNames().front(), "Reset to Default: Contrast");
    window->UndoAction()->trigger();
    EXPECT_EQ(FloatParam(PB_CONTRAST), 40.0f);

    ASSERT_TRUE(Block().SetKey(PB_CONTRAST, 10 * kFrame, 60.0f));
    QTest::mouseClick(window->AutoKeyButton(), Qt::LeftButton);
    window->SetFrame(20);
    MenuAction(kContrastSpin, "Reset to Default")->trigger();
    EXPECT_EQ(Block().NumKeys(PB_CONTRAST), 2);
    EXPECT_EQ(FloatParam(PB_CONTRAST, 20 * kFrame), 100.0f);
    EXPECT_EQ(FloatParam(PB_CONTRAST, 10 * kFrame), 60.0f);
}

// The number field has its spinner's menu: its keys, and copy and paste of
// the value (a paste is one undo step named after the parameter).
TEST_F(StudioWindowKeysTest, FieldMenuCopiesAndPastesTheValue) {
    TypeIntoEdit(kContrastEdit, "42.5");
    QLineEdit* line = dynamic_cast<studio::qt::EditWidget*>(Widget(kContrastEdit))->Line();
    const auto fieldMenu = [&](QLineEdit* field) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, field->rect().center(), field->mapToGlobal(field->rect().center()));
        QApplication::sendEvent(field, &event);
        QStringList texts;
        if (!window->KeyMenu()) return texts;
        for (QAction* action : window->KeyMenu()->actions()) texts << action->text();
        return texts;
    };
    const QStringList texts = fieldMenu(line);
    ASSERT_TRUE(texts.contains("Set Key") && texts.contains("Copy Value") && texts.contains("Paste Value"))
        << texts.join(", ").toStdString();
    const auto action = [&](const QString& text) {
        for (QAction* a : window->KeyMenu()->actions())
            if (a->text() == text) return a;
        return static_cast<QAction*>(nullptr);
    };
    action("Copy Value")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "42.5");

    QLineEdit* brightness = dynamic_cast<studio::qt::EditWidget*>(Widget(kBrightnessEdit))->Line();
    fieldMenu(brightness);
    ASSERT_TRUE(action("Paste Value")->isEnabled());
    action("Paste Value")->trigger();
    EXPECT_EQ(FloatParam(PB_BRIGHTNESS), 42.5f);
    EXPECT_EQ(UndoNames().front(), "Brightness");

    QGuiApplication::clipboard()->setText("not a number");
    fieldMenu(brightness);
    EXPECT_FALSE(action("Paste Value")->isEnabled());
}

// The time bar's key buttons go to the texture's keys, the last parameter's
// (the source colour) as any other's; a spinner's menu to its own
// parameter's.
TEST_F(StudioWindowKeysTest, PreviousAndNextKeyGoToTheKeys) {
    ASSERT_TRUE(Block().SetKey(PB_BRIGHTNESS, 10 * kFrame, 5.0f));
    ASSERT_TRUE(Block().SetKey(PB_CONTRAST, 40 * kFrame, 50.0f));
    ASSERT_EQ(PB_SOURCE_COLOR, Block().NumParams() - 1);
    ASSERT_TRUE(Block().SetKey(PB_SOURCE_COLOR, 60 * kFrame, studio::ParamValue(Color(0.5f, 0.25f, 1.0f))));
    window->SetFrame(25);
    EXPECT_EQ(MarkedFrames(), (std::vector<int>{10, 40, 60}));
    studio::qt::TimeBar* bar = window->Time();
    QTest::mouseClick(bar->NextKeyButton(), Qt::LeftButton);
    EXPECT_EQ(window->FrameField()->value(), 40);
    EXPECT_EQ(window->Session().Time(), 40 * kFrame);
    QTest::mouseClick(bar->NextKeyButton(), Qt::LeftButton);
    EXPECT_EQ(window->Session().Time(), 60 * kFrame);
    EXPECT_FALSE(bar->NextKeyButton()->isEnabled());
    QTest::mouseClick(bar->PreviousKeyButton(), Qt::LeftButton);
    QTest::mouseClick(bar->PreviousKeyButton(), Qt::LeftButton);
    EXPECT_EQ(window->TimeSlider()->value(), 10);
    EXPECT_FALSE(bar->PreviousKeyButton()->isEnabled());

    EXPECT_FALSE(MenuAction(kContrastSpin, "Go to Previous Key")->isEnabled());
    MenuAction(kContrastSpin, "Go to Next Key")->trigger();
    EXPECT_EQ(window->Session().Time(), 40 * kFrame);
    MenuAction(kBrightnessSpin, "Go to Previous Key")->trigger();
    EXPECT_EQ(window->Session().Time(), 10 * kFrame);
}

// The start and end frames are typed in, frame the slider, and are kept in
// the scene file; a scene without them opens on the default range.
TEST_F(StudioWindowKeysTest, FrameRangeIsEditedAndSavedWithTheScene) {
    studio::qt::TimeBar* bar = window->Time();
    EXPECT_EQ(bar->Start(), 0);
    EXPECT_EQ(bar->End(), 100);
    const test_support::TempDir folder;
    const QString plain = QString::fromStdString((folder.path / "plain.tnts").string());
    const QString ranged = QString::fromStdString((folder.path / "ranged.tnts").string());
    window->Hooks().saveFile = [&] { return plain; };
    ASSERT_TRUE(window->SaveSceneAs());

    TypeFrame(bar->EndField(), 240);
    TypeFrame(bar->StartField(), 20);
    EXPECT_EQ(window->TimeSlider()->minimum(), 20);
    EXPECT_EQ(window->TimeSlider()->maximum(), 240);
    EXPECT_EQ(window->FrameField()->value(), 20) << "the frame stays inside the range";
    EXPECT_EQ(window->Session().Time(), 20 * kFrame);
    EXPECT_TRUE(window->isWindowModified());
    // A start past the end moves the end along.
    TypeFrame(bar->StartField(), 300);
    EXPECT_EQ(bar->Start(), 300);
    EXPECT_GT(bar->End(), 300);
    TypeFrame(bar->StartField(), 20);
    TypeFrame(bar->EndField(), 240);
    window->Hooks().saveFile = [&] { return ranged; };
    ASSERT_TRUE(window->SaveSceneAs());

    ASSERT_TRUE(window->OpenScene(plain));
    EXPECT_EQ(bar->Start(), 0);
    EXPECT_EQ(bar->End(), 100);
    ASSERT_TRUE(window->OpenScene(ranged));
    EXPECT_EQ(bar->Start(), 20);
    EXPECT_EQ(bar->End(), 240);
    EXPECT_FALSE(window->isWindowModified());
}

// Each change of the start or end frame is an undo step named after its
// field; undo and redo bring the range, the scene's and the bar's, back.
TEST_F(StudioWindowKeysTest, RangeEditsAreUndoSteps) {
    studio::qt::TimeBar* bar = window->Time();
    TypeFrame(bar->StartField(), 10);
    TypeFrame(bar->EndField(), 80);
    TypeFrame(bar->StartField(), 90);  // past the end: the end moves along, one step
    EXPECT_EQ(UndoNames(), (std::vector<std::string>{"Start Frame", "End Frame", "Start Frame"}));
    ASSERT_GT(bar->End(), 90);

    // The last undo gives the scene back its lack of a range: the bar shows the default.
    const struct {
        int start, end;
        bool stored;
    } expected[] = {{10, 80, true}, {10, 100, true}, {0, 100, false}};
    for (const auto& range : expected) {
        window->UndoAction()->trigger();
        EXPECT_EQ(bar->Start(), range.start);
        EXPECT_EQ(bar->End(), range.end);
        EXPECT_EQ(bar->StartField()->value(), range.start);
        EXPECT_EQ(bar->EndField()->value(), range.end);
        const std::optional<Interval> stored = window->Session().AnimationRange();
        ASSERT_EQ(stored.has_value(), range.stored);
        if (!stored) continue;
        EXPECT_EQ(stored->Start(), range.start * kFrame);
        EXPECT_EQ(stored->End(), range.end * kFrame);
    }
    window->RedoAction()->trigger();
    EXPECT_EQ(bar->Start(), 10);
    EXPECT_EQ(bar->End(), 100);
    EXPECT_EQ(RedoNames(), (std::vector<std::string>{"End Frame", "Start Frame"}));
}

// With Auto Key off, an edit of an animated value moves all its keys: the
// status bar says so. With Auto Key on, or without keys, nothing is said.
TEST_F(StudioWindowKeysTest, MovingEveryKeyIsToldInTheStatusBar) {
    DragSpinner(kBrightnessSpin, 5);
    EXPECT_TRUE(Status().isEmpty()) << Status().toStdString();
    ASSERT_TRUE(Block().SetKey(PB_BRIGHTNESS, 0, 0.0f));
    ASSERT_TRUE(Block().SetKey(PB_BRIGHTNESS, 50 * kFrame, 10.0f));
    QTest::mouseClick(window->AutoKeyButton(), Qt::LeftButton);
    window->SetFrame(20);
    DragSpinner(kBrightnessSpin, 5);
    EXPECT_TRUE(Status().isEmpty()) << Status().toStdString();
    EXPECT_EQ(Block().NumKeys(PB_BRIGHTNESS), 3);
    QTest::mouseClick(window->AutoKeyButton(), Qt::LeftButton);
    DragSpinner(kBrightnessSpin, 5);
    EXPECT_TRUE(Status().contains("Auto Key is off")) << Status().toStdString();
    EXPECT_TRUE(Status().contains("Brightness")) << Status().toStdString();
    EXPECT_NEAR(std::get<float>(Block().KeyValue(PB_BRIGHTNESS, 0)), 0.5f, 1e-4f);
}

}  // namespace
