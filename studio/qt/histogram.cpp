/*
 * Fills and reads an RgbHistogram. Pixels are counted channel by channel through BinOf, histograms
 * can be summed bin by bin, and Peak gives the largest count across all three channels.
 */
#include "studio/qt/histogram.h"

#include <algorithm>
#include <cmath>

namespace studio::qt {

int RgbHistogram::BinOf(float value) {
    // The test is written as !(value > 0) so that not-a-number, which fails every comparison, also
    // lands in bin 0.
    if (!(value > 0.0f)) return 0;  // negatives and not-a-number
    if (value >= 1.0f) return Bins - 1;
    // The value is rounded to the nearest of the 256 steps: 0.5 gives 127.5 + 0.5, so bin 128.
    return int(value * float(Bins - 1) + 0.5f);
}

void RgbHistogram::Add(const ColorRGBA* colours, int count) {
    for (int i = 0; i < count; ++i) {
        ++counts[0][std::size_t(BinOf(colours[i].r))];
        ++counts[1][std::size_t(BinOf(colours[i].g))];
        ++counts[2][std::size_t(BinOf(colours[i].b))];
    }
}

void RgbHistogram::Add(const RgbHistogram& other) {
    for (std::size_t c = 0; c < counts.size(); ++c)
        for (std::size_t bin = 0; bin < std::size_t(Bins); ++bin) counts[c][bin] += other.counts[c][bin];
}

std::uint32_t RgbHistogram::Peak() const {
    std::uint32_t peak = 0;
    for (const auto& channel : counts) peak = std::max(peak, *std::max_element(channel.begin(), channel.end()));
    return peak;
}

}  // namespace studio::qt
