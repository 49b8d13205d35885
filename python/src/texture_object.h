#pragma once

// One Tintora texture made by the loaded module, in a scene of its own, as
// Python holds it. Every change takes the graph lock; evaluation and
// rendering work on a copy, so a texture may be changed, evaluated and
// applied from several threads at once.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apps/tintora/colour_options.h"
#include "apps/tintora/map_spec.h"
#include "apps/tintora/values.h"
#include "studio/render/image_buffer.h"
#include "studio/render/memory_image.h"
#include "studio/scene/scene.h"

namespace tintora_py {

class TextureObject {
public:
    /// A new Tintora texture with its default settings.
    TextureObject();
    /// The first Tintora texture of the scene file `path`; what reading it
    /// reported without refusing it goes to `warnings`.
    TextureObject(const std::string& path, std::vector<std::string>& warnings);
    ~TextureObject();
    TextureObject(const TextureObject&) = delete;
    TextureObject& operator=(const TextureObject&) = delete;

    /// Writes a setting; with `key`, a key at that time (animatable
    /// parameters only, else a UsageError). Without one, a parameter that
    /// has keys is refused unless `shiftKeys`: the write moves every key.
    void Set(const tintora_cli::Setting& setting, std::optional<TimeValue> key, bool shiftKeys = false);
    studio::ParamValue Get(int param, TimeValue t) const;
    void SetMap(const tintora_cli::MapAssignment& map);
    /// The slot's texture as a map spec, "none" when it is empty.
    std::string Map(int slot, TimeValue t) const;
    /// Saves the scene through a temporary file; a WorkError on failure.
    void Save(const std::string& path);

    /// One shading sample at `uv`, with `colour` as the source colour when given.
    ColorRGBA Eval(std::optional<Color> colour, Point2 uv, TimeValue t) const;
    /// Every pixel of `data` through the texture, the pixels as its source,
    /// handed to `take` a band of rows at a time (the band, its first row),
    /// top to bottom: the float pixels of the whole image are never held.
    /// The pixels are converted into the look's space first and out of it
    /// after, as `conversions` say.
    void Apply(const void* data, const PixelLayout& layout, TimeValue t, int threads,
               const tintora_cli::LookConversions& conversions,
               const std::function<void(const ImageBuffer&, int)>& take) const;
    /// The image file `input` through the texture to `output`, as the
    /// command line's apply writes it; a WorkError on failure. With
    /// `keepDepth`, a PNG or TIFF output has the input's depth: 8 bits for
    /// an 8-bit input, else 16. Refuses, unless `allowMissingMaps`, a
    /// texture with an image map whose file could not be read.
    void ApplyFile(const std::string& input, const std::string& output, TimeValue t, int threads,
                   bool allowMissingMaps, bool keepDepth = false,
                   const tintora_cli::LookConversions& conversions = {}) const;
    /// The look at time `t` as a size³ .cube LUT (see tintora_cli::ExportLut).
    void ExportLut(const std::string& path, int size, TimeValue t, int threads) const;

private:
    struct Copy;
    /// The texture's graph copied into a scene of its own.
    Copy Duplicate() const;

    std::unique_ptr<Scene> scene;
    Texmap* tintora = nullptr;
};

}  // namespace tintora_py
