// The colour swatch: state, the IColorSwatch the module holds, and the
// user's actions.

#include <map>

#include "host/messages.h"
#include "host/ui.h"
#include "studio/ui/custom_control_classes.h"
#include "studio/ui/custom_controls.h"
#include "studio/ui/window_system.h"

namespace studio {
namespace {

// Every stored colour passes through this mask, so only the low 24 bits are ever kept and the top
// byte is always zero.
constexpr DWORD ColorMask = 0x00FFFFFF;

// Holds one swatch window's state; `picking` and `colorAtBegin` cover an interaction from
// BeginColorPick until EndColorPick or CancelColorPick.
class SwatchControl : public Control {
public:
    DWORD color = 0;
    std::string title;
    bool active = false;
    bool picking = false;
    DWORD colorAtBegin = 0;
};

// Null when the handle is unknown or its control is not a swatch. Every entry point goes through
// here, so a stale handle does nothing.
SwatchControl* SwatchAt(HWND window) {
    Window* w = Windows().Find(window);
    return w ? dynamic_cast<SwatchControl*>(w->control.get()) : nullptr;
}

// Sends to the control's parent with wParam holding the control id in the low word and `high` in
// the high word, and lParam holding the control's handle.
void Notify(HWND control, UINT message, UINT high) {
    const Window* w = Windows().Find(control);
    if (w) Windows().Send(w->parent, message, MAKEWPARAM(UINT(w->id), high), reinterpret_cast<LPARAM>(control));
}

// What the module holds. The module never releases it, so it outlives the
// window and names it by handle: once the window is gone it does nothing.
class SwatchHandle : public IColorSwatch {
public:
    explicit SwatchHandle(HWND w) : swatch(w) {}
    ~SwatchHandle() override = default;

    void SetSwatchColor(DWORD color, BOOL notify) override {
        SwatchControl* s = SwatchAt(swatch);
        if (!s) return;
        s->color = color & ColorMask;
        // High word 1 marks a change that is complete in itself, as PickColor does outside an
        // interaction.
        if (notify) Notify(swatch, SWATCH_CHANGED, 1);
    }
    DWORD GetSwatchColor() override {
        const SwatchControl* s = SwatchAt(swatch);
        return s ? s->color : 0;
    }
    void ActivateSwatch(BOOL on) override {
        if (SwatchControl* s = SwatchAt(swatch)) s->active = on != 0;
    }

private:
    HWND swatch;
};

// One handle per swatch window; window handles are never reused.
std::map<HWND, std::unique_ptr<SwatchHandle>>& Handles() {
    static std::map<HWND, std::unique_ptr<SwatchHandle>> handles;
    return handles;
}

// Only beginning and picking require input; ending and cancelling use SwatchAt, so an interaction
// already under way can still be closed.
SwatchControl* InputSwatch(HWND swatch) { return Windows().AcceptsInput(swatch) ? SwatchAt(swatch) : nullptr; }

}  // namespace

std::unique_ptr<Control> MakeSwatchControl() { return std::make_unique<SwatchControl>(); }

bool GetSwatchState(HWND swatch, SwatchState& state) {
    const SwatchControl* s = SwatchAt(swatch);
    if (!s) return false;
    state = {s->color, s->title, s->active, s->picking};
    return true;
}

bool BeginColorPick(HWND swatch) {
    SwatchControl* s = InputSwatch(swatch);
    // A second begin during a pick is refused, so `colorAtBegin` keeps the colour from the first
    // begin.
    if (!s || s->picking) return false;
    s->picking = true;
    s->colorAtBegin = s->color;
    Notify(swatch, SWATCH_BEGIN, 0);
    return true;
}

bool PickColor(HWND swatch, DWORD color) {
    SwatchControl* s = InputSwatch(swatch);
    if (!s) return false;
    s->color = color & ColorMask;
    // High word 0 marks a live change inside a pick, 1 a change made outside one.
    Notify(swatch, SWATCH_CHANGED, s->picking ? 0 : 1);
    return true;
}

bool EndColorPick(HWND swatch) {
    SwatchControl* s = SwatchAt(swatch);
    if (!s || !s->picking) return false;
    s->picking = false;
    Notify(swatch, SWATCH_END, 1);
    return true;
}

bool CancelColorPick(HWND swatch) {
    SwatchControl* s = SwatchAt(swatch);
    if (!s || !s->picking) return false;
    s->picking = false;
    // The old colour comes back with no SWATCH_CHANGED; only SWATCH_END with high word 0 is sent.
    s->color = s->colorAtBegin;
    Notify(swatch, SWATCH_END, 0);
    return true;
}

}  // namespace studio

// Each call resets the colour and title, but for a given window it always returns the same handle.
IColorSwatch* GetIColorSwatch(HWND control, DWORD color, const char* title) {
    using namespace studio;
    SwatchControl* s = SwatchAt(control);
    if (!s) return nullptr;
    s->color = color & ColorMask;
    s->title = title ? title : "";  // the caller's text lives only during the call
    // On first use `operator[]` inserts an empty pointer, which the next line fills.
    auto& handle = Handles()[control];
    if (!handle) handle = std::make_unique<SwatchHandle>(control);
    return handle.get();
}
