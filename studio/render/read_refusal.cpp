/*
 * Turns a reading library's error text into one line. LibraryTextLine erases the quoted forms of
 * the path, trims each line and drops lines whose digit-blind shape was already seen. It then
 * joins the rest with semicolons and puts a cut-short note first. ImageReadRefusal and
 * ImageDamageWarning wrap that line with the path and their own wording.
 */
#include "studio/render/read_refusal.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <string_view>
#include <vector>

namespace {

void EraseAll(std::string& text, const std::string& piece) {
    // An empty piece is found at every position, so erasing it would never end the loop.
    if (piece.empty()) return;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at))
        text.erase(at, piece.size());
}

// The line with every run of digits as one '#': libtiff, for one, says the
// same thing once per row of a damaged strip.
std::string Shape(std::string_view line) {
    std::string shape;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const bool digit = std::isdigit(static_cast<unsigned char>(line[i])) != 0;
        if (!digit)
            shape += line[i];
        else if (i == 0 || !std::isdigit(static_cast<unsigned char>(line[i - 1])))
            shape += '#';
    }
    return shape;
}

std::string Trimmed(std::string_view line) {
    // A leading colon goes too, as when a line began with the quoted path: "\"a.png\": bad data"
    // is left as ": bad data" and trimmed to "bad data".
    const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0 || c == ':'; };
    while (!line.empty() && space(line.front())) line.remove_prefix(1);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.remove_suffix(1);
    return std::string(line);
}

std::string Lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// How the libraries say that a file stops before its data does.
bool SaysCutShort(const std::string& text) {
    const std::string lowered = Lowered(text);
    for (const char* phrase : {"premature end", "unexpected end", "end of file", "not enough image data", "read error",
                               "truncated", "cut short"})
        if (lowered.find(phrase) != std::string::npos) return true;
    return false;
}

}  // namespace

std::string LibraryTextLine(const std::string& path, const std::string& why) {
    std::string text = why;
    // Longer forms come first, so a path in brackets goes whole rather than leaving " ()" behind
    // after the bare quoted form is erased.
    if (!path.empty())
        for (const std::string& quoted : {" (\"" + path + "\")", " \"" + path + "\"", "\"" + path + "\"", path + ": "})
            EraseAll(text, quoted);
    std::vector<std::string> lines;
    std::set<std::string> shapes;
    std::size_t start = 0;
    // Letting start equal the size reads the last line even without a trailing newline; an empty
    // final piece is dropped by the emptiness check.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string line = Trimmed(std::string_view(text).substr(start, end - start));
        if (!line.empty() && shapes.insert(Shape(line)).second) lines.push_back(std::move(line));
        start = end + 1;
    }
    std::string joined;
    for (const std::string& line : lines) joined += (joined.empty() ? "" : "; ") + line;
    // Not repeated when the text already starts with it, as the PNG reader's early-end message
    // does.
    if (SaysCutShort(joined) && joined.rfind("the file ends", 0) != 0) joined = "the file ends early: " + joined;
    return joined;
}

std::string ImageReadRefusal(const std::string& path, const std::string& why) {
    const std::string line = LibraryTextLine(path, why);
    return path + ": cannot read the image" + (line.empty() ? "" : " (" + line + ")");
}

std::string ImageDamageWarning(const std::string& path, const std::string& text) {
    if (text.empty()) return {};
    return path + ": damaged image data, read as the decoder mended it (" + LibraryTextLine(path, text) + ")";
}
