#include "studio/render/renderer.h"

#include <tbb/blocked_range.h>
#include <tbb/enumerable_thread_specific.h>
#include <tbb/global_control.h>
#include <tbb/info.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_pipeline.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

#include "studio/render/image_reader.h"
#include "studio/render/image_writer.h"
#include "studio/render/row_samples.h"
#include "studio/render/thread_allowance.h"
#include "studio/render/streamed_image.h"

namespace {

// Counts finished rows and reports them; reports never overlap, and each
// reports more rows than the one before: the count is taken under the same
// lock as the report, so two workers cannot report out of order.
class RowProgress {
public:
    RowProgress(const RenderSettings& settings, int rows) : report(settings.progress), total(rows) {}
    void RowsDone(int rows) {
        if (!report) return;
        std::lock_guard lock(reporting);
        finished += rows;
        report(finished, total);
    }

private:
    const std::function<void(int, int)>& report;
    const int total;
    int finished = 0;
    std::mutex reporting;
};

// Rows firstRow..endRow-1 of an image `settings.height` rows high into
// `band`, whose row 0 is image row `bandRow`, converted as the settings say.
void RenderRows(Texmap& texture, RowSamples& samples, const RenderSettings& settings, ImageBuffer& band, int bandRow,
                int firstRow, int endRow) {
    for (int y = firstRow; y < endRow; ++y)
        samples.EvaluateRow(texture, y, settings.height, &band.At(0, y - bandRow));
    if (settings.convert)
        settings.convert(&band.At(0, firstRow - bandRow), std::size_t(endRow - firstRow) * std::size_t(band.width));
}

// While it lives, as many worker threads as `threads` asks for may run: the
// thread library otherwise keeps to one per core, and warns on standard
// error when an arena asks for more.
tbb::global_control AllowThreads(int threads) {
    return tbb::global_control(tbb::global_control::max_allowed_parallelism,
                               std::size_t(std::max(threads, tbb::info::default_concurrency())));
}

int ThreadCount(const RenderSettings& settings) {
    return ThreadsAllowed(settings.threads > 0 ? settings.threads : tbb::this_task_arena::max_concurrency());
}

// One band of rows on its way through the file pipeline: its source rows
// read, its pixels evaluated and encoded, then written. Bands are reused in
// turn. A file of 8-bit samples takes the pixels as bytes, which the
// texture can give without making float colours first.
struct Band {
    int first = 0, end = 0;
    std::vector<ColorRGBA> pixels;
    std::vector<DWORD> bytes;
    RowSamples samples;
    EncodedBand encoded;
    std::string error;
    Band(int width, int rows, TimeValue t, bool asBytes) : samples(width, t) {
        const std::size_t count = std::size_t(width) * std::size_t(rows);
        if (asBytes)
            bytes.resize(count);
        else
            pixels.resize(count);
    }

