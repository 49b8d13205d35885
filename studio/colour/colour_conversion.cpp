/*
 * Runs the OpenColorIO CPU processor held in a shared Processor over an array of colours in place,
 * and skips the call when the conversion was marked as a no-op.
 */
#include "studio/colour/colour_conversion.h"

#include <OpenColorIO/OpenColorIO.h>

#include "studio/colour/ocio_processor.h"

namespace OCIO = OCIO_NAMESPACE;

namespace studio {

ColourConversion::ColourConversion(std::shared_ptr<const Processor> made, std::string source, std::string target)
    : processor(std::move(made)), from(std::move(source)), to(std::move(target)) {}

ColourConversion::~ColourConversion() = default;

void ColourConversion::Apply(ColorRGBA* colours, std::size_t count) const {
    // Zero colours or an identity conversion return at once and leave the array as it was.
    if (count == 0 || IsIdentity()) return;
    static_assert(sizeof(ColorRGBA) == 4 * sizeof(float), "colours are packed RGBA floats");
    // One row of packed RGBA floats; OpenColorIO leaves the fourth channel alone.
    OCIO::PackedImageDesc row(&colours->r, long(count), 1, 4);
    processor->cpu->apply(row);
}

bool ColourConversion::IsIdentity() const { return processor->identity; }

}  // namespace studio
