/*
 * Implements the constant, checker, noise and gradient textures on top of StandardTexmap. Each
 * class describes its parameter block with a desc table and names, writes its defaults, and in
 * ReadCache copies the animated values into plain fields that ColourAt reads. EvaluateColor tags
 * one sample and shades its UV, while the batch overrides hand chunks of samples to the functions
 * in patterns.h, which give the same numbers as the single-sample path.
 */
#include "studio/textures/simple_textures.h"

#include "studio/textures/patterns.h"

namespace {

constexpr const char* constantNames[] = {"Color"};
constexpr const char* checkerNames[] = {"Color 1", "Color 2", "Tiles"};
constexpr const char* noiseNames[] = {"Color 1", "Color 2", "Scale", "Phase"};
constexpr const char* gradientNames[] = {"Color 1", "Color 2", "Color 3", "Three Colors", "Axis"};

constexpr ParamBlockDescID constantDesc[] = {{TYPE_RGBA, nullptr, 1, 0}};

constexpr ParamBlockDescID checkerDesc[] = {
    {TYPE_RGBA, nullptr, 1, 0}, {TYPE_RGBA, nullptr, 1, 1}, {TYPE_FLOAT, nullptr, 1, 2}};

constexpr ParamBlockDescID noiseDesc[] = {
    {TYPE_RGBA, nullptr, 1, 0}, {TYPE_RGBA, nullptr, 1, 1}, {TYPE_FLOAT, nullptr, 1, 2}, {TYPE_FLOAT, nullptr, 1, 3}};

constexpr ParamBlockDescID gradientDesc[] = {{TYPE_RGBA, nullptr, 1, 0},
                                             {TYPE_RGBA, nullptr, 1, 1},
                                             {TYPE_RGBA, nullptr, 1, 2},
                                             {TYPE_BOOL, nullptr, 0, 3},
                                             {TYPE_INT, nullptr, 0, 4}};

constexpr Color black(0.0f, 0.0f, 0.0f), white(1.0f, 1.0f, 1.0f), grey(0.5f, 0.5f, 0.5f);

}  // namespace

// Constant.

std::span<const ParamBlockDescID> ConstantTex::ParamDescs() const { return constantDesc; }
std::span<const char* const> ConstantTex::ParamNames() const { return constantNames; }
// Mid-grey by default.
void ConstantTex::WriteDefaults(IParamBlock& block) { block.SetValue(COLOR, 0, grey); }
void ConstantTex::ReadCache(TimeValue t, Interval& valid) { color = ColorAt(COLOR, t, valid); }

ColorRGBA ConstantTex::ColourAt(Point2) const { return Opaque(color); }

ColorRGBA ConstantTex::EvaluateColor(ShadingContext& sc) {
    sc.SetShadeTag(ShadeTag());
    return ColourAt({});  // the same everywhere: the coordinates are not asked for
}

// One colour everywhere: no sample's coordinates are asked for.
void ConstantTex::EvaluateColors(ShadingContext* const* samples, int count, ColorRGBA* colours) {
    const ColorRGBA c = ColourAt({});
    for (int i = 0; i < count; ++i) {
        SetShadeTagOf(*samples[i], ShadeTag());
        colours[i] = c;
    }
}

void ConstantTex::EvaluateMonos(ShadingContext* const* samples, int count, float* values) {
    const ColorRGBA c = ColourAt({});
    // The mono value is worked out once for the whole batch; for the default grey it is 0.5.
    const float mono = (c.r + c.g + c.b) / 3.0f;
    for (int i = 0; i < count; ++i) {
        SetShadeTagOf(*samples[i], ShadeTag());
        values[i] = mono;
    }
}

// Checker.

std::span<const ParamBlockDescID> CheckerTex::ParamDescs() const { return checkerDesc; }
std::span<const char* const> CheckerTex::ParamNames() const { return checkerNames; }

void CheckerTex::WriteDefaults(IParamBlock& block) {
    block.SetValue(COLOR1, 0, black);
    block.SetValue(COLOR2, 0, white);
    // Two squares per unit: along u, 0 to 0.5 is one square and 0.5 to 1 the next.
    block.SetValue(TILES, 0, 2.0f);
}

void CheckerTex::ReadCache(TimeValue t, Interval& valid) {
    color1 = ColorAt(COLOR1, t, valid);
    color2 = ColorAt(COLOR2, t, valid);
    tiles = FloatAt(TILES, t, valid);
}

// Odd cells take color2: with tiles 2, (0.25, 0.25) sums floors 0 + 0 and is color1, while (0.75,
// 0.25) sums 1 + 0 and is color2.
ColorRGBA CheckerTex::ColourAt(Point2 uv) const { return Opaque(CheckerCell(uv.x, uv.y, tiles) ? color2 : color1); }

ColorRGBA CheckerTex::EvaluateColor(ShadingContext& sc) {
    sc.SetShadeTag(ShadeTag());
    return ColourAt(sc.UV());
}

// The cells of a chunk are worked out in one batch.
void CheckerTex::EvaluateColors(ShadingContext* const* samples, int count, ColorRGBA* colours) {
    // The opaque colours are made once for the batch rather than once per sample.
    const ColorRGBA c1 = Opaque(color1), c2 = Opaque(color2);
    InChunks(count, [&](int first, int n) {
        // These buffers hold kChunk entries, so each chunk InChunks hands out must have n no
        // larger than kChunk.
        float us[kChunk], vs[kChunk];
        int cells[kChunk];
        // ReadUVs also gives each sample this texture's tag, as SetShadeTag does on the
        // single-sample path.
        ReadUVs(samples + first, n, us, vs);
        CheckerCells(us, vs, tiles, n, cells);
        for (int i = 0; i < n; ++i) colours[first + i] = cells[i] ? c2 : c1;
    });
}

