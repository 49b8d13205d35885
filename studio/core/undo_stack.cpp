/*
 * Keeps undo history as steps of records. Begin and Accept nest, and only the outermost Accept
 * turns the open records into a named undo step and clears the redo stack. Undo replays a step's
 * records newest first and Redo oldest first; `restoring` is set meanwhile, so that changes made
 * during replay are not recorded. TrackedRestore records register the objects they mention in a
 * multimap. When one of those objects is destroyed, the record is marked broken and
 * DropBrokenSteps removes its step and every step beyond it.
 */
#include "studio/core/undo_stack.h"

#include <algorithm>
#include <iterator>

namespace studio {

UndoStack& TheUndoStack() {
    // Never destroyed: host objects that outlive static destruction still
    // report to it.
    static UndoStack* const stack = new UndoStack;
    return *stack;
}

// Registration happens in the base constructor and removal in the base destructor, so MentionCount
// still counts a record while its derived destructor runs.
TrackedRestore::TrackedRestore(std::vector<const Animatable*> objects) : mentioned(std::move(objects)) {
    TheUndoStack().Track(this);
}

TrackedRestore::~TrackedRestore() { TheUndoStack().Untrack(this); }

void TrackedRestore::Restore() {
    // A broken record mentions an object that no longer exists, so it does nothing.
    if (!broken) DoRestore();
}

void TrackedRestore::Redo() {
    if (!broken) DoRedo();
}

UndoStack::~UndoStack() = default;

void UndoStack::Begin() { marks.push_back(open.size()); }

void UndoStack::Accept(const char* name) {
    if (marks.empty()) return;
    marks.pop_back();
    if (!marks.empty() || open.empty()) return;
    std::string named = name ? name : "";
    if (stepNamer) named = stepNamer(named, ChangedItems(open));
    undoSteps.push_back(Step{std::move(named), std::move(open)});
    open.clear();
    // Redo records are moved out and destroyed only after redoSteps is empty, because destroying
    // one may delete objects whose ObjectDestroyed calls back into this stack.
    Records discarded;
    for (Step& step : redoSteps) std::move(step.records.begin(), step.records.end(), std::back_inserter(discarded));
    redoSteps.clear();
    discarded.clear();
    DropBrokenSteps();
}

void UndoStack::Cancel() {
    if (marks.empty()) return;
    const std::size_t begin = marks.back();
    marks.pop_back();
    // Only records added since the matching Begin are undone, newest first; records of enclosing
    // levels stay open.
    Records cancelled(std::make_move_iterator(open.begin() + std::ptrdiff_t(begin)),
                      std::make_move_iterator(open.end()));
    open.resize(begin);
    restoring = true;
    for (auto it = cancelled.rbegin(); it != cancelled.rend(); ++it) (*it)->Restore();
    restoring = false;
    cancelled.clear();
    DropBrokenSteps();
}

std::vector<ChangedItem> UndoStack::ChangedItems(const Records& records) {
    std::vector<ChangedItem> items;
    for (const auto& record : records) {
        const auto* tracked = dynamic_cast<const TrackedRestore*>(record.get());
        const std::optional<ChangedItem> item = tracked ? tracked->Changed() : std::nullopt;
        if (item && std::find(items.begin(), items.end(), *item) == items.end()) items.push_back(*item);
    }
    return items;
}

// Records are taken only inside a Begin/Accept pair, outside replay, and while no Unrecorded guard
// is alive.
int UndoStack::Holding() { return !marks.empty() && !restoring && unrecorded == 0; }

UndoStack::Unrecorded::Unrecorded() { ++TheUndoStack().unrecorded; }

UndoStack::Unrecorded::~Unrecorded() { --TheUndoStack().unrecorded; }

void UndoStack::Put(RestoreObj* record) {
    // The stack takes ownership even when it is not holding, so a refused record is deleted at
    // once.
    std::unique_ptr<RestoreObj> owned(record);
    if (Holding()) open.push_back(std::move(owned));
}

bool UndoStack::Undo() {
    if (!CanUndo()) return false;
    Step step = std::move(undoSteps.back());
    undoSteps.pop_back();
    restoring = true;
    for (auto it = step.records.rbegin(); it != step.records.rend(); ++it) (*it)->Restore();
    restoring = false;
    redoSteps.push_back(std::move(step));
    DropBrokenSteps();
    return true;
}

bool UndoStack::Redo() {
    if (!CanRedo()) return false;
    Step step = std::move(redoSteps.back());
    redoSteps.pop_back();
    restoring = true;
    for (auto& record : step.records) record->Redo();
    restoring = false;
    undoSteps.push_back(std::move(step));
    DropBrokenSteps();
    return true;
}

static std::vector<std::string> NamesNewestFirst(const auto& steps) {
    std::vector<std::string> names;
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) names.push_back(it->name);
    return names;
}

