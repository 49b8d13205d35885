// Evaluation, update and rendering speed of the Tintora texture.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include <unistd.h>

#include "host/messages.h"
#include "studio/render/image_file.h"
#include "studio/render/renderer.h"
#include "studio/render/shading_context.h"
#include "studio/textures/bitmap_texture.h"
#include "studio/textures/simple_textures.h"
#include "texture/tintora_map.h"

namespace {

// The memory this process holds in RAM, from /proc (0 where there is none).
std::size_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * std::size_t(sysconf(_SC_PAGESIZE));
}

struct DeleteThis {
    void operator()(Animatable* a) const { a->DeleteThis(); }
};
using MapPtr = std::unique_ptr<TintoraMap, DeleteThis>;

// A corrected look that exercises every step of the pipeline.
MapPtr NewLook() {
    MapPtr map(new TintoraMap());
    IParamBlock* pb = map->ParamBlock();
    pb->SetValue(PB_HUE_OFFSET, 0, 30.0f);
    pb->SetValue(PB_SAT_GAIN, 0, 80.0f);
    pb->SetValue(PB_CONTRAST, 0, 120.0f);
    pb->SetValue(PB_R_GAIN, 0, 110.0f);
    pb->SetValue(PB_SOURCE_COLOR, 0, Color(0.8f, 0.4f, 0.2f));
    return map;
}

// Evaluates along a row of samples so that sub-textures see varying UVs:
// one sample per iteration, or with the argument batch=1 a row of 1024
// samples per iteration through EvaluateColors (16 rows in turn).
void EvaluateSamples(benchmark::State& state, TintoraMap& map) {
    Interval valid = WHOLE_INTERVAL;
    map.Update(0, valid);
    std::int64_t n = 0;
    if (state.range(0) == 0) {
        StudioShadingContext sc;
        for (auto _ : state) {
            sc.SetUV({float(n & 1023) / 1024.0f, float((n >> 10) & 1023) / 1024.0f});
            benchmark::DoNotOptimize(map.EvaluateColor(sc));
            ++n;
        }
        state.SetItemsProcessed(n);
        return;
    }
    constexpr int kWidth = 1024, kRows = 16;
    std::vector<StudioShadingContext> contexts(kWidth * kRows);
    std::vector<ShadingContext*> samples;
    for (int i = 0; i < kWidth * kRows; ++i) {
        contexts[std::size_t(i)].SetUV({float(i % kWidth) / kWidth, float(i / kWidth) / kRows});
        samples.push_back(&contexts[std::size_t(i)]);
    }
    std::vector<ColorRGBA> row(kWidth);
    for (auto _ : state) {
        map.EvaluateColors(&samples[std::size_t(n % kRows) * kWidth], kWidth, row.data());
        benchmark::DoNotOptimize(row.data());
        ++n;
    }
    state.SetItemsProcessed(n * kWidth);
}

void BM_EvaluateConstantSource(benchmark::State& state) {
    MapPtr map = NewLook();
    EvaluateSamples(state, *map);
}
BENCHMARK(BM_EvaluateConstantSource)->ArgName("batch")->Arg(0)->Arg(1);

// The whole per-sample pipeline: a constant sub-texture as the source keeps
// the update from working the result out once.
void BM_EvaluatePipeline(benchmark::State& state) {
    MapPtr map = NewLook();
    map->SetSubTexmap(MAP_SOURCE, new ConstantTex());
    EvaluateSamples(state, *map);
}
BENCHMARK(BM_EvaluatePipeline)->ArgName("batch")->Arg(0)->Arg(1);

