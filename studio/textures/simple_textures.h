#pragma once

// Procedural standard textures: constant colour, checker, noise, gradient.

#include "studio/textures/gradient_noise.h"
#include "studio/textures/standard_class_ids.h"
#include "studio/textures/standard_texmap.h"

/// One colour everywhere.
class ConstantTex final : public StandardTexmap {
public:
    enum Param { COLOR };
    ConstantTex() { ResetAll(); }
    Class_ID ClassID() override { return CONSTANT_TEX_CLASS_ID; }
    const char* ClassNameText() const override { return "Constant"; }
    std::span<const char* const> ParamNames() const override;
    ColorRGBA EvaluateColor(ShadingContext& sc) override;
    void EvaluateColors(ShadingContext* const* samples, int count, ColorRGBA* colours) override;
    void EvaluateMonos(ShadingContext* const* samples, int count, float* values) override;

protected:
    std::span<const ParamBlockDescID> ParamDescs() const override;
    void WriteDefaults(IParamBlock& block) override;
    void ReadCache(TimeValue t, Interval& valid) override;
    StandardTexmap* NewInstance() const override { return new ConstantTex; }

private:
    ColorRGBA ColourAt(Point2 uv) const;
    Color color;
};

/// Two colours in squares; `tiles` squares per unit of u and of v.
class CheckerTex final : public StandardTexmap {
public:
    enum Param { COLOR1, COLOR2, TILES };
    CheckerTex() { ResetAll(); }
    Class_ID ClassID() override { return CHECKER_TEX_CLASS_ID; }
    const char* ClassNameText() const override { return "Checker"; }
    std::span<const char* const> ParamNames() const override;
    ColorRGBA EvaluateColor(ShadingContext& sc) override;
    void EvaluateColors(ShadingContext* const* samples, int count, ColorRGBA* colours) override;

protected:
    std::span<const ParamBlockDescID> ParamDescs() const override;
    void WriteDefaults(IParamBlock& block) override;
    void ReadCache(TimeValue t, Interval& valid) override;
    StandardTexmap* NewInstance() const override { return new CheckerTex; }

private:
    ColorRGBA ColourAt(Point2 uv) const;
    Color color1, color2;
    float tiles = 0.0f;
};

/// Smooth gradient noise blending two colours; `scale` features per unit of
/// u and v, `phase` moves through the third dimension (animate it to make
/// the noise flow).
class NoiseTex final : public StandardTexmap {
public:
    enum Param { COLOR1, COLOR2, SCALE, PHASE };
    NoiseTex() { ResetAll(); }
    Class_ID ClassID() override { return NOISE_TEX_CLASS_ID; }
    const char* ClassNameText() const override { return "Noise"; }
    std::span<const char* const> ParamNames() const override;
    ColorRGBA EvaluateColor(ShadingContext& sc) override;
    void EvaluateColors(ShadingContext* const* samples, int count, ColorRGBA* colours) override;
    void EvaluateMonos(ShadingContext* const* samples, int count, float* values) override;
    /// The slope of the mono value along u and v.
    Vector3 EvaluatePerturbation(ShadingContext& sc) override;

protected:
    std::span<const ParamBlockDescID> ParamDescs() const override;
    void WriteDefaults(IParamBlock& block) override;
    void ReadCache(TimeValue t, Interval& valid) override;
    StandardTexmap* NewInstance() const override { return new NoiseTex; }

private:
    ColorRGBA ColourAt(Point2 uv) const;
    float Blend(float u, float v) const;
    /// The noise at each of a chunk of samples, handing each its tag.
    void ChunkNoises(ShadingContext* const* samples, int count, float* noise) const;
    Color color1, color2;
    float scale = 0.0f, phase = 0.0f;
    NoiseLayer layer;  ///< at the phase
};

/// Two or three colours along u (axis 0) or v (axis 1).
class GradientTex final : public StandardTexmap {
public:
    enum Param { COLOR1, COLOR2, COLOR3, THREE_COLORS, AXIS };
    GradientTex() { ResetAll(); }
    Class_ID ClassID() override { return GRADIENT_TEX_CLASS_ID; }
    const char* ClassNameText() const override { return "Gradient"; }
    std::span<const char* const> ParamNames() const override;
    ColorRGBA EvaluateColor(ShadingContext& sc) override;
    void EvaluateColors(ShadingContext* const* samples, int count, ColorRGBA* colours) override;

protected:
    std::span<const ParamBlockDescID> ParamDescs() const override;
    void WriteDefaults(IParamBlock& block) override;
    void ReadCache(TimeValue t, Interval& valid) override;
    StandardTexmap* NewInstance() const override { return new GradientTex; }

private:
    ColorRGBA ColourAt(Point2 uv) const;
    Color color1, color2, color3;
    bool threeColors = false;
    int axis = 0;
};
