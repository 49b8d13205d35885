// Edits through the rollup's controls: the parameter written, the mirror
// spinners, and the undo steps they leave on the studio's undo stack.

#include "editor/controls.h"
#include "editor_fixture.h"
#include "host/hold.h"
#include "host/messages.h"
#include "resources/tintora_ids.h"
#include "studio/core/undo_stack.h"
#include "studio/ui/custom_controls.h"
#include "studio/ui/standard_controls.h"
#include "studio/ui/window_system.h"

namespace {

using Names = std::vector<std::string>;

constexpr int kBasicHueSpin = IDC_BASIC_HUE_SPIN, kHueOffsetSpin = IDC_HUE_OFFSET_SPIN;
constexpr int kBasicSatSpin = IDC_BASIC_SAT_SPIN, kSatGainSpin = IDC_SAT_GAIN_SPIN;
constexpr int kBrightnessSpin = IDC_BRIGHTNESS_SPIN, kValOffsetSpin = IDC_VAL_OFFSET_SPIN,
              kValGainSpin = IDC_VAL_GAIN_SPIN;

// Two drags of 5 raise brightness from 0 to 1.0, so each drag unit moves the value by 0.1; press
// to release must leave one undo entry and one change notice.
TEST_F(EditorTest, DragAndReleaseIsOneParameterStep) {
    ASSERT_TRUE(studio::PressSpinner(Control(kBrightnessSpin)));
    ASSERT_TRUE(studio::DragSpinner(Control(kBrightnessSpin), 5));
    ASSERT_TRUE(studio::DragSpinner(Control(kBrightnessSpin), 5));
    ASSERT_TRUE(studio::ReleaseSpinner(Control(kBrightnessSpin)));
    EXPECT_FLOAT_EQ(FloatParam(PB_BRIGHTNESS), 1.0f);
    EXPECT_EQ(UndoNames(), Names{"Parameter Change"});
    EXPECT_EQ(host.MapChangedCount(), 1);

    // Undo restores the value from before the press rather than the value after the first drag, so
    // it compares exactly with 0.
    ASSERT_TRUE(studio::TheUndoStack().Undo());
    EXPECT_EQ(FloatParam(PB_BRIGHTNESS), 0.0f) << "one step holds every write of the drag";
    ASSERT_TRUE(studio::TheUndoStack().Redo());
    EXPECT_FLOAT_EQ(FloatParam(PB_BRIGHTNESS), 1.0f);
}

// After a drag of 30 the parameter already reads 3.0, and the cancel must put back the value from
// before the press.
TEST_F(EditorTest, CancelledDragLeavesNoStep) {
    ASSERT_TRUE(studio::PressSpinner(Control(kBrightnessSpin)));
    ASSERT_TRUE(studio::DragSpinner(Control(kBrightnessSpin), 30));
    EXPECT_FLOAT_EQ(FloatParam(PB_BRIGHTNESS), 3.0f) << "a drag writes at each step";
    ASSERT_TRUE(studio::CancelSpinner(Control(kBrightnessSpin)));
    EXPECT_EQ(FloatParam(PB_BRIGHTNESS), 0.0f);
    EXPECT_TRUE(UndoNames().empty());
    // The count stays at one even though the cancel undoes the write.
    EXPECT_EQ(host.MapChangedCount(), 1) << "a cancel still tells the material editor";
    // The cancel must also close the hold the press opened, or the next edit would join it.
    EXPECT_FALSE(theHold.Holding());
}

// Both spinners of one parameter show it again after a cancelled drag of
// either, whichever one was dragged.
TEST_F(EditorTest, CancelledDragRestoresMirroredSpinners) {
    // Each entry drags one spinner of a shared parameter, checks the other spinner and the edit
    // beside that other spinner, and starts from that parameter's default.
    const struct {
        int dragged, mirror, mirrorEdit;
        float start;
    } pairs[] = {{1026, 1057, 1056, 0.0f},  // Basic hue, Advanced hue offset
                 {1057, 1026, 1025, 0.0f},
                 {1028, 1020, 1019, 100.0f},  // Basic saturation, saturation gain
                 {1020, 1028, 1027, 100.0f}};
    // The cases run one after another in the same fixture, so each drag starts from the value the
    // previous cancel restored.
    for (const auto& p : pairs) {
        SCOPED_TRACE(p.dragged);
        ASSERT_TRUE(studio::PressSpinner(Control(p.dragged)));
        ASSERT_TRUE(studio::DragSpinner(Control(p.dragged), 25));
        // A drag of 25 moves the value by 2.5, and the other spinner shows it while the drag is
        // still going.
        EXPECT_FLOAT_EQ(SpinnerValue(p.mirror), p.start + 2.5f) << "the mirror follows the drag";
        ASSERT_TRUE(studio::CancelSpinner(Control(p.dragged)));
        EXPECT_EQ(SpinnerValue(p.dragged), p.start);
        EXPECT_EQ(SpinnerValue(p.mirror), p.start);
        // The edit text is compared with the studio's own formatting of the start value, so it
        // does not depend on how many decimals the control shows.
        EXPECT_EQ(Text(p.mirrorEdit), studio::FormatSpinnerValue(p.start));
    }
}

// The edit with this id writes PB_BRIGHTNESS, as the check below shows; a negative fractional
// value is typed to check that it reaches the parameter unchanged.
TEST_F(EditorTest, TypedValueIsOneParameterStep) {
    HWND edit = Control(1029);
    ASSERT_TRUE(studio::TypeInEdit(edit, "-250.5"));
    ASSERT_TRUE(studio::CommitEdit(edit));
    EXPECT_EQ(FloatParam(PB_BRIGHTNESS), -250.5f);
    EXPECT_EQ(UndoNames(), Names{"Parameter Change"});
    EXPECT_FALSE(theHold.Holding());
}

// Both picks write while the dialog is open, and the last one is what the parameter holds; ending
// the pick folds them into one entry.
TEST_F(EditorTest, ColorPickIsOneColorStep) {
    HWND swatch = Control(IDC_SOURCE_SWATCH);
    ASSERT_TRUE(studio::BeginColorPick(swatch));
    ASSERT_TRUE(studio::PickColor(swatch, 0x000080ff));
    ASSERT_TRUE(studio::PickColor(swatch, 0x00ff0000));
    EXPECT_EQ(ColorParam(), Color(0.0f, 0.0f, 1.0f)) << "live choices write at once";
    ASSERT_TRUE(studio::EndColorPick(swatch));
    EXPECT_EQ(UndoNames(), Names{"Color Change"});
    // Undo goes back to the colour from before the pick began, not to the first pick.
    studio::TheUndoStack().Undo();
    EXPECT_EQ(ColorParam(), Color(1.0f, 0.0f, 0.0f));
}

// The cancel discards the pick's write and leaves the undo stack empty.
TEST_F(EditorTest, CancelledColorPickRestoresColor) {
    HWND swatch = Control(IDC_SOURCE_SWATCH);
    ASSERT_TRUE(studio::BeginColorPick(swatch));
    ASSERT_TRUE(studio::PickColor(swatch, 0x0000ff00));
    ASSERT_TRUE(studio::CancelColorPick(swatch));
    EXPECT_EQ(ColorParam(), Color(1.0f, 0.0f, 0.0f));
    EXPECT_TRUE(UndoNames().empty());
}

// A pick with no begin or end around it records its own entry.
TEST_F(EditorTest, SingleColorChoiceIsItsOwnStep) {
    ASSERT_TRUE(studio::PickColor(Control(IDC_SOURCE_SWATCH), 0x00ffffff));
    EXPECT_EQ(ColorParam(), Color(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(UndoNames(), Names{"Color Change"});
}

// A live colour change without an interaction around it only writes: no
// undo call, no change notice.
TEST_F(EditorTest, IncompleteColorChangeOnlyWrites) {
    // The map is updated first so that it is up to date before the bare change message arrives.
    Interval valid = WHOLE_INTERVAL;
    map->Update(0, valid);
    studio::SwatchState swatch{};
    // The swatch's current colour is read back so that the written parameter can be compared with
    // what the swatch holds.
    ASSERT_TRUE(studio::GetSwatchState(Control(IDC_SOURCE_SWATCH), swatch));
    studio::Windows().Send(Panel(), SWATCH_CHANGED, IDC_SOURCE_SWATCH, 0);
    EXPECT_EQ(ColorParam(), Color(swatch.color));
    EXPECT_FALSE(theHold.Holding());
    EXPECT_TRUE(UndoNames().empty());
}

struct MirrorCase {
    int driven, mirror;
    int param;
};

// Each case drags one spinner of a pair and checks that the other spinner and the shared parameter
// agree with it; both directions are covered for hue and saturation.
TEST_F(EditorTest, MirrorSpinnersFollowEachOther) {
    const MirrorCase cases[] = {{kBasicHueSpin, kHueOffsetSpin, PB_HUE_OFFSET},
                                {kHueOffsetSpin, kBasicHueSpin, PB_HUE_OFFSET},
                                {kBasicSatSpin, kSatGainSpin, PB_SAT_GAIN},
                                {kSatGainSpin, kBasicSatSpin, PB_SAT_GAIN}};
    for (const MirrorCase& c : cases) {
        ASSERT_TRUE(studio::PressSpinner(Control(c.driven)));
        ASSERT_TRUE(studio::DragSpinner(Control(c.driven), 7));
        ASSERT_TRUE(studio::ReleaseSpinner(Control(c.driven)));
        EXPECT_EQ(SpinnerValue(c.mirror), SpinnerValue(c.driven)) << c.driven;
        EXPECT_EQ(FloatParam(c.param), SpinnerValue(c.driven)) << c.driven;
    }
    // Each of the four releases leaves its own entry.
    EXPECT_EQ(UndoNames().size(), 4u);
}

TEST_F(EditorTest, BrightnessHasNoMirror) {
    ASSERT_TRUE(studio::PressSpinner(Control(kBrightnessSpin)));
    ASSERT_TRUE(studio::DragSpinner(Control(kBrightnessSpin), 10));
    ASSERT_TRUE(studio::ReleaseSpinner(Control(kBrightnessSpin)));
    // The value offset and gain spinners keep their defaults of 0 and 100 after a brightness drag.
    EXPECT_EQ(SpinnerValue(kValOffsetSpin), 0.0f);
    EXPECT_EQ(SpinnerValue(kValGainSpin), 100.0f);
}

// Each box is clicked twice, so it ends back at 0 and the next box starts from a clean state.
TEST_F(EditorTest, CheckBoxesWriteWithoutUndoStep) {
    const std::pair<int, int> boxes[] = {{IDC_INVERT, PB_INVERT}, {IDC_MONO, PB_MONO}};
    for (auto [id, param] : boxes) {
        ASSERT_TRUE(studio::ClickButton(Control(id)));
        EXPECT_EQ(IntParam(param), 1) << id;
        ASSERT_TRUE(studio::ClickButton(Control(id)));
        EXPECT_EQ(IntParam(param), 0) << id;
    }
    EXPECT_TRUE(UndoNames().empty());
}

// Colorize is disabled in the layout, so no user reaches it; a command from
// it is still handled like the other boxes.
TEST_F(EditorTest, ColorizeCommandWritesEvenThoughDisabled) {
    // A click on the disabled box fails, so the check state is set directly and the command is
    // sent by hand.
    EXPECT_FALSE(studio::ClickButton(Control(IDC_COLORIZE)));
    CheckDlgButton(Panel(), IDC_COLORIZE, 1);
    studio::Windows().Send(Panel(), WM_COMMAND, IDC_COLORIZE, 0);
    // The handler reads the box's check state, here 1, into the parameter.
    EXPECT_EQ(IntParam(PB_COLORIZE), 1);
}

// Choosing an item writes its index with no undo entry.
TEST_F(EditorTest, ChannelListsWriteOnSelectionChangeOnly) {
    ASSERT_TRUE(studio::ChooseListItem(Control(IDC_R_SOURCE), 2));
    EXPECT_EQ(IntParam(PB_R_SOURCE), 2);
    ASSERT_TRUE(studio::ChooseListItem(Control(IDC_B_SOURCE), 0));
    EXPECT_EQ(IntParam(PB_B_SOURCE), 0);
    EXPECT_TRUE(UndoNames().empty());

    // The selection is moved to item 2 without a change notice; the command's high word carries a
    // notice other than a selection change, so PB_G_SOURCE keeps 1.
    SendDlgItemMessageA(Panel(), IDC_G_SOURCE, CB_SETCURSEL, 2, 0);
    studio::Windows().Send(Panel(), WM_COMMAND, IDC_G_SOURCE | (7 << 16), 0);  // the list opened
    EXPECT_EQ(IntParam(PB_G_SOURCE), 1);
}

// A change message naming no spinner opens a step if none is open and still
// sends the change notice, but writes nothing.
TEST_F(EditorTest, ChangeFromUnknownSpinnerWritesNothing) {
    // The counter registers itself as a reference to the map, so every REF_CHANGED the map sends
    // is counted; the destructor drops that reference before the count goes out of scope.
    int notices = 0;
    map->SetName("x");
    struct Counter : ReferenceMaker {
        explicit Counter(ReferenceTarget* t, int* n) : count(n) { ReplaceReference(0, t, 0); }
        ~Counter() override { ReplaceReference(0, nullptr, 0); }
        int NumRefs() override { return 1; }
        RefTargetHandle GetReference(int) override { return ref; }
        void SetReference(int, RefTargetHandle t) override { ref = t; }
        RefResult OnReferenceMessage(Interval, RefTargetHandle, PartID&, RefMessage m) override {
            if (m == REF_CHANGED) ++*count;
            return REF_SUCCEED;
        }
        RefTargetHandle ref = nullptr;
        int* count;
    } counter(map.get(), &notices);

    // Id 4242 belongs to no control on the panel.
    studio::Windows().Send(Panel(), SPINNER_CHANGED, 4242, 0);
    EXPECT_TRUE(theHold.Holding());
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(FloatParam(PB_BRIGHTNESS), 0.0f);
    // The hold the message opened is cancelled so that the test leaves none open.
    theHold.Cancel();
}

TEST_F(EditorTest, SubTextureButtonsPostRequestsWithoutUndo) {
    std::vector<int> asked;
    // The chooser records each slot it is asked about and returns no texture, so no sub-texture is
    // assigned and nothing is recorded on the undo stack.
    host.SetTextureChooser([&](MtlBase& texture, int slot) -> std::optional<Texmap*> {
        EXPECT_EQ(&texture, map.get());
        asked.push_back(slot);
        return std::nullopt;
    });
    // The buttons are clicked in slot order, so once the posted requests are delivered they must
    // arrive as slots 0 through 11.
    for (int slot = 0; slot < 12; ++slot) ASSERT_TRUE(studio::ClickButton(Control(slotButtonIds[slot])));
    EXPECT_TRUE(asked.empty()) << "requests are posted, not sent";
    // Pump delivers the posted requests.
    Pump();
    std::vector<int> all(12);
    for (int slot = 0; slot < 12; ++slot) all[slot] = slot;
    EXPECT_EQ(asked, all);
    EXPECT_TRUE(UndoNames().empty());
}

}  // namespace
