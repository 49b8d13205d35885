/*
 * Keeps the chain of maps being edited, root first, as references it holds, so their REF_CHANGED
 * messages reach `changed`. Each map in the chain is expected to be a sub-texture of the one
 * before it, and DropUnreachable cuts the chain at the first link that breaks.
 */
#include "studio/qt/edit_path.h"

namespace studio::qt {

bool HoldsSubTexture(ReferenceTarget* parent, ReferenceTarget* map) {
    auto* texture = dynamic_cast<MtlBase*>(parent);
    if (!texture || !map) return false;
    for (int slot = 0; slot < texture->SubTexmapCount(); ++slot)
        if (texture->GetSubTexmap(slot) == map) return true;
    return false;
}

void EditPath::Reset(ReferenceTarget* root) {
    Truncate(0);
    if (root) Push(root);
}

void EditPath::Push(ReferenceTarget* map) {
    // SetReference ignores indices outside maps, so the slot must exist before ReplaceReference
    // fills it.
    maps.push_back(nullptr);
    ReplaceReference(int(maps.size()) - 1, map);
}

void EditPath::Pop() {
    if (!maps.empty()) Truncate(maps.size() - 1);
}

bool EditPath::DropUnreachable() {
    // The loop starts at 1 because the root has no parent to check. Truncating at i keeps maps
    // 0..i-1: for root, A, B with A no longer under root, only the root stays.
    for (std::size_t i = 1; i < maps.size(); ++i)
        if (!HoldsSubTexture(maps[i - 1], maps[i])) {
            Truncate(i);
            return true;
        }
    return false;
}

void EditPath::Truncate(std::size_t size) {
    while (maps.size() > size) {
        // Each reference is dropped before its slot is removed, last map first, so the remaining
        // maps keep their indices.
        DeleteReference(int(maps.size()) - 1);
        maps.pop_back();
    }
}

void EditPath::SetReference(int i, RefTargetHandle target) {
    if (i >= 0 && std::size_t(i) < maps.size()) maps[std::size_t(i)] = target;
}

RefResult EditPath::OnReferenceMessage(Interval, RefTargetHandle, PartID&, RefMessage message) {
    // Only REF_CHANGED is passed on; every other message is accepted and ignored.
    if (message == REF_CHANGED && changed) changed();
    return REF_SUCCEED;
}

}  // namespace studio::qt
