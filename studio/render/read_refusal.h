#pragma once

// The one line that refuses an image file (or warns about one): its name
// once, what is wrong in words first, and the reading library's own text
// after.

#include <string>

/// "PATH: cannot read the image (WHY)". A library's text in `why` is made one
/// line: the path it repeats is dropped, as is a line that only repeats an
/// earlier one for another row or offset, and a file cut short says so first.
std::string ImageReadRefusal(const std::string& path, const std::string& why);

/// `why` as ImageReadRefusal words it, without the path and the frame.
std::string LibraryTextLine(const std::string& path, const std::string& why);

/// "PATH: damaged image data, read as the decoder mended it (TEXT)": the
/// warning for damage a reader read past; empty when `text` is.
std::string ImageDamageWarning(const std::string& path, const std::string& text);
