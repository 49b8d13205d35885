#pragma once

// A look as a 3D LUT in the .cube format that OpenColorIO, ffmpeg and
// grading tools read.

#include <string>

#include "host/mtl_base.h"

namespace studio {

/// The sizes a LUT may have: 2 nodes along each axis up to 256, where the
/// nodes sit on the 8-bit values.
constexpr int kMinLutSize = 2;
constexpr int kMaxLutSize = 256;

/// The first slot of `texture` other than `sourceSlot` that holds a map,
/// or -1. Such a map varies over the surface, so with it the texture is no
/// function of the colour alone and cannot be a LUT.
int SlotWithAMap(Texmap& texture, int sourceSlot);

/// Writes to `path` (through a temporary file) the colours `texture` gives
/// at time `t` for a size x size x size lattice over the 0..1 cube: the
/// node (i, j, k) holds the texture's colour for the source colour
/// (i, j, k) / (size - 1), red varying fastest, each value written so it
/// reads back as the same float. The texture's source slot is replaced by
/// the lattice (the texture in slot `sourceSlot` is dropped); its other
/// slots must be empty for the LUT to be the look.
/// `title` names the LUT in its header. `threads` as RenderSettings take
/// them. Answers an empty text, or the problem naming the path.
std::string WriteCubeLut(Texmap& texture, int sourceSlot, TimeValue t, int size, const std::string& path,
                         const std::string& title, int threads);

}  // namespace studio
