// Parser for the resource-script statements our modules use.

#include <climits>
#include <optional>

#include "host/resources.h"
#include "resources/rcgen/rc_script.h"
#include "resources/rcgen/rc_symbols.h"
#include "resources/rcgen/rc_tokens.h"

namespace rcgen {
namespace {

namespace ws = window_style;

// Every control's style starts from child and visible, so NOT in a style expression can still
// clear either bit.
constexpr DWORD ChildVisible = ws::Child | ws::Visible;

// How a control statement other than CONTROL reads and what it defaults to.
struct StatementKind {
    const char* keyword;
    // Whether a quoted text comes before the id, as in PUSHBUTTON "OK", 1, ...; EDITTEXT and
    // COMBOBOX have none.
    bool hasText;
    // Given to the Control unchanged, already in upper case.
    const char* className;
    // Bits ORed onto ChildVisible before any style expression the statement gives.
    DWORD defaultStyle;
};

// ControlStatement searches this table for an exact keyword match; a keyword that is neither
// listed here nor CONTROL is refused.
constexpr StatementKind statementKinds[] = {
    {"PUSHBUTTON", true, "BUTTON", ws::PushButton | ws::TabStop},
    {"DEFPUSHBUTTON", true, "BUTTON", ws::DefPushButton | ws::TabStop},
    {"CHECKBOX", true, "BUTTON", ws::CheckBox | ws::TabStop},
    {"AUTOCHECKBOX", true, "BUTTON", ws::AutoCheckBox | ws::TabStop},
    {"GROUPBOX", true, "BUTTON", ws::GroupBox},
    {"LTEXT", true, "STATIC", ws::StaticLeft | ws::Group},
    {"RTEXT", true, "STATIC", ws::StaticRight | ws::Group},
    {"CTEXT", true, "STATIC", ws::StaticCenter | ws::Group},
    {"EDITTEXT", false, "EDIT", ws::Border | ws::TabStop},
    {"COMBOBOX", false, "COMBOBOX", 0x1 /* simple */ | ws::TabStop},
};

// Recursive descent over a finished token list that ends in one End token. Before a failure pos
// steps back one token so the message gives the line of the offending token. Macro values are
// parsed by a nested Parser that shares the macro table.
class Parser {
public:
    Parser(Tokens tokens, std::string file) : toks(std::move(tokens)), fileName(std::move(file)) {}

    // Each Resource call either adds a dialog or bitmap or throws, so a partial Script is never
    // returned.
    Script Run() {
        Script script;
        while (Peek().kind != TokenKind::End) Resource(script);
        return script;
    }

private:
    Tokens toks;
    std::string fileName;
    std::size_t pos = 0;
    // Copied into each nested Parser, so a chain of macros that name one another is counted as a
    // whole.
    int expansionDepth = 0;

    const Token& Peek() const { return toks.tokens[pos]; }
    // Never moves past End, so Peek stays valid and repeated reads at the end keep returning End.
    const Token& Next() {
        const Token& t = toks.tokens[pos];
        if (t.kind != TokenKind::End) ++pos;
        return t;
    }

    // Reports the line of the token at pos, which is why callers that already consumed the bad
    // token step pos back first.
    [[noreturn]] void Fail(const std::string& what) const {
        throw ScriptError(fileName + ":" + std::to_string(Peek().line) + ": " + what);
    }
    static std::string Describe(const Token& t) {
        return t.kind == TokenKind::End ? "the end of the file" : "'" + t.text + "'";
    }

    bool IsName(const char* word) const { return Peek().kind == TokenKind::Name && Peek().text == word; }
    // Compares only the first character, since punctuation tokens are single characters.
    bool IsPunct(char c) const { return Peek().kind == TokenKind::Punct && Peek().text[0] == c; }
    void Expect(char c) {
        if (!IsPunct(c)) Fail(std::string("expected '") + c + "' but found " + Describe(Peek()));
        Next();
    }
    void ExpectName(const char* word) {
        if (!IsName(word)) Fail(std::string("expected ") + word + " but found " + Describe(Peek()));
        Next();
    }
    std::string String() {
        if (Peek().kind != TokenKind::String) Fail("expected a string but found " + Describe(Peek()));
        return Next().text;
    }

