#include "texture/correction_memo.h"

#include <new>

namespace tintora {

namespace {

// The bytes every memo of the module holds together.
std::atomic<std::size_t> heldBytes{0};

}  // namespace

std::atomic<std::uint64_t>* CorrectionMemo::Take() const {
    if (heldBytes.fetch_add(kBytes) + kBytes > kBudget) {
        heldBytes.fetch_sub(kBytes);
        refused.store(true, std::memory_order_relaxed);
        return nullptr;
    }
    auto* places = new (std::nothrow) std::atomic<std::uint64_t>[kPlaces]();
    if (!places) {
        heldBytes.fetch_sub(kBytes);
        refused.store(true, std::memory_order_relaxed);
        return nullptr;
    }
    // Several threads may take memory at once: one keeps it.
    std::atomic<std::uint64_t>* first = nullptr;
    if (memory.compare_exchange_strong(first, places, std::memory_order_acq_rel)) return places;
    delete[] places;
    heldBytes.fetch_sub(kBytes);
    return first;
}

void CorrectionMemo::Release() {
    if (std::atomic<std::uint64_t>* places = memory.exchange(nullptr)) {
        delete[] places;
        heldBytes.fetch_sub(kBytes);
    }
}

}  // namespace tintora
