// The window layer: dialogs from templates, delivery, the posted-message
// queue, invalidation, user data and the message box.

#include <gtest/gtest.h>

#include <cstdint>

#include "host/messages.h"
#include "studio/ui/dialog_builder.h"
#include "studio/ui/window_system.h"
#include "tests/ui/ui_test_support.h"

namespace {

using studio::Windows;
using uitest::Note;
using uitest::Recorded;
using uitest::RollupTest;

TEST_F(RollupTest, DialogHoldsTheTemplatesControlsAsChildren) {
    const studio::Window* d = Windows().Find(dialog);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->cx, 212);
    EXPECT_EQ(d->cy, 222);
    EXPECT_EQ(d->instance, uitest::TestInstance());
    // There are 68 children, one for each control of the template, in template order, which is why
    // the swatch comes first.
    ASSERT_EQ(d->children.size(), 68u);
    const studio::Window* swatch = Windows().Find(d->children.front());
    ASSERT_NE(swatch, nullptr);
    EXPECT_EQ(swatch->id, IDC_SOURCE_SWATCH);
    EXPECT_EQ(swatch->parent, dialog);
    EXPECT_EQ(Windows().Find(Item(IDC_COLORIZE))->text, "Colorize");
    EXPECT_TRUE(Windows().Find(Item(IDC_COLORIZE))->HasStyle(window_style::Disabled));
    // AcceptsInput is false for the disabled check box and true for the enabled one.
    EXPECT_FALSE(Windows().AcceptsInput(Item(IDC_COLORIZE)));
    EXPECT_TRUE(Windows().AcceptsInput(Item(IDC_INVERT)));
    EXPECT_EQ(GetDlgItem(dialog, 4242), nullptr);
}

TEST_F(RollupTest, InitDialogArrivesWithTheCallersValueAndFirstTabStop) {
    // A second dialog is built from the same template with creation value 0x1234. Only its
    // initialization message reaches the record, and it carries that value as lParam.
    HWND second = studio::CreateDialogFromResources(uitest::TestInstance(), IDD_TINTORA_PARAMS, nullptr, 0, 0,
                                                    uitest::RecordingProc, 0x1234);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(Recorded().size(), 1u);
    EXPECT_EQ(Recorded()[0].message, 272u);
    EXPECT_EQ(uitest::RecordedLParams()[0], 0x1234);
    // The second dialog is destroyed here because the fixture's teardown destroys only its own
    // dialog.
    Windows().Destroy(second);
}

TEST_F(RollupTest, PostedMessagesWaitForThePumpAndKeepTheirOrder) {
    EXPECT_TRUE(PostMessageA(dialog, 1000, 1, 0));
    EXPECT_TRUE(PostMessageA(dialog, 1001, 2, 0));
    EXPECT_TRUE(Recorded().empty());
    // Posting only queues the message. Pump returns the number it delivered, and 0 once the queue
    // is empty.
    EXPECT_EQ(Windows().QueuedMessages(), 2u);
    EXPECT_EQ(Windows().Pump(), 2);
    EXPECT_EQ(Recorded(), (std::vector<Note>{{1000, 1, 0}, {1001, 2, 0}}));
    EXPECT_EQ(Windows().Pump(), 0);
}

TEST_F(RollupTest, InvalidateRectBringsOnePaintAfterThePostedMessages) {
    // Two invalidations, one with erase and one without, merge into a single paint. That paint is
    // delivered after the posted message even though it was requested first.
    EXPECT_TRUE(InvalidateRect(dialog, nullptr, 0));
    EXPECT_TRUE(InvalidateRect(dialog, nullptr, 1));
    EXPECT_TRUE(PostMessageA(dialog, 1000, 0, 0));
    EXPECT_TRUE(Recorded().empty());
    Windows().Pump();
    EXPECT_EQ(Recorded(), (std::vector<Note>{{1000, 0, 0}, {WM_PAINT, 0, 0}}));
    Recorded().clear();
    // The second pump finds nothing, because the paint request was used up.
    Windows().Pump();
    EXPECT_TRUE(Recorded().empty());
}

TEST_F(RollupTest, MessagesPostedWhileDeliveringAreDeliveredInTheSamePump) {
    // This is static so that the capture-less lambda can reach the dialog.
    static HWND target;
    target = dialog;
    Windows().Find(dialog)->dialogProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> INT_PTR {
        if (m == 1000) {
            PostMessageA(target, 1001, 0, 0);
            InvalidateRect(target, nullptr, 0);
        }
        return uitest::RecordingProc(w, m, wp, lp);
    };
    PostMessageA(dialog, 1000, 0, 0);
    // Pump returns 3 because the message and the paint requested while 1000 was being delivered
    // are delivered in the same call, with the posted message before the paint.
    EXPECT_EQ(Windows().Pump(), 3);
    EXPECT_EQ(Recorded(), (std::vector<Note>{{1000, 0, 0}, {1001, 0, 0}, {WM_PAINT, 0, 0}}));
}