// Noise.

std::span<const ParamBlockDescID> NoiseTex::ParamDescs() const { return noiseDesc; }
std::span<const char* const> NoiseTex::ParamNames() const { return noiseNames; }

void NoiseTex::WriteDefaults(IParamBlock& block) {
    block.SetValue(COLOR1, 0, black);
    block.SetValue(COLOR2, 0, white);
    // Four noise features per unit of u and v by default.
    block.SetValue(SCALE, 0, 4.0f);
    block.SetValue(PHASE, 0, 0.0f);
}

void NoiseTex::ReadCache(TimeValue t, Interval& valid) {
    color1 = ColorAt(COLOR1, t, valid);
    color2 = ColorAt(COLOR2, t, valid);
    scale = FloatAt(SCALE, t, valid);
    phase = FloatAt(PHASE, t, valid);
    // The layer is rebuilt each time the cache is read, so the batch paths see the current phase.
    layer = NoiseLayer(phase);
}

// The noise is taken at the scaled coordinates and the phase, then NoiseBlend maps it: noise -1
// gives color1, 0 an even mix, and 1 gives color2.
float NoiseTex::Blend(float u, float v) const { return NoiseBlend(GradientNoise(u * scale, v * scale, phase)); }

ColorRGBA NoiseTex::ColourAt(Point2 uv) const { return Opaque(Mix(color1, color2, Blend(uv.x, uv.y))); }

ColorRGBA NoiseTex::EvaluateColor(ShadingContext& sc) {
    sc.SetShadeTag(ShadeTag());
    return ColourAt(sc.UV());
}

// The noise of a chunk of samples is worked out in one batch.
void NoiseTex::ChunkNoises(ShadingContext* const* samples, int count, float* noise) const {
    float xs[kChunk], ys[kChunk];
    ReadUVs(samples, count, xs, ys);
    // Scaling is done in place after ReadUVs, so the batch noise sees the same u * scale and v *
    // scale that Blend uses.
    for (int i = 0; i < count; ++i) {
        xs[i] *= scale;
        ys[i] *= scale;
    }
    layer.Noises(xs, ys, count, noise);
}

void NoiseTex::EvaluateColors(ShadingContext* const* samples, int count, ColorRGBA* colours) {
    InChunks(count, [&](int first, int n) {
        float noise[kChunk];
        ChunkNoises(samples + first, n, noise);
        // NoiseColours gives Opaque(Mix(...)) of the blended noise for each sample, which is what
        // ColourAt returns.
        NoiseColours(color1, color2, noise, n, colours + first);
    });
}

// The mono values straight from the noise, without colours in between.
void NoiseTex::EvaluateMonos(ShadingContext* const* samples, int count, float* values) {
    InChunks(count, [&](int first, int n) {
        float noise[kChunk];
        ChunkNoises(samples + first, n, noise);
        NoiseMonos(color1, color2, noise, n, values + first);
    });
}

Vector3 NoiseTex::EvaluatePerturbation(ShadingContext& sc) {
    // Central differences with a step of 1/1024 in u and in v, taking four mono samples; the slope
    // is per unit of u and v, and the z part is always 0.
    constexpr float h = 1.0f / 1024.0f;
    const Point2 uv = sc.UV();
    const auto mono = [this](float u, float v) {
        const Color c = Mix(color1, color2, Blend(u, v));
        return (c.r + c.g + c.b) / 3.0f;
    };
    return {(mono(uv.x + h, uv.y) - mono(uv.x - h, uv.y)) / (2.0f * h),
            (mono(uv.x, uv.y + h) - mono(uv.x, uv.y - h)) / (2.0f * h), 0.0f};
}

// Gradient.

std::span<const ParamBlockDescID> GradientTex::ParamDescs() const { return gradientDesc; }
std::span<const char* const> GradientTex::ParamNames() const { return gradientNames; }

void GradientTex::WriteDefaults(IParamBlock& block) {
    block.SetValue(COLOR1, 0, black);
    block.SetValue(COLOR2, 0, white);
    block.SetValue(COLOR3, 0, Color(0.2f, 0.4f, 1.0f));
    // Two colours along u by default; color3 is used only once Three Colors is on.
    block.SetValue(THREE_COLORS, 0, 0);
    block.SetValue(AXIS, 0, 0);
}

void GradientTex::ReadCache(TimeValue t, Interval& valid) {
    color1 = ColorAt(COLOR1, t, valid);
    color2 = ColorAt(COLOR2, t, valid);
    color3 = ColorAt(COLOR3, t, valid);
    // Any nonzero value turns three colours on, and any axis value other than 1 is treated as u.
    threeColors = IntAt(THREE_COLORS, t, valid) != 0;
    axis = IntAt(AXIS, t, valid) == 1 ? 1 : 0;
}

// With three colours, s = 0.75 blends color2 and color3 half way; with two colours, it lies three
// quarters of the way from color1 to color2.
ColorRGBA GradientTex::ColourAt(Point2 uv) const {
    return Opaque(GradientColor(color1, color2, color3, threeColors, GradientPosition(uv.x, uv.y, axis)));
}

ColorRGBA GradientTex::EvaluateColor(ShadingContext& sc) {
    sc.SetShadeTag(ShadeTag());
    return ColourAt(sc.UV());
}

void GradientTex::EvaluateColors(ShadingContext* const* samples, int count, ColorRGBA* colours) {
    // Each sample's UV goes through the same ColourAt as the single-sample path.
    EvaluateEachUV(samples, count, colours, [this](Point2 uv) { return ColourAt(uv); });
}
