#pragma once

// Control ids of the parameter rollup, and the slot each sub-texture button
// requests.

#include "resources/tintora_ids.h"

/// The button of each sub-texture slot, by slot index.
inline constexpr int slotButtonIds[12] = {IDC_SOURCE_MAP,   IDC_SAT_OFFSET_MAP, IDC_VAL_OFFSET_MAP, IDC_HUE_GAIN_MAP,
                                          IDC_SAT_GAIN_MAP, IDC_VAL_GAIN_MAP,   IDC_R_OFFSET_MAP,   IDC_G_OFFSET_MAP,
                                          IDC_B_OFFSET_MAP, IDC_R_GAIN_MAP,     IDC_G_GAIN_MAP,     IDC_B_GAIN_MAP};
