#pragma once

// The texture's parameters and sub-texture slots.

#include "host/param_block.h"
#include "resources/tintora_ids.h"
#include "texture/settings.h"

enum TintoraParam {
    PB_BRIGHTNESS,
    PB_CONTRAST,
    PB_HUE_OFFSET,
    PB_HUE_GAIN,
    PB_SAT_OFFSET,
    PB_SAT_GAIN,
    PB_VAL_OFFSET,
    PB_VAL_GAIN,
    PB_R_OFFSET,
    PB_R_GAIN,
    PB_G_OFFSET,
    PB_G_GAIN,
    PB_B_OFFSET,
    PB_B_GAIN,
    PB_R_SOURCE,
    PB_G_SOURCE,
    PB_B_SOURCE,
    PB_INVERT,
    PB_MONO,
    PB_COLORIZE,
    PB_SOURCE_COLOR,
};
inline constexpr int TINTORA_NUM_PARAMS = 21;
inline constexpr DWORD TINTORA_PARAM_VERSION = 1;

/// Sub-texture slots; slot i is reference i + 1 of the texture.
enum TintoraSlot {
    MAP_SOURCE,
    MAP_SAT_OFFSET,
    MAP_VAL_OFFSET,
    MAP_HUE_GAIN,
    MAP_SAT_GAIN,
    MAP_VAL_GAIN,
    MAP_R_OFFSET,
    MAP_G_OFFSET,
    MAP_B_OFFSET,
    MAP_R_GAIN,
    MAP_G_GAIN,
    MAP_B_GAIN,
};
inline constexpr int TINTORA_NUM_SLOTS = 12;
inline constexpr int TINTORA_NUM_REFS = TINTORA_NUM_SLOTS + 1;

/// A stored unit and its factors to and from the working unit of the
/// evaluation. Each product is formed in single precision, so 360 degrees is
/// exactly 1 turn and 100 percent exactly 1.
struct TintoraUnit {
    const char* name;  ///< "percent", "degrees", "channel", "flag", "color"
    float toWorking;   ///< stored value × toWorking = working value
    float toStored;    ///< working value × toStored = the value the editor shows
};
inline constexpr TintoraUnit TINTORA_PERCENT{"percent", 0.01f, 100.0f};
inline constexpr TintoraUnit TINTORA_DEGREES{"degrees", 1.0f / 360.0f, 360.0f};
inline constexpr TintoraUnit TINTORA_CHANNEL{"channel", 1.0f, 1.0f};
inline constexpr TintoraUnit TINTORA_FLAG{"flag", 1.0f, 1.0f};
inline constexpr TintoraUnit TINTORA_COLOR{"color", 1.0f, 1.0f};

/// A spinner of the editor and its edit control; 0 for none.
struct TintoraSpinnerIds {
    int spinner = 0;
    int edit = 0;
};

/// Everything about one parameter, by index.
struct TintoraParamInfo {
    const char* key;          ///< lower-case name without prefix: "hue_offset"
    const char* displayName;  ///< answered to name queries; null: none
    int type;                 ///< TYPE_FLOAT, TYPE_INT, TYPE_BOOL or TYPE_RGBA
    TintoraUnit unit;
    float defaultValue;                  ///< in the stored unit; unused for the source colour
    int slot;                            ///< the slot that scales it, or -1
    float TintoraSettings::*floatField;  ///< where the update keeps a float value
    int TintoraSettings::*intField;      ///< where the update keeps an int or flag
    int resetOrder;                      ///< when a reset writes it: 0 first, after the source colour
    TintoraSpinnerIds spinners[2];       ///< the editor's spinners, the second mirroring the first
    int controlId;                       ///< the editor's check box, channel list or swatch; 0 for none
};

