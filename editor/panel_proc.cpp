#include "editor/controls.h"
#include "editor/tintora_dlg.h"
#include "host/hold.h"
#include "host/messages.h"
#include "texture/color_pipeline.h"
#include "texture/tintora_map.h"

namespace {

// Spinner limits: the nearest single-precision values to ±1e30.
constexpr float kSpinnerLow = -1.0e30f;
constexpr float kSpinnerHigh = 1.0e30f;
constexpr float kSpinnerStep = 0.1f;

bool IsCheckBox(const TintoraParamInfo& p) { return p.type == TYPE_BOOL && p.controlId; }
bool IsChannelList(const TintoraParamInfo& p) { return p.type == TYPE_INT && p.controlId; }

constexpr const char* kResetText =
    "All the settings will be reset to defaults and \n"
    "all the sub-textures (Except the Source texture) will be removed.\n"
    "Is this OK?";

}  // namespace

INT_PTR TintoraDlg::PanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The texture is gone: a step that a drag left open is closed, and
    // nothing else happens.
    if (!map && message != WM_INITDIALOG) {
        if ((message == SPINNER_RELEASED || message == EDIT_ENTERED || message == SWATCH_END) && theHold.Holding())
            theHold.Cancel();
        return 0;
    }
    switch (message) {
    case WM_PAINT:  // reload the controls when the texture marked them stale
        if (!valid) {
            valid = 1;
            Reload();
        }
        return 0;
    case WM_INITDIALOG:  // the rollup was created
        SetupControls(window);
        return 1;
    case WM_COMMAND: Command(window, int(LOWORD(wParam)), int(HIWORD(wParam))); return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: params->PassMouseMessage(window, message, wParam, lParam); return 0;
    case SPINNER_CHANGED: SpinnerChanged(int(LOWORD(wParam))); return 0;
    case SPINNER_PRESSED: theHold.Begin(); return 0;
    case SPINNER_RELEASED:
    case EDIT_ENTERED:
        if (HIWORD(wParam) || message == EDIT_ENTERED) {
            theHold.Accept("Parameter Change");
        } else {
            theHold.Cancel();
            // The parameter is back; both spinners of a mirrored pair must
            // show it again.
            Refresh();
        }
        map->NotifyChanged();
        params->MapChanged();
        return 0;
    case SWATCH_CHANGED: SwatchChanged(int(HIWORD(wParam))); return 0;
    case SWATCH_BEGIN: theHold.Begin(); return 0;
    case SWATCH_END:
        if (HIWORD(wParam))
            theHold.Accept("Color Change");
        else
            theHold.Cancel();
        return 0;
    default: return 0;
    }
}

// Binds the swatch and the spinners and fills the channel lists. The
// controls show the defaults until the first Refresh, which follows at once.
void TintoraDlg::SetupControls(HWND window) {
    const CStr title = map->GetSubTexmapSlotName(MAP_SOURCE);
    const Color& s = map->Cache().sourceColor;
    sourceSwatch = GetIColorSwatch(GetDlgItem(window, TintoraParams[PB_SOURCE_COLOR].controlId),
                                   tintora::PackColor(s.r, s.g, s.b), title.data());

    for (int id : spinnerOrder) {
        const SpinnerPlace at = PlaceOfSpinner(id);
        const TintoraParamInfo& p = TintoraParams[at.param];
        spinners[at.param][at.k] =
            SetupFloatSpinner(window, id, p.spinners[at.k].edit, kSpinnerLow, kSpinnerHigh, p.defaultValue, kSpinnerStep);
    }

    for (const TintoraParamInfo& p : TintoraParams) {
        if (!IsChannelList(p)) continue;
        for (const char* item : {"Red", "Green", "Blue"})
            SendDlgItemMessageA(window, p.controlId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    }
    for (const TintoraParamInfo& p : TintoraParams) {
        if (IsChannelList(p)) SendDlgItemMessageA(window, p.controlId, CB_SETCURSEL, WPARAM(p.defaultValue), 0);
    }
}

void TintoraDlg::Command(HWND window, int id, int code) {
    for (int slot = 0; slot < TINTORA_NUM_SLOTS; ++slot) {
        if (id == slotButtonIds[slot]) {
            PostMessageA(editorWindow, MTL_EDITOR_CHOOSE_SUBTEXTURE, WPARAM(slot), reinterpret_cast<LPARAM>(map));
            return;
        }
    }
    for (int param = 0; param < TINTORA_NUM_PARAMS; ++param) {
        if (IsCheckBox(TintoraParams[param]) && id == TintoraParams[param].controlId) {
            const int checked = int(IsDlgButtonChecked(window, id));
            map->ParamBlock()->SetValue(param, params->CurrentTime(), checked);
            map->NotifyChanged();
            return;
        }
    }
    for (int param = 0; param < TINTORA_NUM_PARAMS; ++param) {
        if (IsChannelList(TintoraParams[param]) && id == TintoraParams[param].controlId) {
            if (code != int(CBN_SELCHANGE)) return;
            const auto index = int(SendDlgItemMessageA(window, id, CB_GETCURSEL, 0, 0));
            map->ParamBlock()->SetValue(param, params->CurrentTime(), index);
            map->NotifyChanged();
            return;
        }
    }
    if (id == IDC_RESET) ResetCommand(window);
}

// Every change writes at once, so a drag writes the parameter at each step.
// The step opened here stays open until the release or commit closes it.
void TintoraDlg::SpinnerChanged(int spinnerId) {
    if (!theHold.Holding()) theHold.Begin();
    for (int param = 0; param < TINTORA_NUM_PARAMS; ++param) {
        for (int k = 0; k < 2; ++k) {
            ISpinnerControl* spinner = spinners[param][k];
            if (TintoraParams[param].spinners[k].spinner != spinnerId || !spinner) continue;
            map->ParamBlock()->SetValue(param, params->CurrentTime(), spinner->GetFloat());
            if (ISpinnerControl* mirror = spinners[param][1 - k]) mirror->SetFloat(spinner->GetFloat(), 0);
            map->NotifyChanged();
            return;
        }
    }
    map->NotifyChanged();
}

// A change complete in itself is its own undo step; the steps of a live
// colour choice only write, inside the hold that SWATCH_BEGIN opened.
void TintoraDlg::SwatchChanged(int complete) {
    if (!sourceSwatch) return;
    if (complete) theHold.Begin();
    const Color color(sourceSwatch->GetSwatchColor());
    map->ParamBlock()->SetValue(PB_SOURCE_COLOR, curTime, color);
    if (complete) {
        theHold.Accept("Color Change");
        map->NotifyChanged();
    }
}

// The reset is not an undo step. The editor refreshes itself, since it does
// not mark itself stale while it handles a message. The question box lets
// the host run meanwhile: the texture asked about may be gone, or the
// editor moved to another, by the time it is answered.
void TintoraDlg::ResetCommand(HWND window) {
    const TintoraMap* asked = map;
    if (MessageBoxA(window, kResetText, "Are you sure?", MB_ICONEXCLAMATION | MB_YESNO) != IDYES) return;
    if (!map || map != asked) return;
    map->ResetToDefaults();
    Refresh();
    map->NotifyChanged();
}
