// The rollup controls of the window, used with mouse and keyboard.

#include <cmath>
#include <limits>

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QTest>
#include <QToolButton>

#include "resources/tintora_ids.h"
#include "studio/qt/combo_widget.h"
#include "studio/qt/edit_widget.h"
#include "studio/qt/swatch_widget.h"
#include "studio/ui/custom_controls.h"
#include "window_fixture.h"

namespace {

constexpr int kBasicHueSpin = IDC_BASIC_HUE_SPIN, kHueOffsetSpin = IDC_HUE_OFFSET_SPIN,
              kHueOffsetEdit = IDC_HUE_OFFSET_EDIT;
constexpr int kBrightnessSpin = IDC_BRIGHTNESS_SPIN, kBrightnessEdit = IDC_BRIGHTNESS_EDIT,
              kContrastSpin = IDC_CONTRAST_SPIN;
constexpr int kValOffsetSpin = IDC_VAL_OFFSET_SPIN;
constexpr int kInvert = IDC_INVERT, kMono = IDC_MONO, kColorize = IDC_COLORIZE, kReset = IDC_RESET,
              kSwatch = IDC_SOURCE_SWATCH;

TEST_F(StudioWindowTest, DrawsEveryControlOfBothRollups) {
    const auto& panels = window->Rollups().Panels();
    ASSERT_EQ(panels.size(), 2u);
    EXPECT_EQ(panels[0]->Title(), "About Tintora");
    EXPECT_EQ(panels[1]->Title(), "Tintora Parameters");
    EXPECT_EQ(panels[0]->Controls().size(), 3u);
    EXPECT_EQ(panels[1]->Controls().size(), 68u);
    // Dialog units become pixels for the rollup font: x by a quarter, y by an eighth of a character.
    const studio::qt::DialogUnits& units = window->Rollups().Units();
    EXPECT_EQ(Widget(kBrightnessEdit)->geometry(), units.Rect(90, 64, 30, 10));
    EXPECT_EQ(Widget(kSwatch)->geometry(), units.Rect(35, 10, 22, 12));
    EXPECT_GT(units.CharWidth(), 0);
    EXPECT_FALSE(Widget(kColorize)->findChild<QWidget*>()->isEnabled());
    EXPECT_TRUE(Widget(kInvert)->findChild<QWidget*>()->isEnabled());
}

TEST_F(StudioWindowTest, RollupsCollapseByTheirTitleBars) {
    studio::qt::RollupPanel* about = window->Rollups().Panel("About Tintora");
    ASSERT_NE(about, nullptr);
    QTest::mouseClick(about->TitleBar(), Qt::LeftButton);
    EXPECT_FALSE(about->Expanded());
    QTest::mouseClick(about->TitleBar(), Qt::LeftButton);
    EXPECT_TRUE(about->Expanded());
}

// One step of 0.1 per pixel; the mirror spinner follows; the drag is one undo step.
TEST_F(StudioWindowTest, DraggingASpinnerWritesTheParameterAndMirror) {
    DragSpinner(kBasicHueSpin, 25);
    EXPECT_NEAR(FloatParam(PB_HUE_OFFSET), 2.5f, 1e-4f);
    EXPECT_NEAR(SpinnerValue(kHueOffsetSpin), 2.5f, 1e-4f);
    EXPECT_EQ(EditText(kHueOffsetEdit), "2.5");
    // Named after the parameter, here and in Edit ▸ Undo.
    EXPECT_EQ(UndoNames(), std::vector<std::string>{"Hue Offset"});
    EXPECT_EQ(window->UndoAction()->text(), "&Undo Hue Offset");
    // Downwards is less; Ctrl drags ten times as fast.
    DragSpinner(kBrightnessSpin, -4);
    EXPECT_NEAR(FloatParam(PB_BRIGHTNESS), -0.4f, 1e-4f);
    DragSpinner(kBrightnessSpin, 3, Qt::ControlModifier);
    EXPECT_NEAR(FloatParam(PB_BRIGHTNESS), 2.6f, 1e-4f);
    EXPECT_EQ(UndoNames().size(), 3u);
    // Brightness has no mirror.
    EXPECT_EQ(SpinnerValue(kValOffsetSpin), 0.0f);
}

// In a spinner's focused field, Up and Down step the value once and Page Up
// and Page Down ten times, each press one undo step; a value being typed
// counts first.
TEST_F(StudioWindowTest, ArrowAndPageKeysStepAFocusedField) {
    QLineEdit* line = dynamic_cast<studio::qt::EditWidget*>(Widget(kBrightnessEdit))->Line();
    line->setFocus();
    QTest::keyClick(line, Qt::Key_Up);
    EXPECT_NEAR(FloatParam(PB_BRIGHTNESS), 0.1f, 1e-4f);
    QTest::keyClick(line, Qt::Key_PageUp);
    EXPECT_NEAR(FloatParam(PB_BRIGHTNESS), 1.1f, 1e-4f);
    QTest::keyClick(line, Qt::Key_Down);
    QTest::keyClick(line, Qt::Key_PageDown);
    EXPECT_NEAR(FloatParam(PB_BRIGHTNESS), 0.0f, 1e-4f);
    EXPECT_EQ(EditText(kBrightnessEdit), "0.0");
    EXPECT_EQ(UndoNames().size(), 4u);
    line->selectAll();
    QTest::keyClicks(line, "20");
    QTest::keyClick(line, Qt::Key_Up);
    EXPECT_NEAR(FloatParam(PB_BRIGHTNESS), 20.1f, 1e-4f);
}

// Text that is not a number leaves the value as it was and marks the field,
// saying why, until a number is taken.
TEST_F(StudioWindowTest, TextThatIsNotANumberIsMarkedOnTheField) {
    QLineEdit* line = dynamic_cast<studio::qt::EditWidget*>(Widget(kBrightnessEdit))->Line();
    for (const char* typed : {"1,5", "ten"}) {
        TypeIntoEdit(kBrightnessEdit, typed);
        EXPECT_EQ(FloatParam(PB_BRIGHTNESS), 0.0f);
        EXPECT_TRUE(line->styleSheet().contains("border")) << typed;
        EXPECT_TRUE(line->toolTip().contains(typed)) << line->toolTip().toStdString();
        EXPECT_TRUE(line->toolTip().contains("not a number")) << line->toolTip().toStdString();
    }
    EXPECT_TRUE(UndoNames().empty());
    TypeIntoEdit(kBrightnessEdit, "2");
    EXPECT_EQ(FloatParam(PB_BRIGHTNESS), 2.0f);
    EXPECT_TRUE(line->styleSheet().isEmpty());
    EXPECT_FALSE(line->toolTip().contains("not a number"));
    // A value stepped in takes the mark away too.
    TypeIntoEdit(kBrightnessEdit, "1,5");
    ASSERT_FALSE(line->styleSheet().isEmpty());
    QTest::keyClick(line, Qt::Key_Up);
    EXPECT_NEAR(FloatParam(PB_BRIGHTNESS), 2.1f, 1e-4f);
    EXPECT_TRUE(line->styleSheet().isEmpty());
}

// A sum typed into a field is worked out; an operator first applies to the
// value the field holds. A sum that cannot be worked out is refused.
TEST_F(StudioWindowTest, SumsTypedIntoAFieldAreWorkedOut) {
    const struct {
        const char* typed;
        float value;  // afterwards, from the value before
    } cases[] = {{"10+5", 15.0f}, {"*2", 30.0f},   {"(1+2)*4", 12.0f}, {"/4", 3.0f},
                 {"-2", -2.0f},   {"+5", 5.0f},    {"- 1 - -1", 0.0f}, {"2.5e1/10", 2.5f}};
    for (const auto& c : cases) {
        TypeIntoEdit(kBrightnessEdit, c.typed);
        EXPECT_NEAR(FloatParam(PB_BRIGHTNESS), c.value, 1e-4f) << c.typed;
    }
    EXPECT_EQ(UndoNames().size(), std::size(cases));
    QLineEdit* line = dynamic_cast<studio::qt::EditWidget*>(Widget(kBrightnessEdit))->Line();
    for (const char* refused : {"10/0", "1+", "2**3", "(1+2", "5 5"}) {
        TypeIntoEdit(kBrightnessEdit, refused);
        EXPECT_NEAR(FloatParam(PB_BRIGHTNESS), cases[std::size(cases) - 1].value, 1e-4f) << refused;
        EXPECT_TRUE(line->toolTip().contains("not a number")) << refused;
    }
}

// Held still on an arrow, a spinner steps on by itself until released: one
// undo step, and the release adds no step of its own.
TEST_F(StudioWindowTest, HoldingASpinnerArrowRepeats) {
    QWidget* spinner = Widget(kContrastSpin);
    const QPoint upper(spinner->width() / 2, 1);
    QTest::mousePress(spinner, Qt::LeftButton, {}, upper);
    // The cap only keeps a broken build from hanging; no test depends on it.
    for (int i = 0; i < 500 && FloatParam(PB_CONTRAST) < 100.25f; ++i) QTest::qWait(10);
    const float held = FloatParam(PB_CONTRAST);
    EXPECT_GE(held, 100.25f);
    QTest::mouseRelease(spinner, Qt::LeftButton, {}, upper);
    EXPECT_EQ(FloatParam(PB_CONTRAST), held);
    EXPECT_EQ(UndoNames(), std::vector<std::string>{"Contrast"});
}

TEST_F(StudioWindowTest, ClickingASpinnerStepsOnce) {
    QWidget* spinner = Widget(kContrastSpin);
    QTest::mouseClick(spinner, Qt::LeftButton, {}, QPoint(spinner->width() / 2, 1));
    EXPECT_NEAR(FloatParam(PB_CONTRAST), 100.1f, 1e-3f);
    QTest::mouseClick(spinner, Qt::LeftButton, {}, QPoint(spinner->width() / 2, spinner->height() - 2));
    EXPECT_NEAR(FloatParam(PB_CONTRAST), 100.0f, 1e-3f);
    EXPECT_EQ(UndoNames().size(), 2u);
}

// A right-click or Escape during a drag puts the value back and leaves no undo step.
TEST_F(StudioWindowTest, CancellingADragRestoresTheValue) {
    for (const bool byEscape : {false, true}) {
        PressSpinner(kBasicHueSpin);
        MoveSpinner(kBasicHueSpin, 30);
        EXPECT_NEAR(FloatParam(PB_HUE_OFFSET), 3.0f, 1e-4f) << byEscape;
        EXPECT_NEAR(SpinnerValue(kHueOffsetSpin), 3.0f, 1e-4f);
        if (byEscape)
            QTest::keyClick(Widget(kBasicHueSpin), Qt::Key_Escape);
        else
            QTest::mouseClick(Widget(kBasicHueSpin), Qt::RightButton, {}, spinnerMouse);
        // The left button comes up after the cancel; that changes nothing more.
        ReleaseSpinner(kBasicHueSpin);
        EXPECT_EQ(FloatParam(PB_HUE_OFFSET), 0.0f) << byEscape;
        EXPECT_EQ(SpinnerValue(kBasicHueSpin), 0.0f);
        EXPECT_EQ(SpinnerValue(kHueOffsetSpin), 0.0f);
        EXPECT_TRUE(UndoNames().empty());
    }
}

TEST_F(StudioWindowTest, TypedValuesAreTakenWithEnter) {
    TypeIntoEdit(kBrightnessEdit, "42.5");
    EXPECT_EQ(FloatParam(PB_BRIGHTNESS), 42.5f);
    EXPECT_EQ(SpinnerValue(kBrightnessSpin), 42.5f);
    EXPECT_EQ(UndoNames(), std::vector<std::string>{"Brightness"});
    // Escape drops what was typed; text that is no number is refused.
    TypeIntoEdit(kBrightnessEdit, "7", Qt::Key_Escape);
    EXPECT_EQ(EditText(kBrightnessEdit), "42.5");
    TypeIntoEdit(kBrightnessEdit, "lots");
    EXPECT_EQ(FloatParam(PB_BRIGHTNESS), 42.5f);
    EXPECT_EQ(EditText(kBrightnessEdit), "42.5");
    EXPECT_EQ(UndoNames().size(), 1u);
}

TEST_F(StudioWindowTest, CheckBoxesActAtOnce) {
    const std::pair<int, int> boxes[] = {{kInvert, PB_INVERT}, {kMono, PB_MONO}};
    for (const auto& [id, param] : boxes) {
        ClickCheckBox(id);
        EXPECT_EQ(IntParam(param), 1) << id;
        EXPECT_TRUE(Widget(id)->findChild<QCheckBox*>()->isChecked());
        ClickCheckBox(id);
        EXPECT_EQ(IntParam(param), 0) << id;
        EXPECT_FALSE(Widget(id)->findChild<QCheckBox*>()->isChecked());
    }
    // Each click is an undo step named after its box; the disabled Colorize
    // box takes no click and makes none.
    ClickCheckBox(kColorize);
    EXPECT_EQ(IntParam(PB_COLORIZE), 0);
    EXPECT_EQ(UndoNames(), (std::vector<std::string>{"Mono", "Mono", "Invert", "Invert"}));
}

TEST_F(StudioWindowTest, ChannelListsActAtOnce) {
    const std::pair<int, int> lists[] = {{1033, PB_R_SOURCE}, {1034, PB_G_SOURCE}, {1035, PB_B_SOURCE}};
    for (const auto& [id, param] : lists) {
        QComboBox* box = dynamic_cast<studio::qt::ComboWidget*>(Widget(id))->Box();
        EXPECT_EQ(box->count(), 3);
        EXPECT_EQ(box->itemText(2), "Blue");
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Home);
        EXPECT_EQ(IntParam(param), 0) << id;
        QTest::keyClick(box, Qt::Key_End);
        EXPECT_EQ(IntParam(param), 2) << id;
        EXPECT_EQ(box->currentText(), "Blue");
    }
}

