// Buttons, check boxes and drop-down lists, through the Windows functions
// and as a user clicks them.

#include <gtest/gtest.h>

#include "host/messages.h"
#include "studio/ui/standard_controls.h"
#include "studio/ui/window_system.h"
#include "tests/ui/ui_test_support.h"

namespace {

using studio::ChooseListItem;
using studio::ClickButton;
using studio::Windows;
using uitest::Note;
using uitest::Recorded;
using uitest::RollupTest;

// The record is cleared before each button, so each iteration expects exactly one command note.
// That note has the button's id and high word 0, and the last recorded lParam must be the button's
// own handle.
TEST_F(RollupTest, ClickingAPushButtonSendsItsCommand) {
    for (const int id : {IDC_SOURCE_MAP, IDC_SAT_OFFSET_MAP, IDC_RESET}) {
        Recorded().clear();
        EXPECT_TRUE(ClickButton(Item(id)));
        EXPECT_EQ(Recorded(), (std::vector<Note>{{WM_COMMAND, UINT(id), 0}}));
        EXPECT_EQ(uitest::RecordedLParams().back(), reinterpret_cast<LPARAM>(Item(id)));
    }
}

TEST_F(RollupTest, ClickingAnAutoCheckBoxTogglesItBeforeTheCommand) {
    // This is static because the lambda captures nothing and must convert to a plain
    // dialog-procedure pointer. It holds the check state the dialog saw while handling the
    // command.
    static UINT stateSeen;
    // The replacement procedure still forwards to RecordingProc, so notes are recorded as before
    // while the check state is sampled at the moment the command arrives.
    Windows().Find(dialog)->dialogProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> INT_PTR {
        if (m == WM_COMMAND) stateSeen = IsDlgButtonChecked(w, int(LOWORD(wp)));
        return uitest::RecordingProc(w, m, wp, lp);
    };
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_INVERT), 0u);
    EXPECT_TRUE(ClickButton(Item(IDC_INVERT)));
    // The handler already sees 1, so the toggle happens before the command is sent. The second
    // click sees 0 again.
    EXPECT_EQ(stateSeen, 1u);
    EXPECT_TRUE(ClickButton(Item(IDC_INVERT)));
    EXPECT_EQ(stateSeen, 0u);
    EXPECT_EQ(Recorded(), (std::vector<Note>{{WM_COMMAND, IDC_INVERT, 0}, {WM_COMMAND, IDC_INVERT, 0}}));
}

TEST_F(RollupTest, CheckDlgButtonSetsWithoutNotifying) {
    EXPECT_TRUE(CheckDlgButton(dialog, 1032, 1));
    EXPECT_EQ(IsDlgButtonChecked(dialog, 1032), 1u);
    EXPECT_TRUE(CheckDlgButton(dialog, IDC_COLORIZE, 1));  // disabled controls still take program changes
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_COLORIZE), 1u);
    EXPECT_TRUE(CheckDlgButton(dialog, 1032, 0));
    EXPECT_EQ(IsDlgButtonChecked(dialog, 1032), 0u);
    // The template has no control with id 4242, so the call fails and the read gives 0 rather than
    // an error.
    EXPECT_FALSE(CheckDlgButton(dialog, 4242, 1));
    EXPECT_EQ(IsDlgButtonChecked(dialog, 4242), 0u);
    // No programmatic check change reached the dialog procedure.
    EXPECT_TRUE(Recorded().empty());
}

TEST_F(RollupTest, DisabledControlsIgnoreTheUser) {
    EXPECT_FALSE(ClickButton(Item(IDC_COLORIZE)));
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_COLORIZE), 0u);
    // Here the combo box is disabled through its own style bit. An item is added first so that
    // index 0 is in range, which means the refusal can only come from the disabled state.
    Windows().Find(Item(IDC_R_SOURCE))->style |= window_style::Disabled;
    SendDlgItemMessageA(dialog, IDC_R_SOURCE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Red"));
    EXPECT_FALSE(ChooseListItem(Item(IDC_R_SOURCE), 0));
    Windows().Find(dialog)->style |= window_style::Disabled;  // a disabled dialog disables its controls
    // This button's own style is untouched; it is refused only because its dialog now carries the
    // disabled bit.
    EXPECT_FALSE(ClickButton(Item(1065)));
    EXPECT_TRUE(Recorded().empty());
}