    // Evaluates and encodes the band's rows of an image `height` rows high.
    void Render(Texmap& texture, const RenderSettings& settings, const ImageBandWriter& writer, int height) {
        const std::size_t width = std::size_t(samples.Count());
        for (int y = first; y < end; ++y) {
            const std::size_t row = std::size_t(y - first) * width;
            if (bytes.empty())
                samples.EvaluateRow(texture, y, height, &pixels[row]);
            else
                samples.EvaluateRowBytes(texture, y, height, &bytes[row]);
        }
        if (!bytes.empty()) return writer.EncodeBytes(first, end, bytes.data(), encoded);
        if (settings.convert) settings.convert(pixels.data(), std::size_t(end - first) * width);
        writer.Encode(first, end, pixels.data(), encoded);
    }
};

// Reading a band (from `source`, if any), evaluating and encoding it, and
// writing it run as a pipeline: while bands are evaluated and encoded in
// parallel, the one before them is written and the one after them decoded.
// Only a few bands live at a time.
std::string RenderBands(Texmap& texture, TimeValue t, const RenderSettings& settings, ImageBandWriter& writer,
                        StreamedImageTex* source) {
    const int width = settings.width, height = settings.height;
    const int rows = BandRows(width);
    const int threads = ThreadCount(settings);
    // One band in each serial stage, the rest evaluating; never more bands
    // than the image has.
    const int live = std::min(threads + 2, (height + rows - 1) / rows);
    if (source) source->SetBands(rows, live);
    std::vector<std::unique_ptr<Band>> bands;
    // A conversion works on float colours, so it keeps them.
    const bool asBytes = writer.TakesBytes() && !settings.convert;
    for (int i = 0; i < live; ++i) bands.push_back(std::make_unique<Band>(width, rows, t, asBytes));

    RowProgress progress(settings, height);
    std::atomic<bool> failed{false};
    std::string error;
    int next = 0, index = 0;
    const auto read = [&](tbb::flow_control& flow) -> Band* {
        if (next >= height || failed.load()) {
            flow.stop();
            return nullptr;
        }
        // A band's slot comes free when the band `live` places earlier was
        // written: bands leave the pipeline in order.
        Band* band = bands[std::size_t(index++ % live)].get();
        band->first = next;
        band->end = next = std::min(next + rows, height);
        band->error = source ? source->LoadRows(band->first, band->end) : std::string();
        return band;
    };
    const auto evaluate = [&](Band* band) {
        if (band->error.empty() && !failed.load()) band->Render(texture, settings, writer, height);
        return band;
    };
    const auto write = [&](Band* band) {
        if (failed.load()) return;
        std::string problem = band->error.empty() ? writer.Write(band->encoded) : band->error;
        if (!problem.empty()) {
            error = std::move(problem);
            failed = true;
            return;
        }
        progress.RowsDone(band->end - band->first);
    };
    const tbb::global_control allowed = AllowThreads(threads);
    tbb::task_arena arena(threads);
    arena.execute([&] {
        tbb::parallel_pipeline(std::size_t(live),
                               tbb::make_filter<void, Band*>(tbb::filter_mode::serial_in_order, read) &
                                   tbb::make_filter<Band*, Band*>(tbb::filter_mode::parallel, evaluate) &
                                   tbb::make_filter<Band*, void>(tbb::filter_mode::serial_in_order, write));
    });
    return error;
}

// The arena for a thread count (0: every core), made at its first use and
// kept for the life of the process: worker threads joining a new arena at
// every frame cost about a tenth of a millisecond, more than a small frame
// takes to evaluate. The arenas are never destroyed, as they may be needed
// until the process ends and must not outlive the thread library.
tbb::task_arena& RenderArena(int threads) {
    static std::mutex guard;
    static auto* arenas = new std::map<int, std::unique_ptr<tbb::task_arena>>();
    std::lock_guard lock(guard);
    std::unique_ptr<tbb::task_arena>& arena = (*arenas)[threads];
    if (!arena) {
        const int concurrency = threads > 0 ? threads : int(tbb::task_arena::automatic);
        arena = std::make_unique<tbb::task_arena>(concurrency);
    }
    return *arena;
}

std::string TooLarge(const std::string& path, const RenderSettings& settings) {
    // The same bound as for images read: larger ones cannot be held.
    if (settings.width > kMaxImageSide || settings.height > kMaxImageSide ||
        std::size_t(settings.width) * std::size_t(settings.height) > kMaxImagePixels)
        return path + ": the image is too large (" + std::to_string(settings.width) + "x" +
               std::to_string(settings.height) + "; at most " + std::to_string(kMaxImagePixels) + " pixels and " +
               std::to_string(kMaxImageSide) + " along a side)";
    return {};
}

}  // namespace

int MaxRenderThreads() { return 4 * DefaultRenderThreads(); }

int DefaultRenderThreads() { return std::max(1, tbb::info::default_concurrency()); }

ImageBuffer RenderTexture(Texmap& texture, TimeValue t, const RenderSettings& settings) {
    return RenderTextureRows(texture, t, settings, 0, settings.height);
}

