/*
 * Replaces the global operator new and delete forms so that, while an Armed object lives, each
 * request is added to a shared count and refused with std::bad_alloc once the count would pass the
 * budget. Arming resets the count, and Requested reads it. Blocks come from malloc or
 * aligned_alloc, so every delete form returns them with free.
 */
#include "tests/render/allocation_budget.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace allocation_budget {

namespace {

std::atomic<bool> armed{false};
std::atomic<std::size_t> budget{0}, requested{0};

void* Allocate(std::size_t size, std::size_t alignment) {
    // The size is added before the comparison, so a refused request still counts toward Requested;
    // a zero-size request adds nothing, because it becomes 1 only afterwards.
    if (armed.load(std::memory_order_relaxed) && requested.fetch_add(size) + size > budget.load())
        throw std::bad_alloc();
    if (size == 0) size = 1;
    void* block = alignment > alignof(std::max_align_t)
                      ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
                      : std::malloc(size);
    if (!block) throw std::bad_alloc();
    return block;
}

}  // namespace

Armed::Armed(std::size_t bytes) {
    // Budget and count are set before arming, so the first counted request already sees the new
    // budget and a zero count.
    budget = bytes;
    requested = 0;
    armed = true;
}

Armed::~Armed() { armed = false; }

std::size_t Armed::Requested() const { return requested.load(); }

}  // namespace allocation_budget

void* operator new(std::size_t size) { return allocation_budget::Allocate(size, 0); }
void* operator new[](std::size_t size) { return allocation_budget::Allocate(size, 0); }
void* operator new(std::size_t size, std::align_val_t a) { return allocation_budget::Allocate(size, std::size_t(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return allocation_budget::Allocate(size, std::size_t(a)); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