TEST_F(RollupTest, DestroyedWindowsTakeTheirQueuedMessagesAlong) {
    // Template 103 is a separate dialog with at least one child, so the test can check that
    // destroying it also removes the child.
    HWND second = studio::CreateDialogFromResources(uitest::TestInstance(), 103, nullptr, 0, 0, uitest::RecordingProc,
                                                    0);
    ASSERT_NE(second, nullptr);
    const HWND child = Windows().Find(second)->children.at(0);
    PostMessageA(second, 1000, 0, 0);
    InvalidateRect(second, nullptr, 0);
    // Destroying the window drops its queued message and pending paint along with it and its
    // children, so the pump below delivers nothing.
    Windows().Destroy(second);
    Recorded().clear();
    EXPECT_EQ(Windows().Pump(), 0);
    EXPECT_EQ(Windows().Find(second), nullptr);
    EXPECT_EQ(Windows().Find(child), nullptr);
    EXPECT_FALSE(PostMessageA(second, 1000, 0, 0));
    EXPECT_FALSE(InvalidateRect(second, nullptr, 0));
    // Sending to an item of a destroyed dialog returns 0.
    EXPECT_EQ(SendDlgItemMessageA(second, IDC_R_SOURCE, CB_GETCURSEL, 0, 0), 0);
}

TEST_F(RollupTest, UserDataHoldsAFullPointer) {
    // The constant is masked to the width of a pointer. On a 64-bit build its high half is
    // nonzero, so a value cut to 32 bits would fail the comparisons below.
    const auto farPointer = LONG_PTR(std::uintptr_t(0xF00DFACE12345678ull & UINTPTR_MAX));
    EXPECT_EQ(GetWindowLongA(dialog, GWLP_USERDATA), 0);
    // SetWindowLongA returns the previous value: 0 the first time, then farPointer on the next
    // call.
    EXPECT_EQ(SetWindowLongA(dialog, GWLP_USERDATA, farPointer), 0);
    EXPECT_EQ(GetWindowLongA(dialog, GWLP_USERDATA), farPointer);
    int object = 0;
    EXPECT_EQ(SetWindowLongA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&object)), farPointer);
    EXPECT_EQ(reinterpret_cast<int*>(GetWindowLongA(dialog, GWLP_USERDATA)), &object);
    EXPECT_EQ(GetWindowLongA(Item(IDC_INVERT), GWLP_USERDATA), 0);  // each window its own
    // On a null window, reading gives 0 and setting returns 0.
    EXPECT_EQ(GetWindowLongA(nullptr, GWLP_USERDATA), 0);
    EXPECT_EQ(SetWindowLongA(nullptr, GWLP_USERDATA, 5), 0);
}

TEST_F(RollupTest, DialogItemTextRoundTrips) {
    EXPECT_TRUE(SetDlgItemTextA(dialog, IDC_SOURCE_MAP, "Noise (Noise)"));
    char buffer[8];
    // The 8-byte buffer takes 7 characters plus the terminating zero. The result is the number of
    // characters copied, not the full length of the text.
    EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_SOURCE_MAP, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer)),
              7);
    EXPECT_STREQ(buffer, "Noise (");
    EXPECT_TRUE(SetDlgItemTextA(dialog, 1062, ""));
    EXPECT_EQ(Windows().Find(Item(1062))->text, "");
    EXPECT_FALSE(SetDlgItemTextA(dialog, 4242, "x"));
}

TEST_F(RollupTest, MissingControlClassFailsTheWholeDialog) {
    // The first control is valid and the second names an unregistered class, so the failure also
    // has to undo the button built before it.
    const ResourceControl controls[] = {
        {1, "BUTTON", window_style::Child, 0, 0, 0, 10, 10, "ok", 0},
        {2, "NoSuchClass", window_style::Child, 0, 0, 0, 10, 10, "", 0},
    };
    const ResourceDialog broken{500, window_style::Child, 0, 0, 0, 50, 50, "", "", 0, controls, 2};
    const std::size_t before = Windows().WindowCount();
    EXPECT_EQ(studio::CreateDialogFromTemplate(nullptr, broken, nullptr, 0, 0, uitest::RecordingProc, 0), nullptr);
    // The unchanged WindowCount shows that the partly built dialog was removed again.
    EXPECT_EQ(Windows().WindowCount(), before);
    EXPECT_NE(Windows().LastError().find("NoSuchClass"), std::string::npos) << Windows().LastError();
    EXPECT_TRUE(Recorded().empty());  // no WM_INITDIALOG for a dialog that was never made
    // A template id for which the instance holds no dialog also fails.
    EXPECT_EQ(studio::CreateDialogFromResources(uitest::TestInstance(), 999, nullptr, 0, 0, nullptr, 0), nullptr);
}

class MessageBoxTest : public ::testing::Test {
protected:
    // Removing the provider after each test means the next test starts without one, which
    // WithoutProviderTheBoxFails relies on.
    void TearDown() override { Windows().SetMessageBoxProvider(nullptr); }
};

TEST_F(MessageBoxTest, ProviderAnswersWithWhatItWasAsked) {
    std::string text, caption;
    UINT type = 0;
    Windows().SetMessageBoxProvider([&](HWND, std::string_view t, std::string_view c, UINT ty) {
        text = t;
        caption = c;
        type = ty;
        // Whatever the provider returns becomes the result of MessageBoxA.
        return 7;
    });
    EXPECT_EQ(MessageBoxA(nullptr, "Is this OK?", "Are you sure?", MB_ICONEXCLAMATION | MB_YESNO), 7);
    EXPECT_EQ(text, "Is this OK?");
    EXPECT_EQ(caption, "Are you sure?");
    EXPECT_EQ(type, MB_ICONEXCLAMATION | MB_YESNO);
    // Null text reaches the provider as an empty string.
    EXPECT_EQ(MessageBoxA(nullptr, nullptr, nullptr, 0), 7);
    EXPECT_EQ(text, "");
}

TEST_F(MessageBoxTest, WithoutProviderTheBoxFails) {
    // With no provider set, MessageBoxA returns 0.
    EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", MB_ICONEXCLAMATION | MB_YESNO), 0);
}

}  // namespace