ImageBuffer RenderTextureRows(Texmap& texture, TimeValue t, const RenderSettings& settings, int first, int end) {
    first = std::max(first, 0);
    end = std::min(end, settings.height);
    if (settings.width <= 0 || first >= end) return {};
    // Every pixel is written below, each row by the thread that evaluates it.
    ImageBuffer band = ImageBuffer::Unwritten(settings.width, end - first);
    Interval valid = WHOLE_INTERVAL;
    texture.Update(t, valid);  // the only write; every evaluation below only reads

    RowProgress progress(settings, band.height);
    if (settings.threads == 1) {
        RowSamples samples(band.width, t);
        for (int y = first; y < end; ++y) {
            RenderRows(texture, samples, settings, band, first, y, y + 1);
            progress.RowsDone(1);
        }
        return band;
    }
    // Each thread sets up its row of samples once, however many chunks of
    // rows it takes on.
    tbb::enumerable_thread_specific<RowSamples> samplesOfThread(band.width, t);
    // 0, the arena for every core, unless fewer threads were asked for or
    // are allowed.
    const int count = ThreadCount(settings);
    const int threads = settings.threads > 0 || count < tbb::this_task_arena::max_concurrency() ? count : 0;
    const tbb::global_control allowed = AllowThreads(threads);
    RenderArena(threads).execute([&] {
        tbb::parallel_for(tbb::blocked_range<int>(first, end), [&](const tbb::blocked_range<int>& rows) {
            RenderRows(texture, samplesOfThread.local(), settings, band, first, rows.begin(), rows.end());
            progress.RowsDone(int(rows.size()));
        });
    });
    return band;
}

namespace {

// Where the file name of a path starts: after its last '/'.
std::size_t FileNameStart(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

}  // namespace

bool HasFrameMark(const std::string& pattern) { return pattern.find('#', FileNameStart(pattern)) != std::string::npos; }

std::string FramePath(const std::string& pattern, int frame) {
    const std::string digits = std::to_string(std::abs(static_cast<long long>(frame)));
    const std::size_t name = FileNameStart(pattern);
    std::string out = pattern.substr(0, name);
    for (std::size_t i = name; i < pattern.size();) {
        if (pattern[i] != '#') {
            out += pattern[i++];
            continue;
        }
        std::size_t run = 0;
        while (i + run < pattern.size() && pattern[i + run] == '#') ++run;
        if (frame < 0) out += '-';
        if (digits.size() < run) out.append(run - digits.size(), '0');
        out += digits;
        i += run;
    }
    return out;
}

std::string RenderToFile(Texmap& texture, TimeValue t, const RenderSettings& settings, const std::string& path,
                         PixelDepth depth) {
    if (settings.width <= 0 || settings.height <= 0)
        return path + ": the image size must be positive (" + std::to_string(settings.width) + "x" +
               std::to_string(settings.height) + ")";
    if (std::string error = TooLarge(path, settings); !error.empty()) return error;
    ImageBandWriter writer;
    if (std::string error = writer.Open(path, settings.width, settings.height, depth); !error.empty()) return error;
    Interval valid = WHOLE_INTERVAL;
    texture.Update(t, valid);  // the only write; every evaluation below only reads
    if (std::string error = RenderBands(texture, t, settings, writer, nullptr); !error.empty()) return error;
    return writer.Finish();
}

std::string RenderImageToFile(Texmap& texture, StreamedImageTex& source, TimeValue t, const RenderSettings& settings,
                              const std::string& path, PixelDepth depth) {
    RenderSettings sized = settings;
    sized.width = source.Width();
    sized.height = source.Height();
    ImageBandWriter writer;
    if (std::string error = writer.Open(path, sized.width, sized.height, depth, source.HasAlpha()); !error.empty())
        return error;
    Interval valid = WHOLE_INTERVAL;
    texture.Update(t, valid);
    if (std::string error = RenderBands(texture, t, sized, writer, &source); !error.empty()) return error;
    return writer.Finish();
}

std::string RenderSequence(Texmap& texture, const std::string& pattern, int first, int last,
                           const RenderSettings& settings, TimeValue ticksPerFrame, PixelDepth depth) {
    if (last < first) return "the frame range " + std::to_string(first) + ".." + std::to_string(last) + " is empty";
    if (first != last && !HasFrameMark(pattern))
        return pattern + ": a sequence of frames needs '#' marks for the frame number";
    for (int frame = first; frame <= last; ++frame) {
        const long long time = static_cast<long long>(frame) * ticksPerFrame;
        if (time < TIME_NegInfinity || time > TIME_PosInfinity)
            return "frame " + std::to_string(frame) + " lies beyond the host's time range";
        const std::string error = RenderToFile(texture, TimeValue(time), settings, FramePath(pattern, frame), depth);
        if (!error.empty()) return error;
    }
    return {};
}
