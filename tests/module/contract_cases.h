#pragma once

// A table of looks (settings and sub-textures) evaluated over a grid of
// samples, written against the host contract alone, so that a host offering
// exactly the contract and the studio can run the same cases and compare
// what the module gives, bit for bit.

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "host/class_desc.h"
#include "host/extensions.h"
#include "host/param_block.h"
#include "texture/param_table.h"

namespace contract_cases {

/// A sample at texture coordinates (u, v).
class UVContext : public ShadingContext {
public:
    explicit UVContext(Point2 at = {}) : uv(at) {}
    TimeValue CurTime() const override { return 0; }
    Point2 UV() const override { return uv; }
    Vector3 P() const override { return {uv.x, uv.y, 0.0f}; }
    void SetShadeTag(int) override {}
    Point2 uv;
};

/// A sub-texture whose answers depend on the sample's coordinates alone:
/// a colour ramp, a mono value (its colour's average) and a bump.
class RampMap : public TexmapWithBatch<StdTexmap> {
public:
    explicit RampMap(float twist) : k(twist) {}
    ColorRGBA EvaluateColor(ShadingContext& sc) override {
        const Point2 uv = sc.UV();
        return {uv.x, uv.y * k, std::fabs(std::sin(7.0f * uv.x + k * uv.y)), 0.25f + 0.5f * uv.y};
    }
    Vector3 EvaluatePerturbation(ShadingContext& sc) override { return {sc.UV().x * k, -sc.UV().y, k}; }
    RefResult OnReferenceMessage(Interval, RefTargetHandle, PartID&, RefMessage) override { return REF_SUCCEED; }

private:
    float k;
};

struct Setting {
    int param;
    float value;
};

struct Case {
    const char* name;
    std::vector<Setting> settings;
    std::vector<int> rampSlots;  ///< slots given a RampMap of their own
};

inline const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"defaults", {}, {}},
        {"basic", {{PB_HUE_OFFSET, 40}, {PB_SAT_GAIN, 70}, {PB_CONTRAST, 130}, {PB_BRIGHTNESS, 12}}, {}},
        {"invert mono remap", {{PB_INVERT, 1}, {PB_MONO, 1}, {PB_G_SOURCE, 2}, {PB_R_SOURCE, 1}}, {}},
        {"source ramp", {{PB_HUE_GAIN, -25}, {PB_VAL_OFFSET, 10}, {PB_R_GAIN, 80}}, {MAP_SOURCE}},
        {"every slot",
         {{PB_HUE_GAIN, 90}, {PB_SAT_OFFSET, -20}, {PB_VAL_GAIN, 120}, {PB_B_OFFSET, 5}, {PB_G_GAIN, 60}},
         {MAP_SOURCE, MAP_SAT_OFFSET, MAP_VAL_OFFSET, MAP_HUE_GAIN, MAP_SAT_GAIN, MAP_VAL_GAIN, MAP_R_OFFSET,
          MAP_G_OFFSET, MAP_B_OFFSET, MAP_R_GAIN, MAP_G_GAIN, MAP_B_GAIN}},
        {"scaled channels", {{PB_R_OFFSET, 15}, {PB_B_GAIN, 140}, {PB_MONO, 1}},
         {MAP_R_OFFSET, MAP_B_GAIN, MAP_SAT_GAIN}},
    };
    return cases;
}

constexpr int kGrid = 7;  ///< samples per side

/// The samples' coordinates, row by row.
inline std::vector<Point2> Grid() {
    std::vector<Point2> uvs;
    for (int j = 0; j < kGrid; ++j)
        for (int i = 0; i < kGrid; ++i) uvs.push_back({(float(i) + 0.5f) / kGrid, (float(j) + 0.3f) / kGrid});
    return uvs;
}

/// A new Tintora from `desc`, set up as `c` says and updated at time 0.
inline Texmap* MakeLook(ClassDesc& desc, const Case& c) {
    auto* tex = static_cast<Texmap*>(desc.CreateTexture(0));
    auto* block = static_cast<IParamBlock*>(tex->GetReference(0));
    block->SetValue(PB_SOURCE_COLOR, 0, Color(0.7f, 0.35f, 0.2f));
    for (const Setting& s : c.settings) {
        if (block->GetParameterType(s.param) == TYPE_FLOAT)
            block->SetValue(s.param, 0, s.value);
        else
            block->SetValue(s.param, 0, int(s.value));
    }
    for (int slot : c.rampSlots) tex->SetSubTexmap(slot, new RampMap(0.5f + 0.1f * float(slot)));
    Interval valid = WHOLE_INTERVAL;
    tex->Update(0, valid);
    return tex;
}

/// One line per sample: the bits of its colour, mono and perturbation.
inline std::string Line(const ColorRGBA& c, float mono, const Vector3& p) {
    const auto bits = [](float x) {
        unsigned u;
        static_assert(sizeof u == sizeof x);
        __builtin_memcpy(&u, &x, sizeof u);
        return u;
    };
    char text[160];
    std::snprintf(text, sizeof text, "%08x %08x %08x %08x %08x %08x %08x %08x", bits(c.r), bits(c.g), bits(c.b),
                  bits(c.a), bits(mono), bits(p.x), bits(p.y), bits(p.z));
    return text;
}

/// Every case, sample by sample through the contract's operations.
inline std::vector<std::string> EvaluatePerSample(ClassDesc& desc) {
    std::vector<std::string> lines;
    for (const Case& c : Cases()) {
        Texmap* tex = MakeLook(desc, c);
        for (const Point2& uv : Grid()) {
            UVContext sc(uv);
            const ColorRGBA colour = tex->EvaluateColor(sc);
            const float mono = tex->EvaluateMono(sc);
            lines.push_back(std::string(c.name) + ": " + Line(colour, mono, tex->EvaluatePerturbation(sc)));
        }
        tex->DeleteThis();
    }
    return lines;
}

}  // namespace contract_cases
