#pragma once

// 8- and 16-bit PNG files read directly with libpng, row by row; interlaced
// files of every kind decoded whole, holding only the rows they contain.

#include <cstdio>
#include <memory>
#include <string>

#include "studio/render/image_reader.h"

/// Whether the file at `path` starts like a PNG file.
bool LooksLikePng(const std::string& path);

/// Opens an 8- or 16-bit grey, grey + alpha, RGB or RGBA PNG file without a
/// transparency chunk, or any interlaced PNG file (palettes, grey under 8
/// bits and transparency expanded to bytes of grey, RGB and alpha). Null with
/// `unsupported` set for any other kind of PNG file, or with `error` set
/// (naming the path) when the file is broken.
std::unique_ptr<ImageRowReader> OpenPngReader(const std::string& path, bool& unsupported, std::string& error);

/// How strictly the stream is checked. Checksums are relaxed only by
/// fuzzing, so that changed bytes reach the decoder instead of failing the
/// chunk's CRC.
struct PngChecks {
    bool checksums = true;
};

/// As above, reading from `file`, which the reader owns from then on (also
/// when it refuses it); `name` stands for the file in messages.
std::unique_ptr<ImageRowReader> OpenPngReader(std::FILE* file, const std::string& name, bool& unsupported,
                                              std::string& error, PngChecks checks = {});
