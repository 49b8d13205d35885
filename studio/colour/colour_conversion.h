#pragma once

// One conversion between two colour spaces, run on many colours at once.

#include <cstddef>
#include <memory>
#include <string>

#include "host/types.h"

namespace studio {

/// Converts colours from one colour space of an OpenColorIO config to
/// another with the library's CPU processor. Alpha is left as it is.
/// Const and safe to use from several threads at once.
class ColourConversion {
public:
    /// What ColourConfig::Conversion makes; the processor is OpenColorIO's.
    struct Processor;
    ColourConversion(std::shared_ptr<const Processor> processor, std::string from, std::string to);
    ~ColourConversion();

    /// Converts `count` colours in place.
    void Apply(ColorRGBA* colours, std::size_t count) const;
    /// Whether the conversion changes nothing (the same space, or spaces
    /// that differ only in name).
    bool IsIdentity() const;
    const std::string& From() const { return from; }
    const std::string& To() const { return to; }

private:
    std::shared_ptr<const Processor> processor;
    std::string from, to;
};

}  // namespace studio
