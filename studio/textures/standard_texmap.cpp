/*
 * Shared machinery of the standard textures: reference 0 is a parameter block built from the
 * subclass's ParamDescs, and cacheInterval records the times for which the fields ReadCache filled
 * still hold. Setting the block, a change message and ResetAll each empty that interval, so the
 * next Update reads the block again. Save writes a base data chunk followed by the subclass's
 * settings, and Load dispatches each chunk by its ID.
 */
#include "studio/textures/standard_texmap.h"

StandardTexmap::~StandardTexmap() { DeleteAllRefsFromMe(); }

RefTargetHandle StandardTexmap::GetReference(int i) { return i == 0 ? paramBlock : nullptr; }

void StandardTexmap::SetReference(int i, RefTargetHandle target) {
    if (i != 0) return;
    // A target that is not a parameter block leaves paramBlock null, and the typed getters then
    // return zeros.
    paramBlock = dynamic_cast<IParamBlock*>(target);
    cacheInterval = EMPTY_INTERVAL;
}

RefResult StandardTexmap::OnReferenceMessage(Interval, RefTargetHandle, PartID&, RefMessage message) {
    // Any change message empties the cache; the interval and part arguments are ignored.
    if (message == REF_CHANGED) cacheInterval = EMPTY_INTERVAL;
    return REF_SUCCEED;
}

void StandardTexmap::Update(TimeValue t, Interval& valid) {
    // The cache is read again only when t lies outside its interval; the interval is widened to
    // everything first and each parameter read narrows it.
    if (!cacheInterval.InInterval(t)) {
        cacheInterval = WHOLE_INTERVAL;
        ReadCache(t, cacheInterval);
    }
    // valid is narrowed even when the cache was already good.
    valid &= cacheInterval;
}

Interval StandardTexmap::Validity(TimeValue t) {
    Interval valid = WHOLE_INTERVAL;
    if (!paramBlock) return valid;
    for (int i = 0; i < paramBlock->NumParams(); ++i) {
        switch (paramBlock->GetParameterType(i)) {
        case TYPE_FLOAT: FloatAt(i, t, valid); break;
        case TYPE_RGBA: ColorAt(i, t, valid); break;
        // Types other than float and colour are read as ints, which covers the bool and int
        // parameters.
        default: IntAt(i, t, valid); break;
        }
    }
    return valid;
}

void StandardTexmap::ResetAll() {
    const std::span<const ParamBlockDescID> descs = ParamDescs();
    // The new block replaces any existing one through reference 0; defaults are written only if
    // SetReference accepted it.
    IParamBlock* block = CreateParameterBlock(descs.data(), int(descs.size()), 1);
    ReplaceReference(0, block);
    if (paramBlock) WriteDefaults(*paramBlock);
    cacheInterval = EMPTY_INTERVAL;
}

IOResult StandardTexmap::Save(ISave* stream) {
    stream->StartChunk(STD_BASE_DATA_CHUNK);
    const IOResult base = MtlBase::Save(stream);
    // A failed base save returns at once, before FinishChunk and before the settings are written.
    if (base != IO_OK) return base;
    stream->FinishChunk();
    return SaveSettings(stream);
}

IOResult StandardTexmap::Load(ILoad* stream) {
    for (;;) {
        const IOResult entered = stream->EnterChunk();
        // Reaching the end of the chunks counts as success, so an empty stream loads and changes
        // nothing.
        if (entered == IO_END) return IO_OK;
        if (entered != IO_OK) return entered;
        const IOResult result = stream->ChunkId() == STD_BASE_DATA_CHUNK ? MtlBase::Load(stream)
                                                                         : LoadSettingsChunk(stream);
        // The chunk is left even when its load failed, and the load's error is returned ahead of
        // the leave's.
        const IOResult left = stream->LeaveChunk();
        if (result != IO_OK) return result;
        if (left != IO_OK) return left;
    }
}

ReferenceTarget* StandardTexmap::Clone(RemapDir& remap) {
    StandardTexmap* copy = NewInstance();
    // The base state is copied first, then the copy's own block from NewInstance is replaced by a
    // clone of this block, and the subclass copies its remaining settings.
    copy->MtlBase::operator=(*this);
    copy->ReplaceReference(0, remap.CloneTarget(paramBlock));
    CopySettingsTo(*copy);
    return copy;
}

float StandardTexmap::EvaluateMono(ShadingContext& sc) {
    // Mono is the plain average of r, g and b; alpha is ignored.
    const ColorRGBA c = EvaluateColor(sc);
    return (c.r + c.g + c.b) / 3.0f;
}

void StandardTexmap::EvaluateMonos(ShadingContext* const* samples, int count, float* values) {
    InChunks(count, [&](int first, int n) {
        ColorRGBA colours[kChunk];
        EvaluateColors(samples + first, n, colours);
        for (int i = 0; i < n; ++i) values[first + i] = (colours[i].r + colours[i].g + colours[i].b) / 3.0f;
    });
}

// The tag is read once: the compiler cannot know that the samples' calls
// leave it alone.
void StandardTexmap::ReadUVs(ShadingContext* const* samples, int count, float* us, float* vs) const {
    const int tag = shadeTag;
    for (int i = 0; i < count; ++i) {
        SetShadeTagOf(*samples[i], tag);
        const Point2 uv = UVOf(*samples[i]);
        us[i] = uv.x;
        vs[i] = uv.y;
    }
}

float StandardTexmap::FloatAt(int i, TimeValue t, Interval& valid) const {
    float v = 0.0f;
    // Without a block, each getter returns a zero value and leaves valid unchanged.
    if (paramBlock) paramBlock->GetValue(i, t, v, valid);
    return v;
}

int StandardTexmap::IntAt(int i, TimeValue t, Interval& valid) const {
    int v = 0;
    if (paramBlock) paramBlock->GetValue(i, t, v, valid);
    return v;
}

Color StandardTexmap::ColorAt(int i, TimeValue t, Interval& valid) const {
    Color v;
    if (paramBlock) paramBlock->GetValue(i, t, v, valid);
    return v;
}
