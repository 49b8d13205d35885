/*
 * Reads colours straight out of pixel memory owned by the caller, addressed through the byte
 * strides of a PixelLayout, and serves them as a texture. PixelAt turns a pixel position into an
 * address, Channel converts one stored sample to a float, and PixelOf gathers the three or four
 * channels. The single and batched evaluations map each shading sample's UV to a pixel through
 * PixelPlace or PlaceSamples and then read it, while the byte path packs 8-bit samples without
 * converting them. Only the pointer is kept, so the memory must outlive every evaluation and every
 * clone.
 */
#include "studio/render/memory_image.h"

#include <cstdint>
#include <cstring>

#include "studio/render/pixel_place.h"

namespace {

template <typename T>
T SampleAt(const unsigned char* at) {
    T value;
    std::memcpy(&value, at, sizeof value);  // strides need not keep samples aligned
    return value;
}

// The offset is y * rowStride + x * pixelStride, computed in ptrdiff_t so large images do not
// overflow int. For example, RGB bytes with rowStride 3000 and pixelStride 3 put pixel (2, 1) at
// 3000 + 6 = 3006.
const unsigned char* PixelAt(const void* data, const PixelLayout& layout, int x, int y) {
    return static_cast<const unsigned char*>(data) + std::ptrdiff_t(y) * layout.rowStride +
           std::ptrdiff_t(x) * layout.pixelStride;
}

float Channel(const unsigned char* at, PixelLayout::Sample sample) {
    // As image readers turn stored samples into floats: by the reciprocal
    // of the largest sample, not by a division.
    switch (sample) {
    case PixelLayout::Sample::UInt8: return float(SampleAt<std::uint8_t>(at)) * kColorByteScale;
    case PixelLayout::Sample::UInt16: return float(SampleAt<std::uint16_t>(at)) * (1.0f / 65535.0f);
    // Float32 samples, the remaining case, are returned unscaled.
    default: return SampleAt<float>(at);
    }
}

}  // namespace

ColorRGBA PixelOf(const void* data, const PixelLayout& layout, int x, int y) {
    const unsigned char* at = PixelAt(data, layout, x, y);
    // Alpha starts at 1, so any layout without four channels yields opaque colours.
    ColorRGBA colour{0.0f, 0.0f, 0.0f, 1.0f};
    colour.r = Channel(at, layout.sample);
    colour.g = Channel(at + layout.channelStride, layout.sample);
    colour.b = Channel(at + 2 * layout.channelStride, layout.sample);
    if (layout.channels == 4) colour.a = Channel(at + 3 * layout.channelStride, layout.sample);
    return colour;
}

MemoryImageTex::MemoryImageTex(const void* pixels, const PixelLayout& pixelLayout)
    : data(pixels), layout(pixelLayout) {}

ColorRGBA MemoryImageTex::EvaluateColor(ShadingContext& sc) {
    // The tag is recorded before placing, so it is set even on samples that land on no pixel.
    if (shadeTag) sc.SetShadeTag(shadeTag);
    int x, y;
    // A non-finite coordinate or an empty image gives a default colour.
    if (!PixelPlace(sc.UV(), layout.width, layout.height, x, y)) return {};
    return PixelOf(data, layout, x, y);
}

void MemoryImageTex::EvaluateColors(ShadingContext* const* samples, int count, ColorRGBA* colours) {
    PlaceSamples(samples, count, shadeTag, layout.width, layout.height,
                 [&](const int* xs, const int* ys, int n, int first) {
                     // Runs arrive at most kPlaceRun long; first offsets each run into colours,
                     // and a ys of -1 marks a sample with no pixel.
                     for (int i = 0; i < n; ++i)
                         colours[first + i] = ys[i] < 0 ? ColorRGBA{} : PixelOf(data, layout, xs[i], ys[i]);
                 });
}

bool MemoryImageTex::EvaluateColorBytes(ShadingContext* const* samples, int count, DWORD* rgba) {
    // Other depths return false before anything is written to rgba.
    if (layout.sample != PixelLayout::Sample::UInt8) return false;
    const std::ptrdiff_t step = layout.channelStride;
    PlaceSamples(
        samples, count, shadeTag, layout.width, layout.height, [&](const int* xs, const int* ys, int n, int first) {
            for (int i = 0; i < n; ++i) {
                if (ys[i] < 0) {
                    // A sample with no pixel becomes 0, with every byte including alpha zero.
                    rgba[first + i] = 0;
                    continue;
                }
                const unsigned char* at = PixelAt(data, layout, xs[i], ys[i]);
                const DWORD alpha = layout.channels == 4 ? at[3 * step] : 255;
                // R goes in the low byte and alpha in the high byte. For example, samples 10, 20,
                // 30 with no alpha pack to 0xFF1E140A.
                rgba[first + i] = DWORD(at[0]) | DWORD(at[step]) << 8 | DWORD(at[2 * step]) << 16 | alpha << 24;
            }
        });
    return true;
}

ReferenceTarget* MemoryImageTex::Clone(RemapDir&) {
    auto* copy = new MemoryImageTex(data, layout);
    // Copies the MtlBase state through its assignment; the data pointer and layout came from the
    // constructor, so the clone reads the same memory.
    static_cast<MtlBase&>(*copy) = *this;
    return copy;
}
