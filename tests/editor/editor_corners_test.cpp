// The editor where the host moves under it: a time change while it has no
// texture, a texture deleted or replaced while Reset asks its question, and
// a sub-texture request that arrives after its texture is gone. Run under
// AddressSanitizer, a use of a deleted texture fails the test.

#include <optional>

#include "editor/controls.h"
#include "editor_fixture.h"
#include "host/messages.h"
#include "resources/tintora_ids.h"
#include "studio/core/param_block.h"
#include "studio/ui/custom_controls.h"
#include "studio/ui/standard_controls.h"
#include "studio/ui/window_system.h"

namespace {

constexpr int kYes = 6;

TEST_F(EditorTest, TimeChangedWithoutATextureShowsTheNextOneAtThatTime) {
    map.reset();
    dlg->ChangeTime(3200);

    auto next = NewTintora();
    auto* block = dynamic_cast<studio::ParamBlock*>(next->ParamBlock());
    ASSERT_NE(block, nullptr);
    block->SetKey(PB_BRIGHTNESS, 0, 0.0f);
    block->SetKey(PB_BRIGHTNESS, 3200, 100.0f);
    dlg->SetEditedMap(next.get());
    EXPECT_FLOAT_EQ(SpinnerValue(IDC_BRIGHTNESS_SPIN), 100.0f);
}

TEST_F(EditorTest, ResetAnsweredAfterTheTextureWentChangesNothing) {
    // The editor moved to another texture while the question was open.
    auto other = NewTintora();
    other->ParamBlock()->SetValue(PB_BRIGHTNESS, 0, 30.0f);
    map->ParamBlock()->SetValue(PB_BRIGHTNESS, 0, 20.0f);
    studio::Windows().SetMessageBoxProvider([&](HWND, std::string_view, std::string_view, UINT) {
        dlg->SetEditedMap(other.get());
        return kYes;
    });
    ASSERT_TRUE(studio::ClickButton(Control(IDC_RESET)));
    EXPECT_EQ(FloatParam(PB_BRIGHTNESS), 20.0f);
    Interval valid = WHOLE_INTERVAL;
    float brightness = 0.0f;
    other->ParamBlock()->GetValue(PB_BRIGHTNESS, 0, brightness, valid);
    EXPECT_EQ(brightness, 30.0f);

    // The texture was deleted while the question was open.
    studio::Windows().SetMessageBoxProvider([&](HWND, std::string_view, std::string_view, UINT) {
        other.reset();
        return kYes;
    });
    ASSERT_TRUE(studio::ClickButton(Control(IDC_RESET)));
    EXPECT_EQ(dlg->GetEditedMap(), nullptr);
}

TEST_F(EditorTest, RequestForASubTextureOfADeletedTextureIsIgnored) {
    int asked = 0;
    host.SetTextureChooser([&](MtlBase&, int) -> std::optional<Texmap*> {
        ++asked;
        return std::nullopt;
    });
    ASSERT_TRUE(studio::ClickButton(Control(slotButtonIds[MAP_R_GAIN])));  // posts the request
    map.reset();
    Pump();
    EXPECT_EQ(asked, 0);

    // A live texture's request still reaches the chooser.
    auto next = NewTintora();
    dlg->SetEditedMap(next.get());
    ASSERT_TRUE(studio::ClickButton(Control(slotButtonIds[MAP_R_GAIN])));
    Pump();
    EXPECT_EQ(asked, 1);
}

}  // namespace

namespace {

int KeyCount(IParamBlock* block) {
    auto* studioBlock = dynamic_cast<studio::ParamBlock*>(block);
    int keys = 0;
    for (int i = 0; i < TINTORA_NUM_PARAMS; ++i) keys += studioBlock->NumKeys(i);
    return keys;
}

// New textures and Reset write their defaults at frame 0 whatever the time
// and the Auto Key state; they key nothing, and Reset takes the keys away
// with the old block.
TEST_F(EditorTest, CreationAndResetKeyNothingUnderAutoKey) {
    studio::SetAutoKey(true);
    host.SetCurrentTime(3200);
    auto made = NewTintora();
    EXPECT_EQ(KeyCount(made->ParamBlock()), 0);

    map->ParamBlock()->SetValue(PB_BRIGHTNESS, 3200, 40.0f);
    ASSERT_EQ(KeyCount(map->ParamBlock()), 2);
    studio::Windows().SetMessageBoxProvider([](HWND, std::string_view, std::string_view, UINT) { return kYes; });
    ASSERT_TRUE(studio::ClickButton(Control(IDC_RESET)));
    EXPECT_EQ(KeyCount(map->ParamBlock()), 0);
    EXPECT_EQ(FloatParam(PB_BRIGHTNESS, 3200), 0.0f);
}

}  // namespace
