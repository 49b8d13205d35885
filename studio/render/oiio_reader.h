#pragma once

// The row reader over an OpenImageIO input, for code linked against
// OpenImageIO (the codec library and the fuzzing of its formats).

#include <OpenImageIO/filesystem.h>
#include <OpenImageIO/imageio.h>

#include <memory>
#include <string>

#include "studio/render/image_reader.h"

/// Opens `name` (from `proxy` when one is given) keeping colours as stored
/// rather than premultiplied by alpha, after refusing a header that claims
/// more bytes than the file holds. Null with `error` naming `name` and why.
std::unique_ptr<OIIO::ImageInput> OpenOiioInput(const std::string& name, OIIO::Filesystem::IOProxy* proxy,
                                                std::string& error);

/// A reader of the first subimage of `in`, opened from `name`: null with
/// `error` naming it when the image is not two-dimensional.
std::unique_ptr<ImageRowReader> OiioRowReaderFor(std::unique_ptr<OIIO::ImageInput> in, const std::string& name,
                                                 std::string& error);
