// The resource-script reader: the statements and defaults it knows, and
// errors that name the line.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "host/resources.h"
#include "resources/rcgen/rc_emit.h"
#include "resources/rcgen/rc_script.h"

namespace {

namespace ws = window_style;
using rcgen::ParseScript;
using rcgen::ScriptError;

// The base style that every control statement in the cases below carries.
constexpr DWORD ChildVisible = ws::Child | ws::Visible;

// Wraps one control statement in a minimal dialog with id 1, parses it as "t.rc" and returns its
// single control; at() throws rather than reading out of range if no control was parsed.
rcgen::Control OnlyControl(const std::string& statement) {
    const auto script = ParseScript("1 DIALOG 0, 0, 10, 10\nBEGIN\n" + statement + "\nEND\n", "t.rc");
    EXPECT_EQ(script.dialogs.size(), 1u);
    EXPECT_EQ(script.dialogs.at(0).controls.size(), 1u);
    return script.dialogs.at(0).controls.at(0);
}

// Each statement declares id 5 and the coordinates 1, 2, 3, 4; the cases differ only in the class
// name and style they should produce.
TEST(RcParserTest, ShortStatementsGetTheirClassAndDefaultStyle) {
    const struct {
        const char* statement;
        const char* cls;
        DWORD style;
    } cases[] = {
        {"PUSHBUTTON \"Go\", 5, 1, 2, 3, 4", "BUTTON", ChildVisible | ws::TabStop | ws::PushButton},
        {"DEFPUSHBUTTON \"Go\", 5, 1, 2, 3, 4", "BUTTON", ChildVisible | ws::TabStop | ws::DefPushButton},
        {"AUTOCHECKBOX \"Go\", 5, 1, 2, 3, 4", "BUTTON", ChildVisible | ws::TabStop | ws::AutoCheckBox},
        {"GROUPBOX \"Go\", 5, 1, 2, 3, 4", "BUTTON", ChildVisible | ws::GroupBox},
        {"LTEXT \"Go\", 5, 1, 2, 3, 4", "STATIC", ChildVisible | ws::Group | ws::StaticLeft},
        {"RTEXT \"Go\", 5, 1, 2, 3, 4", "STATIC", ChildVisible | ws::Group | ws::StaticRight},
        {"CTEXT \"Go\", 5, 1, 2, 3, 4", "STATIC", ChildVisible | ws::Group | ws::StaticCenter},
        {"LTEXT \"Go\", 5, 1, 2, 3, 4, NOT WS_GROUP", "STATIC", ChildVisible | ws::StaticLeft},
        {"PUSHBUTTON \"Go\", 5, 1, 2, 3, 4, WS_DISABLED", "BUTTON", ChildVisible | ws::TabStop | ws::Disabled},
        {"COMBOBOX 5, 1, 2, 3, 4, CBS_DROPDOWNLIST | WS_VSCROLL", "COMBOBOX",
         ChildVisible | ws::TabStop | ws::ComboDropDownList | ws::VScroll},
        {"CONTROL \"Go\", 5, \"button\", BS_AUTOCHECKBOX, 1, 2, 3, 4", "BUTTON", ChildVisible | ws::AutoCheckBox},
        {"CONTROL \"Go\", 5, \"MyClass\", 0x10 | (WS_TABSTOP), 1, 2, 3, 4", "MyClass",
         ChildVisible | ws::TabStop | 0x10},
    };
    // The fixed numbers land as id 5, x 1 and cy 4 whether or not the statement has text, a class
    // or a style argument.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        const auto control = OnlyControl(c.statement);
        EXPECT_EQ(control.className, c.cls);
        EXPECT_EQ(control.style, c.style);
        EXPECT_EQ(control.id, 5);
        EXPECT_EQ(control.x, 1);
        EXPECT_EQ(control.cy, 4);
    }
}

