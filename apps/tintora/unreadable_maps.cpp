/*
 * Finds the first image map below the Tintora texture's slots that reports an image error. It
 * walks each slot's texture graph with an explicit stack and one seen set shared by all slots. A
 * texture reached from several slots, or through a cycle, is therefore checked only once.
 */
#include "apps/tintora/unreadable_maps.h"

#include <unordered_set>
#include <vector>

#include "apps/tintora/names.h"
#include "studio/textures/bitmap_texture.h"
#include "texture/param_table.h"

namespace tintora_cli {

namespace {

// Walks the graph below `map` once per texture: shared sub-textures are
// visited once, however many slots hold them.
std::string UnreadableBelow(Texmap* map, std::unordered_set<Texmap*>& seen) {
    std::vector<Texmap*> pending{map};
    while (!pending.empty()) {
        Texmap* next = pending.back();
        pending.pop_back();
        // Empty slots are skipped, and insert's second member is false for a texture that was
        // already visited.
        if (!next || !seen.insert(next).second) continue;
        if (auto* bitmap = dynamic_cast<BitmapTex*>(next); bitmap && !bitmap->ImageError().empty())
            return bitmap->ImageError();
        for (int i = 0; i < next->SubTexmapCount(); ++i) pending.push_back(next->GetSubTexmap(i));
    }
    return {};
}

}  // namespace

std::string UnreadableMap(Texmap& tintora) {
    // Seeding the set with the Tintora texture stops a sub-texture that refers back to it from
    // walking its slots a second time.
    std::unordered_set<Texmap*> seen{&tintora};
    for (int slot = 0; slot < TINTORA_NUM_SLOTS; ++slot)
        if (const std::string problem = UnreadableBelow(tintora.GetSubTexmap(slot), seen); !problem.empty())
            return "slot " + SlotKey(slot) + ": " + problem;
    return {};
}

}  // namespace tintora_cli
