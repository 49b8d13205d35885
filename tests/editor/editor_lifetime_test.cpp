// Links between a texture and its editors: whichever of them goes first, no
// link is left to it, and the others go on working. Run under
// AddressSanitizer, a use of a link to a deleted object fails the test.

#include <algorithm>
#include <array>
#include <string>

#include "editor/controls.h"
#include "editor_fixture.h"
#include "host/hold.h"
#include "host/messages.h"
#include "resources/tintora_ids.h"
#include "studio/ui/custom_controls.h"
#include "studio/ui/window_system.h"

namespace {

constexpr int kBrightnessSpin = IDC_BRIGHTNESS_SPIN, kBrightnessEdit = IDC_BRIGHTNESS_EDIT;

/// One editor in a material editor of its own, with the rollup it drives.
struct OpenEditor {
    studio::MaterialEditorHost host;
    TintoraDlg* dlg = nullptr;

    HWND Item(int id) const { return GetDlgItem(host.Rollups()[1].window, id); }
    std::string Shown(int id) const { return studio::Windows().Find(Item(id))->text; }

    void Open(TintoraMap& texture) { dlg = static_cast<TintoraDlg*>(texture.CreateEditor(host.EditorWindow(), &host)); }
    void Close() {
        dlg->DeleteThis();
        dlg = nullptr;
    }

    // Every way in which a user or the host reaches the editor.
    void Use() {
        dlg->ChangeTime(dlg->GetEditedMap() ? 10 : 20);
        dlg->Reload();
        studio::PressSpinner(Item(kBrightnessSpin));
        studio::DragSpinner(Item(kBrightnessSpin), 3);
        studio::ReleaseSpinner(Item(kBrightnessSpin));
        studio::PressSpinner(Item(kBrightnessSpin));
        studio::CancelSpinner(Item(kBrightnessSpin));
        CheckDlgButton(host.Rollups()[1].window, IDC_MONO, 1);
        studio::Windows().Send(host.Rollups()[1].window, WM_COMMAND, IDC_MONO, 0);
        studio::Windows().Invalidate(host.Rollups()[1].window);
        studio::Windows().Pump();
    }
};

enum class Goes { Texture, First, Second };

std::string Describe(const std::array<Goes, 3>& order) {
    std::string text;
    for (Goes g : order) text += g == Goes::Texture ? "texture " : (g == Goes::First ? "first " : "second ");
    return text;
}

TEST_F(EditorTest, TextureAndTwoEditorsDeletedInEveryOrder) {
    std::array<Goes, 3> order{Goes::Texture, Goes::First, Goes::Second};
    do {
        SCOPED_TRACE(Describe(order));
        auto* texture = new TintoraMap();
        OpenEditor first, second;
        first.Open(*texture);
        second.Open(*texture);
        ASSERT_EQ(texture->editor, second.dlg);

        for (Goes goes : order) {
            if (goes == Goes::Texture) {
                texture->DeleteThis();
                texture = nullptr;
            } else {
                (goes == Goes::First ? first : second).Close();
            }
            for (OpenEditor* e : {&first, &second}) {
                if (!e->dlg) continue;
                EXPECT_EQ(e->dlg->GetEditedMap(), texture);
                e->Use();
            }
            if (texture) {
                // The texture tells the newest editor still open.
                EXPECT_EQ(texture->editor, second.dlg ? second.dlg : first.dlg);
                texture->ParamBlock()->SetValue(PB_BRIGHTNESS, 0, 42.0f);
                texture->SetSubTexmap(MAP_R_GAIN, nullptr);
                studio::Windows().Pump();
            }
        }
        EXPECT_FALSE(theHold.Holding());
    } while (std::next_permutation(order.begin(), order.end()));
}

// An editor that goes, or moves to another texture, leaves the newer editor
// of its texture linked, so that one still follows changes.
TEST_F(EditorTest, OlderEditorLeavingKeepsNewerOneInformed) {
    for (bool moves : {false, true}) {
        SCOPED_TRACE(moves ? "moves" : "deleted");
        auto texture = NewTintora();
        auto other = NewTintora();
        OpenEditor older, newer;
        older.Open(*texture);
        newer.Open(*texture);
        if (moves)
            older.dlg->SetEditedMap(other.get());
        else
            older.Close();
        EXPECT_EQ(texture->editor, newer.dlg);

        texture->ParamBlock()->SetValue(PB_BRIGHTNESS, 0, 33.0f);
        studio::Windows().Pump();
        EXPECT_EQ(newer.Shown(kBrightnessEdit), "33.0");
        if (older.dlg) older.Close();
        newer.Close();
        EXPECT_EQ(texture->editor, nullptr);
        EXPECT_EQ(other->editor, nullptr);
    }
}

// A drag under way when the texture goes leaves no undo step open.
TEST_F(EditorTest, TextureDeletedDuringDragClosesTheStep) {
    auto* texture = new TintoraMap();
    OpenEditor open;
    open.Open(*texture);
    ASSERT_TRUE(studio::PressSpinner(open.Item(kBrightnessSpin)));
    ASSERT_TRUE(studio::DragSpinner(open.Item(kBrightnessSpin), 5));
    EXPECT_TRUE(theHold.Holding());
    texture->DeleteThis();
    EXPECT_TRUE(studio::ReleaseSpinner(open.Item(kBrightnessSpin)));
    EXPECT_FALSE(theHold.Holding());
    EXPECT_EQ(open.dlg->GetEditedMap(), nullptr);
    open.Close();
}

}  // namespace
