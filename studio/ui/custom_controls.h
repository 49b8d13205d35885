#pragma once

// The host's custom controls: the spinner with its edit ("SpinnerControl",
// "CustEdit") and the colour swatch ("ColorSwatch"), and what a user (or
// the front end acting for one) can do with them. Each action sends the
// notifications of a real interaction to the dialog, low word of wParam
// the control id, and answers false when the control ignores it (no such
// control, disabled, or not in a state that allows it).

#include <cstddef>
#include <string>

#include "host/win32.h"

namespace studio {

inline constexpr const char* SpinnerClassName = "SpinnerControl";
inline constexpr const char* EditClassName = "CustEdit";
inline constexpr const char* SwatchClassName = "ColorSwatch";

/// How many times InitCommonControls has run.
int CommonControlsInitCount();
/// How many times InitCustomControls has run.
int CustomControlsInitCount();

// Spinner: press (SPINNER_PRESSED), drag by whole steps (SPINNER_CHANGED whenever the value
// moves), then release (SPINNER_RELEASED, high word 1) or cancel (the value shown at the
// press comes back; SPINNER_RELEASED, high word 0).
bool PressSpinner(HWND spinner);
bool DragSpinner(HWND spinner, int steps);
bool ReleaseSpinner(HWND spinner);
bool CancelSpinner(HWND spinner);

// A spinner's edit: typing changes only the text shown; committing (Enter)
// reads it, clamps it to the spinner's limits and, when the value changed,
// sends SPINNER_CHANGED for the spinner and EDIT_ENTERED for the edit. Text that is not a
// finite number is dropped and the value shown again.
bool TypeInEdit(HWND edit, const std::string& text);
bool CommitEdit(HWND edit);
// Steps the spinner of `edit` from the keyboard (Up/Down, PgUp/PgDn) by
// `steps`: a press, a drag and a release, so one change and one undo step.
bool StepSpinnerOfEdit(HWND edit, int steps);

// Swatch: begin (SWATCH_BEGIN), choose colours live (SWATCH_CHANGED, high word 0), then end
// (SWATCH_END, high word 1) or cancel (the colour at the start comes back; SWATCH_END,
// high word 0). A colour chosen outside an interaction is a change complete
// in itself (SWATCH_CHANGED, high word 1).
bool BeginColorPick(HWND swatch);
bool PickColor(HWND swatch, DWORD color);
bool EndColorPick(HWND swatch);
bool CancelColorPick(HWND swatch);

/// What a spinner holds, for front ends and tests; false when `spinner` is no spinner.
struct SpinnerState {
    float value, low, high, step;
    bool pressed;
    HWND edit;
};
bool GetSpinnerState(HWND spinner, SpinnerState& state);

/// What a swatch holds; false when `swatch` is no swatch.
struct SwatchState {
    DWORD color;
    std::string title;
    bool active;
    bool picking;
};
bool GetSwatchState(HWND swatch, SwatchState& state);

/// How many spinner handles are handed out and not yet released.
std::size_t LiveSpinnerHandles();

/// The text a spinner's edit shows for `value`.
std::string FormatSpinnerValue(float value);

}  // namespace studio