    // expr := term { '|' term }; term := ['NOT'] primary. NOT clears bits,
    // including bits the statement would set by default.
    struct Bits {
        long long set = 0;
        DWORD cleared = 0;
    };
    // WS_CHILD | NOT WS_VISIBLE | 0x10 gives set = child|0x10 and cleared = visible; Style applies
    // cleared to the statement's defaults.
    Bits Expression() {
        Bits bits;
        for (;;) {
            if (IsName("NOT")) {
                Next();
                bits.cleared |= DWORD(Primary());
            } else {
                bits.set |= Primary();
            }
            if (!IsPunct('|')) return bits;
            Next();
        }
    }
    // Unary minus binds to one primary, so -1 | 2 means (-1)|2. A parenthesised group becomes a
    // value at once, so a NOT inside parentheses clears only bits set in that group, not the
    // defaults.
    long long Primary() {
        const Token& t = Next();
        if (t.kind == TokenKind::Number) return t.value;
        if (t.kind == TokenKind::Punct && t.text == "-") return -Primary();
        if (t.kind == TokenKind::Punct && t.text == "(") {
            const Bits inner = Expression();
            Expect(')');
            return inner.set & ~static_cast<long long>(inner.cleared);
        }
        if (t.kind == TokenKind::Name) return NameValue(t);
        --pos;
        Fail("expected a number or a name but found " + Describe(t));
    }
    // A macro body is tokenised with the line of its use and must parse as one whole expression:
    // #define MYSTYLE WS_CHILD | 0x4 gives child|4. The depth limit of 32 stops a macro that names
    // itself.
    long long NameValue(const Token& t) {
        if (const auto macro = toks.macros.find(t.text); macro != toks.macros.end()) {
            if (++expansionDepth > 32) Fail("macro '" + t.text + "' expands without end");
            Tokens body{TokenizeLine(macro->second, t.line, fileName), {}};
            body.tokens.push_back({TokenKind::End, "", 0, t.line});
            Parser inner(std::move(body), fileName);
            inner.toks.macros = toks.macros;
            inner.expansionDepth = expansionDepth;
            const Bits bits = inner.Expression();
            if (inner.Peek().kind != TokenKind::End) Fail("macro '" + t.text + "' is not a number");
            --expansionDepth;
            return bits.set & ~static_cast<long long>(bits.cleared);
        }
        // A name that is neither a macro nor built in fails with pos stepped back to it.
        if (const auto value = BuiltinSymbol(t.text)) return *value;
        --pos;
        Fail("unknown name '" + t.text + "'");
    }
    // The range is checked after the whole primary, leading minus included, so -1 passes where low
    // is -1.
    long long Number(long long low, long long high, const char* what) {
        const long long value = Primary();
        if (value < low || value > high) Fail(std::string(what) + " " + std::to_string(value) + " out of range");
        return value;
    }
    int Coordinate() { return int(Number(SHRT_MIN, SHRT_MAX, "coordinate")); }
    // Accepts -1, the usual id of static controls; the upper bound keeps ids within 16 bits.
    int ControlId() { return int(Number(-1, 0xFFFF, "control id")); }
    // Set bits are ORed onto the defaults first and cleared bits removed after, so defaults
    // child|visible with NOT WS_VISIBLE give child alone.
    DWORD Style(DWORD defaults) {
        const Bits bits = Expression();
        return (defaults | DWORD(bits.set)) & ~bits.cleared;
    }
    void Rectangle(int& x, int& y, int& cx, int& cy) {
        x = Coordinate();
        Expect(',');
        y = Coordinate();
        Expect(',');
        cx = Coordinate();
        Expect(',');
        cy = Coordinate();
    }

    void Resource(Script& script) {
        // Both numbers are read only for their syntax.
        if (IsName("LANGUAGE")) {  // one language only: nothing to keep
            Next();
            Primary();
            Expect(',');
            Primary();
            return;
        }
        // Every other statement starts with a resource id from 1 to 0xFFFF; a symbolic id resolves
        // through macros, such as those from an included header.
        const int id = int(Number(1, 0xFFFF, "resource id"));
        if (IsName("DIALOG") || IsName("DIALOGEX")) {
            // Next() consumes DIALOG or DIALOGEX here, and its text decides whether the extended
            // help id and FONT fields are read.
            script.dialogs.push_back(DialogResource(id, Next().text == "DIALOGEX"));
        } else if (IsName("BITMAP")) {
            Next();
            // Memory options may come in any number and order and change nothing in the result.
            while (IsName("DISCARDABLE") || IsName("MOVEABLE") || IsName("PURE") || IsName("PRELOAD") ||
                   IsName("LOADONCALL") || IsName("FIXED") || IsName("IMPURE"))
                Next();
            script.bitmaps.push_back({id, String()});
        } else {
            Fail("unsupported resource type " + Describe(Peek()));
        }
    }

