#pragma once

// Optional extensions beyond the contract. A host may offer services of its
// own, and a texture may offer operations of its own to such a host; each
// side finds the other's by asking an object for an interface id at run
// time (GetInterface), and an object that does not know the id answers
// null. Nothing here is required: a module asked for none of it, or whose
// questions go unanswered, runs its per-sample path with the same results,
// and needs no symbol of the host beyond the contract to load.

#include "host/mtl_base.h"

using InterfaceID = ULONG;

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
