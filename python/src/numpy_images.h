#pragma once

// numpy arrays as the studio's images: the samples a texture reads, the
// samples a render gives back, and image files.

#include <pybind11/numpy.h>

#include <string>

#include "python/src/texture_object.h"

namespace tintora_py {

/// `image` (H x W x 3 or 4; uint8, uint16 or float32; any strides) through
/// `texture`: a new C-ordered array of the same shape and type.
pybind11::array ApplyArray(const TextureObject& texture, pybind11::array image, double frame, pybind11::object threads,
                           const tintora_cli::ColourSpaceNames& spaces = {});
/// The image file `path`: uint8 samples for 8-bit files, float32 otherwise.
pybind11::array ReadImageArray(const std::string& path);
/// Writes `image` to `path` at the depth of its samples, alpha when it has four channels.
void WriteImageArray(const std::string& path, pybind11::array image);

}  // namespace tintora_py
