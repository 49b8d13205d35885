#pragma once

// The studio's undo system: the concrete object behind `theHold`.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/hold.h"
#include "host/reference.h"

namespace studio {

/// What a record changed: parameter or reference `index` of `object`.
struct ChangedItem {
    const Animatable* object = nullptr;
    int index = -1;
    bool operator==(const ChangedItem&) const = default;
};

/// A restore record that points at host objects. The undo stack tells it when
/// one of them is destroyed; from then on the record is broken and does
/// nothing, and the undo steps that contain it are dropped from the history.
class TrackedRestore : public RestoreObj {
public:
    explicit TrackedRestore(std::vector<const Animatable*> objects);
    ~TrackedRestore() override;
    TrackedRestore(const TrackedRestore&) = delete;
    TrackedRestore& operator=(const TrackedRestore&) = delete;

    void Restore() final;
    void Redo() final;
    bool Broken() const { return broken; }
    /// What the record changed, when it changed one item of one object.
    virtual std::optional<ChangedItem> Changed() const { return std::nullopt; }

protected:
    virtual void DoRestore() = 0;
    virtual void DoRedo() = 0;
    /// `object` is being destroyed: forget every pointer to it.
    virtual void Forget(const Animatable* object) = 0;

private:
    friend class UndoStack;
    std::vector<const Animatable*> mentioned;
    bool broken = false;
};

/// Nested holds gather records; the outermost Accept makes them one named
/// undo step. An Accept with nothing recorded pushes no step (and leaves the
/// redo stack alone), so empty edits never clutter the history.
///
/// Recording is suppressed while a step is being undone or redone, and while
/// an Unrecorded scope lives: Holding() answers 0 then, and Put discards what
/// it is given.
class UndoStack final : public Hold {
public:
    /// Work on objects no undo step may mention (copies made for a preview):
    /// recording them would tie the user's step to objects deleted behind it.
    class Unrecorded {
    public:
        Unrecorded();
        ~Unrecorded();
        Unrecorded(const Unrecorded&) = delete;
        Unrecorded& operator=(const Unrecorded&) = delete;
    };

    UndoStack() = default;
    ~UndoStack() override;
    UndoStack(const UndoStack&) = delete;
    UndoStack& operator=(const UndoStack&) = delete;

    /// Names a step as it is made, from the name it was given and the
    /// items its records changed; answers the name to keep.
    using StepNamer = std::function<std::string(const std::string& given, const std::vector<ChangedItem>& changed)>;
    void SetStepNamer(StepNamer namer) { stepNamer = std::move(namer); }

    void Begin() override;
    void Accept(const char* name) override;
    void Cancel() override;
    int Holding() override;
    void Put(RestoreObj* record) override;

    bool CanUndo() const { return !undoSteps.empty() && CanMove(); }
    bool CanRedo() const { return !redoSteps.empty() && CanMove(); }
    /// Undoes the newest step; false when there is none or a hold is open.
    bool Undo();
    /// Redoes the step undone last; false when there is none or a hold is open.
    bool Redo();
    /// Step names, the one that Undo (Redo) would take first at the front.
    std::vector<std::string> UndoNames() const;
    std::vector<std::string> RedoNames() const;
    /// Forgets both stacks; an open hold keeps what it recorded.
    void Clear();
    std::size_t Depth() const { return marks.size(); }
    bool Restoring() const { return restoring; }

    /// Called by the reference system as a host object is destroyed.
    void ObjectDestroyed(const Animatable* object);
    /// How many live records point at `object`.
    std::size_t MentionCount(const Animatable* object) const;

private:
    friend class TrackedRestore;
    struct Step {
        std::string name;
        std::vector<std::unique_ptr<RestoreObj>> records;
    };
    using Records = std::vector<std::unique_ptr<RestoreObj>>;

    bool CanMove() const { return marks.empty() && !restoring; }
    void Track(TrackedRestore* record);
    void Untrack(TrackedRestore* record);
    void DropBrokenSteps();
    static bool HasBroken(const Step& step);
    static std::vector<ChangedItem> ChangedItems(const Records& records);

    Records open;                    // records of the open holds, oldest first
    std::vector<std::size_t> marks;  // where each open hold began in `open`
    std::vector<Step> undoSteps;     // newest at the back
    std::vector<Step> redoSteps;     // next to redo at the back
    bool restoring = false;
    bool dropping = false;
    int unrecorded = 0;  // Unrecorded scopes alive
    StepNamer stepNamer;
    std::unordered_multimap<const Animatable*, TrackedRestore*> tracked;
};

/// The studio's one undo stack; `theHold` refers to it.
UndoStack& TheUndoStack();

}  // namespace studio
