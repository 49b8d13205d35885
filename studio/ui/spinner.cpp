// The spinner and its edit: state, the ISpinnerControl handles the module
// holds, and the user's actions.

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "host/messages.h"
#include "host/ui.h"
#include "studio/ui/custom_control_classes.h"
#include "studio/ui/custom_controls.h"
#include "studio/ui/window_system.h"

namespace studio {
namespace {

// State behind one spinner window. value stays within low..high except for a non-finite value set
// through SetFloat. valueAtPress is what CancelSpinner restores. edit is the paired edit window,
// linked by SetupFloatSpinner.
class SpinnerControl : public Control {
public:
    float value = 0.0f;
    // The default limits sit just inside the float range, so any finite value is accepted until
    // SetLimits narrows them.
    float low = -3.0e38f;
    float high = 3.0e38f;
    float step = 1.0f;
    bool pressed = false;
    float valueAtPress = 0.0f;
    HWND edit = nullptr;
};

class EditControl : public Control {
public:
    HWND spinner = nullptr;
};

// dynamic_cast yields null for a window of another class, so callers treat the wrong kind of
// window like a missing one.
SpinnerControl* SpinnerAt(HWND window) {
    Window* w = Windows().Find(window);
    return w ? dynamic_cast<SpinnerControl*>(w->control.get()) : nullptr;
}

EditControl* EditAt(HWND window) {
    Window* w = Windows().Find(window);
    return w ? dynamic_cast<EditControl*>(w->control.get()) : nullptr;
}

float Clamp(const SpinnerControl& s, float v) { return v < s.low ? s.low : (v > s.high ? s.high : v); }

void ShowValue(const SpinnerControl& s) {
    if (Window* edit = Windows().Find(s.edit)) edit->text = FormatSpinnerValue(s.value);
}

// Sends to the parent with the control's id in the low word, `high` in the high word, and the
// control's own handle as lParam.
void Notify(HWND control, UINT message, UINT high) {
    const Window* w = Windows().Find(control);
    if (w) Windows().Send(w->parent, message, MAKEWPARAM(UINT(w->id), high), reinterpret_cast<LPARAM>(control));
}

// What the module holds. It names its spinner by handle, so that it turns
// harmless once the rollup is gone.
class SpinnerHandle : public ISpinnerControl {
public:
    explicit SpinnerHandle(HWND w) : spinner(w) {}
    ~SpinnerHandle() override = default;