std::vector<std::string> UndoStack::UndoNames() const { return NamesNewestFirst(undoSteps); }
std::vector<std::string> UndoStack::RedoNames() const { return NamesNewestFirst(redoSteps); }

void UndoStack::Clear() {
    // Move everything out first: destroying records may delete objects,
    // which reports back here.
    std::vector<Step> gone = std::move(undoSteps);
    std::move(redoSteps.begin(), redoSteps.end(), std::back_inserter(gone));
    undoSteps.clear();
    redoSteps.clear();
    gone.clear();
    DropBrokenSteps();
}

void UndoStack::Track(TrackedRestore* record) {
    for (const Animatable* object : record->mentioned)
        if (object) tracked.emplace(object, record);
}

void UndoStack::Untrack(TrackedRestore* record) {
    for (const Animatable* object : record->mentioned) {
        auto [first, last] = tracked.equal_range(object);
        for (auto it = first; it != last;) {
            if (it->second == record)
                it = tracked.erase(it);
            else
                ++it;
        }
    }
}

std::size_t UndoStack::MentionCount(const Animatable* object) const { return tracked.count(object); }

void UndoStack::ObjectDestroyed(const Animatable* object) {
    auto [first, last] = tracked.equal_range(object);
    if (first == last) return;
    std::vector<TrackedRestore*> records;
    for (auto it = first; it != last; ++it) records.push_back(it->second);
    // Entries for the object are erased before the records are told, and each record also drops it
    // from `mentioned`, so the record's own Untrack later finds nothing left to erase.
    tracked.erase(object);
    for (TrackedRestore* record : records) {
        record->broken = true;
        std::erase(record->mentioned, object);
        record->Forget(object);
    }
    DropBrokenSteps();
}

bool UndoStack::HasBroken(const Step& step) {
    return std::any_of(step.records.begin(), step.records.end(), [](const auto& entry) {
        const auto* restore = dynamic_cast<const TrackedRestore*>(entry.get());
        return restore && restore->Broken();
    });
}

// A step that cannot be applied any more ends the history in its direction:
// it goes, together with every step beyond it (older ones on the undo stack,
// later ones on the redo stack). Both stacks keep that far end at the front.
void UndoStack::DropBrokenSteps() {
    // Destroying dropped steps can destroy objects whose ObjectDestroyed calls back here; the
    // guard stops that nesting, and the loop below repeats until a pass finds nothing broken.
    if (dropping) return;
    dropping = true;
    for (;;) {
        std::vector<Step> gone;
        for (std::vector<Step>* steps : {&undoSteps, &redoSteps}) {
            auto lastBroken = std::find_if(steps->rbegin(), steps->rend(), HasBroken);
            if (lastBroken == steps->rend()) continue;
            // With undo steps A B C D and C broken, the search from the back finds C and base()
            // points at D, so A, B and C go and D stays.
            auto end = lastBroken.base();
            std::move(steps->begin(), end, std::back_inserter(gone));
            steps->erase(steps->begin(), end);
        }
        if (gone.empty()) break;
        gone.clear();  // may destroy objects and break further steps
    }
    dropping = false;
}

}  // namespace studio

// The host's global hold refers to the same never-destroyed stack.
HOST_API Hold& theHold = studio::TheUndoStack();
