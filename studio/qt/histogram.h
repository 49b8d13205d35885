#pragma once

// Counts of a picture's red, green and blue values in 256 bins each, the
// values clamped to 0..1 as they show on screen. No Qt here.

#include <array>
#include <cstdint>

#include "host/types.h"

namespace studio::qt {

struct RgbHistogram {
    static constexpr int Bins = 256;
    /// counts[channel][bin], channel 0 red, 1 green, 2 blue.
    std::array<std::array<std::uint32_t, Bins>, 3> counts{};

    /// The bin of a channel value: 0..1 in 256 equal steps, as an 8-bit
    /// display rounds it; beyond the range and not-a-number go to the ends.
    static int BinOf(float value);
    /// Counts the red, green and blue of `count` colours.
    void Add(const ColorRGBA* colours, int count);
    /// Adds the counts of `other`.
    void Add(const RgbHistogram& other);
    /// The largest count of any bin of any channel.
    std::uint32_t Peak() const;
};

}  // namespace studio::qt
