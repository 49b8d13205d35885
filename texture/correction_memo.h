#pragma once

// Corrected colours remembered by source colour, for evaluation one sample
// at a time. The correction of a packed colour through hue, saturation and
// value depends on the colour word alone once the update has filled its
// tables, and neighbouring samples of an image mostly share their colours:
// remembering the last corrected word for each of 65,536 places saves the
// two conversions for every colour seen before.
//
// Each place holds one 64-bit word (the colour, its correction and the
// round of the update it belongs to), read and written whole by any number
// of threads at once: a sample finds either a whole entry or none, and an
// entry of an earlier round counts as none. The memory (512 KB) is taken
// at the first sample that wants it, and only while all memos together
// stay within a budget, so that a graph of thousands of textures holds no
// more than that; without memory every sample is worked out.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "host/types.h"

namespace tintora {

class CorrectionMemo {
public:
    CorrectionMemo() = default;
    CorrectionMemo(const CorrectionMemo&) = delete;
    CorrectionMemo& operator=(const CorrectionMemo&) = delete;
    ~CorrectionMemo() { Release(); }

    /// The correction of `word` (RGB in its low 24 bits) as `correct(word)`
    /// gives it, from the memo where it holds that word.
    template <class Correct>
    DWORD Corrected(DWORD word, Correct correct) const {
        std::atomic<std::uint64_t>* places = Places();
        if (!places) return correct(word);
        std::atomic<std::uint64_t>& place = places[Place(word)];
        const std::uint64_t key = std::uint64_t(round) << 48 | std::uint64_t(word) << 24;
        const std::uint64_t entry = place.load(std::memory_order_relaxed);
        if ((entry & ~kValueMask) == key) return DWORD(entry & kValueMask);
        const DWORD rgb = correct(word);
        place.store(key | rgb, std::memory_order_relaxed);
        return rgb;
    }

    /// Forgets every correction: the tables they came from have changed.
    /// Not concurrent with Corrected (the host never evaluates a texture
    /// while it updates it).
    void Forget() {
        refused.store(false, std::memory_order_relaxed);  // the budget may have room again
        if (++round != 0) return;
        // After 65,535 rounds the oldest entries would look current again.
        round = 1;
        if (std::atomic<std::uint64_t>* places = memory.load(std::memory_order_relaxed)) {
            for (std::size_t i = 0; i < kPlaces; ++i) places[i].store(0, std::memory_order_relaxed);
        }
    }

    /// Bytes all memos may hold together.
    static constexpr std::size_t kBudget = std::size_t(64) << 20;
    static constexpr std::size_t kBytes = (std::size_t(1) << 16) * sizeof(std::uint64_t);

private:
    static constexpr int kBits = 16;
    static constexpr std::size_t kPlaces = std::size_t(1) << kBits;
    static constexpr std::uint64_t kValueMask = 0xffffff;

    static std::size_t Place(DWORD word) { return std::size_t((word * 2654435761u) >> (32 - kBits)); }

    // The memo's places, taken at the first call within the budget; null
    // when the budget is spent.
    std::atomic<std::uint64_t>* Places() const {
        std::atomic<std::uint64_t>* places = memory.load(std::memory_order_acquire);
        if (places || refused.load(std::memory_order_relaxed)) return places;
        return Take();
    }

    std::atomic<std::uint64_t>* Take() const;
    void Release();

    std::uint16_t round = 1;  // entries of round 0 are empty places
    mutable std::atomic<std::atomic<std::uint64_t>*> memory{nullptr};
    mutable std::atomic<bool> refused{false};
};

}  // namespace tintora
