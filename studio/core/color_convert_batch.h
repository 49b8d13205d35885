#pragma once

// The host's colour conversions over arrays, offered to modules through the
// optional IHostColorBatch extension (host/extensions.h) and used by the
// studio itself.

#include "host/extensions.h"

/// RGBtoHSV of `count` colour words at once: h[i], s[i] and v[i] are exactly
/// what RGBtoHSV gives for rgb[i]. Faster than one call per colour.
HOST_API void RGBtoHSVBatch(const DWORD* rgb, int count, int* h, int* s, int* v);

/// HSVtoRGB of `count` triples at once: rgb[i] is exactly what HSVtoRGB gives
/// for h[i], s[i] and v[i]. Faster than one call per triple.
HOST_API void HSVtoRGBBatch(const int* h, const int* s, const int* v, int count, DWORD* rgb);

/// The two functions above as the extension a studio context answers.
HOST_API const IHostColorBatch& StudioColorBatch();
