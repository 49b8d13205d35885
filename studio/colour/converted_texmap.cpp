/*
 * Forwards each evaluation to the texture held as reference 0 and puts the colour results through
 * the shared conversion in place, for one sample or a batch. With no texture held, colours start
 * as ColorRGBA{} and are still converted, bump is zero and validity is the whole interval.
 */
#include "studio/colour/converted_texmap.h"

#include <algorithm>

namespace studio {

ConvertedTex::ConvertedTex(Texmap* texture, std::shared_ptr<const ColourConversion> made)
    : conversion(std::move(made)) {
    ReplaceReference(0, texture);
}

RefTargetHandle ConvertedTex::GetReference(int i) { return i == 0 ? shown : nullptr; }

void ConvertedTex::SetReference(int i, RefTargetHandle target) {
    // A target that is not a Texmap leaves shown null.
    if (i == 0) shown = dynamic_cast<Texmap*>(target);
}

ReferenceTarget* ConvertedTex::Clone(RemapDir& remap) {
    // The held texture is cloned through remap, so a texture shared within the tree is cloned
    // once; the conversion pointer is shared with the copy.
    auto* copy = new ConvertedTex(shown ? static_cast<Texmap*>(remap.CloneTarget(shown)) : nullptr, conversion);
    // Copies the base-class settings over the fresh copy.
    static_cast<MtlBase&>(*copy) = *this;
    return copy;
}

void ConvertedTex::Update(TimeValue t, Interval& valid) {
    if (shown) shown->Update(t, valid);
}

Interval ConvertedTex::Validity(TimeValue t) { return shown ? shown->Validity(t) : WHOLE_INTERVAL; }

ColorRGBA ConvertedTex::EvaluateColor(ShadingContext& sc) {
    ColorRGBA colour = shown ? shown->EvaluateColor(sc) : ColorRGBA{};
    conversion->Apply(&colour, 1);
    return colour;
}

Vector3 ConvertedTex::EvaluatePerturbation(ShadingContext& sc) {
    return shown ? shown->EvaluatePerturbation(sc) : Vector3{};
}

void ConvertedTex::EvaluateColors(ShadingContext* const* samples, int count, ColorRGBA* colours) {
    if (shown)
        EvaluateColorsOf(*shown, samples, count, colours);
    else
        std::fill(colours, colours + count, ColorRGBA{});
    conversion->Apply(colours, std::size_t(count));
}

bool ConvertedTex::KeepsNoCallState() { return ::KeepsNoCallState(shown); }

}  // namespace studio
