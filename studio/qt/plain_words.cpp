/*
 * Puts a plain-language sentence in front of a loader's error text. InPlainWords lowers the text
 * and looks for the first clue from the table that it contains. The chosen sentence, or a default
 * that depends on whether a scene or an image was refused, leads the result, and the untouched
 * original follows as the details.
 */
#include "studio/qt/plain_words.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace studio::qt {
namespace {

// Pairs a lower-case fragment of a loader's message with the sentence to show for it.
struct Meaning {
    std::string_view clue;  // found in the loader's text, case aside
    std::string_view words;
};

// Shared by the three clues for a file that is not there.
constexpr std::string_view Gone = "The file is not there: it may have been moved, renamed or deleted.";
// Shared by every clue for a file that stops early.
constexpr std::string_view CutOff = "The file ends early: it may have been cut off while copying or saving.";

// The first clue found decides; the most specific come first.
constexpr Meaning meanings[] = {
    {"no such scene file", Gone},
    {"does not exist", Gone},
    {"no such file", Gone},
    {"is a folder", "That is a folder, not a file."},
    {"permission denied", "You may not read this file: its permissions do not allow it."},
    {"cannot be opened", "The file cannot be opened: you may not have permission to read it."},
    {"newer than this program reads", "The scene was saved by a newer Tintora: open it with that version."},
    {"not a scene file", "This is not a Tintora scene file."},
    {"scenes are at most", "The file is too large to be a Tintora scene."},
    {"past the end", CutOff},
    {"past its end", CutOff},
    {"premature end", CutOff},
    {"ends early", CutOff},
    {"truncated", CutOff},
    {"loop of references", "The scene's textures refer to each other in a loop, which cannot be shown."},
    {"paths of references", "The scene's textures share their maps so often that a single pixel would take too long."},
    {"levels of references", "The scene's textures are nested too deeply to be shown."},
    {"holds no tintora texture", "The scene holds no Tintora texture to edit."},
    {"no loaded module provides", "The scene needs a plug-in that is not loaded."},
    {"pixels", "The image is larger than Tintora reads."},
    {"damaged", "The file is damaged: part of it cannot be read."},
};

// The cast to unsigned char keeps tolower defined for bytes above 127; letters outside ASCII are
// left as they are.
std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return lower;
}

}  // namespace

// The default applies when no clue matches: a damaged scene for scenes, an unreadable image for
// images.
std::string InPlainWords(const std::string& problem, FileKind kind) {
    const std::string lower = Lower(problem);
    std::string_view words = kind == FileKind::Scene
                                 ? "The scene file is damaged: parts of it are not where a scene keeps them."
                                 : "The image cannot be read: it may be damaged or in a format Tintora does not read.";
    // The table's order decides a message that holds several clues; "chunk 0x0100 at byte 1457
    // runs past the end of the file" matches "past the end" and gets the cut-off sentence.
    for (const Meaning& meaning : meanings)
        if (lower.find(meaning.clue) != std::string::npos) {
            words = meaning.words;
            break;
        }
    // The original text, not the lowered copy, follows the blank line and "Details: ".
    return std::string(words) + "\n\nDetails: " + problem;
}

}  // namespace studio::qt
