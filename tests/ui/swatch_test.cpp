// The colour swatch: the notifications of a colour choice, silent program
// changes, and the handle the module keeps.

#include <gtest/gtest.h>

#include "host/messages.h"
#include "host/ui.h"
#include "studio/ui/custom_controls.h"
#include "studio/ui/window_system.h"
#include "tests/ui/ui_test_support.h"

namespace {

using studio::Windows;
using uitest::Note;
using uitest::Recorded;

constexpr UINT Id = IDC_SOURCE_SWATCH;

// This fixture attaches a swatch handle to the rollup's swatch control, with colour 0x000080FF and
// a title. It then clears the record so each test sees only its own notifications.
class SwatchTest : public uitest::RollupTest {
protected:
    void SetUp() override {
        RollupTest::SetUp();
        std::string title = "Tora Source";
        swatch = GetIColorSwatch(Item(Id), 0x000080FF, title.c_str());
        title = "gone";  // the swatch keeps its own copy
        ASSERT_NE(swatch, nullptr);
        Recorded().clear();
    }
    IColorSwatch* swatch = nullptr;
};

TEST_F(SwatchTest, HoldsTheColourAndTitleItWasGiven) {
    EXPECT_EQ(swatch->GetSwatchColor(), 0x000080FFu);
    studio::SwatchState state{};
    ASSERT_TRUE(studio::GetSwatchState(Item(Id), state));
    EXPECT_EQ(state.title, "Tora Source");
    swatch->ActivateSwatch(1);
    ASSERT_TRUE(studio::GetSwatchState(Item(Id), state));
    EXPECT_TRUE(state.active);
    EXPECT_EQ(GetIColorSwatch(Item(Id), 0x123456, "again"), swatch);  // one per window
    EXPECT_EQ(swatch->GetSwatchColor(), 0x123456u);
    // A control that is not a swatch yields no handle.
    EXPECT_EQ(GetIColorSwatch(Item(IDC_SOURCE_MAP), 0, "not a swatch"), nullptr);
    EXPECT_TRUE(Recorded().empty());
}

TEST_F(SwatchTest, LivePickThenEndKeepsTheColour) {
    EXPECT_TRUE(studio::BeginColorPick(Item(Id)));
    EXPECT_TRUE(studio::PickColor(Item(Id), 0x00112233));
    EXPECT_TRUE(studio::PickColor(Item(Id), 0xFF445566));  // the top byte is no colour
    EXPECT_TRUE(studio::EndColorPick(Item(Id)));
    // During a pick, each change carries high word 0. The end carries 1 when the pick is kept and
    // 0 when it is cancelled, as the next test shows.
    EXPECT_EQ(Recorded(),
              (std::vector<Note>{
                  {SWATCH_BEGIN, Id, 0}, {SWATCH_CHANGED, Id, 0}, {SWATCH_CHANGED, Id, 0}, {SWATCH_END, Id, 1}}));
    // 0xFF445566 is stored as 0x00445566 because the top byte is masked off.
    EXPECT_EQ(swatch->GetSwatchColor(), 0x00445566u);
}

TEST_F(SwatchTest, CancelRestoresTheColourAtTheStart) {
    studio::BeginColorPick(Item(Id));
    studio::PickColor(Item(Id), 0x00010203);
    EXPECT_TRUE(studio::CancelColorPick(Item(Id)));
    EXPECT_EQ(Recorded(), (std::vector<Note>{{SWATCH_BEGIN, Id, 0}, {SWATCH_CHANGED, Id, 0}, {SWATCH_END, Id, 0}}));
    // The colour goes back to what it was at BeginColorPick, which is 0x000080FF from SetUp.
    EXPECT_EQ(swatch->GetSwatchColor(), 0x000080FFu);
}

TEST_F(SwatchTest, AColourChosenOutsideAPickIsCompleteInItself) {
    EXPECT_TRUE(studio::PickColor(Item(Id), 0x00ABCDEF));
    // With no pick in progress, a change carries high word 1 by itself, and there is no pick to
    // end or cancel.
    EXPECT_EQ(Recorded(), (std::vector<Note>{{SWATCH_CHANGED, Id, 1}}));
    EXPECT_FALSE(studio::EndColorPick(Item(Id)));
    EXPECT_FALSE(studio::CancelColorPick(Item(Id)));
}

TEST_F(SwatchTest, SetSwatchColorNotifiesOnlyWhenAsked) {
    // A second argument of 0 changes the colour silently; 1 sends SWATCH_CHANGED with high word 1.
    swatch->SetSwatchColor(0x00FF0000, 0);
    EXPECT_TRUE(Recorded().empty());
    EXPECT_EQ(swatch->GetSwatchColor(), 0x00FF0000u);
    swatch->SetSwatchColor(0x0000FF00, 1);
    EXPECT_EQ(Recorded(), (std::vector<Note>{{SWATCH_CHANGED, Id, 1}}));
}

TEST_F(SwatchTest, DisabledSwatchIgnoresTheUser) {
    Windows().Find(Item(Id))->style |= window_style::Disabled;
    EXPECT_FALSE(studio::BeginColorPick(Item(Id)));
    EXPECT_FALSE(studio::PickColor(Item(Id), 0));
    EXPECT_TRUE(Recorded().empty());
    // The refused pick left the SetUp colour in place.
    EXPECT_EQ(swatch->GetSwatchColor(), 0x000080FFu);
}

TEST_F(SwatchTest, HandleOutlivesItsWindowHarmlessly) {
    // Destroying the dialog also removes its swatch control. The record is cleared afterwards so
    // that only what the handle does from then on is checked.
    Windows().Destroy(dialog);
    Recorded().clear();
    // After its window is gone, the handle reads 0, and setting or activating it sends nothing.
    EXPECT_EQ(swatch->GetSwatchColor(), 0u);
    swatch->SetSwatchColor(0x00FFFFFF, 1);
    swatch->ActivateSwatch(0);
    EXPECT_TRUE(Recorded().empty());
}

}  // namespace
