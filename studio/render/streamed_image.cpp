#include "studio/render/streamed_image.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "host/vector_clones.h"
#include "studio/render/byte_pixel.h"
#include "studio/render/image_reader.h"
#include "studio/render/pixel_place.h"
#include "studio/render/read_refusal.h"

struct StreamedImageTex::Reader {
    std::unique_ptr<ImageRowReader> input;
};

StreamedImageTex::StreamedImageTex() : reader(std::make_unique<Reader>()) { SetBands(1, 1); }

StreamedImageTex::~StreamedImageTex() = default;

std::string StreamedImageTex::Open(const std::string& file) {
    path = file;
    std::string error;
    reader->input = OpenImageReader(path, error);
    if (!reader->input) return error;
    const ImageLayout layout = reader->input->Layout();
    width = layout.width;
    height = layout.height;
    channels = layout.channels;
    eightBit = layout.eightBit;
    // Bytes become floats exactly as a whole-image read as floats makes them.
    reader->input->ByteToFloat(byteToFloat);
    bytesScaled = eightBit && ReadsBytesByScale(*reader->input);
    nextRow = 0;
    SetBands(bandRows, slotCount);
    return {};
}

std::string StreamedImageTex::Warning() const {
    return reader->input ? ImageDamageWarning(path, reader->input->Warning()) : std::string();
}

void StreamedImageTex::SetBands(int rows, int slots) {
    bandRows = rows > 0 ? rows : 1;
    slotCount = slots > 0 ? slots : 1;
    const std::size_t values = std::size_t(bandRows) * std::size_t(width) * std::size_t(channels);
    // One byte to spare, so that the last pixel's bytes can be read as a word.
    bytes.assign(eightBit ? std::size_t(slotCount) : 0, std::vector<unsigned char>(values + 1));
    floats.assign(eightBit ? 0 : std::size_t(slotCount), std::vector<float>(values));
    slotBand = std::make_unique<std::atomic<int>[]>(std::size_t(slotCount));
    for (int i = 0; i < slotCount; ++i) slotBand[std::size_t(i)].store(-1, std::memory_order_relaxed);
}

namespace {

// A slow image source on demand, for tests of what happens while a long job
// runs (a signal arriving, a second program at work): every band waits
// TINTORA_TEST_SOURCE_DELAY_MS milliseconds before it is read.
void WaitAsAskedForTests() {
    static const long delay = [] {
        const char* text = std::getenv("TINTORA_TEST_SOURCE_DELAY_MS");
        return text ? std::strtol(text, nullptr, 10) : 0L;
    }();
    if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
}

}  // namespace

std::string StreamedImageTex::LoadRows(int first, int end) {
    WaitAsAskedForTests();
    if (!reader->input || first < 0 || end > height || end - first > bandRows || first % bandRows)
        return path + ": rows " + std::to_string(first) + ".." + std::to_string(end) + " cannot be read";
    if (first < nextRow) {
        if (std::string error = Open(path); !error.empty()) return error;
    }
    const int band = first / bandRows;
    const std::size_t slot = std::size_t(band % slotCount);
    slotBand[slot].store(-1, std::memory_order_release);
    void* data = eightBit ? static_cast<void*>(bytes[slot].data()) : static_cast<void*>(floats[slot].data());
    const SampleType type = eightBit ? SampleType::UInt8 : SampleType::Float32;
    if (!reader->input->ReadRows(first, end, type, data)) return ImageReadRefusal(path, reader->input->Error());
    nextRow = end;
    slotBand[slot].store(band, std::memory_order_release);
    return {};
}

bool StreamedImageTex::PixelPlace(Point2 uv, int& x, int& y) const {
    // The image repeats: only the fraction of each coordinate matters.
    return ::PixelPlace(uv, width, height, x, y);
}

const void* StreamedImageTex::RowData(int y) const {
    const int band = y / bandRows;
    const std::size_t slot = std::size_t(band % slotCount);
    if (slotBand[slot].load(std::memory_order_acquire) != band) return nullptr;
    const std::size_t at = std::size_t(y % bandRows) * std::size_t(width) * std::size_t(channels);
    if (eightBit) return &bytes[slot][at];
    return &floats[slot][at];
}