// clang-format off
inline constexpr TintoraParamInfo TintoraParams[TINTORA_NUM_PARAMS] = {
    {"brightness", "Brightness", TYPE_FLOAT, TINTORA_PERCENT, 0.0f, -1, &TintoraSettings::brightness, nullptr, 12,
     {{IDC_BRIGHTNESS_SPIN, IDC_BRIGHTNESS_EDIT}}, 0},
    {"contrast", "Contrast", TYPE_FLOAT, TINTORA_PERCENT, 100.0f, -1, &TintoraSettings::contrast, nullptr, 13,
     {{IDC_CONTRAST_SPIN, IDC_CONTRAST_EDIT}}, 0},
    {"hue_offset", "Hue Offset", TYPE_FLOAT, TINTORA_DEGREES, 0.0f, -1, &TintoraSettings::hueOffset, nullptr, 0,
     {{IDC_BASIC_HUE_SPIN, IDC_BASIC_HUE_EDIT}, {IDC_HUE_OFFSET_SPIN, IDC_HUE_OFFSET_EDIT}}, 0},
    {"hue_gain", "Hue Gain", TYPE_FLOAT, TINTORA_DEGREES, 0.0f, MAP_HUE_GAIN, &TintoraSettings::hueGain, nullptr, 3,
     {{IDC_HUE_GAIN_SPIN, IDC_HUE_GAIN_EDIT}}, 0},
    {"sat_offset", "Sat Offset", TYPE_FLOAT, TINTORA_PERCENT, 0.0f, MAP_SAT_OFFSET, &TintoraSettings::satOffset, nullptr, 1,
     {{IDC_SAT_OFFSET_SPIN, IDC_SAT_OFFSET_EDIT}}, 0},
    {"sat_gain", "Sat Gain", TYPE_FLOAT, TINTORA_PERCENT, 100.0f, MAP_SAT_GAIN, &TintoraSettings::satGain, nullptr, 4,
     {{IDC_BASIC_SAT_SPIN, IDC_BASIC_SAT_EDIT}, {IDC_SAT_GAIN_SPIN, IDC_SAT_GAIN_EDIT}}, 0},
    {"val_offset", "Val Offset", TYPE_FLOAT, TINTORA_PERCENT, 0.0f, MAP_VAL_OFFSET, &TintoraSettings::valOffset, nullptr, 2,
     {{IDC_VAL_OFFSET_SPIN, IDC_VAL_OFFSET_EDIT}}, 0},
    {"val_gain", "Val Gain", TYPE_FLOAT, TINTORA_PERCENT, 100.0f, MAP_VAL_GAIN, &TintoraSettings::valGain, nullptr, 5,
     {{IDC_VAL_GAIN_SPIN, IDC_VAL_GAIN_EDIT}}, 0},
    {"r_offset", "R Offset", TYPE_FLOAT, TINTORA_PERCENT, 0.0f, MAP_R_OFFSET, &TintoraSettings::rOffset, nullptr, 6,
     {{IDC_R_OFFSET_SPIN, IDC_R_OFFSET_EDIT}}, 0},
    {"r_gain", "R Gain", TYPE_FLOAT, TINTORA_PERCENT, 100.0f, MAP_R_GAIN, &TintoraSettings::rGain, nullptr, 9,
     {{IDC_R_GAIN_SPIN, IDC_R_GAIN_EDIT}}, 0},
    {"g_offset", "G Offset", TYPE_FLOAT, TINTORA_PERCENT, 0.0f, MAP_G_OFFSET, &TintoraSettings::gOffset, nullptr, 7,
     {{IDC_G_OFFSET_SPIN, IDC_G_OFFSET_EDIT}}, 0},
    {"g_gain", "G Gain", TYPE_FLOAT, TINTORA_PERCENT, 100.0f, MAP_G_GAIN, &TintoraSettings::gGain, nullptr, 10,
     {{IDC_G_GAIN_SPIN, IDC_G_GAIN_EDIT}}, 0},
    {"b_offset", "B Offset", TYPE_FLOAT, TINTORA_PERCENT, 0.0f, MAP_B_OFFSET, &TintoraSettings::bOffset, nullptr, 8,
     {{IDC_B_OFFSET_SPIN, IDC_B_OFFSET_EDIT}}, 0},
    {"b_gain", "B Gain", TYPE_FLOAT, TINTORA_PERCENT, 100.0f, MAP_B_GAIN, &TintoraSettings::bGain, nullptr, 11,
     {{IDC_B_GAIN_SPIN, IDC_B_GAIN_EDIT}}, 0},
    {"r_source", nullptr, TYPE_INT, TINTORA_CHANNEL, 0.0f, -1, nullptr, &TintoraSettings::rSource, 17, {}, IDC_R_SOURCE},
    {"g_source", nullptr, TYPE_INT, TINTORA_CHANNEL, 1.0f, -1, nullptr, &TintoraSettings::gSource, 18, {}, IDC_G_SOURCE},
    {"b_source", nullptr, TYPE_INT, TINTORA_CHANNEL, 2.0f, -1, nullptr, &TintoraSettings::bSource, 19, {}, IDC_B_SOURCE},
    {"invert", "Invert", TYPE_BOOL, TINTORA_FLAG, 0.0f, -1, nullptr, &TintoraSettings::invert, 14, {}, IDC_INVERT},
    {"mono", "Monochrome", TYPE_BOOL, TINTORA_FLAG, 0.0f, -1, nullptr, &TintoraSettings::mono, 15, {}, IDC_MONO},
    {"colorize", "Colorize", TYPE_BOOL, TINTORA_FLAG, 0.0f, -1, nullptr, &TintoraSettings::colorize, 16, {}, IDC_COLORIZE},
    {"source_color", "Source Color", TYPE_RGBA, TINTORA_COLOR, 0.0f, MAP_SOURCE, nullptr, nullptr, -1, {},
     IDC_SOURCE_SWATCH},
};
// clang-format on

inline constexpr Color TINTORA_DEFAULT_SOURCE_COLOR(1.0f, 0.0f, 0.0f);

/// Whether parameters of `type` animate: the numbers and the colour, not
/// the flags and channel sources.
constexpr bool TintoraAnimates(int type) { return type == TYPE_FLOAT || type == TYPE_RGBA; }

/// The block's descriptors, made from the table: see TintoraAnimates. Passed to CreateParameterBlock with
/// TINTORA_NUM_PARAMS and TINTORA_PARAM_VERSION.
extern const ParamBlockDescID (&TintoraParamDesc)[TINTORA_NUM_PARAMS];

/// The settings before the first update: every parameter's default in the
/// working unit.
TintoraCache TintoraDefaultCache();

/// The order in which a reset writes the defaults after the source colour:
/// the fourteen floats, then the flags and channel sources.
extern const int (&TintoraDefaultWriteOrder)[TINTORA_NUM_PARAMS - 1];

// clang-format off
inline constexpr const char* TintoraSlotNames[TINTORA_NUM_SLOTS] = {
    "Tora Source",   "Tora Sat Offset", "Tora Val Offset", "Tora Hue Gain",
    "Tora Sat Gain", "Tora Val Gain",   "Tora R Offset",   "Tora G Offset",
    "Tora B Offset", "Tora R Gain",     "Tora G Gain",     "Tora B Gain",
};
// clang-format on

/// The text of slot i ("Tora Source", ...), or "" outside 0..11.
constexpr const char* TintoraSlotName(int slot) {
    return slot >= 0 && slot < TINTORA_NUM_SLOTS ? TintoraSlotNames[slot] : "";
}
