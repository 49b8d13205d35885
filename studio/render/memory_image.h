#pragma once

// Pixels held in memory by someone else (an array of another program) as a
// texture, shown at the image's own size like an image file.

#include <cstddef>

#include "host/extensions.h"

/// How the samples of an image lie in memory: any strides, in bytes, so
/// that a view into a larger array serves without a copy.
struct PixelLayout {
    enum class Sample { UInt8, UInt16, Float32 };
    Sample sample = Sample::UInt8;
    int width = 0, height = 0;
    int channels = 3;  ///< 3 (RGB) or 4 (RGBA)
    std::ptrdiff_t rowStride = 0, pixelStride = 0, channelStride = 0;
};

/// The colour of pixel (x, y) of `data` laid out as `layout`, row 0 at the
/// top, as an image file holding the same samples reads: bytes times 1/255,
/// 16-bit samples times 1/65535, floats as they are; alpha 1 when there is none.
ColorRGBA PixelOf(const void* data, const PixelLayout& layout, int x, int y);

/// Shows `data` laid out as `layout`: at the centre of each pixel it gives
/// exactly PixelOf that pixel. The memory must stay readable and
/// unchanged while the texture is evaluated.
class MemoryImageTex final : public TexmapWithBatch<StdTexmap> {
public:
    MemoryImageTex(const void* data, const PixelLayout& layout);

    ColorRGBA EvaluateColor(ShadingContext& sc) override;
    void EvaluateColors(ShadingContext* const* samples, int count, ColorRGBA* colours) override;
    /// The bytes of the pixels, for 8-bit samples.
    bool EvaluateColorBytes(ShadingContext* const* samples, int count, DWORD* rgba) override;
    RefResult OnReferenceMessage(Interval, RefTargetHandle, PartID&, RefMessage) override { return REF_SUCCEED; }
    ReferenceTarget* Clone(RemapDir& remap) override;

private:
    const void* data;
    PixelLayout layout;
};