    float GetFloat() override {
        const SpinnerControl* s = SpinnerAt(spinner);
        return s ? s->value : 0.0f;
    }
    void SetFloat(float v, BOOL notify) override {
        SpinnerControl* s = SpinnerAt(spinner);
        if (!s) return;
        // A value that is not a number is shown as it is, not hidden
        // behind the previous one.
        s->value = std::isfinite(v) ? Clamp(*s, v) : v;
        ShowValue(*s);
        if (notify) Notify(spinner, SPINNER_CHANGED, 0);
    }
    // Swapped limits are put in order, so SetLimits(10, 0) gives 0..10, while NaN limits are
    // ignored. The current value is then clamped and shown without any notice.
    void SetLimits(float lo, float hi) override {
        SpinnerControl* s = SpinnerAt(spinner);
        if (!s || std::isnan(lo) || std::isnan(hi)) return;
        s->low = std::min(lo, hi);
        s->high = std::max(lo, hi);
        s->value = Clamp(*s, s->value);
        ShowValue(*s);
    }
    // A step that is zero, negative or not finite leaves the previous step in place.
    void SetScale(float step) override {
        SpinnerControl* s = SpinnerAt(spinner);
        if (s && std::isfinite(step) && step > 0.0f) s->step = step;
    }

private:
    HWND spinner;
};

// Owns every handle SetupFloatSpinner hands out, keyed by its interface pointer, until
// ReleaseISpinner erases it. Destroying the spinner window leaves the handle alive but inert,
// since each call looks the window up again.
std::map<ISpinnerControl*, std::unique_ptr<SpinnerHandle>>& LiveHandles() {
    static std::map<ISpinnerControl*, std::unique_ptr<SpinnerHandle>> handles;
    return handles;
}

// The spinner of an edit, when both accept input.
SpinnerControl* EditsSpinner(HWND edit, HWND& spinner) {
    const EditControl* e = EditAt(edit);
    if (!e || !Windows().AcceptsInput(edit) || !Windows().AcceptsInput(e->spinner)) return nullptr;
    spinner = e->spinner;
    return SpinnerAt(spinner);
}

}  // namespace

std::unique_ptr<Control> MakeSpinnerControl() { return std::make_unique<SpinnerControl>(); }
std::unique_ptr<Control> MakeEditControl() { return std::make_unique<EditControl>(); }

std::string FormatSpinnerValue(float value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.3f", double(value));
    std::string text = buffer;
    while (text.size() > 1 && text.back() == '0' && text[text.size() - 2] != '.') text.pop_back();
    // A tiny negative such as -0.0001 prints as "-0.000", trims to "-0.0", and is shown as "0.0".
    return text == "-0.0" ? "0.0" : text;
}

bool GetSpinnerState(HWND spinner, SpinnerState& state) {
    const SpinnerControl* s = SpinnerAt(spinner);
    if (!s) return false;
    state = {s->value, s->low, s->high, s->step, s->pressed, s->edit};
    return true;
}

bool PressSpinner(HWND spinner) {
    SpinnerControl* s = SpinnerAt(spinner);
    // A second press while already pressed is refused, so valueAtPress keeps the value from the
    // first press.
    if (!s || s->pressed || !Windows().AcceptsInput(spinner)) return false;
    s->pressed = true;
    s->valueAtPress = s->value;
    Notify(spinner, SPINNER_PRESSED, 0);
    return true;
}

bool DragSpinner(HWND spinner, int steps) {
    SpinnerControl* s = SpinnerAt(spinner);
    if (!s || !s->pressed || !Windows().AcceptsInput(spinner)) return false;
    // A drag from a value that is not a number starts again from zero.
    const float from = std::isnan(s->value) ? 0.0f : s->value;
    // Example: value 4, step 0.5 and 3 steps give 5.5, then clamped to the limits. At a limit a
    // further drag changes nothing and sends no notice, yet still returns true.
    const float moved = Clamp(*s, from + float(steps) * s->step);
    if (moved == s->value) return true;
    s->value = moved;
    ShowValue(*s);
    Notify(spinner, SPINNER_CHANGED, 0);
    return true;
}

bool ReleaseSpinner(HWND spinner) {
    SpinnerControl* s = SpinnerAt(spinner);
    if (!s || !s->pressed) return false;
    s->pressed = false;
    // A kept value is reported with high word 1; CancelSpinner reports the same message with 0
    // after restoring the value.
    Notify(spinner, SPINNER_RELEASED, 1);
    return true;
}

bool CancelSpinner(HWND spinner) {
    SpinnerControl* s = SpinnerAt(spinner);
    if (!s || !s->pressed) return false;
    s->pressed = false;
    s->value = s->valueAtPress;
    ShowValue(*s);
    Notify(spinner, SPINNER_RELEASED, 0);
    return true;
}

bool TypeInEdit(HWND edit, const std::string& text) {
    HWND spinner = nullptr;
    Window* e = Windows().Find(edit);
    if (!e || !EditsSpinner(edit, spinner)) return false;
    // Typing only replaces the edit's text; the spinner's value changes when CommitEdit parses it.
    e->text = text;
    return true;
}

bool CommitEdit(HWND edit) {
    HWND spinner = nullptr;
    SpinnerControl* s = EditsSpinner(edit, spinner);
    Window* e = Windows().Find(edit);
    if (!s || !e) return false;
    const char* begin = e->text.c_str();
    char* end = nullptr;
    errno = 0;
    const float typed = std::strtof(begin, &end);
    while (end && (*end == ' ' || *end == '\t')) ++end;
    // errno rejects out-of-range text such as "1e40", and isfinite rejects "inf" and "nan", which
    // strtof would otherwise accept.
    const bool number = end != begin && end && *end == '\0' && errno == 0 && std::isfinite(typed);
    const float before = s->value;
    if (number) s->value = Clamp(*s, typed);
    // Shown even when the text is rejected, so typing "abc" puts the current value back in the
    // edit and the call returns false.
    ShowValue(*s);
    if (!number) return false;
    // Only a real change notifies; committing the same value sends nothing but still returns true.
    if (s->value != before) {
        Notify(spinner, SPINNER_CHANGED, 0);
        Notify(edit, EDIT_ENTERED, 1);
    }
    return true;
}

bool StepSpinnerOfEdit(HWND edit, int steps) {
    HWND spinner = nullptr;
    // Runs press, drag and release as a user would, so the parent sees the pressed, changed (if
    // the value moved) and released notices. This is refused while the spinner is already pressed.
    if (!EditsSpinner(edit, spinner) || !PressSpinner(spinner)) return false;
    DragSpinner(spinner, steps);
    return ReleaseSpinner(spinner);
}

std::size_t LiveSpinnerHandles() { return LiveHandles().size(); }

}  // namespace studio

// Links the spinner and edit both ways, then sets limits before the value, so the initial value is
// clamped; notify 0 keeps the setup silent. Null when either id is not a child of the matching
// class. The result stays owned here until ReleaseISpinner.
ISpinnerControl* SetupFloatSpinner(HWND dialog, int spinnerId, int editId, float low, float high, float value,
                                   float step) {
    using namespace studio;
    const HWND spinner = Windows().Child(dialog, spinnerId);
    const HWND edit = Windows().Child(dialog, editId);
    SpinnerControl* s = SpinnerAt(spinner);
    EditControl* e = EditAt(edit);
    if (!s || !e) return nullptr;
    s->edit = edit;
    e->spinner = spinner;
    auto handle = std::make_unique<SpinnerHandle>(spinner);
    handle->SetLimits(low, high);
    handle->SetScale(step);
    handle->SetFloat(value, 0);
    ISpinnerControl* result = handle.get();
    LiveHandles()[result] = std::move(handle);
    return result;
}

void ReleaseISpinner(ISpinnerControl* spinner) {
    // A handle released twice, or never handed out, is ignored.
    studio::LiveHandles().erase(spinner);
}
