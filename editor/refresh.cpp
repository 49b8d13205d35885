/*
 * Brings the parameter rollup's controls in line with the texture at the editor's time: Refresh
 * updates the texture, copies its cache and writes the swatch, spinners, check boxes and channel
 * lists from it, then relabels the sub-texture buttons.
 */
#include "editor/controls.h"
#include "editor/tintora_dlg.h"
#include "host/messages.h"
#include "texture/color_pipeline.h"
#include "texture/tintora_map.h"

void TintoraDlg::Refresh() {
    if (!map) return;
    // Update is run so that the cache reflects curTime before it is read; the interval it narrows
    // is not used.
    Interval scratch = EMPTY_INTERVAL;
    map->Update(curTime, scratch);
    const TintoraCache c = map->Cache();

    if (sourceSwatch) {
        const Color& s = c.sourceColor;
        sourceSwatch->SetSwatchColor(tintora::PackColor(s.r, s.g, s.b), 0);
    }

    // Each spinner shows its value in the stored unit, rounded to single
    // precision. The cache holds the contrast negated under invert; show the
    // stored one.
    for (int id : spinnerOrder) {
        const SpinnerPlace at = PlaceOfSpinner(id);
        const TintoraParamInfo& p = TintoraParams[at.param];
        float factor = p.unit.toStored;
        if (at.param == PB_CONTRAST && c.invert) factor = -factor;
        if (ISpinnerControl* spinner = spinners[at.param][at.k]) spinner->SetFloat(c.*p.floatField * factor, 0);
    }

    for (const TintoraParamInfo& p : TintoraParams) {
        if (p.type == TYPE_BOOL && p.controlId) CheckDlgButton(paramPanel, p.controlId, UINT(c.*p.intField));
    }
    for (const TintoraParamInfo& p : TintoraParams) {
        // The cached integer is the list index, in the Red, Green, Blue order that SetupControls
        // filled.
        if (p.type == TYPE_INT && p.controlId)
            SendDlgItemMessageA(paramPanel, p.controlId, CB_SETCURSEL, WPARAM(c.*p.intField), 0);
    }

    UpdateButtonLabels();
}

void TintoraDlg::UpdateButtonLabels() {
    if (!map) return;
    Texmap* source = map->GetSubTexmap(MAP_SOURCE);
    SetDlgItemTextA(paramPanel, slotButtonIds[MAP_SOURCE], source ? source->GetFullName().data() : "NONE");
    // The other slots show only whether a map is present: "M", or blank.
    for (int slot = MAP_SAT_OFFSET; slot < TINTORA_NUM_SLOTS; ++slot)
        SetDlgItemTextA(paramPanel, slotButtonIds[slot], map->GetSubTexmap(slot) ? "M" : "");
}