void BM_EvaluateBitmapSource(benchmark::State& state) {
    const std::string path = (std::filesystem::temp_directory_path() / "tintora_bench_source.png").string();
    ImageBuffer image(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) image.At(x, y) = {float(x) / 255.0f, float(y) / 255.0f, 0.5f, 1.0f};
    if (const std::string error = WriteImage(path, image); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    MapPtr map = NewLook();
    auto* bitmap = new BitmapTex();
    bitmap->SetFileName(path);
    map->SetSubTexmap(MAP_SOURCE, bitmap);
    EvaluateSamples(state, *map);
    std::remove(path.c_str());
}
BENCHMARK(BM_EvaluateBitmapSource)->ArgName("batch")->Arg(0)->Arg(1);

// Reading a 4096 x 4096 8-bit PNG of noise into a bitmap texture: the time,
// and the memory the texture then holds ("held_MB", resident memory gained).
void BM_LoadBitmap4096(benchmark::State& state) {
    constexpr int kSide = 4096;
    const std::string path = (std::filesystem::temp_directory_path() / "tintora_bench_4096.png").string();
    ImageBuffer image(kSide, kSide);
    std::uint32_t seed = 1;
    for (ColorRGBA& pixel : image.pixels) {
        seed = seed * 1664525u + 1013904223u;
        pixel = {float(seed >> 24) / 255.0f, float((seed >> 16) & 255) / 255.0f, float((seed >> 8) & 255) / 255.0f, 1};
    }
    if (const std::string error = WriteImage(path, image); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    image = ImageBuffer();
    double heldBytes = 0;
    for (auto _ : state) {
        const std::size_t before = ResidentBytes();
        auto* bitmap = new BitmapTex();
        bitmap->SetFileName(path);
        heldBytes = double(ResidentBytes() - before);
        state.PauseTiming();
        bitmap->DeleteThis();
        state.ResumeTiming();
    }
    state.counters["held_MB"] = heldBytes / 1e6;
    std::remove(path.c_str());
}
BENCHMARK(BM_LoadBitmap4096)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_EvaluateAllMaps(benchmark::State& state) {
    MapPtr map = NewLook();
    map->SetSubTexmap(MAP_SOURCE, new CheckerTex());
    for (int slot = MAP_SAT_OFFSET; slot < TINTORA_NUM_SLOTS; ++slot)
        map->SetSubTexmap(slot,
                          slot % 2 ? static_cast<Texmap*>(new NoiseTex()) : static_cast<Texmap*>(new ConstantTex()));
    EvaluateSamples(state, *map);
}
BENCHMARK(BM_EvaluateAllMaps)->ArgName("batch")->Arg(0)->Arg(1);

// A source with a different 8-bit colour at every sample, as an image gives;
// its colour depends on the sample alone, which it says, so batches may take
// it for many samples at once.
class VaryingSource final : public TexmapWithBatch<Texmap> {
public:
    ColorRGBA EvaluateColor(ShadingContext& sc) override {
        const auto i = std::uint32_t(sc.UV().x * 4096.0f) * 2654435761u;
        return {float(i & 255) / 255.0f, float((i >> 8) & 255) / 255.0f, float((i >> 16) & 255) / 255.0f, 1.0f};
    }
    RefResult OnReferenceMessage(Interval, RefTargetHandle, PartID&, RefMessage) override { return REF_SUCCEED; }
    ReferenceTarget* Clone(RemapDir&) override { return new VaryingSource; }
};

// Rows of 4096 samples through EvaluateColors (batch) or EvaluateColor
// (per sample), with a source that varies at every sample.
void BM_EvaluateRow(benchmark::State& state) {
    MapPtr map = NewLook();
    map->SetSubTexmap(MAP_SOURCE, new VaryingSource());
    Interval valid = WHOLE_INTERVAL;
    map->Update(0, valid);
    constexpr int kWidth = 4096;
    std::vector<StudioShadingContext> contexts(kWidth);
    std::vector<ShadingContext*> samples;
    for (int x = 0; x < kWidth; ++x) {
        contexts[std::size_t(x)].SetUV({(float(x) + 0.5f) / kWidth, 0.5f});
        samples.push_back(&contexts[std::size_t(x)]);
    }
    std::vector<ColorRGBA> row(kWidth);
    const bool batch = state.range(0) != 0;
    for (auto _ : state) {
        if (batch) {
            map->EvaluateColors(samples.data(), kWidth, row.data());
        } else {
            for (int x = 0; x < kWidth; ++x) row[std::size_t(x)] = map->EvaluateColor(*samples[std::size_t(x)]);
        }
        benchmark::DoNotOptimize(row.data());
    }
    state.SetItemsProcessed(state.iterations() * kWidth);
}
BENCHMARK(BM_EvaluateRow)->ArgName("batch")->Arg(0)->Arg(1);

// A photograph's colours at 12 Mpx: the image TINTORA_BENCH_PHOTO names,
// else the bundled coffee photograph, scaled (bilinearly) to 4243 x 2828 and
// held as the floats of 8-bit samples, as an 8-bit file reads.
std::vector<ColorRGBA> PhotoColours() {
    const char* named = std::getenv("TINTORA_BENCH_PHOTO");
    const ImageReadResult read = ReadImage(named ? named : TINTORA_SOURCE_DIR "/examples/coffee.jpg");
    if (!read.error.empty()) return {};
    const ImageBuffer& in = read.image;
    const int width = 4243, height = 2828;
    if (in.width == width && in.height == height) return {in.pixels.begin(), in.pixels.end()};
    std::vector<ColorRGBA> out(std::size_t(width) * std::size_t(height));
    const auto channel = [](float a, float b, float c, float d, float fx, float fy) {
        const float v = (a * (1 - fx) + b * fx) * (1 - fy) + (c * (1 - fx) + d * fx) * fy;
        return float(QuantisedByte(v)) * kColorByteScale;
    };
    for (int y = 0; y < height; ++y) {
        const float sy = std::max(0.0f, (float(y) + 0.5f) * float(in.height) / float(height) - 0.5f);
        const int y0 = std::min(int(sy), in.height - 1), y1 = std::min(y0 + 1, in.height - 1);
        for (int x = 0; x < width; ++x) {
            const float sx = std::max(0.0f, (float(x) + 0.5f) * float(in.width) / float(width) - 0.5f);
            const int x0 = std::min(int(sx), in.width - 1), x1 = std::min(x0 + 1, in.width - 1);
            const ColorRGBA &a = in.At(x0, y0), &b = in.At(x1, y0), &c = in.At(x0, y1), &d = in.At(x1, y1);
            const float fx = sx - float(x0), fy = sy - float(y0);
            out[std::size_t(y) * std::size_t(width) + std::size_t(x)] = {
                channel(a.r, b.r, c.r, d.r, fx, fy), channel(a.g, b.g, c.g, d.g, fx, fy),
                channel(a.b, b.b, c.b, d.b, fx, fy), 1.0f};
        }
    }
    return out;
}

// A source that gives pixel i of a photograph at the sample whose u is i.
// Per sample only: a second batch-capable source in this file would keep
// the compiler from devirtualising VaryingSource's batch loop, and the row
// benchmark would measure that instead of the texture.
class PhotoSource final : public Texmap {
public:
    explicit PhotoSource(const std::vector<ColorRGBA>& photo) : pixels(photo) {}
    ColorRGBA EvaluateColor(ShadingContext& sc) override { return pixels[std::size_t(sc.UV().x)]; }
    RefResult OnReferenceMessage(Interval, RefTargetHandle, PartID&, RefMessage) override { return REF_SUCCEED; }
    ReferenceTarget* Clone(RemapDir&) override { return new PhotoSource(pixels); }

private:
    const std::vector<ColorRGBA>& pixels;
};

// Every pixel of the photograph through EvaluateColor, one sample at a time
// on one thread: float colours in, float colours out, as the scalar
// yardstick's line B runs its own pipeline over the same photograph.
void BM_EvaluatePhotoPerSample(benchmark::State& state) {
    static const std::vector<ColorRGBA> photo = PhotoColours();
    if (photo.empty()) {
        state.SkipWithError("the photograph cannot be read");
        return;
    }
    MapPtr map = NewLook();
    map->SetSubTexmap(MAP_SOURCE, new PhotoSource(photo));
    Interval valid = WHOLE_INTERVAL;
    map->Update(0, valid);
    std::vector<ColorRGBA> out(photo.size());
    StudioShadingContext sc;
    for (auto _ : state) {
        for (std::size_t i = 0; i < photo.size(); ++i) {
            sc.SetUV({float(i), 0.0f});
            out[i] = map->EvaluateColor(sc);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(photo.size()));
}
BENCHMARK(BM_EvaluatePhotoPerSample)->Unit(benchmark::kMillisecond);

void BM_UpdateInsideInterval(benchmark::State& state) {
    MapPtr map = NewLook();
    Interval valid = WHOLE_INTERVAL;
    map->Update(0, valid);
    TimeValue t = 0;
    for (auto _ : state) {
        Interval v = WHOLE_INTERVAL;
        map->Update(t++, v);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_UpdateInsideInterval);

void BM_UpdateOutsideInterval(benchmark::State& state) {
    MapPtr map = NewLook();
    PartID part = 0;
    for (auto _ : state) {
        map->OnReferenceMessage(WHOLE_INTERVAL, nullptr, part, REF_CHANGED);  // empties the cache
        Interval v = WHOLE_INTERVAL;
        map->Update(0, v);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_UpdateOutsideInterval);

// Whole frames through the renderer; items are pixels, so the rate reads as
// pixels per second.
void BM_Render(benchmark::State& state) {
    MapPtr map = NewLook();
    map->SetSubTexmap(MAP_SOURCE, new CheckerTex());
    RenderSettings settings;
    settings.width = settings.height = 512;
    settings.threads = int(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(RenderTexture(*map, 0, settings));
    state.SetItemsProcessed(state.iterations() * settings.width * settings.height);
}
BENCHMARK(BM_Render)->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
