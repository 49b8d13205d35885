// The editor object: what it shows, when it reloads, and how it follows
// the texture, the time and other textures.

#include <cmath>
#include <limits>

#include "editor/controls.h"
#include "editor_fixture.h"
#include "host/messages.h"
#include "resources/tintora_ids.h"
#include "studio/core/assert_record.h"
#include "studio/core/param_block.h"
#include "studio/core/undo_stack.h"
#include "studio/ui/custom_controls.h"
#include "studio/ui/standard_controls.h"
#include "studio/ui/window_system.h"

namespace {

constexpr int kBasicHueSpin = IDC_BASIC_HUE_SPIN, kContrastSpin = IDC_CONTRAST_SPIN, kHueGainSpin = IDC_HUE_GAIN_SPIN;
constexpr int kBrightnessSpin = IDC_BRIGHTNESS_SPIN, kRGainSpin = IDC_R_GAIN_SPIN;

// On failure the EXPECT marks the test and the zeroed state gives colour 0.
DWORD SwatchColor(HWND swatch) {
    studio::SwatchState state{};
    EXPECT_TRUE(studio::GetSwatchState(swatch, state));
    return state.color;
}

int Selection(HWND list) { return studio::Windows().Find(list)->selection; }

// The panel is the second rollup; the texture and editor link to each other both ways.
TEST_F(EditorTest, RollupsInOrderWithTitles) {
    EXPECT_EQ(host.Rollups()[0].title, "About Tintora");
    EXPECT_EQ(host.Rollups()[0].flags, 1u);
    EXPECT_EQ(host.Rollups()[0].templateId, 103);
    EXPECT_EQ(host.Rollups()[1].title, "Tintora Parameters");
    EXPECT_EQ(host.Rollups()[1].flags, 0u);
    EXPECT_EQ(map->editor, dlg);
    EXPECT_EQ(dlg->GetEditedMap(), map.get());
    EXPECT_EQ(dlg->ClassID(), Class_ID(0x57EE53DC, 0x134F5A34));
}

// Hue gain is effectively unbounded at ±1e30 with a step of 0.1, and is paired with edit control
// 1017, which later tests type into.
TEST_F(EditorTest, SetupBindsControls) {
    studio::SpinnerState spin{};
    ASSERT_TRUE(studio::GetSpinnerState(Control(kHueGainSpin), spin));
    EXPECT_EQ(spin.low, -1.0e30f);
    EXPECT_EQ(spin.high, 1.0e30f);
    EXPECT_EQ(spin.step, 0.1f);
    EXPECT_EQ(spin.edit, Control(1017));
    for (int list : {IDC_R_SOURCE, IDC_G_SOURCE, IDC_B_SOURCE})
        EXPECT_EQ(studio::Windows().Find(Control(list))->items, (std::vector<std::string>{"Red", "Green", "Blue"}));
    studio::SwatchState swatch{};
    ASSERT_TRUE(studio::GetSwatchState(Control(IDC_SOURCE_SWATCH), swatch));
    EXPECT_EQ(swatch.title, "Tora Source");
}

// Values show in display units; the contrast shows as stored under invert.
TEST_F(EditorTest, RefreshShowsCacheInDisplayUnits) {
    IParamBlock* pb = map->ParamBlock();
    pb->SetValue(PB_HUE_OFFSET, 0, 90.0f);
    pb->SetValue(PB_HUE_GAIN, 0, -45.0f);
    pb->SetValue(PB_CONTRAST, 0, 100.0f);
    pb->SetValue(PB_INVERT, 0, 1);
    pb->SetValue(PB_R_GAIN, 0, 250.0f);
    pb->SetValue(PB_B_SOURCE, 0, 0);
    pb->SetValue(PB_SOURCE_COLOR, 0, Color(1.0f, 0.5f, 0.0f));
    dlg->Refresh();
    EXPECT_EQ(SpinnerValue(kBasicHueSpin), 90.0f);
    // The hue offset is shown in two spinners: the basic hue one and 1057.
    EXPECT_EQ(SpinnerValue(1057), 90.0f);
    EXPECT_EQ(SpinnerValue(kHueGainSpin), -45.0f);
    EXPECT_EQ(SpinnerValue(kContrastSpin), 100.0f);
    EXPECT_EQ(SpinnerValue(kRGainSpin), 250.0f);
    EXPECT_EQ(IsDlgButtonChecked(Panel(), IDC_INVERT), 1u);
    EXPECT_EQ(Selection(Control(IDC_B_SOURCE)), 0);
    // Colour (1, 0.5, 0) packs red into the lowest byte: 0xff, then 0.5 × 255 rounded to 0x80 for
    // green, then 0 for blue.
    EXPECT_EQ(SwatchColor(Control(IDC_SOURCE_SWATCH)), 0x000080ffu);
}

// The source button reads "NONE" when empty and then the sub-texture's full name; every other slot
// reads "" when empty and "M" when filled.
TEST_F(EditorTest, ButtonLabelsFollowSlots) {
    EXPECT_EQ(Text(1003), "NONE");
    for (int slot = 1; slot < 12; ++slot) EXPECT_EQ(Text(slotButtonIds[slot]), "") << slot;

    auto* source = new FixedTexmap("src");
    source->SetName("Marble");
    map->SetSubTexmap(MAP_SOURCE, source);
    map->SetSubTexmap(MAP_G_GAIN, new FixedTexmap("gain"));
    EXPECT_EQ(Text(1003), source->GetFullName().str());
    EXPECT_EQ(Text(slotButtonIds[MAP_G_GAIN]), "M");
    map->SetSubTexmap(MAP_G_GAIN, nullptr);
    EXPECT_EQ(Text(slotButtonIds[MAP_G_GAIN]), "");
}

// The click only posts the request; Pump delivers it to the chooser, whose answer is put in the
// slot.
TEST_F(EditorTest, ChosenSubTextureReachesSlotAndLabel) {
    auto* chosen = new FixedTexmap("chosen");
    host.SetTextureChooser([&](MtlBase&, int) -> std::optional<Texmap*> { return chosen; });
    ASSERT_TRUE(studio::ClickButton(Control(slotButtonIds[MAP_R_GAIN])));
    Pump();
    EXPECT_EQ(map->GetSubTexmap(MAP_R_GAIN), chosen);
    EXPECT_EQ(Text(slotButtonIds[MAP_R_GAIN]), "M");
}

struct MessageBoxCall {
    std::string text, caption;
    UINT type = 0;
};

// 7 is IDNO in Windows message-box results, so nothing may change, including what the spinner
// shows.
TEST_F(EditorTest, ResetAnsweredNoChangesNothing) {
    MessageBoxCall call;
    studio::Windows().SetMessageBoxProvider([&](HWND, std::string_view text, std::string_view caption, UINT type) {
        call = {std::string(text), std::string(caption), type};
        return 7;
    });
    map->ParamBlock()->SetValue(PB_BRIGHTNESS, 0, 30.0f);
    map->SetSubTexmap(MAP_VAL_GAIN, new FixedTexmap("v"));
    dlg->Refresh();
    ASSERT_TRUE(studio::ClickButton(Control(IDC_RESET)));
    EXPECT_EQ(call.text,
              "All the settings will be reset to defaults and \n"
              "all the sub-textures (Except the Source texture) will be removed.\n"
              "Is this OK?");
    EXPECT_EQ(call.caption, "Are you sure?");
    EXPECT_EQ(call.type, MB_ICONEXCLAMATION | MB_YESNO);
    EXPECT_EQ(FloatParam(PB_BRIGHTNESS), 30.0f);
    EXPECT_NE(map->GetSubTexmap(MAP_VAL_GAIN), nullptr);
    EXPECT_FLOAT_EQ(SpinnerValue(kBrightnessSpin), 30.0f);
}

// 6 is IDYES; the reset keeps the source, removes the other sub-textures, restores defaults, shows
// them without waiting for a paint, and records no undo step.
TEST_F(EditorTest, ResetAnsweredYesRestoresDefaultsAndKeepsSource) {
    studio::Windows().SetMessageBoxProvider([](HWND, std::string_view, std::string_view, UINT) { return 6; });
    auto* source = new FixedTexmap("src");
    map->SetSubTexmap(MAP_SOURCE, source);
    map->SetSubTexmap(MAP_VAL_GAIN, new FixedTexmap("v"));
    map->ParamBlock()->SetValue(PB_BRIGHTNESS, 0, 30.0f);
    map->ParamBlock()->SetValue(PB_MONO, 0, 1);
    dlg->Refresh();

    ASSERT_TRUE(studio::ClickButton(Control(IDC_RESET)));
    EXPECT_EQ(map->GetSubTexmap(MAP_SOURCE), source);
    EXPECT_EQ(map->GetSubTexmap(MAP_VAL_GAIN), nullptr);
    EXPECT_EQ(FloatParam(PB_BRIGHTNESS), 0.0f);
    EXPECT_EQ(SpinnerValue(kBrightnessSpin), 0.0f) << "shown at once";
    EXPECT_EQ(IsDlgButtonChecked(Panel(), IDC_MONO), 0u);
    EXPECT_EQ(Text(slotButtonIds[MAP_VAL_GAIN]), "");
    EXPECT_TRUE(UndoNames().empty()) << "a reset is no undo step";
}

// A change from outside the editor marks it stale and the next paint reloads
// it; changes made through the rollup do not, so a paint then reloads
// nothing. A reload shows as an Update reaching the sub-texture.
TEST_F(EditorTest, PaintReloadsOnlyWhenStale) {
    CallLog log;
    map->SetSubTexmap(MAP_VAL_GAIN, new FixedTexmap("sub", &log));
    // Clears the first paint's reload so only later reloads reach the log.
    Pump();  // the first paint after construction
    log.clear();

    HWND brightness = Control(kBrightnessSpin);
    ASSERT_TRUE(studio::PressSpinner(brightness));
    ASSERT_TRUE(studio::DragSpinner(brightness, 10));
    ASSERT_TRUE(studio::ReleaseSpinner(brightness));
    InvalidateRect(Panel(), nullptr, 0);
    // One paint is handled, yet no reload happens, because the drag's writes came from the rollup.
    EXPECT_EQ(Pump(), 1);
    EXPECT_TRUE(log.empty()) << "no reload while up to date";

    map->ParamBlock()->SetValue(PB_BRIGHTNESS, 0, 12.5f);
    // The spinner still shows 1.0 from the drag; the outside write only marks the editor stale.
    EXPECT_FLOAT_EQ(SpinnerValue(kBrightnessSpin), 1.0f) << "not before the paint";
    EXPECT_EQ(Pump(), 1);
    EXPECT_EQ(log, CallLog{"sub.update"});
    EXPECT_EQ(SpinnerValue(kBrightnessSpin), 12.5f);
}

// Keys at 0 (value 0) and 100 (value 100) make time 50 show 50.
TEST_F(EditorTest, ChangeTimeFollowsAnimation) {
    studio::SetAutoKey(true);
    map->ParamBlock()->SetValue(PB_HUE_GAIN, 0, 0.0f);
    map->ParamBlock()->SetValue(PB_HUE_GAIN, 100, 100.0f);
    studio::SetAutoKey(false);
    Pump();

    dlg->ChangeTime(50);
    EXPECT_FLOAT_EQ(SpinnerValue(kHueGainSpin), 50.0f);
    EXPECT_EQ(Pump(), 1) << "the rollup is repainted";

    dlg->ChangeTime(50);
    EXPECT_EQ(Pump(), 0) << "the same time neither refreshes nor repaints";

    // Writes go to the material editor's time.
    studio::SetAutoKey(true);
    // The committed 80 becomes a key at the material editor's time 100, leaving frame 0 at 0.
    host.SetCurrentTime(100);
    HWND edit = Control(1017);
    ASSERT_TRUE(studio::TypeInEdit(edit, "80"));
    ASSERT_TRUE(studio::CommitEdit(edit));
    EXPECT_EQ(FloatParam(PB_HUE_GAIN, 100), 80.0f);
    EXPECT_EQ(FloatParam(PB_HUE_GAIN, 0), 0.0f);
}

// Moving clears the old texture's editor link, sets the new one's, and shows its values at once;
// moving back shows 0 again.
TEST_F(EditorTest, SetEditedMapMovesBetweenTextures) {
    auto second = NewTintora();
    second->ParamBlock()->SetValue(PB_BRIGHTNESS, 0, 77.0f);
    dlg->SetEditedMap(second.get());
    EXPECT_EQ(map->editor, nullptr);
    EXPECT_EQ(second->editor, dlg);
    EXPECT_EQ(dlg->GetEditedMap(), second.get());
    EXPECT_FLOAT_EQ(SpinnerValue(kBrightnessSpin), 77.0f);

    dlg->SetEditedMap(map.get());
    EXPECT_EQ(second->editor, nullptr);
    EXPECT_EQ(SpinnerValue(kBrightnessSpin), 0.0f);
}

// Another class is reported with the two lines and stays unattached.
TEST_F(EditorTest, SetEditedMapRefusesOtherClasses) {
    // The refusal leaves exactly one assertion record, and the editor stays on its texture, linked
    // both ways.
    studio::ClearAssertRecord();
    FixedTexmap other("other");
    dlg->SetEditedMap(&other);
    const auto& record = studio::AssertRecord();
    ASSERT_EQ(record.size(), 1u);
    EXPECT_EQ(record[0].line, 669);
    EXPECT_EQ(record[0].file, "Tintora");
    EXPECT_EQ(dlg->GetEditedMap(), map.get());
    EXPECT_EQ(map->editor, dlg);
}

// A window with no editor, and the panel after its editor is deleted, both answer 0 and write
// nothing.
TEST_F(EditorTest, MessagesWithoutEditorAnswerZero) {
    HWND stray = studio::Windows().Create({"#32770", 1, 0, "", 0, 0, 10, 10, nullptr, nullptr, 0, nullptr});
    ASSERT_NE(stray, nullptr);
    EXPECT_EQ(TintoraDlg::PanelThunk(stray, WM_COMMAND, IDC_INVERT, 0), 0);
    EXPECT_EQ(TintoraDlg::PanelThunk(stray, WM_PAINT, 0, 0), 0);
    studio::Windows().Destroy(stray);

    HWND panel = Panel();
    dlg->DeleteThis();
    dlg = nullptr;
    EXPECT_EQ(map->editor, nullptr);
    CheckDlgButton(panel, IDC_MONO, 1);
    EXPECT_EQ(TintoraDlg::PanelThunk(panel, WM_COMMAND, IDC_MONO, 0), 0);
    EXPECT_EQ(IntParam(PB_MONO), 0);
    map->ParamBlock()->SetValue(PB_BRIGHTNESS, 0, 5.0f);  // no editor to tell
}

// Values that are not numbers are shown as such in both spinners of a
// parameter, not hidden behind what was shown before.
TEST_F(EditorTest, NonFiniteValuesAreShown) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        int param;
        float value;
        std::vector<int> edits;
        const char* shown;
    } cases[] = {
        {PB_HUE_OFFSET, std::nanf(""), {1025, 1056}, "nan"},
        {PB_SAT_GAIN, inf, {1027, 1019}, "inf"},
        {PB_BRIGHTNESS, -inf, {1029}, "-inf"},
        {PB_R_GAIN, -std::nanf(""), {1039}, "nan"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        // Setting 12 first and painting means each case is a change from a finite value shown
        // before.
        map->ParamBlock()->SetValue(c.param, 0, 12.0f);
        Pump();
        map->ParamBlock()->SetValue(c.param, 0, c.value);
        Pump();
        for (int edit : c.edits) EXPECT_EQ(Text(edit), c.shown) << edit;
    }
}

// The editor holds sixteen spinner handles and releases each once.
TEST_F(EditorTest, DestructionReleasesEverySpinner) {
    // Each editor takes sixteen spinner handles and DeleteThis releases each of them, leaving the
    // count where it started.
    const std::size_t withEditor = studio::LiveSpinnerHandles();
    auto other = NewTintora();
    studio::MaterialEditorHost otherHost;
    ParamEditor* second = other->CreateEditor(otherHost.EditorWindow(), &otherHost);
    EXPECT_EQ(studio::LiveSpinnerHandles(), withEditor + 16);
    second->DeleteThis();
    EXPECT_EQ(studio::LiveSpinnerHandles(), withEditor);
    EXPECT_EQ(other->editor, nullptr);
}

TEST_F(EditorTest, MouseMessagesGoToHost) {
    // 512, 513 and 514 are WM_MOUSEMOVE, WM_LBUTTONDOWN and WM_LBUTTONUP; the panel forwards each
    // to the host.
    for (UINT message : {512u, 513u, 514u}) studio::Windows().Send(Panel(), message, 0, 0);
    EXPECT_EQ(host.MouseMessageCount(), 3);
}

}  // namespace
