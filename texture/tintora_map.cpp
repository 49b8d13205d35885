/*
 * Keeps the texture's references: reference 0 is the parameter block and references 1..12 hold the
 * sub-texture slots, and sub-animatables are numbered the same way. SetReference writes those
 * pointers, empties the cache interval on every real change and recomputes the scaling-slot flag.
 * A REF_CHANGED message also empties the cache and tells any open editor. A reset makes a new
 * block and writes the defaults in the table's order, and Clone copies the base state, then clones
 * each target through the remap.
 */
#include "texture/tintora_map.h"

#include <new>

#include "editor/tintora_dlg.h"
#include "host/messages.h"
#include "texture/tintora_class.h"

namespace {

bool IsRef(int i) { return i >= 0 && i < TINTORA_NUM_REFS; }
bool IsSlot(int slot) { return slot >= 0 && slot < TINTORA_NUM_SLOTS; }

}  // namespace

TintoraMap::TintoraMap() { ResetAll(); }

// References are released through the host's reference system. Editors
// still open on the texture must not keep a link to it.
TintoraMap::~TintoraMap() {
    while (editor) editor->TextureDeleted();
}

void TintoraMap::FillClassName(CStr& className) { className = TINTORA_CLASS_NAME; }
Class_ID TintoraMap::ClassID() { return TINTORA_CLASS_ID; }
SClass_ID TintoraMap::SuperClassCode() { return TEXMAP_CLASS_ID; }
void TintoraMap::DeleteThis() { delete this; }

int TintoraMap::SubAnimCount() { return TINTORA_NUM_REFS; }
Animatable* TintoraMap::GetSubAnim(int i) { return GetReference(i); }
int TintoraMap::SubAnimToRef(int i) { return i; }

CStr TintoraMap::SubAnimName(int i) {
    // Index 0 gets this fixed name; indices 1..12 take the name of slot i - 1.
    if (i == 0) return CStr("Off be");
    if (IsRef(i)) return GetSubTexmapTVName(i - 1);
    return CStr();
}

int TintoraMap::NumRefs() { return TINTORA_NUM_REFS; }

RefTargetHandle TintoraMap::GetReference(int i) {
    if (i == 0) return paramBlock;
    return IsRef(i) ? subTexmaps[i - 1] : nullptr;
}

// A new target makes the cache stale whoever sets it: the values read from
// the old block, and the old sub-texture's validity, no longer hold, and a
// new sub-texture has not been updated yet.
void TintoraMap::SetReference(int i, RefTargetHandle target) {
    // Setting the same target again changes nothing, so the cache survives; out-of-range indices
    // are ignored.
    if (!IsRef(i) || GetReference(i) == target) return;
    cache.cacheInterval = EMPTY_INTERVAL;
    if (i == 0)
        paramBlock = static_cast<IParamBlock*>(target);
    else {
        subTexmaps[i - 1] = static_cast<Texmap*>(target);
        // The new sub-texture has not yet answered at an Update, so KeepsNoCallState returns false
        // and batches go sample by sample until the next Update.
        subsKeepNoCallState = false;
        scalingSlotsEmpty = true;
        // The loop starts after MAP_SOURCE because the source does not scale a step, e.g. a
        // texture only in slot 0 leaves the flag true.
        for (int slot = MAP_SOURCE + 1; slot < TINTORA_NUM_SLOTS; ++slot)
            scalingSlotsEmpty = scalingSlotsEmpty && !subTexmaps[slot];
    }
}

