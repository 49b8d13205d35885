#pragma once

// The texture's settings as an evaluation uses them, in working units: hue
// angles in turns, percentages as fractions, the contrast negated under
// invert.

#include "host/types.h"

struct TintoraSettings {
    Color sourceColor;
    float hueOffset, hueGain, satOffset, satGain, valOffset, valGain;
    float contrast, brightness;
    float rOffset, rGain, gOffset, gGain, bOffset, bGain;
    int rSource, gSource, bSource;
    int invert, mono, colorize;
};

/// The settings read at a time, with the span over which they hold.
struct TintoraCache : TintoraSettings {
    Interval cacheInterval = EMPTY_INTERVAL;
};