ColorRGBA StreamedImageTex::PixelOf(const void* row, int x) const {
    const std::size_t at = std::size_t(x) * std::size_t(channels);
    float c[4];
    if (eightBit) {
        const unsigned char* p = static_cast<const unsigned char*>(row) + at;
        if (channels == 3) return {byteToFloat[p[0]], byteToFloat[p[1]], byteToFloat[p[2]], 1.0f};  // the usual case
        for (int k = 0; k < channels; ++k) c[k] = byteToFloat[p[k]];
    } else {
        const float* p = static_cast<const float*>(row) + at;
        for (int k = 0; k < channels; ++k) c[k] = p[k];
    }
    return PixelFromChannels(c, channels);
}

ColorRGBA StreamedImageTex::EvaluateColor(ShadingContext& sc) {
    if (shadeTag) sc.SetShadeTag(shadeTag);
    int x, y;
    if (!PixelPlace(sc.UV(), x, y)) return {};
    const void* row = RowData(y);
    return row ? PixelOf(row, x) : ColorRGBA{};
}

namespace {

// The RGB pixels at xs of a row as opaque RGBA words. A pixel's three bytes
// are read with the next one (the band has a byte to spare after its last
// pixel), which opaque alpha replaces.
TINTORA_LANE void GatherRgbWordsLoop(const std::uint8_t* row, const int* __restrict xs, int n,
                                    DWORD* __restrict rgba) {
    for (int i = 0; i < n; ++i) {
        std::uint32_t word;
        std::memcpy(&word, row + std::size_t(xs[i]) * 3, sizeof word);
        rgba[i] = word | 0xff000000u;
    }
}

TINTORA_VECTOR_BUILDS(void, GatherRgbWords, GatherRgbWordsLoop,
                      (const std::uint8_t* row, const int* __restrict xs, int n, DWORD* __restrict rgba),
                      (row, xs, n, rgba))

}  // namespace

// Calls take(row, first, end) for each run of places in one row, whose band
// is then looked up once; row is null where no band holds it.
template <class TakeRow>
void StreamedImageTex::RowRuns(const int* ys, int n, TakeRow take) const {
    // Usually every place lies in one row, which one pass that vectorises
    // tells.
    int differ = 0;
    for (int i = 0; i < n; ++i) differ |= ys[i] ^ ys[0];
    if (n > 0 && !differ) {
        take(ys[0] < 0 ? nullptr : RowData(ys[0]), 0, n);
        return;
    }
    for (int first = 0; first < n;) {
        const int y = ys[first];
        int end = first + 1;
        while (end < n && ys[end] == y) ++end;
        take(y < 0 ? nullptr : RowData(y), first, end);
        first = end;
    }
}

void StreamedImageTex::EvaluateColors(ShadingContext* const* samples, int count, ColorRGBA* colours) {
    if (bytesScaled) {
        DWORD words[kPlaceRun];
        PlaceSamples(samples, count, shadeTag, width, height, [&](const int* xs, const int* ys, int n, int first) {
            GatherWords(xs, ys, n, words);
            for (int i = 0; i < n; ++i) StoreColorOfWord(words[i], &colours[first + i]);
        });
        return;
    }
    PlaceSamples(samples, count, shadeTag, width, height, [&](const int* xs, const int* ys, int n, int first) {
        RowRuns(ys, n, [&](const void* row, int begin, int end) {
            for (int i = begin; i < end; ++i) colours[first + i] = row ? PixelOf(row, xs[i]) : ColorRGBA{};
        });
    });
}

bool StreamedImageTex::EvaluateColorBytes(ShadingContext* const* samples, int count, DWORD* rgba) {
    if (!bytesScaled) return false;
    PlaceSamples(samples, count, shadeTag, width, height,
                 [&](const int* xs, const int* ys, int n, int first) { GatherWords(xs, ys, n, rgba + first); });
    return true;
}

void StreamedImageTex::GatherWords(const int* xs, const int* ys, int n, DWORD* rgba) const {
    RowRuns(ys, n, [&](const void* row, int first, int end) {
        const auto* bytesOfRow = static_cast<const std::uint8_t*>(row);
        if (!row) {
            std::fill(rgba + first, rgba + end, DWORD(0));
        } else if (channels == 3) {  // the usual case
            GatherRgbWords(bytesOfRow, xs + first, end - first, rgba + first);
        } else {
            for (int i = first; i < end; ++i)
                rgba[i] = RgbaWordOfPixel(bytesOfRow + std::size_t(xs[i]) * std::size_t(channels), channels);
        }
    });
}

ReferenceTarget* StreamedImageTex::Clone(RemapDir&) {
    auto* copy = new StreamedImageTex;
    static_cast<MtlBase&>(*copy) = *this;
    copy->SetBands(bandRows, slotCount);
    copy->Open(path);  // a file that went missing shows transparent black
    return copy;
}
