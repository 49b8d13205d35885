#pragma once

// Text taken from files and arguments (paths, names, library messages) made
// safe to print: a terminal must never receive its control sequences, and
// every message stays on one line.

#include <string>
#include <string_view>

namespace tintora_cli {

/// `text` with control characters (C0, DEL and C1) and bytes that are not
/// part of well-formed UTF-8 written as \xNN; printable text, UTF-8
/// included, is kept as it is.
std::string Printable(std::string_view text);

/// A message as one printable line: trailing line breaks dropped, inner ones
/// turned into "; ", the rest made Printable.
std::string MessageLine(std::string_view text);

}  // namespace tintora_cli
