/*
 * Builds textures from parsed map specs and describes existing textures in the same spec-like
 * text. CreateMap picks a builder by the spec's kind, and each builder sets at time 0 only the
 * values the spec carries, so the rest keep the texture's defaults. Kind None yields null, an
 * empty slot. DescribeMap reverses this by dynamic_cast on the concrete type, reading values at
 * the given time. Textures it does not recognise fall back to their class name in parentheses.
 */
#include "apps/tintora/map_factory.h"

#include <filesystem>

#include "apps/tintora/errors.h"
#include "apps/tintora/number_format.h"
#include "studio/textures/bitmap_texture.h"
#include "studio/textures/simple_textures.h"

namespace tintora_cli {

namespace {

// MapUse::Shown uses SetFileName and any other use uses NameCheckedFile. Either one returning a
// non-empty error releases the new bitmap through DeleteThis before throwing.
Texmap* NewBitmap(const std::string& path, MapUse use) {
    auto* bitmap = new BitmapTex;
    // Scenes keep the absolute path so that they open from any folder.
    const std::string absolute = std::filesystem::absolute(path).lexically_normal().string();
    const std::string error = use == MapUse::Shown ? bitmap->SetFileName(absolute) : bitmap->NameCheckedFile(absolute);
    if (!error.empty()) {
        bitmap->DeleteThis();
        throw WorkError(error);
    }
    return bitmap;
}

Texmap* NewConstant(const MapSpec& spec) {
    auto* constant = new ConstantTex;
    // The colour is set at time 0.
    constant->ParamBlock()->SetValue(ConstantTex::COLOR, 0, spec.color1);
    return constant;
}

Texmap* NewChecker(const MapSpec& spec) {
    auto* checker = new CheckerTex;
    // Checker colours are set only when the spec carries them, and tiles only when given;
    // otherwise the texture's defaults stay.
    if (spec.hasColors) {
        checker->ParamBlock()->SetValue(CheckerTex::COLOR1, 0, spec.color1);
        checker->ParamBlock()->SetValue(CheckerTex::COLOR2, 0, spec.color2);
    }
    if (spec.tiles) checker->ParamBlock()->SetValue(CheckerTex::TILES, 0, *spec.tiles);
    return checker;
}

Texmap* NewNoise(const MapSpec& spec) {
    auto* noise = new NoiseTex;
    if (spec.scale) noise->ParamBlock()->SetValue(NoiseTex::SCALE, 0, *spec.scale);
    return noise;
}

Color ColorParam(StandardTexmap& map, int i, TimeValue t) {
    Color value;
    // GetValue may narrow `valid`; only the value is kept.
    Interval valid = WHOLE_INTERVAL;
    map.ParamBlock()->GetValue(i, t, value, valid);
    return value;
}

float FloatParam(StandardTexmap& map, int i, TimeValue t) {
    float value = 0.0f;
    Interval valid = WHOLE_INTERVAL;
    map.ParamBlock()->GetValue(i, t, value, valid);
    return value;
}

}  // namespace

Texmap* CreateMap(const MapSpec& spec, MapUse use) {
    switch (spec.kind) {
    case MapSpec::Kind::Image: return NewBitmap(spec.path, use);
    case MapSpec::Kind::Constant: return NewConstant(spec);
    case MapSpec::Kind::Checker: return NewChecker(spec);
    case MapSpec::Kind::Noise: return NewNoise(spec);
    case MapSpec::Kind::Gradient: return new GradientTex;
    case MapSpec::Kind::None: break;
    }
    // Kind None, and any kind not listed, yields nullptr: no texture.
    return nullptr;
}

std::string DescribeMap(Texmap* map, TimeValue t) {
    // "none" for an empty slot, the same word a --map spec uses to empty one.
    if (!map) return "none";
    // An image map is described by its stored file name alone, with no kind prefix.
    if (auto* bitmap = dynamic_cast<BitmapTex*>(map)) return bitmap->FileName();
    if (auto* constant = dynamic_cast<ConstantTex*>(map))
        return "constant:" + FormatColor(ColorParam(*constant, ConstantTex::COLOR, t));
    if (auto* checker = dynamic_cast<CheckerTex*>(map))
        return "checker:" + FormatColor(ColorParam(*checker, CheckerTex::COLOR1, t)) + ":" +
               FormatColor(ColorParam(*checker, CheckerTex::COLOR2, t)) + ":" +
               FormatNumber(FloatParam(*checker, CheckerTex::TILES, t));
    if (auto* noise = dynamic_cast<NoiseTex*>(map))
        return "noise:" + FormatNumber(FloatParam(*noise, NoiseTex::SCALE, t));
    if (dynamic_cast<GradientTex*>(map)) return "gradient";
    CStr className;
    map->FillClassName(className);
    // A texture whose class name is empty is shown as "(texture)".
    return className.str().empty() ? std::string("(texture)") : "(" + className.str() + ")";
}

}  // namespace tintora_cli
