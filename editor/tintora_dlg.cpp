#include "editor/tintora_dlg.h"

#include "editor/controls.h"
#include "host/assert.h"
#include "host/messages.h"
#include "module/module_state.h"
#include "texture/tintora_class.h"
#include "texture/tintora_map.h"

// `map` is stored before the rollups exist, since the parameter rollup's
// setup reads the texture; the time is asked for only afterwards.
TintoraDlg::TintoraDlg(HWND editorWnd, IMtlEditorHost* host, TintoraMap* texture)
    : editorWindow(editorWnd), params(host), map(texture) {
    const auto self = reinterpret_cast<LPARAM>(this);
    aboutPanel = params->AddRollup(ModuleInstance, IDD_TINTORA_ABOUT, nullptr, "About Tintora", self, ROLLUP_CLOSED);
    paramPanel = params->AddRollup(ModuleInstance, IDD_TINTORA_PARAMS, PanelThunk, "Tintora Parameters", self,
                                   ROLLUP_OPEN);
    curTime = params->CurrentTime();
}

// The rollups stay with the host; later messages to the parameter rollup
// find no editor in its user data.
TintoraDlg::~TintoraDlg() {
    UnlinkFromMap();
    SetWindowLongA(paramPanel, GWLP_USERDATA, 0);
    for (auto& pair : spinners) {
        for (ISpinnerControl*& spinner : pair) {
            if (spinner) ReleaseISpinner(spinner);
            spinner = nullptr;
        }
    }
}

INT_PTR TintoraDlg::PanelThunk(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* dlg = reinterpret_cast<TintoraDlg*>(GetWindowLongA(window, GWLP_USERDATA));
    if (message == WM_INITDIALOG) {
        dlg = reinterpret_cast<TintoraDlg*>(lParam);
        dlg->paramPanel = window;
        SetWindowLongA(window, GWLP_USERDATA, lParam);
    }
    if (!dlg) return 0;
    dlg->inHandler = 1;
    const INT_PTR result = dlg->PanelProc(window, message, wParam, lParam);
    dlg->inHandler = 0;
    return result;
}

Class_ID TintoraDlg::ClassID() { return TINTORA_CLASS_ID; }

// A texture of another class is reported and not attached: the editor would
// otherwise treat it as a TintoraMap.
void TintoraDlg::SetEditedMap(ReferenceTarget* texture) {
    bool isTintora = true;
    if (!(texture->ClassID() == TINTORA_CLASS_ID)) {
        assert1(669, "Tintora");
        isTintora = false;
    }
    if (texture->SuperClassCode() != TEXMAP_CLASS_ID) {
        assert1(670, "Tintora");
        isTintora = false;
    }
    if (!isTintora) return;
    UnlinkFromMap();
    map = static_cast<TintoraMap*>(texture);
    LinkToMap();
    Refresh();
}

void TintoraDlg::LinkToMap() {
    olderEditor = map->editor;
    map->editor = this;
}

void TintoraDlg::UnlinkFromMap() {
    if (!map) return;
    for (TintoraDlg** link = &map->editor; *link; link = &(*link)->olderEditor) {
        if (*link == this) {
            *link = olderEditor;
            break;
        }
    }
    olderEditor = nullptr;
    map = nullptr;
}

void TintoraDlg::TextureDeleted() { UnlinkFromMap(); }

ReferenceTarget* TintoraDlg::GetEditedMap() { return map; }

void TintoraDlg::ChangeTime(TimeValue t) {
    // The time is kept even without a texture: the next one is shown, and
    // written, at the host's time.
    if (t == curTime) return;
    curTime = t;
    if (!map) return;
    Interval scratch = EMPTY_INTERVAL;
    map->Update(curTime, scratch);
    Refresh();
    InvalidateRect(paramPanel, nullptr, 0);
}

void TintoraDlg::Reload() {
    if (!map) return;
    Interval scratch = EMPTY_INTERVAL;
    map->Update(curTime, scratch);
    Refresh();
}

void TintoraDlg::DeleteThis() { delete this; }

void TintoraDlg::Activate(BOOL on) {
    if (sourceSwatch) sourceSwatch->ActivateSwatch(on);
}

void TintoraDlg::TextureChanged() {
    if (inHandler) return;
    valid = 0;
    InvalidateRect(paramPanel, nullptr, 0);
}

ParamEditor* TintoraMap::CreateEditor(HWND editorWindow, IMtlEditorHost* params) {
    auto* dlg = new TintoraDlg(editorWindow, params, this);
    dlg->Refresh();
    dlg->LinkToMap();
    return dlg;
}
