#include "python/src/texture_object.h"

#include <filesystem>
#include <mutex>

#include "apps/tintora/auto_key.h"
#include "apps/tintora/errors.h"
#include "apps/tintora/map_factory.h"
#include "apps/tintora/names.h"
#include "apps/tintora/session.h"
#include "apps/tintora/unreadable_maps.h"
#include "python/src/studio_modules.h"
#include "studio/core/clone_remap.h"
#include "studio/render/renderer.h"
#include "studio/render/shading_context.h"
#include "studio/render/streamed_image.h"
#include "texture/param_table.h"

namespace tintora_py {

namespace {

studio::SceneChoice Made(studio::SceneChoice choice) {
    if (!choice.error.empty()) throw tintora_cli::WorkError(choice.error);
    return choice;
}

}  // namespace

struct TextureObject::Copy {
    std::unique_ptr<Scene> scene;
    Texmap* tintora = nullptr;
    // The copy runs module code: it goes under the graph lock.
    ~Copy() {
        std::lock_guard lock(GraphMutex());
        scene.reset();
    }
};

TextureObject::TextureObject() {
    studio::SceneChoice made = Made(Studio().NewScene());
    scene = std::move(made.scene);
    tintora = made.tintora;
}

TextureObject::TextureObject(const std::string& path, std::vector<std::string>& warnings) {
    studio::SceneChoice read = Made(Studio().ReadScene(path));
    scene = std::move(read.scene);
    tintora = read.tintora;
    warnings = std::move(read.warnings);
}

TextureObject::~TextureObject() {
    std::lock_guard lock(GraphMutex());
    scene.reset();
}

void TextureObject::Set(const tintora_cli::Setting& setting, std::optional<TimeValue> key) {
    if (key && !TintoraAnimates(TintoraParams[setting.param].type))
        throw tintora_cli::UsageError(tintora_cli::ParamKey(setting.param) +
                                      " cannot be animated; set it without a frame");
    std::lock_guard lock(GraphMutex());
    std::optional<tintora_cli::AutoKeyOn> autoKey;
    if (key) autoKey.emplace();
    tintora_cli::ApplySetting(*tintora, setting, key.value_or(0));
}

studio::ParamValue TextureObject::Get(int param, TimeValue t) const {
    std::lock_guard lock(GraphMutex());
    return tintora_cli::ReadParam(*tintora, param, t);
}

void TextureObject::SetMap(const tintora_cli::MapAssignment& map) {
    // An image is read before the lock is taken: only the graph change needs it.
    Texmap* made = tintora_cli::CreateMap(map.spec);
    std::lock_guard lock(GraphMutex());
    tintora->SetSubTexmap(map.slot, made);
}

std::string TextureObject::Map(int slot, TimeValue t) const {
    std::lock_guard lock(GraphMutex());
    return tintora_cli::DescribeMap(tintora->GetSubTexmap(slot), t);
}

void TextureObject::Save(const std::string& path) {
    std::lock_guard lock(GraphMutex());
    if (const std::string error = scene->Save(path); !error.empty()) throw tintora_cli::WorkError(error);
}

TextureObject::Copy TextureObject::Duplicate() const {
    auto holder = std::make_unique<Scene>();
    Texmap* copied = nullptr;
    {
        std::lock_guard lock(GraphMutex());
        studio::CloneRemap remap;
        copied = dynamic_cast<Texmap*>(remap.CloneTarget(tintora));
        if (!copied) throw tintora_cli::WorkError("the Tintora texture could not be copied");
        holder->AddRoot(copied);
    }
    return Copy{std::move(holder), copied};
}

ColorRGBA TextureObject::Eval(std::optional<Color> colour, Point2 uv, TimeValue t) const {
    Copy copy = Duplicate();
    if (colour) {
        std::lock_guard lock(GraphMutex());
        tintora_cli::ApplySetting(*copy.tintora, {PB_SOURCE_COLOR, *colour}, t);
    }
    Interval valid = WHOLE_INTERVAL;
    copy.tintora->Update(t, valid);
    StudioShadingContext sc(uv, {uv.x, uv.y, 0.0f}, t);
    return copy.tintora->EvaluateColor(sc);
}

ImageBuffer TextureObject::Apply(const void* data, const PixelLayout& layout, TimeValue t, int threads) const {
    Copy copy = Duplicate();
    {
        std::lock_guard lock(GraphMutex());
        copy.tintora->SetSubTexmap(MAP_SOURCE, new MemoryImageTex(data, layout));
    }
    // Rendered at the pixels' own size, each pixel's centre samples exactly
    // its own pixel: the result is the pixels corrected.
    RenderSettings render;
    render.width = layout.width;
    render.height = layout.height;
    render.threads = threads;
    return RenderTexture(*copy.tintora, t, render);
}

void TextureObject::ApplyFile(const std::string& input, const std::string& output, TimeValue t, int threads,
                              bool allowMissingMaps) const {
    if (!allowMissingMaps) {
        std::string problem;
        {
            std::lock_guard lock(GraphMutex());
            problem = tintora_cli::UnreadableMap(*tintora);
        }
        if (!problem.empty()) throw tintora_cli::WorkError(problem + " (allow_missing_maps=True grades without it)");
    }
    Copy copy = Duplicate();
    auto* source = new StreamedImageTex;
    {
        std::lock_guard lock(GraphMutex());
        copy.tintora->SetSubTexmap(MAP_SOURCE, source);
    }
    const std::string path = std::filesystem::absolute(input).lexically_normal().string();
    if (const std::string error = source->Open(path); !error.empty()) throw tintora_cli::WorkError(error);
    RenderSettings render;
    render.threads = threads;
    if (const std::string error = RenderImageToFile(*copy.tintora, *source, t, render, output); !error.empty())
        throw tintora_cli::WorkError(error);
}

}  // namespace tintora_py
