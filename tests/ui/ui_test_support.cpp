/*
 * Shared setup for the user-interface tests. The module's resources and custom controls are
 * registered under a handle made from the address of a static int. RollupTest builds the parameter
 * dialog from those resources, with RecordingProc as its procedure. RecordingProc appends each
 * message's id and high word to Recorded(), and its lParam to RecordedLParams(). Both are
 * process-wide lists, cleared after setup and again at teardown, so each test sees only what its
 * own actions produced.
 */
#include "tests/ui/ui_test_support.h"

#include <ostream>

#include "host/messages.h"
#include "host/ui.h"
#include "studio/ui/dialog_builder.h"
#include "studio/ui/resource_registry.h"
#include "studio/ui/window_system.h"

namespace uitest {

HINSTANCE TestInstance() {
    // The address of this static is unique and stays the same for the whole process, so it serves
    // as the handle value. Nothing ever reads or writes the int.
    static int tag;
    return reinterpret_cast<HINSTANCE>(&tag);
}

void PrepareTestModule() {
    studio::RegisterModuleResources(TestInstance(), &ModuleResources);
    InitCustomControls(TestInstance());
}

void PrintTo(const Note& note, std::ostream* out) {
    *out << "{" << note.message << ", id " << note.id << ", high " << note.high << "}";
}

std::vector<Note>& Recorded() {
    static std::vector<Note> notes;
    return notes;
}

std::vector<LPARAM>& RecordedLParams() {
    static std::vector<LPARAM> lParams;
    return lParams;
}

INT_PTR RecordingProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    // The id and high word are the low and high halves of wParam, which is how commands and
    // notifications pack a control id and a code.
    Recorded().push_back({message, LOWORD(wParam), HIWORD(wParam)});
    RecordedLParams().push_back(lParam);
    return message == WM_INITDIALOG ? 1 : 0;
}

void RollupTest::SetUp() {
    PrepareTestModule();
    // Building the dialog already sends its initialization message through RecordingProc. That is
    // why both lists are cleared right after a successful build.
    dialog = studio::CreateDialogFromResources(TestInstance(), IDD_TINTORA_PARAMS, nullptr, 0, 0, RecordingProc, 0);
    ASSERT_NE(dialog, nullptr) << studio::Windows().LastError();
    Recorded().clear();
    RecordedLParams().clear();
}

void RollupTest::TearDown() {
    studio::Windows().Destroy(dialog);
    // Pumping after the destroy drains anything still queued, so no message is left over for the
    // next test.
    studio::Windows().Pump();
    Recorded().clear();
    RecordedLParams().clear();
}

}  // namespace uitest
