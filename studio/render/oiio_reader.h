#pragma once

// The row reader over an OpenImageIO input, for code linked against
// OpenImageIO (the codec library and the fuzzing of its formats).

#include <OpenImageIO/imageio.h>

#include <memory>
#include <string>

#include "studio/render/image_reader.h"

/// A reader of the first subimage of `in`, opened from `name`: null with
/// `error` naming it when the image is not two-dimensional.
std::unique_ptr<ImageRowReader> OiioRowReaderFor(std::unique_ptr<OIIO::ImageInput> in, const std::string& name,
                                                 std::string& error);
