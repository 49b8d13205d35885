#pragma once

// Optional extensions beyond the contract. A host may offer services of its
// own, and a texture may offer operations of its own to such a host; each
// side finds the other's by asking an object for an interface id at run
// time (GetInterface), and an object that does not know the id answers
// null. Nothing here is required: a module asked for none of it, or whose
// questions go unanswered, runs its per-sample path with the same results,
// and needs no symbol of the host beyond the contract to load.

#include <cstdint>

#include "host/mtl_base.h"

using InterfaceID = ULONG;

/// A channel as an 8-bit output holds it: clamped to 0..1 (NaN counts as
/// 0), times 255, rounded half up, all in single precision.
constexpr std::uint8_t QuantisedByte(float c) {
    const float v = c > 1.0f ? 1.0f : (c >= 0.0f ? c : 0.0f);
    return std::uint8_t(v * 255.0f + 0.5f);
}

/// A colour as an 8-bit RGBA output holds it, red in the low byte.
constexpr DWORD QuantisedWord(const ColorRGBA& c) {
    return DWORD(QuantisedByte(c.r)) | DWORD(QuantisedByte(c.g)) << 8 | DWORD(QuantisedByte(c.b)) << 16 |
           DWORD(QuantisedByte(c.a)) << 24;
}

/// Asked of a ShadingContext: the host's colour conversions over arrays.
constexpr InterfaceID HOST_COLOR_BATCH_INTERFACE = 0x54430001;

/// The host's RGBtoHSV and HSVtoRGB over many colours at once.
class IHostColorBatch {
public:
    /// h[i], s[i] and v[i] are exactly what RGBtoHSV gives for rgb[i].
    virtual void RGBtoHSVBatch(const DWORD* rgb, int count, int* h, int* s, int* v) const = 0;
    /// rgb[i] is exactly what HSVtoRGB gives for h[i], s[i] and v[i].
    virtual void HSVtoRGBBatch(const int* h, const int* s, const int* v, int count, DWORD* rgb) const = 0;

protected:
    ~IHostColorBatch() = default;
};

/// Asked of a ShadingContext: where the samples handed over with it lie,
/// when the host placed them on the centres of a row of pixels.
constexpr InterfaceID HOST_PIXEL_SPAN_INTERFACE = 0x54430002;

/// Samples on the centres of consecutive pixels of one row of a width x
/// height grid (row 0 at the top): samples[i] lies at the centre of pixel
/// (x + i, y), u = (x + i + 0.5) / width, v = 1 - (y + 0.5) / height.
struct PixelSpan {
    ShadingContext* const* samples = nullptr;
    int count = 0;
    int x = 0, y = 0, width = 0, height = 0;
};

/// Whether samples[0..count) lie on pixel centres as the host says; if so
/// `span` tells which. Only an array the host made for the run (or a part
/// of it) counts: a texture that passes an array of its own may have put
/// other samples in it, in any order.
inline bool SamplesOnPixelCentres(ShadingContext* const* samples, int count, PixelSpan& span) {
    if (count <= 0) return false;
    const auto* run = static_cast<const PixelSpan*>(samples[0]->GetInterface(HOST_PIXEL_SPAN_INTERFACE));
    if (!run) return false;
    const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(run->samples);
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(samples);
    if (at < begin || (at - begin) % sizeof(ShadingContext*)) return false;
    const std::uintptr_t offset = (at - begin) / sizeof(ShadingContext*);
    if (offset + std::uintptr_t(count) > std::uintptr_t(run->count)) return false;
    span = {samples, count, run->x + int(offset), run->y, run->width, run->height};
    return true;
}

/// Asked of a texture: its evaluation of many samples per call.
constexpr InterfaceID TEXMAP_BATCH_INTERFACE = 0x54420001;