// MY_ID 0x2A gives id 42; IDC_STATIC is undefined at that point, so the #ifndef branch defines it
// as -1 and the #else branch holding #error is skipped; both kinds of comment are dropped.
TEST(RcParserTest, StringsMacrosConditionsAndComments) {
    const auto script = ParseScript(
        "#include <windows.h>\n"
        "#define MY_ID 0x2A\n"
        "#ifndef IDC_STATIC\n#define IDC_STATIC (-1)\n#else\n#error never\n#endif\n"
        "/* a block\n comment */ 7 DIALOGEX 0, 0, 50, 60 // trailing\n"
        "STYLE WS_CHILD\nCAPTION \"Cap\"\nFONT 9, \"Tahoma\", 400, 0, 0x1\n"
        "{\n  LTEXT \"a\\tb \"\"q\"\" \\\\\", IDC_STATIC, 1, 2, 3, 4\n"
        "  CONTROL 107, MY_ID, \"Static\", SS_BITMAP, -5, 2, 3, 4\n}\n"
        "107 BITMAP DISCARDABLE \"pic.bmp\"\n",
        "t.rc");
    ASSERT_EQ(script.dialogs.size(), 1u);
    const auto& d = script.dialogs[0];
    EXPECT_EQ(d.id, 7);
    EXPECT_EQ(d.cy, 60);
    // FONT adds DialogSetFont to the style given by STYLE WS_CHILD.
    EXPECT_EQ(d.style, ws::Child | ws::DialogSetFont);
    EXPECT_EQ(d.caption, "Cap");
    EXPECT_EQ(d.fontName, "Tahoma");
    EXPECT_EQ(d.fontPointSize, 9);
    ASSERT_EQ(d.controls.size(), 2u);
    EXPECT_EQ(d.controls[0].text, "a\tb \"q\" \\");
    EXPECT_EQ(d.controls[0].id, -1);
    EXPECT_EQ(d.controls[1].id, 42);
    // A number given as a static control's text becomes its image id, and its text is left empty.
    EXPECT_EQ(d.controls[1].imageId, 107);
    EXPECT_EQ(d.controls[1].text, "");
    EXPECT_EQ(d.controls[1].x, -5);
    // The class name "Static" is stored in upper case as STATIC.
    EXPECT_EQ(d.controls[1].className, "STATIC");
    ASSERT_EQ(script.bitmaps.size(), 1u);
    EXPECT_EQ(script.bitmaps[0].id, 107);
    // The DISCARDABLE option is accepted, and the quoted file name is kept as written.
    EXPECT_EQ(script.bitmaps[0].file, "pic.bmp");
}

// Every message starts with the file name and a 1-based line number: the line of the offending
// token, or the last line read when the problem is something missing at the end.
TEST(RcParserTest, ErrorsNameTheFileAndLine) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"1 DIALOG 0,0,1,1\nSTYLE WS_CHLD\nBEGIN\nEND\n", "t.rc:2: unknown name 'WS_CHLD'"},
        {"1 DIALOG 0,0,1,1\nBEGIN\n  LISTBOX 1,2,3,4,5\nEND\n", "t.rc:3: unsupported control statement 'LISTBOX'"},
        {"1 DIALOG 0,0,1,1\nBEGIN\n  LTEXT \"open, 1,2,3,4\nEND\n", "t.rc:3: string not closed on its line"},
        {"1 DIALOG 0,0,1,1\nBEGIN\n  LTEXT \"x\", 1, 2, 3, 4, 5\n", "t.rc:3: dialog 1 has no END"},
        {"1 DIALOG 0,0,1,1\nBEGIN\n  LTEXT \"x\", 70000, 2, 3, 4\nEND\n", "t.rc:3: control id 70000 out of range"},
        {"#ifdef A\n", "t.rc:1: #if without #endif at the end of the file"},
        {"#endif\n", "t.rc:1: #endif without #if"},
        {"#define LOOP LOOP\n1 DIALOG 0,0,1,LOOP\nBEGIN\nEND\n", "t.rc:2: macro 'LOOP' expands without end"},
        {"1 MENU\n", "t.rc:1: unsupported resource type 'MENU'"},
    };
    // ADD_FAILURE marks a case that parsed without error and lets the loop go on with the next
    // case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ParseScript(c.text, "t.rc");
            ADD_FAILURE() << "no error";
        } catch (const ScriptError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

// Parsing succeeds in both cases; only emitting refuses the two dialogs that share id 1 and the
// bitmap file that cannot be found from "/nonexistent".
TEST(RcEmitTest, RefusesDuplicateIdsAndMissingBitmaps) {
    std::ostringstream out;
    std::vector<std::filesystem::path> inputs;
    const auto twice = ParseScript("1 DIALOG 0,0,1,1\nBEGIN\nEND\n1 DIALOG 0,0,1,1\nBEGIN\nEND\n", "t.rc");
    EXPECT_THROW(rcgen::EmitSource(twice, ".", "t.rc", out, inputs), ScriptError);
    const auto missing = ParseScript("1 DIALOG 0,0,1,1\nBEGIN\nEND\n2 BITMAP \"no-such-file.bmp\"\n", "t.rc");
    EXPECT_THROW(rcgen::EmitSource(missing, "/nonexistent", "t.rc", out, inputs), ScriptError);
}

}  // namespace

