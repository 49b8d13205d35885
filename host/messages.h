#pragma once

// Every message, notification code and style value that modules and the
// host exchange. Window messages carry the names Windows gives them; the
// host's own messages carry ours.

#include <cstdint>

#include "host/types.h"
#include "host/win32.h"

/// A reference message number.
using RefMessage = unsigned int;
/// A message's part argument; pointer-sized, since some messages pass the
/// address of a query record in it.
using PartID = std::uintptr_t;

// Window messages.
constexpr UINT WM_DESTROY = 2;
constexpr UINT WM_SETTEXT = 12;
constexpr UINT WM_GETTEXT = 13;
constexpr UINT WM_GETTEXTLENGTH = 14;
constexpr UINT WM_PAINT = 15;
constexpr UINT WM_INITDIALOG = 272;
constexpr UINT WM_COMMAND = 273;
constexpr UINT WM_MOUSEMOVE = 512;
constexpr UINT WM_LBUTTONDOWN = 513;
constexpr UINT WM_LBUTTONUP = 514;

// Button and combo box messages.
constexpr UINT BM_GETCHECK = 240;
constexpr UINT BM_SETCHECK = 241;
constexpr UINT CB_ADDSTRING = 323;
constexpr UINT CB_GETCOUNT = 326;
constexpr UINT CB_GETCURSEL = 327;
constexpr UINT CB_GETLBTEXT = 328;
constexpr UINT CB_GETLBTEXTLEN = 329;
constexpr UINT CB_RESETCONTENT = 331;
constexpr UINT CB_SETCURSEL = 334;
/// A combo box's answer when there is no such item or no selection.
constexpr LRESULT CB_ERR = -1;

// WM_COMMAND notification codes (the high word of wParam).
constexpr UINT BN_CLICKED = 0;
constexpr UINT CBN_SELCHANGE = 1;

// Message box styles and answers.
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Notifications of the host's custom controls to their dialog; the low
// word of wParam is the control id.
/// A spinner's value changed (by a drag step or typed into its edit).
constexpr UINT SPINNER_CHANGED = 1624;
/// A spinner was pressed: a drag begins.
constexpr UINT SPINNER_PRESSED = 1625;
/// A spinner was released; high word 1 keeps the drag, 0 cancelled it.
constexpr UINT SPINNER_RELEASED = 1626;
/// A swatch's colour changed; high word 1 when the change is complete in itself.
constexpr UINT SWATCH_CHANGED = 1627;
/// A live colour choice on a swatch begins.
constexpr UINT SWATCH_BEGIN = 1630;
/// A live colour choice ends; high word 1 keeps it, 0 cancelled it.
constexpr UINT SWATCH_END = 1631;
/// Typing into a spinner's edit ended.
constexpr UINT EDIT_ENTERED = 1709;

/// Posted to the material editor's window: a texture asks to choose the
/// sub-texture of slot wParam; lParam is the texture.
constexpr UINT MTL_EDITOR_CHOOSE_SUBTEXTURE = 17410;

// Reference messages.
/// The sender changed.
constexpr RefMessage REF_CHANGED = 80;
/// Asks for the display name of a parameter; a ParamNameQuery travels by
/// address in the part argument.
constexpr RefMessage REF_GET_PARAM_NAME = 251;
/// Asks for the dimension of a parameter; a ParamDimQuery travels by address
/// in the part argument.
constexpr RefMessage REF_GET_PARAM_DIM = 252;

/// Part mask of a change notice that concerns every part of the sender.
constexpr PartID PART_ALL = 0x9ff;
/// Super class filter of a notice that goes to dependents of every class.
constexpr SClass_ID SCLASS_ALL = 0xfffffff0;

// Rollup flags of IMtlEditorHost::AddRollup.
constexpr DWORD ROLLUP_OPEN = 0;
constexpr DWORD ROLLUP_CLOSED = 1;