/// Batch forms of a texture's evaluation. Each gives for every sample
/// exactly what the one-sample operation gives.
class ITexmapBatch {
public:
    /// colours[i] = EvaluateColor(*samples[i]) for every i below count.
    virtual void EvaluateColors(ShadingContext* const* samples, int count, ColorRGBA* colours) = 0;
    /// values[i] = EvaluateMono(*samples[i]) for every i below count.
    virtual void EvaluateMonos(ShadingContext* const* samples, int count, float* values) = 0;
    /// For textures whose colours are bytes (an 8-bit image shown pixel for
    /// pixel): either answers false having done nothing, or fills rgba[i]
    /// with the bytes of EvaluateColor(*samples[i]) (red in the low byte,
    /// alpha in the high one; each channel is the byte times
    /// kColorByteScale) for every i below count and answers true.
    virtual bool EvaluateColorBytes(ShadingContext* const*, int, DWORD*) { return false; }
    /// rgba[i] = QuantisedWord(EvaluateColor(*samples[i])) for every i
    /// below count: what an 8-bit output holds of each colour, for textures
    /// that can give it without making the colours first.
    virtual void EvaluateOutputBytes(ShadingContext* const* samples, int count, DWORD* rgba) {
        ColorRGBA colours[256];
        for (int first = 0; first < count; first += 256) {
            const int n = count - first < 256 ? count - first : 256;
            EvaluateColors(samples + first, n, colours);
            for (int i = 0; i < n; ++i) rgba[first + i] = QuantisedWord(colours[i]);
        }
    }
    /// Whether the texture's answers depend on the sample alone: no state
    /// kept from call to call, here or in any texture it evaluates, and no
    /// look at what other textures handed the sample. Only then may a
    /// caller take several of its evaluations out of the per-sample order,
    /// as a batch over slots does. Valid from the texture's Update on.
    virtual bool KeepsNoCallState() = 0;

protected:
    ~ITexmapBatch() = default;
};

/// The batch forms of `texture`, or null when it offers none.
inline ITexmapBatch* TexmapBatch(Texmap& texture) {
    return static_cast<ITexmapBatch*>(texture.GetInterface(TEXMAP_BATCH_INTERFACE));
}

/// The host's batch conversions as `sc` offers them, or null.
inline const IHostColorBatch* HostColorBatch(ShadingContext& sc) {
    return static_cast<const IHostColorBatch*>(sc.GetInterface(HOST_COLOR_BATCH_INTERFACE));
}

/// colours[i] = texture.EvaluateColor(*samples[i]): in one call where the
/// texture offers its batch form, else sample by sample.
inline void EvaluateColorsOf(Texmap& texture, ShadingContext* const* samples, int count, ColorRGBA* colours) {
    if (ITexmapBatch* batch = TexmapBatch(texture)) return batch->EvaluateColors(samples, count, colours);
    for (int i = 0; i < count; ++i) colours[i] = texture.EvaluateColor(*samples[i]);
}

/// values[i] = texture.EvaluateMono(*samples[i]), as EvaluateColorsOf.
inline void EvaluateMonosOf(Texmap& texture, ShadingContext* const* samples, int count, float* values) {
    if (ITexmapBatch* batch = TexmapBatch(texture)) return batch->EvaluateMonos(samples, count, values);
    for (int i = 0; i < count; ++i) values[i] = texture.EvaluateMono(*samples[i]);
}

/// The texture's byte form (see ITexmapBatch), false where it has none.
inline bool EvaluateColorBytesOf(Texmap& texture, ShadingContext* const* samples, int count, DWORD* rgba) {
    ITexmapBatch* batch = TexmapBatch(texture);
    return batch && batch->EvaluateColorBytes(samples, count, rgba);
}

/// rgba[i] = QuantisedWord(texture.EvaluateColor(*samples[i])): in one call
/// where the texture offers its batch form, else sample by sample.
inline void EvaluateOutputBytesOf(Texmap& texture, ShadingContext* const* samples, int count, DWORD* rgba) {
    if (ITexmapBatch* batch = TexmapBatch(texture)) return batch->EvaluateOutputBytes(samples, count, rgba);
    for (int i = 0; i < count; ++i) rgba[i] = QuantisedWord(texture.EvaluateColor(*samples[i]));
}

/// Whether `texture` says it keeps no per-call state; an empty slot keeps
/// none, a texture that does not answer may keep some.
inline bool KeepsNoCallState(Texmap* texture) {
    if (!texture) return true;
    ITexmapBatch* batch = TexmapBatch(*texture);
    return batch && batch->KeepsNoCallState();
}

/// A texture class that offers ITexmapBatch: answers the interface id with
/// itself, evaluates sample by sample until a class overrides a batch form,
/// and keeps no per-call state unless a class says otherwise.
template <class Base>
class TexmapWithBatch : public Base, public ITexmapBatch {
public:
    void* GetInterface(ULONG id) override {
        return id == TEXMAP_BATCH_INTERFACE ? static_cast<ITexmapBatch*>(this) : Base::GetInterface(id);
    }
    void EvaluateColors(ShadingContext* const* samples, int count, ColorRGBA* colours) override {
        for (int i = 0; i < count; ++i) colours[i] = this->EvaluateColor(*samples[i]);
    }
    void EvaluateMonos(ShadingContext* const* samples, int count, float* values) override {
        for (int i = 0; i < count; ++i) values[i] = this->EvaluateMono(*samples[i]);
    }
    bool KeepsNoCallState() override { return true; }
};