    Dialog DialogResource(int id, bool extended) {
        Dialog d;
        d.id = id;
        Rectangle(d.x, d.y, d.cx, d.cy);
        // Only DIALOGEX may have a fifth number after the rectangle; it is read and dropped.
        if (extended && IsPunct(',')) {  // help id
            Next();
            Primary();
        }
        std::optional<DWORD> style;
        // Options may come in any order before BEGIN or '{'; a repeated option overwrites the
        // earlier one.
        while (!IsName("BEGIN") && !IsPunct('{')) {
            if (Peek().kind == TokenKind::End) Fail("dialog " + std::to_string(id) + " has no BEGIN");
            const std::string option = Next().text;
            if (option == "STYLE") style = Style(0);
            else if (option == "EXSTYLE") d.exStyle = Style(0);
            else if (option == "CAPTION") d.caption = String();
            else if (option == "FONT") Font(d);
            else if (option == "LANGUAGE") { Primary(); Expect(','); Primary(); }
            else { --pos; Fail("unsupported dialog option " + Describe(Peek())); }
        }
        Next();
        // With no STYLE the dialog gets popup|border|system menu; a STYLE replaces these entirely,
        // since Style(0) adds no defaults.
        d.style = style.value_or(ws::Popup | ws::Border | 0x00080000 /* system menu */);
        // A FONT option adds the set-font bit even to an explicit STYLE.
        if (!d.fontName.empty()) d.style |= ws::DialogSetFont;
        // BEGIN/END and braces are interchangeable and may be mixed.
        while (!IsName("END") && !IsPunct('}')) {
            if (Peek().kind == TokenKind::End) Fail("dialog " + std::to_string(id) + " has no END");
            d.controls.push_back(ControlStatement());
        }
        Next();
        return d;
    }

    void Font(Dialog& d) {
        d.fontPointSize = int(Number(1, 144, "font size"));
        Expect(',');
        d.fontName = String();
        // Only the size and face name are kept; the extra DIALOGEX numbers are read and dropped.
        while (IsPunct(',')) {  // DIALOGEX: weight, italic, character set
            Next();
            Primary();
        }
    }

    Control ControlStatement() {
        const Token& keyword = Peek();
        if (keyword.kind != TokenKind::Name) Fail("expected a control statement but found " + Describe(keyword));
        if (keyword.text == "CONTROL") {
            Next();
            return GenericControl();
        }
        for (const auto& kind : statementKinds) {
            if (keyword.text == kind.keyword) {
                Next();
                return ShortControl(kind);
            }
        }
        Fail("unsupported control statement " + Describe(keyword));
    }

    // CONTROL text, id, class, style, x, y, cx, cy [, exstyle]
    Control GenericControl() {
        Control c;
        // The first field is a string text or a number naming an image resource, so a Control
        // never has both text and imageId.
        if (Peek().kind == TokenKind::String) c.text = String();
        else c.imageId = int(Number(1, 0xFFFF, "image id"));
        Expect(',');
        c.id = ControlId();
        Expect(',');
        // The class may be quoted or a bare name; both go through CanonicalClassName.
        if (Peek().kind == TokenKind::String) c.className = CanonicalClassName(String());
        else if (Peek().kind == TokenKind::Name) c.className = CanonicalClassName(Next().text);
        else Fail("expected a class name but found " + Describe(Peek()));
        Expect(',');
        // CONTROL's style is mandatory and comes before the rectangle, unlike in the short forms.
        c.style = Style(ChildVisible);
        Expect(',');
        Rectangle(c.x, c.y, c.cx, c.cy);
        if (IsPunct(',')) {
            Next();
            c.exStyle = Style(0);
        }
        return c;
    }

    // KEYWORD [text,] id, x, y, cx, cy [, style [, exstyle]]
    Control ShortControl(const StatementKind& kind) {
        Control c;
        c.className = kind.className;
        if (kind.hasText) {
            c.text = String();
            Expect(',');
        }
        c.id = ControlId();
        Expect(',');
        Rectangle(c.x, c.y, c.cx, c.cy);
        // A style given after the rectangle adds to these defaults, so NOT can remove one, such as
        // TabStop.
        c.style = ChildVisible | kind.defaultStyle;
        if (IsPunct(',')) {
            Next();
            c.style = Style(c.style);
            // An extended style can only follow a style.
            if (IsPunct(',')) {
                Next();
                c.exStyle = Style(0);
            }
        }
        return c;
    }
};

}  // namespace

// Tokenising, includes and preprocessing finish before parsing starts; either stage reports faults
// as ScriptError.
Script ParseScript(const std::string& text, const std::string& fileName, const IncludeReader& include) {
    return Parser(Tokenize(text, fileName, include), fileName).Run();
}

}  // namespace rcgen
