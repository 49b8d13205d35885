/*
 * Implements MixTex, where reference 0 is the parameter block kept by StandardTexmap and
 * references 1 to 3 are the Map 1, Map 2 and Mask slots, so slot s is reference s + 1. ReadCache
 * copies the two colours and the amount out of the block. Evaluation takes each side from its
 * slot's texture when one is set and from the cached colour otherwise, then blends them by the
 * mask's mono value or the cached amount. Update, Validity and Clone also pass through to each
 * filled slot.
 */
#include "studio/textures/mix_texture.h"

namespace {

constexpr const char* mixNames[] = {"Color 1", "Color 2", "Amount"};

// The order here follows the Param enum and mixNames.
constexpr ParamBlockDescID mixDesc[] = {
    {TYPE_RGBA, nullptr, 1, 0}, {TYPE_RGBA, nullptr, 1, 1}, {TYPE_FLOAT, nullptr, 1, 2}};

constexpr const char* slotNames[MixTex::SLOT_COUNT] = {"Map 1", "Map 2", "Mask"};

// A per-channel linear blend, alpha included: t = 0 gives a, t = 1 gives b, and t = 0.25 from r 0
// to r 1 gives 0.25; t is not clamped, so values outside 0..1 extrapolate.
ColorRGBA Blend(const ColorRGBA& a, const ColorRGBA& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

RefTargetHandle MixTex::GetReference(int i) {
    // Reference 0 stays with the base class; i - 1 turns a reference index into a slot, so
    // reference 3 is the Mask.
    if (i >= 1 && i <= SLOT_COUNT) return maps[std::size_t(i - 1)];
    return StandardTexmap::GetReference(i);
}

void MixTex::SetReference(int i, RefTargetHandle target) {
    if (i >= 1 && i <= SLOT_COUNT)
        maps[std::size_t(i - 1)] = dynamic_cast<Texmap*>(target);
    else
        StandardTexmap::SetReference(i, target);
}

// Sub-anim 0 is the parameter block and sub-anims 1..3 are named after slots 0..2, which matches
// SubAnimToRef returning i.
CStr MixTex::SubAnimName(int i) { return i == 0 ? StandardTexmap::SubAnimName(0) : GetSubTexmapSlotName(i - 1); }

Texmap* MixTex::GetSubTexmap(int slot) { return slot >= 0 && slot < SLOT_COUNT ? maps[std::size_t(slot)] : nullptr; }

void MixTex::SetSubTexmap(int slot, Texmap* texture) {
    // Goes through reference slot + 1 rather than writing maps directly; out-of-range slots are
    // ignored.
    if (slot >= 0 && slot < SLOT_COUNT) ReplaceReference(slot + 1, texture);
}

CStr MixTex::GetSubTexmapSlotName(int slot) { return slot >= 0 && slot < SLOT_COUNT ? CStr(slotNames[slot]) : CStr(); }

std::span<const ParamBlockDescID> MixTex::ParamDescs() const { return mixDesc; }
std::span<const char* const> MixTex::ParamNames() const { return mixNames; }

// With these defaults and no maps, every sample comes out as opaque 0.5 grey.
void MixTex::WriteDefaults(IParamBlock& block) {
    block.SetValue(COLOR1, 0, Color(0.0f, 0.0f, 0.0f));
    block.SetValue(COLOR2, 0, Color(1.0f, 1.0f, 1.0f));
    block.SetValue(AMOUNT, 0, 0.5f);
}

void MixTex::ReadCache(TimeValue t, Interval& valid) {
    color1 = ColorAt(COLOR1, t, valid);
    color2 = ColorAt(COLOR2, t, valid);
    amount = FloatAt(AMOUNT, t, valid);
}

void MixTex::Update(TimeValue t, Interval& valid) {
    // Sub-textures are updated first, then the base refreshes this texture's own cache, so valid
    // ends up as the intersection of all of them.
    for (Texmap* map : maps)
        if (map) map->Update(t, valid);
    StandardTexmap::Update(t, valid);
}

Interval MixTex::Validity(TimeValue t) {
    Interval valid = StandardTexmap::Validity(t);
    for (Texmap* map : maps)
        if (map) valid &= map->Validity(t);
    return valid;
}

ReferenceTarget* MixTex::Clone(RemapDir& remap) {
    // The base clone copies the parameter block; the filled slots are cloned here through remap,
    // and empty slots stay empty in the copy.
    auto* copy = static_cast<MixTex*>(StandardTexmap::Clone(remap));
    for (int slot = 0; slot < SLOT_COUNT; ++slot)
        if (maps[std::size_t(slot)]) copy->ReplaceReference(slot + 1, remap.CloneTarget(maps[std::size_t(slot)]));
    return copy;
}

// A mask, when present, replaces the amount parameter entirely.
float MixTex::Amount(ShadingContext& sc) const { return maps[MASK] ? maps[MASK]->EvaluateMono(sc) : amount; }

ColorRGBA MixTex::EvaluateColor(ShadingContext& sc) {
    sc.SetShadeTag(ShadeTag());
    const ColorRGBA a = maps[MAP1] ? maps[MAP1]->EvaluateColor(sc) : Opaque(color1);
    const ColorRGBA b = maps[MAP2] ? maps[MAP2]->EvaluateColor(sc) : Opaque(color2);
    return Blend(a, b, Amount(sc));
}

// True only if every slot passes ::KeepsNoCallState; an empty slot is passed as nullptr to that
// function.
bool MixTex::KeepsNoCallState() {
    for (Texmap* map : maps) {
        if (!::KeepsNoCallState(map)) return false;
    }
    return true;
}

// An empty slot contributes a zero vector, so with only Map 2 set and an amount of 0.5 the result
// is half of Map 2's perturbation.
Vector3 MixTex::EvaluatePerturbation(ShadingContext& sc) {
    const Vector3 a = maps[MAP1] ? maps[MAP1]->EvaluatePerturbation(sc) : Vector3{};
    const Vector3 b = maps[MAP2] ? maps[MAP2]->EvaluatePerturbation(sc) : Vector3{};
    const float t = Amount(sc);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}
