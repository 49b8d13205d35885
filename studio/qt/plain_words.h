#pragma once

// What a refused file means for the person who opened it, said before the
// technical detail the loaders give ("chunk 0x0100 at byte 1457 runs past
// the end of the file"). No Qt here.

#include <string>

namespace studio::qt {

enum class FileKind { Scene, Image };

/// `problem` as a loader put it, led by what it means in plain words:
/// "The file ends early: it may have been cut off while copying or
/// saving.", a blank line, then "Details: " and `problem`.
std::string InPlainWords(const std::string& problem, FileKind kind);

}  // namespace studio::qt
