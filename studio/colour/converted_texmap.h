#pragma once

// Another texture's colours, converted into another colour space.

#include <memory>

#include "host/extensions.h"
#include "studio/colour/colour_conversion.h"

namespace studio {

/// Shows the texture it holds (its reference 0) with every colour put
/// through a conversion: what a texture made in one colour space shows when
/// another works in a second one. Alpha, bump and the held texture's
/// validity pass through.
class ConvertedTex final : public TexmapWithBatch<StdTexmap> {
public:
    /// Holds `shown` as its reference; the held texture goes with it.
    ConvertedTex(Texmap* shown, std::shared_ptr<const ColourConversion> conversion);

    Texmap* Shown() const { return shown; }

    int NumRefs() override { return 1; }
    RefTargetHandle GetReference(int i) override;
    void SetReference(int i, RefTargetHandle target) override;
    RefResult OnReferenceMessage(Interval, RefTargetHandle, PartID&, RefMessage) override { return REF_SUCCEED; }
    ReferenceTarget* Clone(RemapDir& remap) override;

    void Update(TimeValue t, Interval& valid) override;
    Interval Validity(TimeValue t) override;
    ColorRGBA EvaluateColor(ShadingContext& sc) override;
    Vector3 EvaluatePerturbation(ShadingContext& sc) override;
    void EvaluateColors(ShadingContext* const* samples, int count, ColorRGBA* colours) override;
    bool KeepsNoCallState() override;

private:
    Texmap* shown = nullptr;
    std::shared_ptr<const ColourConversion> conversion;
};

}  // namespace studio
