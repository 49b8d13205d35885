#pragma once

// The OpenColorIO side of a ColourConversion, kept out of its header so
// that its users need not see the library's.

#include <OpenColorIO/OpenColorIO.h>

#include "studio/colour/colour_conversion.h"

namespace studio {

struct ColourConversion::Processor {
    OCIO_NAMESPACE::ConstCPUProcessorRcPtr cpu;
    bool identity = false;
};

}  // namespace studio
