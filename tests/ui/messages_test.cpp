// The message numbers modules and the host exchange: Windows' own values,
// and the host's, which stored modules and their hosts rely on.

#include <gtest/gtest.h>

#include "host/messages.h"

namespace {

// Each case compares a name with the fixed number it must have, and the failure message names the
// case that differs.
TEST(Messages, NamesStandForTheirWireValues) {
    // Using unsigned long long for both the value and the expected number lets every entry fit, up
    // to SCLASS_ALL's 0xfffffff0, without narrowing.
    const struct {
        const char* name;
        unsigned long long value, wire;
    } cases[] = {
        {"WM_DESTROY", WM_DESTROY, 2},
        {"WM_SETTEXT", WM_SETTEXT, 12},
        {"WM_GETTEXT", WM_GETTEXT, 13},
        {"WM_GETTEXTLENGTH", WM_GETTEXTLENGTH, 14},
        {"WM_PAINT", WM_PAINT, 15},
        {"WM_INITDIALOG", WM_INITDIALOG, 272},
        {"WM_COMMAND", WM_COMMAND, 273},
        {"WM_MOUSEMOVE", WM_MOUSEMOVE, 512},
        {"WM_LBUTTONDOWN", WM_LBUTTONDOWN, 513},
        {"WM_LBUTTONUP", WM_LBUTTONUP, 514},
        {"BM_GETCHECK", BM_GETCHECK, 240},
        {"BM_SETCHECK", BM_SETCHECK, 241},
        {"CB_ADDSTRING", CB_ADDSTRING, 323},
        {"CB_GETCOUNT", CB_GETCOUNT, 326},
        {"CB_GETCURSEL", CB_GETCURSEL, 327},
        {"CB_GETLBTEXT", CB_GETLBTEXT, 328},
        {"CB_GETLBTEXTLEN", CB_GETLBTEXTLEN, 329},
        {"CB_RESETCONTENT", CB_RESETCONTENT, 331},
        {"CB_SETCURSEL", CB_SETCURSEL, 334},
        {"BN_CLICKED", BN_CLICKED, 0},
        {"CBN_SELCHANGE", CBN_SELCHANGE, 1},
        {"MB_YESNO | MB_ICONEXCLAMATION", MB_YESNO | MB_ICONEXCLAMATION, 0x34},
        {"IDYES", IDYES, 6},
        {"IDNO", IDNO, 7},
        {"SPINNER_CHANGED", SPINNER_CHANGED, 1624},
        {"SPINNER_PRESSED", SPINNER_PRESSED, 1625},
        {"SPINNER_RELEASED", SPINNER_RELEASED, 1626},
        {"SWATCH_CHANGED", SWATCH_CHANGED, 1627},
        {"SWATCH_BEGIN", SWATCH_BEGIN, 1630},
        {"SWATCH_END", SWATCH_END, 1631},
        {"EDIT_ENTERED", EDIT_ENTERED, 1709},
        {"MTL_EDITOR_CHOOSE_SUBTEXTURE", MTL_EDITOR_CHOOSE_SUBTEXTURE, 17410},
        {"REF_CHANGED", REF_CHANGED, 80},
        {"REF_GET_PARAM_NAME", REF_GET_PARAM_NAME, 251},
        {"REF_GET_PARAM_DIM", REF_GET_PARAM_DIM, 252},
        {"PART_ALL", PART_ALL, 0x9ff},
        {"SCLASS_ALL", SCLASS_ALL, 0xfffffff0},
    };
    // Streaming the name tags each failure with the constant that differs.
    for (const auto& c : cases) EXPECT_EQ(c.value, c.wire) << c.name;
    // CB_ERR is checked on its own because it is negative: stored in the unsigned table, -1 would
    // turn into the largest unsigned long long.
    EXPECT_EQ(CB_ERR, -1);
}

}  // namespace
