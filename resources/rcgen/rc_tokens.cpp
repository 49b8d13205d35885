/*
 * Turns resource script text into tokens one line at a time. Comments are blanked first. Each line
 * is then either a preprocessor directive or, when every open condition is taking, a run of names,
 * numbers, strings and single-character punctuation. A directive updates the #ifdef nesting or the
 * macro table, or pulls an included file through the same routine, so that file's tokens land in
 * the same list in place of the #include line. Macros defined anywhere apply to later #ifdef tests
 * and to the parser, and Tokenize adds the one End token after the outermost file.
 */
#include "resources/rcgen/rc_tokens.h"

#include <cctype>
#include <sstream>

#include "resources/rcgen/rc_script.h"

namespace rcgen {
namespace {

[[noreturn]] void Fail(const std::string& file, int line, const std::string& what) {
    throw ScriptError(file + ":" + std::to_string(line) + ": " + what);
}

// Replaces comments by blanks, keeping line breaks so that line numbers hold.
std::string StripComments(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            out += c;
            // A backslash copies the next character too, so \" does not end the string; a line
            // break also ends the string state, leaving an unclosed string for ReadString to
            // report.
            if (c == '\\' && i + 1 < text.size()) out += text[++i];
            else if (c == '"' || c == '\n') inString = false;
        } else if (c == '"') {
            inString = true;
            out += c;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
            // The line comment's newline is kept so later line numbers do not shift.
            if (i < text.size()) out += '\n';
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            i += 2;
            while (i + 1 < text.size() && !(text[i] == '*' && text[i + 1] == '/')) {
                if (text[i] == '\n') out += '\n';
                ++i;
            }
            ++i;
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

// Only these escape letters are translated; \q, for example, gives q.
char Escaped(char c) {
    switch (c) {
    case 'n': return '\n';
    case 't': return '\t';
    case 'r': return '\r';
    case 'a': return '\a';
    case '0': return '\0';
    default: return c;  // \\ and \" and anything else stand for themselves
    }
}

// Starts with i on the opening quote and leaves it just after the closing quote; the text is a
// single line, so reaching its end means the string was not closed.
std::string ReadString(const std::string& text, std::size_t& i, int line, const std::string& file) {
    std::string value;
    ++i;  // opening quote
    for (;;) {
        if (i >= text.size()) Fail(file, line, "string not closed on its line");
        const char c = text[i++];
        if (c == '"') {
            // Inside a string, a doubled quote adds one quote and the string goes on.
            if (i < text.size() && text[i] == '"') {  // "" stands for one quote
                value += '"';
                ++i;
                continue;
            }
            return value;
        }
        if (c == '\\' && i < text.size()) value += Escaped(text[i++]);
        else value += c;
    }
}

Token ReadNumber(const std::string& text, std::size_t& i, int line, const std::string& file) {
    const std::size_t start = i;
    // Without a 0x prefix the digit loop stops at the first non-decimal character, so for 12ab it
    // stops at 'a' and the check below fails with "malformed number '12a'".
    const bool hex = text.compare(i, 2, "0x") == 0 || text.compare(i, 2, "0X") == 0;
    if (hex) i += 2;
    while (i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i]))) {
        if (!hex && !std::isdigit(static_cast<unsigned char>(text[i]))) break;
        ++i;
    }
    const std::string digits = text.substr(start, i - start);
    while (i < text.size() && (text[i] == 'L' || text[i] == 'l' || text[i] == 'U' || text[i] == 'u')) ++i;
    // A letter, digit or underscore right after the number is refused, so 123abc is not split into
    // a number and a name.
    if (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_'))
        Fail(file, line, "malformed number '" + digits + text[i] + "'");
    Token t{TokenKind::Number, digits, 0, line};
    try {
        // stoll throws for a value beyond long long, which becomes a ScriptError on this line.
        t.value = std::stoll(digits, nullptr, hex ? 16 : 10);
    } catch (const std::exception&) {
        Fail(file, line, "number '" + digits + "' out of range");
    }
    return t;
}

// A '-' becomes its own punctuation token, so a negative number reaches the parser as unary minus
// and a number.
void AppendLineTokens(const std::string& text, int line, const std::string& file,
                      std::vector<Token>& out) {
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (std::isspace(c)) {
            ++i;
        } else if (c == '"') {
            out.push_back({TokenKind::String, ReadString(text, i, line, file), 0, line});
        } else if (std::isdigit(c)) {
            out.push_back(ReadNumber(text, i, line, file));
        } else if (std::isalpha(c) || c == '_') {
            const std::size_t start = i;
            while (i < text.size() &&
                   (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_'))
                ++i;
            out.push_back({TokenKind::Name, text.substr(start, i - start), 0, line});
        } else if (c == ',' || c == '|' || c == '(' || c == ')' || c == '-' || c == '{' ||
                   c == '}') {
            out.push_back({TokenKind::Punct, std::string(1, char(c)), 0, line});
            ++i;
        } else {
            Fail(file, line, std::string("unexpected character '") + char(c) + "'");
        }
    }
}

// Trims carriage returns as well, since getline strips only the '\n' of a CRLF line.
std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// The state of #ifdef/#ifndef/#else/#endif nesting.
class Conditions {
public:
    // A line is taken only when every open level is taking, so an #else inside a skipped outer
    // block stays skipped.
    bool Active() const {
        for (const auto& level : levels)
            if (!level.taking) return false;
        return true;
    }
    void Open(bool taking) { levels.push_back({taking, false}); }
    // A second #else on the same level fails with the same message as one with no open level.
    void Else(const std::string& file, int line) {
        if (levels.empty() || levels.back().sawElse) Fail(file, line, "#else without #if");
        levels.back().taking = !levels.back().taking;
        levels.back().sawElse = true;
    }
    void Close(const std::string& file, int line) {
        if (levels.empty()) Fail(file, line, "#endif without #if");
        levels.pop_back();
    }
    bool Open() const { return !levels.empty(); }

private:
    struct Level {
        bool taking;
        bool sawElse;
    };
    std::vector<Level> levels;
};

// A quoted #include names a file of ours; its directives and statements
// count as if they stood in its place. Headers nest only so deep, which
// also ends an include loop.
constexpr int kMaxIncludeDepth = 16;

// Carries the include reader and the shared result through nested Runs; each Run has its own
// Conditions, so an #ifdef must be closed in the file that opens it.
struct Tokenizer {
    const IncludeReader& include;
    Tokens& result;

    /// Answers the number of the file's last line.
    int Run(const std::string& text, const std::string& fileName, int depth) {
        Conditions cond;
        std::istringstream lines(StripComments(text));
        std::string lineText;
        int line = 0;
        // Lines are counted from 1 in each file, so tokens from an included file carry that file's
        // line numbers.
        while (std::getline(lines, lineText)) {
            ++line;
            const std::string trimmed = Trim(lineText);
            // Directives are recognised after leading blanks and always reach Directive, even in
            // skipped text, because only the conditional ones must act there.
            if (!trimmed.empty() && trimmed[0] == '#')
                Directive(trimmed.substr(1), line, fileName, cond, depth);
            else if (cond.Active())
                AppendLineTokens(lineText, line, fileName, result.tokens);
        }
        if (cond.Open()) Fail(fileName, line, "#if without #endif at the end of the file");
        return line;
    }

    void Directive(const std::string& body, int line, const std::string& file, Conditions& cond, int depth) {
        std::istringstream in(body);
        std::string word, name;
        in >> word >> name;
        if (word == "ifdef" || word == "ifndef") {
            if (name.empty()) Fail(file, line, "#" + word + " needs a name");
            // Tests the macro table as it stands now, so only earlier #defines, including those
            // from earlier includes, count.
            const bool defined = result.macros.count(name) != 0;
            cond.Open(word == "ifdef" ? defined : !defined);
        } else if (word == "else") {
            cond.Else(file, line);
        } else if (word == "endif") {
            cond.Close(file, line);
        } else if (!cond.Active() || word == "pragma") {
            // Skipped text, or a directive with nothing for us.
        } else if (word == "include") {
            // System headers are skipped: the symbolic names they would
            // give are built in.
            if (name.size() < 2 || name.front() != '"' || name.back() != '"' || !include) return;
            // Depth starts at 0 for the outer script, so 16 levels of nesting are allowed; a
            // header that includes itself fails here.
            if (depth >= kMaxIncludeDepth) Fail(file, line, "#include nested too deep");
            const std::string header = name.substr(1, name.size() - 2);
            Run(include(header), header, depth + 1);
        } else if (word == "define") {
            if (name.empty()) Fail(file, line, "#define needs a name");
            // The rest of the line after the name, trimmed, becomes the body; an empty body still
            // defines the name for #ifdef, and a second #define replaces the first.
            std::string rest;
            std::getline(in, rest);
            result.macros[name] = Trim(rest);
        } else if (word == "undef") {
            // Erasing a name that was never defined does nothing.
            result.macros.erase(name);
        } else {
            // Any other directive in taken text fails, for example #if or #elif.
            Fail(file, line, "unsupported directive #" + word);
        }
    }
};

}  // namespace

// Appends no End token; the macro expansion in the parser adds its own.
std::vector<Token> TokenizeLine(const std::string& text, int line, const std::string& fileName) {
    std::vector<Token> out;
    AppendLineTokens(text, line, fileName, out);
    return out;
}

Tokens Tokenize(const std::string& text, const std::string& fileName, const IncludeReader& include) {
    Tokens result;
    const int lastLine = Tokenizer{include, result}.Run(text, fileName, 0);
    // The End token carries the outer file's last line, so "the end of the file" errors point
    // there.
    result.tokens.push_back({TokenKind::End, "", 0, lastLine});
    return result;
}

}  // namespace rcgen
