// The material editor's parameters object: rollups, time, mouse and change
// hand-offs, and the texture chooser behind MTL_EDITOR_CHOOSE_SUBTEXTURE.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "host/messages.h"
#include "host/mtl_base.h"
#include "studio/core/undo_stack.h"
#include "studio/ui/material_editor_host.h"
#include "studio/ui/window_system.h"
#include "tests/ui/ui_test_support.h"

namespace {

using studio::MaterialEditorHost;
using studio::Windows;
using uitest::Recorded;
using uitest::RecordedLParams;
using uitest::TestInstance;

// A texture with twelve slots that records what it is handed.
class RecordingTexture : public StdTexmap {
public:
    // Returns a default colour; these tests never shade with it.
    ColorRGBA EvaluateColor(ShadingContext&) override { return {}; }
    // Logs each message together with the number of SetSubTexmap calls made so far, so a test can
    // tell whether the notice came before or after the assignment.
    RefResult OnReferenceMessage(Interval, RefTargetHandle, PartID&, RefMessage message) override {
        heard.push_back({message, assigned.size()});
        return REF_SUCCEED;
    }
    // Twelve slots make 0 to 11 the valid slot numbers, which is why a request for slot 12 counts
    // as malformed.
    int SubTexmapCount() override { return 12; }
    // Only records the call and holds no reference to the sub-texture; SlotTexture adds the
    // reference holding on top of this.
    void SetSubTexmap(int slot, Texmap* texture) override { assigned.emplace_back(slot, texture); }

    // Every SetSubTexmap call in order, with nullptr recorded when a slot is emptied.
    std::vector<std::pair<int, Texmap*>> assigned;
    /// Messages the texture itself received, with how many assignments had run.
    std::vector<std::pair<RefMessage, std::size_t>> heard;
};

// Holds the texture as its dependent and records the change notices.
class Watcher : public ReferenceMaker {
public:
    // One change notice as the watcher received it, stamped with the texture's assignment count at
    // that moment.
    struct Notice {
        RefMessage message;
        PartID part;
        std::size_t assignedBefore;  // how many SetSubTexmap calls had run
        // Defaulted equality lets whole vectors of notices be compared with EXPECT_EQ.
        bool operator==(const Notice&) const = default;
    };

    // A single reference whose target is the texture under test.
    int NumRefs() override { return 1; }
    RefTargetHandle GetReference(int) override { return texture; }
    // ReplaceReference stores the target through here; the cast relies on every target being a
    // RecordingTexture or a class derived from it, such as SlotTexture.
    void SetReference(int, RefTargetHandle target) override { texture = static_cast<RecordingTexture*>(target); }
    // The assignment count is 0 when no texture is held, so a notice can be recorded even without
    // a target.
    RefResult OnReferenceMessage(Interval, RefTargetHandle, PartID& part, RefMessage message) override {
        notices.push_back({message, part, texture ? texture->assigned.size() : 0});
        return REF_SUCCEED;
    }

    RecordingTexture* texture = nullptr;
    std::vector<Notice> notices;
};

// Each test gets a fresh host and a watcher that holds a fresh RecordingTexture.
class MaterialEditorHostTest : public ::testing::Test {
protected:
    // Prepares the test module first, then links the texture, then clears the recorders so that
    // messages left over from earlier tests do not count.
    void SetUp() override {
        uitest::PrepareTestModule();
        watcher.ReplaceReference(0, new RecordingTexture);
        // Confirms that the reference system really called SetReference on the watcher.
        ASSERT_NE(watcher.texture, nullptr);
        Recorded().clear();
        RecordedLParams().clear();
    }
    // The request is posted rather than sent, so the chooser runs only when the window system's
    // queue is pumped.
    void PostRequest(WPARAM slot, LPARAM texture) {
        ASSERT_TRUE(PostMessageA(host.EditorWindow(), MTL_EDITOR_CHOOSE_SUBTEXTURE, slot, texture));
    }
    // The pointer is converted to MtlBase* before it is packed, so the LPARAM carries the address
    // of the MtlBase part, which is the object the chooser is handed as MtlBase&.
    LPARAM TextureParam() const { return reinterpret_cast<LPARAM>(static_cast<MtlBase*>(watcher.texture)); }