TEST_F(RollupTest, GroupBoxesAndOtherClassesAreNotClickable) {
    const studio::Window* d = Windows().Find(dialog);
    HWND groupBox = nullptr;
    // The group box has no id here, so it is found by its caption.
    for (const HWND child : d->children)
        if (Windows().Find(child)->text == "Basic") groupBox = child;
    ASSERT_NE(groupBox, nullptr);
    EXPECT_FALSE(ClickButton(groupBox));
    // A combo box is not a button, so ClickButton refuses it. A null handle is refused as well.
    EXPECT_FALSE(ClickButton(Item(IDC_R_SOURCE)));
    EXPECT_FALSE(ClickButton(nullptr));
    EXPECT_TRUE(Recorded().empty());
}

TEST_F(RollupTest, ListMessagesAddSelectAndRead) {
    for (const char* item : {"Red", "Green", "Blue"})
        SendDlgItemMessageA(dialog, IDC_G_SOURCE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    // CB_ADDSTRING appends in call order, with no sorting.
    EXPECT_EQ(Windows().Find(Item(IDC_G_SOURCE))->items, (std::vector<std::string>{"Red", "Green", "Blue"}));
    EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_G_SOURCE, CB_GETCURSEL, 0, 0), -1);  // nothing selected yet
    EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_G_SOURCE, CB_SETCURSEL, 1, 0), 1);
    EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_G_SOURCE, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_G_SOURCE, CB_SETCURSEL, 3, 0), -1);  // out of range clears the selection
    EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_G_SOURCE, CB_GETCURSEL, 0, 0), -1);
    // An explicit -1 also clears the selection and returns -1.
    EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_G_SOURCE, CB_SETCURSEL, WPARAM(-1), 0), -1);
    // The count stays at 3: the failed selections removed nothing.
    EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_G_SOURCE, CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_G_SOURCE, CB_ADDSTRING, 0, 0), -1);  // no text
    // None of these list messages notify the parent dialog.
    EXPECT_TRUE(Recorded().empty());
}

TEST_F(RollupTest, ChoosingAListItemSelectsThenSendsSelChange) {
    for (const char* item : {"Red", "Green", "Blue"})
        SendDlgItemMessageA(dialog, IDC_B_SOURCE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    // This is static for the same reason as in the check-box test: a lambda without captures can
    // convert to a dialog-procedure pointer.
    static LRESULT selectionSeen;
    Windows().Find(dialog)->dialogProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> INT_PTR {
        if (m == WM_COMMAND) selectionSeen = SendDlgItemMessageA(w, int(LOWORD(wp)), CB_GETCURSEL, 0, 0);
        return uitest::RecordingProc(w, m, wp, lp);
    };
    EXPECT_TRUE(ChooseListItem(Item(IDC_B_SOURCE), 2));
    // The handler reads the new selection while handling the notification, so ChooseListItem sets
    // the selection before it sends.
    EXPECT_EQ(selectionSeen, 2);
    EXPECT_TRUE(ChooseListItem(Item(IDC_B_SOURCE), 0));
    EXPECT_EQ(selectionSeen, 0);
    // Index 3 is one past the end and -1 is before the start. Both fail without selecting or
    // notifying, so only two notes are recorded below.
    EXPECT_FALSE(ChooseListItem(Item(IDC_B_SOURCE), 3));
    EXPECT_FALSE(ChooseListItem(Item(IDC_B_SOURCE), -1));
    // The high word 1 is the selection-change code that ChooseListItem puts into wParam.
    EXPECT_EQ(Recorded(), (std::vector<Note>{{WM_COMMAND, IDC_B_SOURCE, 1}, {WM_COMMAND, IDC_B_SOURCE, 1}}));
}

}  // namespace