namespace {

// Quoted includes are read through the reader and count where they stand:
// their ids name resources and controls; system headers are skipped.
TEST(RcParserTest, QuotedIncludesGiveTheirDefines) {
    // Records every name the reader is asked for, in order.
    std::vector<std::string> asked;
    const auto reader = [&](const std::string& name) -> std::string {
        asked.push_back(name);
        // The include guard means only the first read of ids.h defines anything, so more.h is
        // requested just once.
        if (name == "ids.h") return "#ifndef IDS_H\n#define IDS_H\n#define IDD_MAIN 7\n#include \"more.h\"\n#endif\n";
        if (name == "more.h") return "// a comment\n#define IDC_GO IDD_MAIN\n#define IDC_STOP 12\n";
        // Any other name throws, so a request for an unexpected file would fail the test.
        throw ScriptError(name + ": cannot read the included file");
    };
    // The system include <windows.h> never reaches the reader; ids.h is read twice, and its body
    // is skipped the second time.
    const auto script = ParseScript(
        "#include <windows.h>\n#include \"ids.h\"\n#include \"ids.h\"\n"
        "IDD_MAIN DIALOG 0, 0, 10, 10\nBEGIN\nPUSHBUTTON \"Go\", IDC_STOP, 1, 2, 3, 4\nEND\n",
        "t.rc", reader);
    EXPECT_EQ(asked, (std::vector<std::string>{"ids.h", "more.h", "ids.h"}));
    ASSERT_EQ(script.dialogs.size(), 1u);
    // IDD_MAIN is defined as 7 in ids.h.
    EXPECT_EQ(script.dialogs[0].id, 7);
    ASSERT_EQ(script.dialogs[0].controls.size(), 1u);
    // IDC_STOP is defined as 12 in more.h, which ids.h includes.
    EXPECT_EQ(script.dialogs[0].controls[0].id, 12);
}

TEST(RcParserTest, IncludesThatLoopOrAreUnbalancedAreRefused) {
    const auto loop = [](const std::string&) -> std::string { return "#include \"self.h\"\n"; };
    try {
        ParseScript("#include \"self.h\"\n", "t.rc", loop);
        FAIL() << "no error";
    } catch (const ScriptError& error) {
        EXPECT_EQ(std::string(error.what()), "self.h:1: #include nested too deep");
    }
    // open.h leaves its #ifndef unclosed; the error names the included file's own last line, not a
    // line of t.rc.
    const auto open = [](const std::string&) -> std::string { return "#ifndef X\n#define X\n"; };
    try {
        ParseScript("#include \"open.h\"\n1 DIALOG 0,0,1,1\nBEGIN\nEND\n", "t.rc", open);
        FAIL() << "no error";
    } catch (const ScriptError& error) {
        EXPECT_EQ(std::string(error.what()), "open.h:2: #if without #endif at the end of the file");
    }
    // Without a reader, quoted includes are skipped as before.
    EXPECT_EQ(ParseScript("#include \"ids.h\"\n1 DIALOG 0,0,1,1\nBEGIN\nEND\n", "t.rc").dialogs.size(), 1u);
}

}  // namespace
