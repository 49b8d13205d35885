#pragma once

// The formats the studio writes itself: 8-bit binary PPM, and 8-bit PNG with
// its bands compressed in parallel.

#include <memory>
#include <string>

#include "studio/render/image_file_writer.h"

/// Starts an 8-bit binary PPM (RGB; alpha is not kept) in the empty file
/// open as `descriptor`, which stays open for its owner. Null with `error`
/// when the file cannot be started.
std::unique_ptr<ImageFileWriter> OpenPpmWriter(int descriptor, const ImageFileSettings& settings, std::string& error);

/// Starts an 8-bit RGB or RGBA PNG file, as OpenPpmWriter does.
std::unique_ptr<ImageFileWriter> OpenPngWriter(int descriptor, const ImageFileSettings& settings, std::string& error);
