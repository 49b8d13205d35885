#include "studio/core/live_targets.h"

#include <mutex>
#include <unordered_set>

namespace studio {
namespace {

struct LiveTargets {
    std::mutex mutex;
    std::unordered_set<const void*> targets;
};

// Never destroyed: objects with static storage may be destroyed after it
// would have been.
LiveTargets& Live() {
    static auto* live = new LiveTargets;
    return *live;
}

}  // namespace

void TargetCreated(const ReferenceTarget* target) {
    LiveTargets& live = Live();
    const std::lock_guard lock(live.mutex);
    live.targets.insert(target);
}

void TargetDestroyed(const ReferenceTarget* target) {
    LiveTargets& live = Live();
    const std::lock_guard lock(live.mutex);
    live.targets.erase(target);
}

bool TargetExists(const void* target) {
    LiveTargets& live = Live();
    const std::lock_guard lock(live.mutex);
    return live.targets.count(target) != 0;
}

}  // namespace studio
