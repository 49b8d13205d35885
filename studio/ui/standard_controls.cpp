/*
 * Supplies the behaviour of the standard window classes and the user actions on them. Buttons keep
 * a check state, and combo boxes a list of items and a selection; both are stored on the Window
 * itself, so the control objects hold no state. Dialogs, statics and edits register no control, so
 * Send gives them only their dialog procedure and the default text handling. ClickButton and
 * ChooseListItem change that state as a user would, then report to the parent with WM_COMMAND.
 */
#include "studio/ui/standard_controls.h"

#include <algorithm>
#include <cstring>

#include "host/messages.h"
#include "studio/ui/window_system.h"

namespace studio {
namespace {

namespace ws = window_style;

class ButtonControl : public Control {
public:
    std::optional<LRESULT> Receive(Window& self, UINT message, WPARAM wParam, LPARAM) override {
        switch (message) {
        case BM_GETCHECK: return LRESULT(self.checkState);
        case BM_SETCHECK: self.checkState = UINT(wParam); return 0;
        default: return std::nullopt;
        }
    }
};

class ComboBoxControl : public Control {
public:
    std::optional<LRESULT> Receive(Window& self, UINT message, WPARAM wParam, LPARAM lParam) override {
        const auto count = LRESULT(self.items.size());
        switch (message) {
        case CB_ADDSTRING: return Add(self, lParam);
        case CB_GETCOUNT: return count;
        case CB_GETCURSEL: return self.selection;
        case CB_SETCURSEL:
            // Like Windows: an index out of range clears the selection and fails.
            self.selection = wParam < self.items.size() ? int(wParam) : -1;
            return self.selection < 0 ? LRESULT(-1) : self.selection;
        case CB_GETLBTEXTLEN: return wParam < self.items.size() ? LRESULT(self.items[wParam].size()) : LRESULT(-1);
        case CB_GETLBTEXT:
            if (wParam >= self.items.size() || !lParam) return LRESULT(-1);
            // Copies the item with its terminator, so the caller's buffer needs the
            // CB_GETLBTEXTLEN length plus one; the returned length excludes the terminator.
            std::memcpy(reinterpret_cast<char*>(lParam), self.items[wParam].c_str(), self.items[wParam].size() + 1);
            return LRESULT(self.items[wParam].size());
        case CB_RESETCONTENT:
            self.items.clear();
            self.selection = -1;
            return 0;
        default: return std::nullopt;
        }
    }

private:
    static LRESULT Add(Window& self, LPARAM lParam) {
        if (!lParam) return LRESULT(-1);
        const std::string item = reinterpret_cast<const char*>(lParam);
        auto at = self.items.end();
        // In a sorted list, upper_bound places a new item after equal ones: adding "b" to
        // {"a","b","c"} inserts it at index 2. Unsorted lists append.
        if (self.style & 0x100 /* sorted */) at = std::upper_bound(self.items.begin(), self.items.end(), item);
        const auto index = at - self.items.begin();
        self.items.insert(at, item);
        // Keeps the selection on the same item when the insert lands at or before it: selection 1
        // and an insert at 0 give selection 2. A selection of -1 is unaffected.
        if (self.selection >= index) ++self.selection;
        return LRESULT(index);
    }
};

void NotifyParent(const Window& control, UINT code) {
    Windows().Send(control.parent, WM_COMMAND, MAKEWPARAM(UINT(control.id), code),
                   reinterpret_cast<LPARAM>(control.handle));
}

// Each character of the class name is upper-cased and compared with `name` unchanged, so `name`
// must be upper case and of equal length; "Button" matches "BUTTON".
bool IsClass(const Window& window, const char* name) {
    return std::equal(window.className.begin(), window.className.end(), name, name + std::strlen(name),
                      [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; });
}

}  // namespace

void RegisterStandardClasses(WindowSystem& system) {
    // A null factory gives windows with no control, leaving Send to the dialog procedure, if any,
    // and then the default handling.
    system.RegisterClass(DialogClassName, nullptr);
    system.RegisterClass("BUTTON", [] { return std::make_unique<ButtonControl>(); });
    system.RegisterClass("COMBOBOX", [] { return std::make_unique<ComboBoxControl>(); });
    system.RegisterClass("STATIC", nullptr);
    system.RegisterClass("EDIT", nullptr);
}

bool ClickButton(HWND button) {
    Window* window = Windows().Find(button);
    if (!window || !IsClass(*window, "BUTTON") || !Windows().AcceptsInput(button)) return false;
    switch (window->style & ws::ButtonKindMask) {
    case ws::GroupBox: return false;
    // Toggles between 0 and 1; any other nonzero state, such as 2, becomes 0.
    case ws::AutoCheckBox: window->checkState = window->checkState ? 0 : 1; break;
    case ws::AutoRadioButton: window->checkState = 1; break;
    default: break;
    }
    NotifyParent(*window, BN_CLICKED);
    return true;
}

bool ChooseListItem(HWND comboBox, int index) {
    Window* window = Windows().Find(comboBox);
    if (!window || !IsClass(*window, "COMBOBOX") || !Windows().AcceptsInput(comboBox)) return false;
    if (index < 0 || index >= int(window->items.size())) return false;
    // Choosing the item that is already selected still notifies the parent.
    window->selection = index;
    NotifyParent(*window, CBN_SELCHANGE);
    return true;
}

}  // namespace studio
