/*
 * Wraps one scene holding a Tintora texmap; every read or change of that graph takes GraphMutex.
 * Evaluating and rendering (Eval, Apply, ApplyFile, ExportLut) work on a Duplicate: a clone of the
 * texmap as the root of its own scene, so a source image, a colour override or colour conversions
 * go into the copy and the object's own graph stays unchanged. A Copy releases its scene under the
 * same lock. Scenes come from Studio(), which loads the modules at the first call.
 */
#include "python/src/texture_object.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <mutex>

#include "apps/tintora/errors.h"
#include "apps/tintora/lut_export.h"
#include "apps/tintora/map_factory.h"
#include "apps/tintora/names.h"
#include "apps/tintora/session.h"
#include "apps/tintora/unreadable_maps.h"
#include "python/src/studio_modules.h"
#include "studio/core/clone_remap.h"
#include "studio/core/param_block.h"
#include "studio/render/image_file.h"
#include "studio/render/image_reader.h"
#include "studio/render/renderer.h"
#include "studio/render/shading_context.h"
#include "studio/render/streamed_image.h"
#include "texture/param_table.h"

namespace tintora_py {

namespace {

studio::SceneChoice Made(studio::SceneChoice choice) {
    // A scene that could not be made or read becomes a WorkError carrying the studio's message.
    if (!choice.error.empty()) throw tintora_cli::WorkError(choice.error);
    return choice;
}

}  // namespace

struct TextureObject::Copy {
    std::unique_ptr<Scene> scene;
    // Points into the graph that `scene` holds as its root; it is valid only while `scene` is.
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

// `warnings` is replaced by the reader's warnings, not added to.
TextureObject::TextureObject(const std::string& path, std::vector<std::string>& warnings) {
    studio::SceneChoice read = Made(Studio().ReadScene(path));
    scene = std::move(read.scene);
    tintora = read.tintora;
    warnings = std::move(read.warnings);
}

TextureObject::~TextureObject() {
    // Releasing the scene runs module code, so it waits for the graph lock like any change.
    std::lock_guard lock(GraphMutex());
    scene.reset();
}

void TextureObject::Set(const tintora_cli::Setting& setting, std::optional<TimeValue> key, bool shiftKeys) {
    // Checked before the lock: a key on a parameter type that cannot animate fails without
    // touching the graph.
    if (key && !TintoraAnimates(TintoraParams[setting.param].type))
        throw tintora_cli::UsageError(tintora_cli::ParamKey(setting.param) +
                                      " cannot be animated; set it without a frame");
    std::lock_guard lock(GraphMutex());
    // A plain set on a parameter that already has keys is refused, with the key count in the
    // message, unless `shiftKeys` asks for every key to move.
    if (!key && !shiftKeys) {
        // Parameters that are not a ParamBlock count as having no keys.
        const auto* block = dynamic_cast<studio::ParamBlock*>(&tintora_cli::Params(*tintora));
        if (const int keys = block ? block->NumKeys(setting.param) : 0; keys > 0)
            throw tintora_cli::UsageError(tintora_cli::ParamKey(setting.param) + " is animated (" +
                                          std::to_string(keys) +
                                          " keys); give frame= to set a key, or shift_keys=True to move every key");
    }
    // With a frame the value becomes a key at that time; otherwise it is applied at time 0.
    if (key)
        tintora_cli::ApplyKey(*tintora, setting, *key);
    else
        tintora_cli::ApplySetting(*tintora, setting, 0);
}

studio::ParamValue TextureObject::Get(int param, TimeValue t) const {
    std::lock_guard lock(GraphMutex());
    return tintora_cli::ReadParam(*tintora, param, t);
}

void TextureObject::SetMap(const tintora_cli::MapAssignment& map) {
    // An image is read before the lock is taken: only the graph change needs it.
    Texmap* made = tintora_cli::CreateMap(map.spec);
    std::lock_guard lock(GraphMutex());
    // CreateMap has already succeeded here, so a map that fails to build leaves the slot as it
    // was.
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
        // A fresh remap for each copy, so each clone stands alone.
        studio::CloneRemap remap;
        // A clone that is not a Texmap is refused here rather than used.
        copied = dynamic_cast<Texmap*>(remap.CloneTarget(tintora));
        if (!copied) throw tintora_cli::WorkError("the Tintora texture could not be copied");
        holder->AddRoot(copied);
    }
    return Copy{std::move(holder), copied};
}

ColorRGBA TextureObject::Eval(std::optional<Color> colour, Point2 uv, TimeValue t) const {
    Copy copy = Duplicate();
    // The colour override goes into the copy only, at time `t`; the object keeps its own source
    // colour.
    if (colour) {
        std::lock_guard lock(GraphMutex());
        tintora_cli::ApplySetting(*copy.tintora, {PB_SOURCE_COLOR, *colour}, t);
    }
    Interval valid = WHOLE_INTERVAL;
    // Update and evaluation run on the private copy outside the lock, so other threads may change
    // the original meanwhile.
    copy.tintora->Update(t, valid);
    // The uv is also given as the point (u, v, 0).
    StudioShadingContext sc(uv, {uv.x, uv.y, 0.0f}, t);
    return copy.tintora->EvaluateColor(sc);
}

void TextureObject::Apply(const void* data, const PixelLayout& layout, TimeValue t, int threads,
                          const tintora_cli::LookConversions& conversions,
                          const std::function<void(const ImageBuffer&, int)>& take) const {
    Copy copy = Duplicate();
    RenderSettings render;
    {
        std::lock_guard lock(GraphMutex());
        // The image texture reads the caller's samples where they lie, so `data` must stay valid
        // until Apply returns.
        copy.tintora->SetSubTexmap(MAP_SOURCE, new MemoryImageTex(data, layout));
        tintora_cli::ConvertAround(*copy.tintora, conversions, render);
    }
    // Rendered at the pixels' own size, each pixel's centre samples exactly
    // its own pixel: the result is the pixels corrected. A band's float
    // pixels take at most a quarter of the array's size (between 1 and
    // 16 MB), so the extra memory stays near the result's own size.
    render.width = layout.width;
    render.height = layout.height;
    render.threads = threads;
    const std::size_t sampleBytes = layout.sample == PixelLayout::Sample::UInt8    ? 1
                                    : layout.sample == PixelLayout::Sample::UInt16 ? 2
                                                                                   : 4;
    const std::size_t arrayBytes =
        std::size_t(layout.width) * std::size_t(layout.height) * std::size_t(layout.channels) * sampleBytes;
    // Worked example: a 100 x 100 RGB uint8 array is 30000 bytes, a quarter is 7500, clamped up to
    // 1 MB; a 20000 x 20000 RGBA float array's quarter is far above 16 MB and is clamped down to
    // it.
    const std::size_t bandBytes = std::clamp(arrayBytes / 4, std::size_t(1) << 20, std::size_t(16) << 20);
    // Rows a band holds at ColorRGBA per pixel, at least 1, so even a very wide image makes
    // progress.
    const int rows = int(std::max<std::size_t>(1, bandBytes / (std::size_t(layout.width) * sizeof(ColorRGBA))));
    for (int first = 0; first < layout.height; first += rows)
        take(RenderTextureRows(*copy.tintora, t, render, first, first + rows), first);
}

namespace {

// The depth a PNG or TIFF output keeps of `input`: its own (8 or 16 bits).
PixelDepth DepthKept(const std::string& input, const std::string& output) {
    std::string extension = std::filesystem::path(output).extension().string();
    // The extension is lowercased, so ".PNG" and ".TIF" count as well.
    for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (extension != ".png" && extension != ".tif" && extension != ".tiff") return PixelDepth::Auto;
    std::string error;
    // The input is opened only to learn its layout; an unreadable input fails here, before any
    // rendering.
    const std::unique_ptr<ImageRowReader> reader = OpenImageReader(input, error);
    if (!reader) throw tintora_cli::WorkError(error);
    // An 8-bit input stays 8-bit; any other input, float ones included, is written as 16-bit.
    return reader->Layout().eightBit ? PixelDepth::UInt8 : PixelDepth::UInt16;
}

}  // namespace

void TextureObject::ApplyFile(const std::string& input, const std::string& output, TimeValue t, int threads,
                              bool allowMissingMaps, bool keepDepth,
                              const tintora_cli::LookConversions& conversions) const {
    // The object's own graph is checked before copying, so an unreadable map stops the grade
    // unless `allowMissingMaps` is set.
    if (!allowMissingMaps) {
        std::string problem;
        {
            std::lock_guard lock(GraphMutex());
            problem = tintora_cli::UnreadableMap(*tintora);
        }
        if (!problem.empty()) throw tintora_cli::WorkError(problem + " (allow_missing_maps=True grades without it)");
    }
    // The depth is settled before the copy, so a PNG or TIFF output whose input cannot be read
    // fails early.
    const PixelDepth depth = keepDepth ? DepthKept(input, output) : PixelDepth::Auto;
    Copy copy = Duplicate();
    auto* source = new StreamedImageTex;
    RenderSettings render;
    {
        std::lock_guard lock(GraphMutex());
        copy.tintora->SetSubTexmap(MAP_SOURCE, source);
        tintora_cli::ConvertAround(*copy.tintora, conversions, render);
    }
    // The input is opened by its absolute, normalised path, e.g. "shots/../a.png" relative to the
    // current folder.
    const std::string path = std::filesystem::absolute(input).lexically_normal().string();
    // The stream is opened only after it sits in the copy's source slot; a failure raises the
    // reader's message.
    if (const std::string error = source->Open(path); !error.empty()) throw tintora_cli::WorkError(error);
    render.threads = threads;
    if (const std::string error = RenderImageToFile(*copy.tintora, *source, t, render, output, depth); !error.empty())
        throw tintora_cli::WorkError(error);
}

void TextureObject::ExportLut(const std::string& path, int size, TimeValue t, int threads) const {
    // The size is checked before any copy is made.
    tintora_cli::CheckLutSize(size);
    Copy copy = Duplicate();
    // The lattice goes in and out of the copy's source slot slice by slice.
    std::lock_guard lock(GraphMutex());
    tintora_cli::ExportLut(*copy.tintora, t, size, path, std::filesystem::path(path).stem().string(), threads);
}

}  // namespace tintora_py
