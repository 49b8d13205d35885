#pragma once

// Text taken from files and arguments (paths, names, library messages) made
// safe to print: a terminal must never receive its control sequences, and
// every message stays on one line.

#include <string>
#include <string_view>

namespace tintora_cli {

/// `text` with line breaks and tabs written as \n, \r and \t, other control
/// characters (C0, DEL and C1) and bytes that are not part of well-formed
/// UTF-8 as \xNN; printable text, UTF-8 included, is kept as it is.
std::string Printable(std::string_view text);

/// A message as one printable line: trailing line breaks dropped, the rest
/// made Printable, so that a name holding a line break shows as it is.
std::string MessageLine(std::string_view text);

}  // namespace tintora_cli
