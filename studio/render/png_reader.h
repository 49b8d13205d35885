#pragma once

// PNG files of every kind read directly with libpng, row by row; interlaced
// files decoded whole, holding only the rows they contain. Reading them all
// here keeps libpng's messages ours: one line, whatever the damage.

#include <cstdio>
#include <memory>
#include <string>

#include "studio/render/image_reader.h"

/// Whether `file` starts like a PNG file; reads its first bytes and rewinds.
bool StartsLikePng(std::FILE* file);

/// How strictly the stream is checked. Checksums are relaxed only by
/// fuzzing, so that changed bytes reach the decoder instead of failing the
/// chunk's CRC.
struct PngChecks {
    bool checksums = true;
};

/// Opens a PNG file of any kind, reading from `file`, which the reader owns
/// from then on (also when it refuses it). Palettes, grey under 8 bits and a
/// transparency chunk become bytes of grey, RGB and alpha, as OpenImageIO
/// makes them. Null with `error` set, naming `name`, when the file is broken.
std::unique_ptr<ImageRowReader> OpenPngReader(std::FILE* file, const std::string& name, std::string& error,
                                              PngChecks checks = {});
