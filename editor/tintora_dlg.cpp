#include "editor/tintora_dlg.h"

#include "editor/controls.h"
#include "host/assert.h"
#include "host/messages.h"
#include "module/module_state.h"
#include "texture/tintora_class.h"
#include "texture/tintora_map.h"

const TintoraDlg::SpinnerBinding TintoraDlg::spinnerBindings[16] = {
    {&TintoraDlg::basicHueSpin, IDC_BASIC_HUE_SPIN, IDC_BASIC_HUE_EDIT, 0.0f, PB_HUE_OFFSET, &TintoraDlg::hueOffsetSpin},
    {&TintoraDlg::basicSatSpin, IDC_BASIC_SAT_SPIN, IDC_BASIC_SAT_EDIT, 100.0f, PB_SAT_GAIN, &TintoraDlg::satGainSpin},
    {&TintoraDlg::brightnessSpin, IDC_BRIGHTNESS_SPIN, IDC_BRIGHTNESS_EDIT, 0.0f, PB_BRIGHTNESS, nullptr},
    {&TintoraDlg::contrastSpin, IDC_CONTRAST_SPIN, IDC_CONTRAST_EDIT, 100.0f, PB_CONTRAST, nullptr},
    {&TintoraDlg::hueOffsetSpin, IDC_HUE_OFFSET_SPIN, IDC_HUE_OFFSET_EDIT, 0.0f, PB_HUE_OFFSET, &TintoraDlg::basicHueSpin},
    {&TintoraDlg::satOffsetSpin, IDC_SAT_OFFSET_SPIN, IDC_SAT_OFFSET_EDIT, 0.0f, PB_SAT_OFFSET, nullptr},
    {&TintoraDlg::valOffsetSpin, IDC_VAL_OFFSET_SPIN, IDC_VAL_OFFSET_EDIT, 0.0f, PB_VAL_OFFSET, nullptr},
    {&TintoraDlg::hueGainSpin, IDC_HUE_GAIN_SPIN, IDC_HUE_GAIN_EDIT, 0.0f, PB_HUE_GAIN, nullptr},
    {&TintoraDlg::satGainSpin, IDC_SAT_GAIN_SPIN, IDC_SAT_GAIN_EDIT, 100.0f, PB_SAT_GAIN, &TintoraDlg::basicSatSpin},
    {&TintoraDlg::valGainSpin, IDC_VAL_GAIN_SPIN, IDC_VAL_GAIN_EDIT, 100.0f, PB_VAL_GAIN, nullptr},
    {&TintoraDlg::rOffsetSpin, IDC_R_OFFSET_SPIN, IDC_R_OFFSET_EDIT, 0.0f, PB_R_OFFSET, nullptr},
    {&TintoraDlg::gOffsetSpin, IDC_G_OFFSET_SPIN, IDC_G_OFFSET_EDIT, 0.0f, PB_G_OFFSET, nullptr},
    {&TintoraDlg::bOffsetSpin, IDC_B_OFFSET_SPIN, IDC_B_OFFSET_EDIT, 0.0f, PB_B_OFFSET, nullptr},
    {&TintoraDlg::rGainSpin, IDC_R_GAIN_SPIN, IDC_R_GAIN_EDIT, 100.0f, PB_R_GAIN, nullptr},
    {&TintoraDlg::gGainSpin, IDC_G_GAIN_SPIN, IDC_G_GAIN_EDIT, 100.0f, PB_G_GAIN, nullptr},
    {&TintoraDlg::bGainSpin, IDC_B_GAIN_SPIN, IDC_B_GAIN_EDIT, 100.0f, PB_B_GAIN, nullptr},
};

// `map` is stored before the rollups exist, since the parameter rollup's
// setup reads the texture; the time is asked for only afterwards.
TintoraDlg::TintoraDlg(HWND editorWnd, IMtlEditorHost* host, TintoraMap* texture)
    : editorWindow(editorWnd), params(host), map(texture) {
    const auto self = reinterpret_cast<LPARAM>(this);
    aboutPanel = params->AddRollup(ModuleInstance, IDD_TINTORA_ABOUT, nullptr, "About Tintora",
                                   self, ROLLUP_CLOSED);
    paramPanel = params->AddRollup(ModuleInstance, IDD_TINTORA_PARAMS, PanelThunk,
                                   "Tintora Parameters", self, ROLLUP_OPEN);
    curTime = params->CurrentTime();
}

// The rollups stay with the host; later messages to the parameter rollup
// find no editor in its user data.
TintoraDlg::~TintoraDlg() {
    UnlinkFromMap();
    SetWindowLongA(paramPanel, GWLP_USERDATA, 0);
    for (const SpinnerBinding& b : spinnerBindings) {
        if (this->*b.field) ReleaseISpinner(this->*b.field);
        this->*b.field = nullptr;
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
    if (t == curTime || !map) return;
    curTime = t;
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