RefResult TintoraMap::OnReferenceMessage(Interval, RefTargetHandle, PartID& part, RefMessage message) {
    switch (message) {
    case REF_CHANGED:  // the cache no longer holds
        cache.cacheInterval = EMPTY_INTERVAL;
        if (editor) editor->TextureChanged();
        return REF_SUCCEED;
    case REF_GET_PARAM_NAME: {
        auto* query = reinterpret_cast<ParamNameQuery*>(part);
        // Casting to unsigned turns a negative index into a large one, so a single comparison
        // rejects both ends.
        const auto index = static_cast<unsigned>(query->index);
        if (index < TINTORA_NUM_PARAMS && TintoraParams[index].displayName)
            query->name = TintoraParams[index].displayName;
        // REF_STOP is returned even when no name was given, e.g. for the channel sources, whose
        // displayName is null.
        return REF_STOP;
    }
    case REF_GET_PARAM_DIM: {
        auto* query = reinterpret_cast<ParamDimQuery*>(part);
        const auto index = static_cast<unsigned>(query->index);
        // The colour gets stdColor255Dim, other named parameters defaultDim, and unnamed ones are
        // left as the query had them.
        if (index == PB_SOURCE_COLOR)
            query->dim = stdColor255Dim;
        else if (index < TINTORA_NUM_PARAMS && TintoraParams[index].displayName)
            query->dim = defaultDim;
        return REF_STOP;
    }
    default: return REF_SUCCEED;
    }
}

ReferenceTarget* TintoraMap::Clone(RemapDir& remap) {
    auto* copy = new TintoraMap();
    // Only the base-class state is copied; the references are then replaced so the copy points at
    // clones rather than at this texture's targets.
    static_cast<MtlBase&>(*copy) = *this;
    copy->ReplaceReference(0, remap.CloneTarget(paramBlock), 1);
    copy->cache.cacheInterval = EMPTY_INTERVAL;
    for (int slot = 0; slot < TINTORA_NUM_SLOTS; ++slot) {
        if (subTexmaps[slot]) copy->ReplaceReference(slot + 1, remap.CloneTarget(subTexmaps[slot]), 1);
    }
    return copy;
}

int TintoraMap::SubTexmapCount() { return TINTORA_NUM_SLOTS; }

Texmap* TintoraMap::GetSubTexmap(int slot) { return IsSlot(slot) ? subTexmaps[slot] : nullptr; }

void TintoraMap::SetSubTexmap(int slot, Texmap* texture) {
    if (!IsSlot(slot)) return;
    // Going through ReplaceReference with slot + 1 lets SetReference keep the cache and both flags
    // right.
    ReplaceReference(slot + 1, texture, 1);
    if (editor) editor->UpdateButtonLabels();
}

CStr TintoraMap::GetSubTexmapSlotName(int slot) { return CStr(TintoraSlotName(slot)); }

void TintoraMap::ResetAll() {
    // This empties the source slot; ResetToDefaults empties the other eleven.
    DeleteReference(1 + MAP_SOURCE);
    ResetToDefaults();
}

void TintoraMap::ResetToDefaults() {
    // The new block must be in place before the writes below, which go through paramBlock.
    ReplaceReference(0, CreateParameterBlock(TintoraParamDesc, TINTORA_NUM_PARAMS, TINTORA_PARAM_VERSION), 1);
    cache.cacheInterval = EMPTY_INTERVAL;
    // The loop starts at 1 + MAP_SAT_OFFSET, so reference 1, the source, is kept.
    for (int ref = 1 + MAP_SAT_OFFSET; ref < TINTORA_NUM_REFS; ++ref) DeleteReference(ref);

    // The colour is written first because it has no place in TintoraDefaultWriteOrder.
    paramBlock->SetValue(PB_SOURCE_COLOR, 0, TINTORA_DEFAULT_SOURCE_COLOR);
    // Defaults go to the block in the stored unit, e.g. contrast 100 rather than the cache's 1;
    // non-float types are truncated to int.
    for (int index : TintoraDefaultWriteOrder) {
        const float value = TintoraParams[index].defaultValue;
        if (TintoraParams[index].type == TYPE_FLOAT)
            paramBlock->SetValue(index, 0, value);
        else
            paramBlock->SetValue(index, 0, static_cast<int>(value));
    }
}

void TintoraMap::NotifyChanged() { NotifyDependents(WHOLE_INTERVAL, PART_ALL, REF_CHANGED, SCLASS_ALL, 1, nullptr); }

void TintoraMap::DiscardDisplay() {}
