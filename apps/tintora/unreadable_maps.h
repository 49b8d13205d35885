#pragma once

// Image maps a texture uses whose files could not be read. A batch or a
// command line has nobody watching its warnings, so such a map fails the
// work unless the caller allows it.

#include <string>

#include "host/mtl_base.h"

namespace tintora_cli {

/// The first image map below the Tintora texture's slots whose file could not
/// be read, as "slot NAME: <the reader's message naming the file>"; empty
/// when every map was read.
std::string UnreadableMap(Texmap& tintora);

}  // namespace tintora_cli
