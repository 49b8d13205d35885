/*
 * Shows one image file as a texture, tiled and shifted by four float parameters, with its file
 * name kept undoable. SetFileName and NameCheckedFile both pass through Name, which puts an undo
 * record while a hold is open, swaps in the image and error text, and notifies dependents.
 * ReadCache copies the parameter values for a time into fields that Sample and EvaluateColors then
 * apply to the shading UV before bilinear sampling. Saving writes only the file name in its own
 * chunk, and loading reads the image again from that name.
 */
#include "studio/textures/bitmap_texture.h"

#include <cmath>
#include <limits>

#include "host/hold.h"
#include "studio/core/undo_stack.h"
#include "studio/render/image_file.h"
#include "studio/render/shading_context.h"
#include "studio/scene/load_report.h"
#include "studio/textures/bitmap_sampling.h"

namespace {

// Listed in the order of the Param enum, whose values index these names.
constexpr const char* bitmapNames[] = {"U Tiling", "V Tiling", "U Offset", "V Offset"};

constexpr ParamBlockDescID bitmapDesc[] = {
    {TYPE_FLOAT, nullptr, 1, 0}, {TYPE_FLOAT, nullptr, 1, 1}, {TYPE_FLOAT, nullptr, 1, 2}, {TYPE_FLOAT, nullptr, 1, 3}};

/// Undo record of a bitmap's file name before and after a change.
class FileNameRecord final : public studio::TrackedRestore {
public:
    // Forget drops the pointer, after which restore and redo do nothing.
    FileNameRecord(BitmapTex& owner, std::string old, std::string now)
        : TrackedRestore({&owner}), bitmap(&owner), before(std::move(old)), after(std::move(now)) {}

private:
    void DoRestore() override {
        if (bitmap) bitmap->SetFileName(before);
    }
    void DoRedo() override {
        if (bitmap) bitmap->SetFileName(after);
    }
    void Forget(const Animatable*) override { bitmap = nullptr; }

    BitmapTex* bitmap;
    std::string before, after;
};

}  // namespace

std::string BitmapTex::SetFileName(const std::string& path) { return Name(path, LoadSharedImage(path)); }

// A default CachedImageResult has a null image, so the texture shows transparent black while
// keeping the name and the error text.
std::string BitmapTex::NameCheckedFile(const std::string& path) {
    CachedImageResult checked;
    checked.error = CheckImageReads(path);
    return Name(path, std::move(checked));
}

std::string BitmapTex::Name(const std::string& path, CachedImageResult loaded) {
    // A record is put only while a hold is open and the name really changes, and it must take
    // fileName before the next line overwrites it.
    if (theHold.Holding() && path != fileName) theHold.Put(new FileNameRecord(*this, fileName, path));
    fileName = path;
    image = std::move(loaded.image);
    imageError = std::move(loaded.error);
    // Dependents are told only after name, image and error all agree.
    NotifyDependents(WHOLE_INTERVAL, PART_ALL, REF_CHANGED);
    return imageError;
}

std::span<const ParamBlockDescID> BitmapTex::ParamDescs() const { return bitmapDesc; }
std::span<const char* const> BitmapTex::ParamNames() const { return bitmapNames; }

void BitmapTex::WriteDefaults(IParamBlock& block) {
    block.SetValue(U_TILING, 0, 1.0f);
    block.SetValue(V_TILING, 0, 1.0f);
    block.SetValue(U_OFFSET, 0, 0.0f);
    block.SetValue(V_OFFSET, 0, 0.0f);
}

// These fields are what Sample reads, so this must run for time t before evaluating at t.
void BitmapTex::ReadCache(TimeValue t, Interval& valid) {
    uTiling = FloatAt(U_TILING, t, valid);
    vTiling = FloatAt(V_TILING, t, valid);
    uOffset = FloatAt(U_OFFSET, t, valid);
    vOffset = FloatAt(V_OFFSET, t, valid);
}

ColorRGBA BitmapTex::Sample(float u, float v) const {
    if (!image) return {};
    // Example: u = 0.3 with U Tiling 2 and U Offset 0.1 samples at 0.7.
    return SampleBilinear(*image, u * uTiling + uOffset, v * vTiling + vOffset);
}

ColorRGBA BitmapTex::EvaluateColor(ShadingContext& sc) {
    sc.SetShadeTag(ShadeTag());
    const Point2 uv = sc.UV();
    return Sample(uv.x, uv.y);
}

void BitmapTex::EvaluateColors(ShadingContext* const* samples, int count, ColorRGBA* colours) {
    BilinearRows rows;
    // The rows are reused only while consecutive samples have exactly the same v.
    float rowsV = std::numeric_limits<float>::quiet_NaN();  // equal to no v
    for (int i = 0; i < count; ++i) {
        SetShadeTagOf(*samples[i], ShadeTag());
        const Point2 uv = UVOf(*samples[i]);
        const float u = uv.x * uTiling + uOffset, v = uv.y * vTiling + vOffset;
        // These are the same guards as SampleBilinear, which RowsAt and SampleInRows need met by
        // their caller.
        if (!image || image->Empty() || !std::isfinite(u) || !std::isfinite(v)) {
            colours[i] = {};
            continue;
        }
        if (v != rowsV) {
            rows = RowsAt(*image, v);
            rowsV = v;
        }
        colours[i] = SampleInRows(*image, rows, u);
    }
}

Vector3 BitmapTex::EvaluatePerturbation(ShadingContext& sc) {
    if (!image) return {};
    const Point2 uv = sc.UV();
    // One pixel in texture space, so a 256-wide image gives du = 1/256 and a central difference
    // over two pixels.
    const float du = 1.0f / float(image->Width()), dv = 1.0f / float(image->Height());
    const auto mono = [this](float u, float v) {
        const ColorRGBA c = Sample(u, v);
        return (c.r + c.g + c.b) / 3.0f;
    };
    return {(mono(uv.x + du, uv.y) - mono(uv.x - du, uv.y)) / (2.0f * du),
            (mono(uv.x, uv.y + dv) - mono(uv.x, uv.y - dv)) / (2.0f * dv), 0.0f};
}

void BitmapTex::CopySettingsTo(StandardTexmap& copy) const {
    auto& bitmap = static_cast<BitmapTex&>(copy);
    bitmap.fileName = fileName;
    bitmap.imageError = imageError;
    // The copy shares the same read pixels through the shared pointer and does not read the file
    // again.
    bitmap.image = image;
}

IOResult BitmapTex::SaveSettings(ISave* stream) {
    stream->StartChunk(BITMAP_FILE_CHUNK);
    const IOResult result = stream->WriteString(fileName.c_str());
    // On a failed write the chunk is left unfinished and the error is returned.
    if (result != IO_OK) return result;
    stream->FinishChunk();
    return IO_OK;
}

IOResult BitmapTex::LoadSettingsChunk(ILoad* stream) {
    // Chunks other than the file name are skipped without error.
    if (stream->ChunkId() != BITMAP_FILE_CHUNK) return IO_OK;
    CStr path;
    const IOResult result = stream->ReadString(path);
    if (result != IO_OK) return result;
    // A file that cannot be read is reported as a warning and the load still succeeds, keeping the
    // name.
    if (!SetFileName(path.str()).empty()) ReportLoadWarning(imageError);
    return IO_OK;
}
