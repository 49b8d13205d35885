/*
 * A reference target for tests: a fixed row of reference slots, a log of each message it hears
 * with its sender, counters of SetReference and Clone calls, and an optional external counter
 * bumped on destruction, so a test can see when the reference system deletes it.
 * OnReferenceMessage returns whatever answer is set.
 */
#pragma once

// Small host objects for exercising the reference system.

#include <vector>

#include "host/reference.h"

namespace test {

/// A target with a few references that records the messages it receives.
class Node : public ReferenceTarget {
public:
    struct Heard {
        RefTargetHandle sender;
        RefMessage message;
    };

    // Slots start null; the counter, when given, must outlive every Node and clone that shares it.
    explicit Node(int refs = 2, int* destroyed = nullptr)
        : slots(std::size_t(refs), nullptr), destroyCount(destroyed) {}
    ~Node() override {
        if (destroyCount) ++*destroyCount;
    }

    int NumRefs() override { return int(slots.size()); }
    RefTargetHandle GetReference(int i) override { return slots[std::size_t(i)]; }
    // i must lie in [0, NumRefs()); each call is counted, including those made by
    // ReplaceReference.
    void SetReference(int i, RefTargetHandle target) override {
        slots[std::size_t(i)] = target;
        ++setReferenceCalls;
    }
    RefResult OnReferenceMessage(Interval, RefTargetHandle sender, PartID&, RefMessage message) override {
        heard.push_back({sender, message});
        return answer;
    }
    // The copy shares the destroy counter and takes each non-null slot through ReplaceReference
    // with remap's clone; null slots stay null, and the original's cloneCalls is bumped.
    ReferenceTarget* Clone(RemapDir& remap) override {
        auto* copy = new Node(int(slots.size()), destroyCount);
        for (std::size_t i = 0; i < slots.size(); ++i)
            if (slots[i]) copy->ReplaceReference(int(i), remap.CloneTarget(slots[i]));
        ++cloneCalls;
        return copy;
    }

    std::vector<RefTargetHandle> slots;
    std::vector<Heard> heard;
    RefResult answer = REF_SUCCEED;
    int setReferenceCalls = 0;
    int cloneCalls = 0;
    int* destroyCount;
};

}  // namespace test
