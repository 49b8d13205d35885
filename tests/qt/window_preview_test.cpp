// The preview renders a copy of the texture on its own thread: edits never
// wait for a render, however long it takes, and a render once started ends
// in a picture even while newer edits keep coming.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include <QAction>
#include <QTest>

#include "resources/tintora_ids.h"
#include "texture/param_table.h"
#include "window_fixture.h"

namespace {

constexpr int kInvert = IDC_INVERT;

/// Holds every evaluation until opened. The safety limit only keeps a
/// broken build from hanging; no test waits for it.
class Gate {
public:
    void Open() {
        {
            const std::lock_guard lock(guard);
            open = true;
        }
        changed.notify_all();
    }
    void Pass() {
        std::unique_lock lock(guard);
        ++waiting;
        if (!changed.wait_for(lock, std::chrono::seconds(20), [this] { return open; })) timedOut = true;
        --waiting;
    }
    int Waiting() {
        const std::lock_guard lock(guard);
        return waiting;
    }
    bool TimedOut() {
        const std::lock_guard lock(guard);
        return timedOut;
    }

private:
    std::mutex guard;
    std::condition_variable changed;
    bool open = false;
    bool timedOut = false;
    int waiting = 0;
};

/// A grey texture whose evaluations pass a gate shared with its copies.
class GatedTexture : public StdTexmap {
public:
    explicit GatedTexture(std::shared_ptr<Gate> shared) : gate(std::move(shared)) {}
    ColorRGBA EvaluateColor(ShadingContext&) override {
        gate->Pass();
        return {0.5f, 0.5f, 0.5f, 1.0f};
    }
    RefResult OnReferenceMessage(Interval, RefTargetHandle, PartID&, RefMessage) override { return REF_SUCCEED; }
    ReferenceTarget* Clone(RemapDir&) override { return new GatedTexture(gate); }

private:
    std::shared_ptr<Gate> gate;
};

class StudioPreviewTest : public StudioWindowTest {
protected:
    void TearDown() override {
        gate->Open();
        StudioWindowTest::TearDown();
    }
    /// Makes the gated texture the edited texture's source and waits until
    /// the preview's render of it is held at the gate.
    void HoldTheRender() {
        WaitForPreview();  // nothing of the window's first picture is still on its way
        window->Run([this] { window->Session().Edited()->SetSubTexmap(MAP_SOURCE, new GatedTexture(gate)); });
        for (int i = 0; i < 400 && gate->Waiting() == 0; ++i) QTest::qWait(25);
        ASSERT_GT(gate->Waiting(), 0);
    }
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
};

// A click, a drag and an undo go through while the render is held, and none
// of them is tied to the preview's copy: the drag stays one undo step after
// the copies are deleted.
TEST_F(StudioPreviewTest, EditsGoThroughWhileARenderIsHeld) {
    HoldTheRender();
    ClickCheckBox(kInvert);
    EXPECT_EQ(IntParam(PB_INVERT), 1);
    DragSpinner(IDC_BASIC_HUE_SPIN, 40);
    const float dragged = FloatParam(PB_HUE_OFFSET);
    EXPECT_NE(dragged, 0.0f);
    window->UndoAction()->trigger();
    EXPECT_EQ(FloatParam(PB_HUE_OFFSET), 0.0f);
    window->RedoAction()->trigger();
    EXPECT_GT(gate->Waiting(), 0) << "the render was still held through every edit";
    EXPECT_FALSE(gate->TimedOut());

    const std::vector<std::string> steps = UndoNames();
    gate->Open();
    WaitForPreview();
    EXPECT_EQ(UndoNames(), steps) << "deleting the preview's copies dropped no step";
    window->UndoAction()->trigger();
    EXPECT_EQ(FloatParam(PB_HUE_OFFSET), 0.0f);
    window->RedoAction()->trigger();
    EXPECT_EQ(FloatParam(PB_HUE_OFFSET), dragged);
}

// A render under way when newer edits arrive still ends in a picture, so
// that a stream of edits never leaves the preview without one.
TEST_F(StudioPreviewTest, NewerEditsDoNotStopAStartedPicture) {
    HoldTheRender();
    const int before = window->Preview().RenderedCount();
    for (int i = 0; i < 3; ++i) ClickCheckBox(kInvert);
    gate->Open();
    WaitForPreview();
    // The held render's pictures, then the newest edit's.
    EXPECT_EQ(window->Preview().RenderedCount(), before + 2);
}

}  // namespace
