#pragma once

// Control ids of the parameter rollup, and the slot each sub-texture button
// requests.

#include "resources/tintora_ids.h"
#include "texture/param_table.h"

/// The button of each sub-texture slot, by slot index.
inline constexpr int slotButtonIds[12] = {IDC_SOURCE_MAP,   IDC_SAT_OFFSET_MAP, IDC_VAL_OFFSET_MAP, IDC_HUE_GAIN_MAP,
                                          IDC_SAT_GAIN_MAP, IDC_VAL_GAIN_MAP,   IDC_R_OFFSET_MAP,   IDC_G_OFFSET_MAP,
                                          IDC_B_OFFSET_MAP, IDC_R_GAIN_MAP,     IDC_G_GAIN_MAP,     IDC_B_GAIN_MAP};

/// The sixteen spinners in the order the editor binds them and shows values
/// in them: the basic row, then the advanced offsets and gains, then the
/// channel offsets and gains.
inline constexpr int spinnerOrder[16] = {
    IDC_BASIC_HUE_SPIN,  IDC_BASIC_SAT_SPIN,  IDC_BRIGHTNESS_SPIN, IDC_CONTRAST_SPIN,
    IDC_HUE_OFFSET_SPIN, IDC_SAT_OFFSET_SPIN, IDC_VAL_OFFSET_SPIN, IDC_HUE_GAIN_SPIN,
    IDC_SAT_GAIN_SPIN,   IDC_VAL_GAIN_SPIN,   IDC_R_OFFSET_SPIN,   IDC_G_OFFSET_SPIN,
    IDC_B_OFFSET_SPIN,   IDC_R_GAIN_SPIN,     IDC_G_GAIN_SPIN,     IDC_B_GAIN_SPIN};

/// Where a spinner stands in the parameter table: its parameter, and which
/// of the parameter's two spinners it is.
struct SpinnerPlace {
    int param = -1;
    int k = 0;
};

constexpr SpinnerPlace PlaceOfSpinner(int spinnerId) {
    for (int param = 0; param < TINTORA_NUM_PARAMS; ++param) {
        for (int k = 0; k < 2; ++k) {
            if (TintoraParams[param].spinners[k].spinner == spinnerId) return {param, k};
        }
    }
    return {};
}

static_assert([] {
    int listed = 0;
    for (const TintoraParamInfo& p : TintoraParams) listed += (p.spinners[0].spinner != 0) + (p.spinners[1].spinner != 0);
    for (int id : spinnerOrder) {
        if (PlaceOfSpinner(id).param < 0) return false;
    }
    return listed == 16;
}(), "the spinner order names each spinner of the parameter table");
