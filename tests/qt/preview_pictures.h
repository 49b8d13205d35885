#pragma once

// What the image preview's tests compare its pictures with, worked out
// apart from the preview: 8-bit colours and their text for messages, a
// picture's histogram counted pixel by pixel, and the texture's own colour
// at a pixel's centre.

#include <algorithm>
#include <string>

#include <QImage>
#include <QSize>

#include "host/mtl_base.h"
#include "studio/qt/histogram.h"
#include "studio/render/shading_context.h"

namespace preview_pictures {

inline int Byte(float v) { return int(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
inline QRgb Bytes(const ColorRGBA& c) { return qRgb(Byte(c.r), Byte(c.g), Byte(c.b)); }

inline std::string Text(QRgb c) {
    return std::to_string(qRed(c)) + "," + std::to_string(qGreen(c)) + "," + std::to_string(qBlue(c));
}

/// The counts of `picture`'s red, green and blue values.
inline studio::qt::RgbHistogram CountsOf(const QImage& picture) {
    studio::qt::RgbHistogram counts;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb c = picture.pixel(x, y);
            ++counts.counts[0][std::size_t(qRed(c))];
            ++counts.counts[1][std::size_t(qGreen(c))];
            ++counts.counts[2][std::size_t(qBlue(c))];
        }
    return counts;
}

/// `texture`'s own colour at the centre of pixel (x, y) of a picture of the
/// unit square `size` large (u to the right, v upwards), in 8 bits.
inline QRgb TextureColourAt(Texmap& texture, QSize size, int x, int y) {
    Interval valid = WHOLE_INTERVAL;
    texture.Update(0, valid);
    const float u = (float(x) + 0.5f) / float(size.width()), v = 1.0f - (float(y) + 0.5f) / float(size.height());
    StudioShadingContext sc({u, v}, {u, v, 0.0f}, 0);
    return Bytes(texture.EvaluateColor(sc));
}

}  // namespace preview_pictures
