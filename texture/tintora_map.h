#pragma once

// TintoraMap: the colour-correction texture.

#include "host/extensions.h"
#include "host/mtl_base.h"
#include "host/param_block.h"
#include "texture/correction.h"
#include "texture/correction_memo.h"
#include "texture/param_table.h"

class TintoraDlg;

class TintoraMap : public TexmapWithBatch<StdTexmap> {
public:
    /// A texture with a default parameter block, empty slots and an empty cache.
    TintoraMap();

    // Identity and life.
    void FillClassName(CStr& name) override;
    Class_ID ClassID() override;
    SClass_ID SuperClassCode() override;
    void DeleteThis() override;

    // Sub-animatables: numbered like the references.
    int SubAnimCount() override;
    Animatable* GetSubAnim(int i) override;
    CStr SubAnimName(int i) override;
    int SubAnimToRef(int i) override;

    IOResult Save(ISave* stream) override;
    IOResult Load(ILoad* stream) override;

    // References: 0 is the parameter block, 1..12 the slots.
    int NumRefs() override;
    RefTargetHandle GetReference(int i) override;
    void SetReference(int i, RefTargetHandle target) override;
    RefResult OnReferenceMessage(Interval changeInterval, RefTargetHandle sender, PartID& part,
                                 RefMessage message) override;
    ReferenceTarget* Clone(RemapDir& remap) override;

    // Sub-texture slots.
    int SubTexmapCount() override;
    Texmap* GetSubTexmap(int slot) override;
    void SetSubTexmap(int slot, Texmap* texture) override;
    CStr GetSubTexmapSlotName(int slot) override;

    /// Brings the evaluation cache up to time t and narrows `valid` to it.
    void Update(TimeValue t, Interval& valid) override;
    /// Empties every slot and restores the defaults.
    void ResetAll() override;
    Interval Validity(TimeValue t) override;
    ParamEditor* CreateEditor(HWND editorWindow, IMtlEditorHost* params) override;

    ColorRGBA EvaluateColor(ShadingContext& sc) override;
    float EvaluateMono(ShadingContext& sc) override;
    Vector3 EvaluatePerturbation(ShadingContext& sc) override;

    void DiscardDisplay() override;

    ~TintoraMap() override;

    // The optional batch forms a host may ask for (host/extensions.h).
    /// Many samples at once, each exactly as EvaluateColor gives it: where
    /// every sub-texture keeps no per-call state, each is evaluated for a
    /// run of samples at a time and the colours are converted in batches;
    /// otherwise sample by sample.
    void EvaluateColors(ShadingContext* const* samples, int count, ColorRGBA* colours) override;
    /// Many samples as an 8-bit output holds them: where no slot scales a
    /// step, the source's bytes (or its colours packed) go through the
    /// conversions and the update's tables straight to output bytes.
    void EvaluateOutputBytes(ShadingContext* const* samples, int count, DWORD* rgba) override;
    /// The texture keeps no state of its own; its sub-textures decide, as
    /// they said at the last Update.
    bool KeepsNoCallState() override { return subsKeepNoCallState; }

    /// Restores the defaults and empties slots 1..11, keeping the source.
    void ResetToDefaults();
    /// Tells the dependents that this texture changed.
    void NotifyChanged();

    IParamBlock* ParamBlock() const { return paramBlock; }
    /// The evaluation cache, for readers outside the texture.
    const TintoraCache& Cache() const { return cache; }

    TintoraDlg* editor = nullptr;

private:
    /// The slot's texture evaluated as a scale: its mono value, or 1 when empty.
    float SlotScale(int slot, ShadingContext& sc) const;
    bool AllSlotsEmpty() const;
    /// No slot but the source holds a texture: every value enters as cached.
    bool ScalingSlotsEmpty() const { return scalingSlotsEmpty; }
    /// The correction with the cached values, through the update's tables.
    ColorRGBA CorrectFixed(const ColorRGBA& src) const;
    /// The source's colour at each of `count` samples into `colours`.
    void SourceColours(ShadingContext* const* samples, int count, ColorRGBA* colours) const;
    /// The source's colours at `count` samples (at most 256) packed as
    /// words, their alpha as an 8-bit output holds it in the high byte. A
    /// frame of its own, entered only to evaluate the source.
    TINTORA_NOINLINE void SourceWords(ShadingContext* const* samples, int count, DWORD* rgba) const;
    /// Each scaling slot's mono value at each of `count` samples (at most
    /// 256), slot by slot in EvaluateColor's order, into its 256 floats of
    /// `store`; of[slot] points at them, and stays null for a slot not
    /// evaluated.
    void EvaluateScales(ShadingContext* const* samples, int count, float* store, const float** of) const;
    void UpdateConstantColor();
    /// A parameter's value at t, narrowing the cache interval; its default
    /// when the block cannot give it.
    float ReadFloat(int param, TimeValue t);
    int ReadInt(int param, TimeValue t);

    IParamBlock* paramBlock = nullptr;
    Texmap* subTexmaps[TINTORA_NUM_SLOTS] = {};
    /// Whether slots 1..11 are all empty; kept by SetReference, the only
    /// writer of the slots, so that evaluation need not look at each.
    bool scalingSlotsEmpty = true;
    /// Whether every sub-texture said, at the last Update, that it keeps no
    /// per-call state; false until then and after any slot changes.
    bool subsKeepNoCallState = false;

    // The evaluation cache: parameter values at a time, in working units.
    // Start values are the defaults, so nothing ever reads an unset field.
    TintoraCache cache = TintoraDefaultCache();

    // The result of every sample while no slot holds a texture, worked out
    // by the update that read the values above.
    ColorRGBA constantColor;
    bool constantColorValid = false;

    // The steps after the conversion to hue, saturation and value, tabulated
    // by the update from the values above for samples that no slot scales.
    tintora::FixedCorrection fixedCorrection;
    bool fixedCorrectionValid = false;
    /// The fixed correction's results by source colour, for single samples.
    mutable tintora::CorrectionMemo memo;
};
