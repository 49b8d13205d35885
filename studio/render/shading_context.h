#pragma once

#include <typeinfo>
#include <vector>

#include "host/extensions.h"
#include "host/shading.h"
#include "studio/core/color_convert_batch.h"

/// A run of samples on pixel centres as the studio keeps it: a sample moved
/// after the run was placed (SetUV, SetP) leaves the run no longer on its
/// centres until it is placed again.
struct StudioPixelSpan {
    PixelSpan span;
    bool moved = true;
};

/// One shading sample of the studio: texture coordinates, object-space
/// position and time, plus the shade tags of the textures that took part.
/// A context belongs to one thread at a time.
class StudioShadingContext : public ShadingContext {
public:
    StudioShadingContext() = default;
    StudioShadingContext(Point2 uv, Vector3 position, TimeValue time) : uv_(uv), position_(position), time_(time) {}

    TimeValue CurTime() const override { return time_; }
    Point2 UV() const override { return uv_; }
    Vector3 P() const override { return position_; }
    void SetShadeTag(int tag) override {
        lastTag_ = tag;
        ++tagCount_;
    }
    /// Offers the host's batch colour conversions, and the run of pixel
    /// centres the context belongs to where one was set.
    void* GetInterface(ULONG id) override {
        if (id == HOST_COLOR_BATCH_INTERFACE) return const_cast<IHostColorBatch*>(&StudioColorBatch());
        if (id == HOST_PIXEL_SPAN_INTERFACE && pixelSpan_ && !pixelSpan_->moved) return &pixelSpan_->span;
        return ShadingContext::GetInterface(id);
    }

    void SetUV(Point2 uv) {
        uv_ = uv;
        Moved();
    }
    void SetP(Vector3 position) {
        position_ = position;
        Moved();
    }
    /// Sets both for the owner of the context's run, who then says where
    /// the run lies (the run is not marked moved sample by sample).
    void PlaceInRun(Point2 uv, Vector3 position) {
        uv_ = uv;
        position_ = position;
    }
    void SetTime(TimeValue time) { time_ = time; }
    /// The run of samples on pixel centres this context is handed over
    /// with; its owner keeps it up to date with the context's place.
    void SetPixelSpan(StudioPixelSpan* span) { pixelSpan_ = span; }

    /// The tag recorded last, and how many were recorded since construction.
    int LastShadeTag() const { return lastTag_; }
    int ShadeTagCount() const { return tagCount_; }

private:
    Point2 uv_;
    Vector3 position_;
    TimeValue time_ = 0;
    int lastTag_ = 0;
    int tagCount_ = 0;
    StudioPixelSpan* pixelSpan_ = nullptr;

    void Moved() {
        if (pixelSpan_) pixelSpan_->moved = true;
    }
};

/// Whether `sc` is a studio context itself, not a type derived from it: its
/// members can then be used without a virtual call, which in a loop over
/// many samples costs more than placing a pixel. (A copy of the studio's
/// type information in another library only means the call is taken.)
inline bool IsStudioContext(const ShadingContext& sc) { return &typeid(sc) == &typeid(StudioShadingContext); }

/// The texture coordinates of `sc`, for loops over many samples.
inline Point2 UVOf(const ShadingContext& sc) {
    if (IsStudioContext(sc)) return static_cast<const StudioShadingContext&>(sc).StudioShadingContext::UV();
    return sc.UV();
}

/// Records `tag` on `sc`, for loops over many samples.
inline void SetShadeTagOf(ShadingContext& sc, int tag) {
    if (IsStudioContext(sc))
        static_cast<StudioShadingContext&>(sc).StudioShadingContext::SetShadeTag(tag);
    else
        sc.SetShadeTag(tag);
}