    Watcher watcher;  // deletes the texture when it goes
    // Members are destroyed in reverse order, so the host and its windows go before the watcher
    // deletes the texture.
    MaterialEditorHost host;
};

TEST_F(MaterialEditorHostTest, AddRollupRunsInitDialogBeforeItReturns) {
    // Static because the DLGPROC must be a captureless lambda, and a captureless lambda cannot
    // reach a local variable.
    static HWND seen;
    // On WM_INITDIALOG it stores lParam as the window's user data, then forwards every message to
    // RecordingProc so that it is logged.
    const DLGPROC linkOnInit = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> INT_PTR {
        if (m == WM_INITDIALOG) {
            seen = w;
            SetWindowLongA(w, GWLP_USERDATA, lp);
        }
        return uitest::RecordingProc(w, m, wp, lp);
    };
    // The address of this local is the init parameter, and the test expects it to come back
    // unchanged.
    int editor = 0;
    const HWND rollup = host.AddRollup(TestInstance(), IDD_TINTORA_PARAMS, linkOnInit, "Tintora Parameters",
                                       reinterpret_cast<LPARAM>(&editor), 0);
    ASSERT_NE(rollup, nullptr);
    EXPECT_EQ(seen, rollup);
    // Exactly one message, 272 (WM_INITDIALOG), reached the procedure, and it did so before
    // AddRollup returned.
    ASSERT_EQ(Recorded().size(), 1u);
    EXPECT_EQ(Recorded()[0].message, 272u);
    EXPECT_EQ(RecordedLParams()[0], reinterpret_cast<LPARAM>(&editor));
    // The user data reads back as the address of editor, proving the fifth AddRollup argument
    // arrived as the init lParam.
    EXPECT_EQ(reinterpret_cast<int*>(GetWindowLongA(rollup, GWLP_USERDATA)), &editor);
}

TEST_F(MaterialEditorHostTest, RollupsStackInOrderWithTitlesAndFlags) {
    // A null dialog procedure is allowed; the last argument, 1, comes back as the rollup's flags.
    const HWND about = host.AddRollup(TestInstance(), IDD_TINTORA_ABOUT, nullptr, "About Tintora", 0, 1);
    const HWND params = host.AddRollup(TestInstance(), IDD_TINTORA_PARAMS, uitest::RecordingProc, "Tintora Parameters",
                                       0, 0);
    ASSERT_NE(about, nullptr);
    ASSERT_NE(params, nullptr);
    // Rollups keeps the order of the AddRollup calls.
    ASSERT_EQ(host.Rollups().size(), 2u);
    EXPECT_EQ(host.Rollups()[0].window, about);
    EXPECT_EQ(host.Rollups()[0].title, "About Tintora");
    EXPECT_EQ(host.Rollups()[0].flags, 1u);
    EXPECT_EQ(host.Rollups()[0].templateId, IDD_TINTORA_ABOUT);
    EXPECT_EQ(host.Rollups()[1].window, params);
    EXPECT_EQ(host.Rollups()[1].title, "Tintora Parameters");
    EXPECT_EQ(host.Rollups()[1].flags, 0u);
    EXPECT_EQ(Windows().Find(about)->parent, host.EditorWindow());
    EXPECT_EQ(Windows().Find(params)->y, 114);  // below the about rollup
    // Both rollups are children of the editor window, listed in the order they were added.
    EXPECT_EQ(Windows().Find(host.EditorWindow())->children, (std::vector<HWND>{about, params}));
}

// Template 999 does not exist, and the address of a local int is not a loaded module's instance,
// so both calls return nullptr and Rollups stays empty.
TEST_F(MaterialEditorHostTest, MissingTemplateAddsNothing) {
    EXPECT_EQ(host.AddRollup(TestInstance(), 999, nullptr, "None", 0, 0), nullptr);
    int other = 0;
    EXPECT_EQ(host.AddRollup(reinterpret_cast<HINSTANCE>(&other), IDD_TINTORA_PARAMS, nullptr, "None", 0, 0), nullptr);
    EXPECT_TRUE(host.Rollups().empty());
}

TEST_F(MaterialEditorHostTest, DestroyingTheHostRemovesItsWindows) {
    HWND window = nullptr, rollup = nullptr;
    {
        MaterialEditorHost local;
        window = local.EditorWindow();
        rollup = local.AddRollup(TestInstance(), IDD_TINTORA_ABOUT, nullptr, "About Tintora", 0, 1);
        ASSERT_NE(rollup, nullptr);
    }
    // Once the host is destroyed, the window system can no longer find its editor window or the
    // rollup.
    EXPECT_EQ(Windows().Find(window), nullptr);
    EXPECT_EQ(Windows().Find(rollup), nullptr);
}

TEST_F(MaterialEditorHostTest, TimeMouseAndChangeHandOffs) {
    // The host's time starts at 0.
    EXPECT_EQ(host.CurrentTime(), 0);
    host.SetCurrentTime(4800);
    EXPECT_EQ(host.CurrentTime(), 4800);

    std::vector<UINT> mouse;
    // With no handler set, the message returns 0 but is still counted.
    EXPECT_EQ(host.PassMouseMessage(nullptr, 512, 0, 0), 0);
    host.SetMouseHandler([&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
        mouse.push_back(m);
        return 0;
    });
    host.PassMouseMessage(nullptr, 513, 1, 2);
    host.PassMouseMessage(nullptr, 514, 1, 2);
    EXPECT_EQ(mouse, (std::vector<UINT>{513, 514}));
    // The count is three because the call made before the handler was set (512) counts too.
    EXPECT_EQ(host.MouseMessageCount(), 3);

    int calls = 0;
    // This call is counted but reaches no callback, so afterwards the count is 2 and calls is 1.
    host.MapChanged();
    host.SetMapChangedCallback([&] { ++calls; });
    host.MapChanged();
    EXPECT_EQ(host.MapChangedCount(), 2);
    EXPECT_EQ(calls, 1);
}

TEST_F(MaterialEditorHostTest, PostedRequestIsAnsweredByTheChooserAtThePump) {
    // The assignment records only this pointer, so a local texture is enough here.
    RecordingTexture chosen;
    std::vector<std::pair<MtlBase*, int>> asked;
    // An engaged answer is assigned to the slot, even when it holds nullptr; std::nullopt cancels
    // the request, as the next test shows.
    host.SetTextureChooser([&](MtlBase& texture, int slot) -> std::optional<Texmap*> {
        asked.emplace_back(&texture, slot);
        return &chosen;
    });
    PostRequest(3, TextureParam());
    EXPECT_TRUE(asked.empty());  // nothing until the pump delivers it
    Windows().Pump();
    ASSERT_EQ(asked.size(), 1u);
    // The chooser received the posted texture and the posted slot, 3.
    EXPECT_EQ(asked[0].first, watcher.texture);
    EXPECT_EQ(asked[0].second, 3);
    // Exactly one SetSubTexmap call was made, putting chosen into slot 3.
    EXPECT_EQ(watcher.texture->assigned, (std::vector<std::pair<int, Texmap*>>{{3, &chosen}}));
    // The texture itself hears of the change after the assignment, so that
    // its cache and editor follow, and its dependents hear of it after it.
    EXPECT_EQ(watcher.texture->heard, (std::vector<std::pair<RefMessage, std::size_t>>{{REF_CHANGED, 1}}));
    // The watcher's notice carries PART_ALL and an assignment count of 1, so dependents also hear
    // of the change after the assignment.
    EXPECT_EQ(watcher.notices, (std::vector<Watcher::Notice>{{REF_CHANGED, PART_ALL, 1}}));
}

TEST_F(MaterialEditorHostTest, ChoosingNoneEmptiesTheSlotAndCancelDoesNothing) {
    // An optional holding nullptr stands for the None choice: slot 0 is emptied and one notice
    // follows.
    std::optional<Texmap*> answer = nullptr;
    host.SetTextureChooser([&](MtlBase&, int) { return answer; });
    PostRequest(0, TextureParam());
    Windows().Pump();
    EXPECT_EQ(watcher.texture->assigned, (std::vector<std::pair<int, Texmap*>>{{0, nullptr}}));
    EXPECT_EQ(watcher.notices.size(), 1u);

    // With std::nullopt the request for slot 11 is cancelled, so no assignment or notice is added
    // and both counts stay at 1.
    answer = std::nullopt;
    PostRequest(11, TextureParam());
    Windows().Pump();
    EXPECT_EQ(watcher.texture->assigned.size(), 1u);
    EXPECT_EQ(watcher.notices.size(), 1u);
}

// Holds its slots through the reference system, as Tintora does.
class SlotTexture : public RecordingTexture {
public:
    // There is one reference per slot, and the reference index is the slot number.
    int NumRefs() override { return 12; }
    RefTargetHandle GetReference(int i) override { return slots[i]; }
    void SetReference(int i, RefTargetHandle target) override { slots[i] = static_cast<Texmap*>(target); }
    Texmap* GetSubTexmap(int slot) override { return slots[slot]; }
    // Records the call through the base class, then replaces the slot's reference, so the new
    // sub-texture gains this texture as a dependent and the old one loses it.
    void SetSubTexmap(int slot, Texmap* texture) override {
        RecordingTexture::SetSubTexmap(slot, texture);
        ReplaceReference(slot, texture, 1);
    }

private:
    // All twelve slots start out empty.
    Texmap* slots[12] = {};
};

// Every choice is one "Map Change" step, None included: undoing the emptied
// slot gives the texture its sub-texture back, held again; redo empties it.
TEST_F(MaterialEditorHostTest, EmptyingASlotIsAnUndoStepThatBringsTheSubTextureBack) {
    // The undo stack is global, so it is cleared both before and after the test to keep it from
    // leaking steps between tests.
    studio::UndoStack& undo = studio::TheUndoStack();
    undo.Clear();
    // Swaps the fixture's texture for a SlotTexture, so that slots are held through references.
    watcher.ReplaceReference(0, new SlotTexture);
    // The watcher stores the texture as RecordingTexture*, and SlotTexture derives from it.
    auto* texture = static_cast<SlotTexture*>(watcher.texture);
    auto* sub = new SlotTexture;
    // The first answer puts sub into slot 3; the answer is later changed to nullptr to empty the
    // slot.
    std::optional<Texmap*> answer = sub;
    host.SetTextureChooser([&](MtlBase&, int) { return answer; });
    PostRequest(3, TextureParam());
    Windows().Pump();
    ASSERT_EQ(texture->GetSubTexmap(3), sub);
    answer = nullptr;
    PostRequest(3, TextureParam());
    Windows().Pump();
    EXPECT_EQ(texture->GetSubTexmap(3), nullptr);
    // Both choices, including the emptying, each produced one "Map Change" step.
    ASSERT_EQ(undo.UndoNames(), (std::vector<std::string>{"Map Change", "Map Change"}));

    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(texture->GetSubTexmap(3), sub);
    // After the undo, the texture is once more the sub-texture's only dependent.
    EXPECT_EQ(sub->Dependents(), std::vector<ReferenceMaker*>{texture});
    ASSERT_TRUE(undo.Redo());
    EXPECT_EQ(texture->GetSubTexmap(3), nullptr);
    // Redo empties the slot again and drops the reference, leaving sub with no dependents.
    EXPECT_TRUE(sub->Dependents().empty());
    undo.Clear();
}

TEST_F(MaterialEditorHostTest, MalformedRequestsNeverReachTheChooser) {
    int asked = 0;
    host.SetTextureChooser([&](MtlBase&, int) -> std::optional<Texmap*> {
        ++asked;
        return nullptr;
    });
    PostRequest(12, TextureParam());          // past the last slot
    PostRequest(WPARAM(-1), TextureParam());  // negative
    // Where WPARAM is 64 bits wide this value has only bit 32 set, so its low 32 bits alone would
    // read as slot 0, a valid slot; the request must still be refused.
    PostRequest(0x100000000ull & WPARAM(-1), TextureParam());
    PostRequest(0, 0);  // no texture
    Windows().Pump();
    // None of the four malformed requests reached the chooser, assigned a slot or produced a
    // notice.
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(watcher.texture->assigned.empty());
    EXPECT_TRUE(watcher.notices.empty());
}

TEST_F(MaterialEditorHostTest, WithoutAChooserRequestsAreDropped) {
    PostRequest(1, TextureParam());
    Windows().Pump();
    EXPECT_TRUE(watcher.texture->assigned.empty());
    // Called directly, ChooseSubTexture also reports failure when no chooser is set.
    EXPECT_FALSE(host.ChooseSubTexture(watcher.texture, 1));
}

}  // namespace
