/*
 * Walks a texture graph from its root, labelling each slot path. The same walk gathers the bitmaps
 * whose images failed, grouped by file, and relinks them to same-named files in a chosen folder.
 * Only textures that are not bitmaps are marked as seen, so a bitmap reached along two paths is
 * visited once for each path.
 */
#include "studio/qt/missing_images.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

#include "studio/textures/bitmap_texture.h"
#include "studio/qt/map_slots.h"
#include "studio/session/session.h"

namespace studio::qt {
namespace {

// Calls `visit(bitmap, label)` for every way a bitmap is reached from
// `root`; a texture reached along several ways is looked into once.
void ForEachBitmap(Texmap* root, const std::function<void(BitmapTex&, const std::string&)>& visit) {
    // Holds only the textures that were walked into; bitmaps are never added, so each path to a
    // bitmap calls `visit`.
    std::set<Texmap*> seen;
    std::function<void(Texmap*, const std::string&)> walk = [&](Texmap* map, const std::string& prefix) {
        // A Tintora texture's slots take the window's labels, such as "Source Map"; other textures
        // use the host's slot names.
        const bool tintora = IsTintora(map);
        for (int slot = 0; slot < map->SubTexmapCount(); ++slot) {
            Texmap* sub = map->GetSubTexmap(slot);
            if (!sub) continue;
            const std::string label =
                prefix + (tintora ? TintoraMapLabel(slot) : std::string(map->GetSubTexmapSlotName(slot).str()));
            if (auto* bitmap = dynamic_cast<BitmapTex*>(sub)) {
                visit(*bitmap, label);
            } else if (seen.insert(sub).second) {
                // Nested labels join with " › ", e.g. "Val Gain Map › Color 1".
                walk(sub, label + " \u203a ");
            }
        }
    };
    // A null root visits nothing, which leaves both results empty.
    if (root) walk(root, "");
}

}  // namespace

std::vector<MissingImage> MissingImagesOf(Texmap* root) {
    std::vector<MissingImage> missing;
    ForEachBitmap(root, [&](BitmapTex& bitmap, const std::string& label) {
        // Bitmaps whose image was read are skipped.
        if (bitmap.ImageError().empty()) return;
        auto it = std::find_if(missing.begin(), missing.end(),
                               [&](const MissingImage& m) { return m.file == bitmap.FileName(); });
        // One entry per file name, kept in the order first met; the problem recorded is that of
        // the first bitmap found with that file.
        if (it == missing.end()) it = missing.insert(missing.end(), {bitmap.FileName(), bitmap.ImageError(), {}});
        // A label reached twice is listed once for its file.
        if (std::find(it->usedBy.begin(), it->usedBy.end(), label) == it->usedBy.end()) it->usedBy.push_back(label);
    });
    return missing;
}

int RelinkMissingImages(Texmap* root, const std::string& folder) {
    std::set<std::string> found;
    ForEachBitmap(root, [&](BitmapTex& bitmap, const std::string&) {
        // Bitmaps that read fine or name no file are left as they are.
        if (bitmap.ImageError().empty() || bitmap.FileName().empty()) return;
        const std::filesystem::path candidate =
            std::filesystem::path(folder) / std::filesystem::path(bitmap.FileName()).filename();
        std::error_code error;
        // The error_code overload reports an unreadable folder as false instead of throwing, so
        // that bitmap is just skipped.
        if (!std::filesystem::is_regular_file(candidate, error)) return;
        const std::string old = bitmap.FileName();
        // Counted only when SetFileName returns an empty string, and by old file name, so two
        // bitmaps sharing one file count once.
        if (bitmap.SetFileName(candidate.string()).empty()) found.insert(old);
    });
    return int(found.size());
}

}  // namespace studio::qt
