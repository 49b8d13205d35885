#pragma once

#include <typeinfo>
#include <vector>

#include "host/extensions.h"
#include "host/shading.h"
#include "studio/core/color_convert_batch.h"

/// A run of samples on pixel centres as the studio keeps it. Its samples
/// are placed lazily: while the run is `unplaced`, a sample's place is the
/// centre of its column (u from `us`) on the row (`v`), worked out when
/// asked, so that a texture that takes the run's pixels never pays for
/// placing samples it does not read. Moving one sample (SetUV, SetP) first
/// places them all, then leaves the run no longer on its centres (`moved`)
/// until its owner sets it up again.
struct StudioPixelSpan {
    PixelSpan span;
    const float* us = nullptr;  ///< u of each column's centre, by column
    float v = 0.0f;             ///< v of the row's centres
    bool moved = true;
    bool unplaced = false;
};

/// One shading sample of the studio: texture coordinates, object-space
/// position and time, plus the shade tags of the textures that took part.
/// A context belongs to one thread at a time.
class StudioShadingContext : public ShadingContext {
public:
    StudioShadingContext() = default;
    StudioShadingContext(Point2 uv, Vector3 position, TimeValue time) : uv_(uv), position_(position), time_(time) {}
    /// A copy is a sample of its own, at the place of `other`, in no run.
    StudioShadingContext(const StudioShadingContext& other)
        : uv_(other.UV()), position_(other.P()), time_(other.time_), lastTag_(other.lastTag_),
          tagCount_(other.tagCount_) {}
    StudioShadingContext& operator=(const StudioShadingContext& other) {
        if (this == &other) return *this;
        Moving();
        uv_ = other.UV();
        position_ = other.P();
        time_ = other.time_;
        lastTag_ = other.lastTag_;
        tagCount_ = other.tagCount_;
        return *this;
    }

    TimeValue CurTime() const override { return time_; }
    Point2 UV() const override { return InUnplacedRun() ? RunUV() : uv_; }
    Vector3 P() const override {
        if (!InUnplacedRun()) return position_;
        const Point2 uv = RunUV();
        return {uv.x, uv.y, 0.0f};
    }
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
        Moving();
        uv_ = uv;
    }
    void SetP(Vector3 position) {
        Moving();
        position_ = position;
    }
    void SetTime(TimeValue time) { time_ = time; }
    /// Makes the context sample `index` of the run `span`, whose owner
    /// keeps the run up to date with where its samples lie.
    void SetPixelSpan(StudioPixelSpan* span, int index) {
        pixelSpan_ = span;
        runIndex_ = index;
    }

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
    int runIndex_ = 0;

    bool InUnplacedRun() const {
        return pixelSpan_ && pixelSpan_->unplaced && runIndex_ < pixelSpan_->span.count;
    }
    Point2 RunUV() const { return {pixelSpan_->us[pixelSpan_->span.x + runIndex_], pixelSpan_->v}; }

    // Before this sample moves: every sample of an unplaced run takes its
    // place, so that the others keep theirs, and the run is off its centres.
    void Moving() {
        if (!pixelSpan_) return;
        if (pixelSpan_->unplaced) {
            const PixelSpan& run = pixelSpan_->span;
            for (int i = 0; i < run.count; ++i) static_cast<StudioShadingContext*>(run.samples[i])->TakeRunPlace();
            pixelSpan_->unplaced = false;
        }
        pixelSpan_->moved = true;
    }
    void TakeRunPlace() {
        uv_ = RunUV();
        position_ = {uv_.x, uv_.y, 0.0f};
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