// The Reset confirmation is asked through the window; No keeps everything, Yes resets.
TEST_F(StudioWindowTest, ResetAsksFirst) {
    TypeIntoEdit(kBrightnessEdit, "30");
    std::string asked, caption;
    int answer = 7;
    window->Hooks().messageBox = [&](std::string_view text, std::string_view title, UINT type) {
        asked = text;
        caption = title;
        EXPECT_EQ(type, 0x34u);
        return answer;
    };
    ClickButton(kReset);
    EXPECT_EQ(caption, "Are you sure?");
    EXPECT_NE(asked.find("reset to defaults"), std::string::npos);
    EXPECT_EQ(FloatParam(PB_BRIGHTNESS), 30.0f);
    EXPECT_EQ(EditText(kBrightnessEdit), "30.0");
    answer = 6;
    ClickButton(kReset);
    EXPECT_EQ(FloatParam(PB_BRIGHTNESS), 0.0f);
    EXPECT_EQ(EditText(kBrightnessEdit), "0.0");
}

// The swatch's colour dialog changes the colour live; Cancel takes it back,
// OK keeps it as one undo step.
TEST_F(StudioWindowTest, SwatchDialogChangesColourLive) {
    for (const bool accept : {false, true}) {
        Color whileOpen;
        PickInColorDialog(Widget(kSwatch), QColor(0, 255, 0), accept, [&](QColorDialog&) { whileOpen = ColorParam(); });
        EXPECT_EQ(whileOpen, Color(0.0f, 1.0f, 0.0f)) << accept;
        EXPECT_EQ(ColorParam(), accept ? Color(0.0f, 1.0f, 0.0f) : Color(1.0f, 0.0f, 0.0f));
        studio::SwatchState state{};
        ASSERT_TRUE(studio::GetSwatchState(Widget(kSwatch)->Handle(), state));
        EXPECT_EQ(state.color, accept ? 0x0000ff00u : 0x000000ffu);
        EXPECT_EQ(UndoNames().size(), accept ? 1u : 0u);
    }
    EXPECT_EQ(UndoNames(), std::vector<std::string>{"Source Color"});
}

// A value that is not a number shows as such in the window's fields.
TEST_F(StudioWindowTest, NonFiniteValuesShowInTheFields) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        int param;
        float value;
        int edit;
        const char* shown;
    } cases[] = {{PB_BRIGHTNESS, inf, kBrightnessEdit, "inf"},
                 {PB_BRIGHTNESS, -inf, kBrightnessEdit, "-inf"},
                 {PB_HUE_OFFSET, std::nanf(""), kHueOffsetEdit, "nan"}};
    for (const auto& c : cases) {
        window->Run([&] { Params()->SetValue(c.param, 0, c.value); });
        EXPECT_EQ(EditText(c.edit), c.shown);
    }
}

}  // namespace
