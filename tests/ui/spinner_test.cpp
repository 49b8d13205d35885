// Spinners and their edits: the notifications of each user interaction,
// silent program changes, limits and step.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "host/messages.h"
#include "host/ui.h"
#include "studio/ui/custom_controls.h"
#include "studio/ui/window_system.h"
#include "tests/ui/ui_test_support.h"

namespace {

using studio::Windows;
using uitest::Note;
using uitest::Recorded;

// The hue spinner and its edit from the parameters rollup.
constexpr UINT Spin = IDC_BASIC_HUE_SPIN, Edit = IDC_BASIC_HUE_EDIT;

// RollupTest supplies the dialog and Item, which looks up a control's window by id.
class SpinnerTest : public uitest::RollupTest {
protected:
    void SetUp() override {
        RollupTest::SetUp();
        // Limits -50 to 50, a starting value of 10 and a step of 0.5, as the setup test confirms.
        spinner = SetupFloatSpinner(dialog, Spin, Edit, -50.0f, 50.0f, 10.0f, 0.5f);
        ASSERT_NE(spinner, nullptr);
        // Clears whatever setup recorded, so each test sees only the messages it causes itself.
        Recorded().clear();
    }
    void TearDown() override {
        // The spinner handle is released before the base fixture tears the rollup down.
        ReleaseISpinner(spinner);
        RollupTest::TearDown();
    }
    // The text currently shown in the edit.
    std::string Shown() const { return Windows().Find(Item(Edit))->text; }

    ISpinnerControl* spinner = nullptr;
};

TEST_F(SpinnerTest, SetupShowsTheValueInTheEdit) {
    EXPECT_FLOAT_EQ(spinner->GetFloat(), 10.0f);
    EXPECT_EQ(Shown(), "10.0");
    studio::SpinnerState state{};
    ASSERT_TRUE(studio::GetSpinnerState(Item(Spin), state));
    EXPECT_EQ(state.low, -50.0f);
    EXPECT_EQ(state.high, 50.0f);
    EXPECT_EQ(state.step, 0.5f);
    EXPECT_EQ(state.edit, Item(Edit));
    // Setting the spinner up sends no notifications.
    EXPECT_TRUE(Recorded().empty());
}

// Each drag unit moves the value by one step of 0.5: +3 gives 11.5 and -1 gives 11.0; every drag
// that changes the value sends SPINNER_CHANGED.
TEST_F(SpinnerTest, DragThenReleaseKeepsTheChange) {
    EXPECT_TRUE(studio::PressSpinner(Item(Spin)));
    EXPECT_TRUE(studio::DragSpinner(Item(Spin), 3));
    EXPECT_TRUE(studio::DragSpinner(Item(Spin), -1));
    EXPECT_TRUE(studio::ReleaseSpinner(Item(Spin)));
    EXPECT_EQ(Recorded(), (std::vector<Note>{{SPINNER_PRESSED, Spin, 0},
                                             {SPINNER_CHANGED, Spin, 0},
                                             {SPINNER_CHANGED, Spin, 0},
                                             {SPINNER_RELEASED, Spin, 1}}));
    // The release note carries 1 here, where the change is kept; after a cancel it carries 0.
    EXPECT_FLOAT_EQ(spinner->GetFloat(), 11.0f);
    EXPECT_EQ(Shown(), "11.0");
}

// The drag moves the value from 10 to 12; the cancel restores 10 and ends with a release note
// carrying 0.
TEST_F(SpinnerTest, CancelRestoresTheValueAndReportsTheCancel) {
    studio::PressSpinner(Item(Spin));
    studio::DragSpinner(Item(Spin), 4);
    EXPECT_TRUE(studio::CancelSpinner(Item(Spin)));
    EXPECT_EQ(Recorded(),
              (std::vector<Note>{{SPINNER_PRESSED, Spin, 0}, {SPINNER_CHANGED, Spin, 0}, {SPINNER_RELEASED, Spin, 0}}));
    EXPECT_FLOAT_EQ(spinner->GetFloat(), 10.0f);
    EXPECT_EQ(Shown(), "10.0");
}

// A drag of 1000 steps (500) clamps at 50; the next drag cannot move the value any further, so it
// sends nothing.
TEST_F(SpinnerTest, DraggingAgainstALimitClampsAndStopsNotifying) {
    studio::PressSpinner(Item(Spin));
    studio::DragSpinner(Item(Spin), 1000);
    studio::DragSpinner(Item(Spin), 1);  // already at the limit: no change, no message
    studio::ReleaseSpinner(Item(Spin));
    EXPECT_FLOAT_EQ(spinner->GetFloat(), 50.0f);
    EXPECT_EQ(Recorded(),
              (std::vector<Note>{{SPINNER_PRESSED, Spin, 0}, {SPINNER_CHANGED, Spin, 0}, {SPINNER_RELEASED, Spin, 1}}));
}

// Drag, release and cancel are refused before a press, and a second press is refused while the
// first is still active.
TEST_F(SpinnerTest, ActionsOutOfOrderAreIgnored) {
    EXPECT_FALSE(studio::DragSpinner(Item(Spin), 1));
    EXPECT_FALSE(studio::ReleaseSpinner(Item(Spin)));
    EXPECT_FALSE(studio::CancelSpinner(Item(Spin)));
    EXPECT_TRUE(studio::PressSpinner(Item(Spin)));
    EXPECT_FALSE(studio::PressSpinner(Item(Spin)));
    EXPECT_EQ(Recorded(), (std::vector<Note>{{SPINNER_PRESSED, Spin, 0}}));
    EXPECT_FLOAT_EQ(spinner->GetFloat(), 10.0f);
}

// The surrounding spaces are accepted; the value changes only on commit, which sends
// SPINNER_CHANGED and then EDIT_ENTERED.
TEST_F(SpinnerTest, TypingAndCommittingSendsChangeThenEnter) {
    EXPECT_TRUE(studio::TypeInEdit(Item(Edit), " 12.25 "));
    EXPECT_TRUE(Recorded().empty());  // typing alone tells nobody
    EXPECT_FLOAT_EQ(spinner->GetFloat(), 10.0f);
    EXPECT_TRUE(studio::CommitEdit(Item(Edit)));
    EXPECT_EQ(Recorded(), (std::vector<Note>{{SPINNER_CHANGED, Spin, 0}, {EDIT_ENTERED, Edit, 1}}));
    EXPECT_FLOAT_EQ(spinner->GetFloat(), 12.25f);
    EXPECT_EQ(Shown(), "12.25");
}

// The cases run in order on the same spinner: 1e6 clamps to 50, and -75 clamps to -50; each
// refused entry keeps -50 and restores the edit's text; the final -50 is accepted but changes
// nothing, so it sends nothing.
TEST_F(SpinnerTest, TypedValuesAreClampedOrRefused) {
    const struct {
        const char* typed;
        bool accepted;
        float value;
        std::size_t messages;
    } cases[] = {
        {"1e6", true, 50.0f, 2},   {"-75", true, -50.0f, 2}, {"abc", false, -50.0f, 0},
        {"3x", false, -50.0f, 0},  {"", false, -50.0f, 0},   {"nan", false, -50.0f, 0},
        {"inf", false, -50.0f, 0}, {"-50", true, -50.0f, 0},  // unchanged: nothing to tell
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Recorded().clear();
        studio::TypeInEdit(Item(Edit), c.typed);
        EXPECT_EQ(studio::CommitEdit(Item(Edit)), c.accepted);
        EXPECT_FLOAT_EQ(spinner->GetFloat(), c.value);
        EXPECT_EQ(Shown(), studio::FormatSpinnerValue(c.value));
        EXPECT_EQ(Recorded().size(), c.messages);
    }
}

// A second argument of 0 updates the value silently, though it still clamps (99 becomes 50); a
// second argument of 1 sends SPINNER_CHANGED.
TEST_F(SpinnerTest, SetFloatWithoutNotifyIsSilentAndClamps) {
    spinner->SetFloat(-12.5f, 0);
    EXPECT_FLOAT_EQ(spinner->GetFloat(), -12.5f);
    EXPECT_EQ(Shown(), "-12.5");
    spinner->SetFloat(99.0f, 0);
    EXPECT_FLOAT_EQ(spinner->GetFloat(), 50.0f);
    EXPECT_TRUE(Recorded().empty());
    spinner->SetFloat(1.0f, 1);
    EXPECT_EQ(Recorded(), (std::vector<Note>{{SPINNER_CHANGED, Spin, 0}}));
}

// Values that are not numbers are shown as they are, never clamped into the
// limits or hidden behind the previous value; a drag starts from zero.
TEST_F(SpinnerTest, NonFiniteValuesAreShownAsTheyAre) {
    const float inf = std::numeric_limits<float>::infinity();
    spinner->SetFloat(std::numeric_limits<float>::quiet_NaN(), 0);
    EXPECT_TRUE(std::isnan(spinner->GetFloat()));
    EXPECT_EQ(Shown(), "nan");
    spinner->SetFloat(inf, 0);
    EXPECT_EQ(spinner->GetFloat(), inf);
    EXPECT_EQ(Shown(), "inf");
    spinner->SetFloat(-inf, 0);
    EXPECT_EQ(Shown(), "-inf");
    EXPECT_TRUE(Recorded().empty());

    // A drag starting from NaN counts from zero: 3 steps of 0.5 give 1.5.
    spinner->SetFloat(std::numeric_limits<float>::quiet_NaN(), 0);
    ASSERT_TRUE(studio::PressSpinner(Item(Spin)));
    ASSERT_TRUE(studio::DragSpinner(Item(Spin), 3));
    EXPECT_FLOAT_EQ(spinner->GetFloat(), 1.5f);
    studio::ReleaseSpinner(Item(Spin));
}

// The limits are swapped to 0 to 20, and 10 stays as it is; the new limits 12 to 20 then raise it
// to 12; the step becomes 2, and the scale of -1 is refused, so a drag of +2 gives 16, and a drag
// of -10 would reach -4 but clamps to 12.
TEST_F(SpinnerTest, NewLimitsAndStepTakeEffect) {
    spinner->SetLimits(20.0f, 0.0f);  // given the wrong way round
    EXPECT_FLOAT_EQ(spinner->GetFloat(), 10.0f);
    spinner->SetLimits(12.0f, 20.0f);
    EXPECT_FLOAT_EQ(spinner->GetFloat(), 12.0f);
    spinner->SetScale(2.0f);
    spinner->SetScale(-1.0f);  // refused
    studio::PressSpinner(Item(Spin));
    studio::DragSpinner(Item(Spin), 2);
    EXPECT_FLOAT_EQ(spinner->GetFloat(), 16.0f);
    studio::DragSpinner(Item(Spin), -10);
    EXPECT_FLOAT_EQ(spinner->GetFloat(), 12.0f);
    studio::ReleaseSpinner(Item(Spin));
}

// Disabling the spinner also blocks typing in and committing its edit; disabling only the edit
// blocks typing.
TEST_F(SpinnerTest, EveryInteractionIsIgnoredWhenDisabled) {
    Windows().Find(Item(Spin))->style |= window_style::Disabled;
    EXPECT_FALSE(studio::PressSpinner(Item(Spin)));
    EXPECT_FALSE(studio::TypeInEdit(Item(Edit), "3"));
    EXPECT_FALSE(studio::CommitEdit(Item(Edit)));
    Windows().Find(Item(Spin))->style &= ~window_style::Disabled;
    Windows().Find(Item(Edit))->style |= window_style::Disabled;
    EXPECT_FALSE(studio::TypeInEdit(Item(Edit), "3"));
    EXPECT_TRUE(Recorded().empty());
    EXPECT_FLOAT_EQ(spinner->GetFloat(), 10.0f);
}

TEST_F(SpinnerTest, SetupNeedsASpinnerAndAnEdit) {
    // Setup returns nullptr for swapped ids, for an id that matches no control, and for a null
    // dialog.
    EXPECT_EQ(SetupFloatSpinner(dialog, IDC_BASIC_HUE_EDIT, IDC_BASIC_HUE_SPIN, 0, 1, 0, 1), nullptr);  // ids swapped
    EXPECT_EQ(SetupFloatSpinner(dialog, IDC_BASIC_HUE_SPIN, 4242, 0, 1, 0, 1), nullptr);
    EXPECT_EQ(SetupFloatSpinner(nullptr, IDC_BASIC_HUE_SPIN, IDC_BASIC_HUE_EDIT, 0, 1, 0, 1), nullptr);
}

TEST_F(SpinnerTest, ReleasedHandlesAndGoneWindowsAreHarmless) {
    ISpinnerControl* other = SetupFloatSpinner(dialog, IDC_BASIC_SAT_SPIN, IDC_BASIC_SAT_EDIT, -1e30f, 1e30f, 100.0f,
                                               0.1f);
    ASSERT_NE(other, nullptr);
    // Releasing a handle twice, or releasing nullptr, is ignored.
    ReleaseISpinner(other);
    ReleaseISpinner(other);  // twice: ignored
    ReleaseISpinner(nullptr);
    // A handle outliving its rollup answers 0 and changes nothing.
    ISpinnerControl* orphan = SetupFloatSpinner(dialog, IDC_BRIGHTNESS_SPIN, IDC_BRIGHTNESS_EDIT, 0.0f, 10.0f, 5.0f,
                                                1.0f);
    ASSERT_NE(orphan, nullptr);
    // Destroying the dialog leaves orphan pointing at controls that no longer exist, so the calls
    // below read 0 and send no SPINNER_CHANGED.
    Windows().Destroy(dialog);
    EXPECT_EQ(orphan->GetFloat(), 0.0f);
    orphan->SetFloat(3.0f, 1);
    orphan->SetLimits(0.0f, 1.0f);
    ReleaseISpinner(orphan);
    EXPECT_TRUE(
        std::none_of(Recorded().begin(), Recorded().end(), [](const Note& n) { return n.message == SPINNER_CHANGED; }));
}

// Negative zero prints as 0.0 with no sign, whole numbers keep one decimal, and 33.3333 is cut to
// 33.333.
TEST(SpinnerFormatTest, ShowsAtLeastOneAndAtMostThreeDecimals) {
    EXPECT_EQ(studio::FormatSpinnerValue(0.0f), "0.0");
    EXPECT_EQ(studio::FormatSpinnerValue(-0.0f), "0.0");
    EXPECT_EQ(studio::FormatSpinnerValue(100.0f), "100.0");
    EXPECT_EQ(studio::FormatSpinnerValue(33.3333f), "33.333");
    EXPECT_EQ(studio::FormatSpinnerValue(-0.1f), "-0.1");
}

}  // namespace
