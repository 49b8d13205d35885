/*
 * Tests the reference system through test::Node, which has a given number of reference slots,
 * records each message in heard, and can count its destruction through a shared counter.
 * ReplaceReference makes the maker a dependent of its target. A target that loses its last
 * dependent is deleted unless a third argument of 0 is passed. NotifyDependents climbs through
 * dependents until one answers REF_STOP, propagation is off, or the super class filter does not
 * match, and assignments that would form a loop are refused. CloneRemap clones shared targets
 * once, and theHold records reference changes so that undo, redo and cancel restore the exact
 * targets.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "host/messages.h"
#include "studio/core/clone_remap.h"
#include "studio/core/undo_stack.h"
#include "test_objects.h"

namespace {

using test::Node;

// Compares pointers to tell whether the maker appears in the target's dependents list.
bool IsDependent(const ReferenceTarget& target, const ReferenceMaker* maker) {
    const auto& deps = target.Dependents();
    return std::find(deps.begin(), deps.end(), maker) != deps.end();
}

class References : public ::testing::Test {
protected:
    // The undo stack is global and can keep dropped targets alive, so clearing it after each test
    // deletes them before the next test starts.
    void TearDown() override { studio::TheUndoStack().Clear(); }
    // Each test passes this counter to the Nodes it creates; every destruction adds one.
    int destroyed = 0;
};

TEST_F(References, ReplaceSetsTheReferenceAndRegistersTheMaker) {
    Node maker;
    auto* target = new Node(0, &destroyed);
    EXPECT_EQ(maker.ReplaceReference(1, target), REF_SUCCEED);
    EXPECT_EQ(maker.GetReference(1), target);
    EXPECT_EQ(maker.setReferenceCalls, 1);
    EXPECT_TRUE(IsDependent(*target, &maker));
    EXPECT_EQ(target->Dependents().size(), 1u);
}

TEST_F(References, DroppedOrphanIsDeletedUnlessAskedToKeepIt) {
    Node maker;
    auto* first = new Node(0, &destroyed);
    auto* second = new Node(0, &destroyed);
    maker.ReplaceReference(0, first);
    maker.ReplaceReference(0, second);
    EXPECT_EQ(destroyed, 1);  // `first` lost its only dependent
    EXPECT_EQ(maker.GetReference(0), second);

    // A third argument of 0 clears the slot without deleting the orphan, so the test deletes
    // second itself.
    maker.ReplaceReference(0, nullptr, 0);
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(second->Dependents().empty());
    delete second;
}

TEST_F(References, SharedTargetSurvivesUntilTheLastMakerDropsIt) {
    Node a, b;
    auto* shared = new Node(0, &destroyed);
    a.ReplaceReference(0, shared);
    b.ReplaceReference(1, shared);
    // After a drops shared, b still depends on it and it lives on; once b drops it, no dependents
    // are left and it is deleted.
    a.DeleteReference(0);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(a.GetReference(0), nullptr);
    EXPECT_FALSE(IsDependent(*shared, &a));
    b.DeleteReference(1);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(b.GetReference(1), nullptr);
}

TEST_F(References, TargetHeldTwiceByOneMakerIsOneDependent) {
    Node maker;
    auto* target = new Node(0, &destroyed);
    // Two slots in one maker make a single dependents entry, and dropping one slot keeps the maker
    // listed because the other slot still holds the target.
    maker.ReplaceReference(0, target);
    maker.ReplaceReference(1, target);
    EXPECT_EQ(target->Dependents().size(), 1u);
    maker.DeleteReference(0);
    EXPECT_EQ(destroyed, 0);
    EXPECT_TRUE(IsDependent(*target, &maker));
    maker.DeleteReference(1);
    EXPECT_EQ(destroyed, 1);
}

TEST_F(References, ReplacingWithTheSameTargetChangesNothing) {
    Node maker;
    auto* target = new Node(0, &destroyed);
    maker.ReplaceReference(0, target);
    // Assigning the current target again must not drop it first, or it would look orphaned and be
    // deleted.
    maker.ReplaceReference(0, target);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(target->Dependents().size(), 1u);
}

TEST_F(References, DeletingATargetClearsEveryReferenceToIt) {
    Node a(3), b;
    auto* target = new Node(0, &destroyed);
    a.ReplaceReference(0, target);
    a.ReplaceReference(2, target);
    b.ReplaceReference(1, target);
    const int callsBefore = a.setReferenceCalls;
    // Every slot holding the deleted target is cleared through the maker's slot setter; a holds it
    // twice, so a gets two calls.
    target->DeleteThis();
    EXPECT_EQ(a.GetReference(0), nullptr);
    EXPECT_EQ(a.GetReference(2), nullptr);
    EXPECT_EQ(b.GetReference(1), nullptr);
    EXPECT_EQ(a.setReferenceCalls, callsBefore + 2);
    // The cleared references are really gone from the bookkeeping: a new
    // target at the same index is not confused with the deleted one.
    auto* next = new Node(0, &destroyed);
    a.ReplaceReference(0, next);
    EXPECT_EQ(next->Dependents().size(), 1u);
}

TEST_F(References, DeletingAMakerDropsItsReferencesAndOrphans) {
    auto* keeper = new Node(1);
    auto* shared = new Node(0, &destroyed);
    auto* own = new Node(0, &destroyed);
    auto* maker = new Node(2);
    maker->ReplaceReference(0, shared);
    maker->ReplaceReference(1, own);
    keeper->ReplaceReference(0, shared);
    maker->DeleteThis();
    EXPECT_EQ(destroyed, 1);  // `own` went with its maker; `shared` stays
    EXPECT_EQ(shared->Dependents().size(), 1u);
    EXPECT_TRUE(IsDependent(*shared, keeper));
    // keeper was shared's last dependent, so deleting keeper deletes shared too.
    keeper->DeleteThis();
    EXPECT_EQ(destroyed, 2);
}

// The maker's destructor drops a target held in two slots once; run under
// AddressSanitizer, a second drop would read the deleted target.
TEST_F(References, DeletingAMakerThatHoldsATargetTwiceDeletesItOnce) {
    auto* maker = new Node(3);
    auto* target = new Node(0, &destroyed);
    maker->ReplaceReference(0, target);
    maker->ReplaceReference(2, target);
    maker->DeleteThis();
    EXPECT_EQ(destroyed, 1);
}

TEST_F(References, DeleteAllRefsFromMeDropsEverything) {
    Node maker(3);
    maker.ReplaceReference(0, new Node(0, &destroyed));
    maker.ReplaceReference(2, new Node(0, &destroyed));
    // Both targets had only this maker, so both are deleted and both slots read null.
    maker.DeleteAllRefsFromMe();
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(maker.GetReference(0), nullptr);
    EXPECT_EQ(maker.GetReference(2), nullptr);
}

// ---- messages ----

// chain: bottom <- middle <- top (each holds the one below as reference 0)
struct Chain {
    // Each Node here has one slot; side is a second dependent of bottom, alongside middle.
    Node top{1}, middle{1}, side{1};
    // bottom lives on the heap so it can be deleted when its last dependent lets go of it.
    Node* bottom = new Node(0);
    Chain() {
        top.ReplaceReference(0, &middle);
        middle.ReplaceReference(0, bottom);
        side.ReplaceReference(0, bottom);
    }
    // side lets go first, so middle's drop is the one that deletes bottom. top then clears its
    // slot with 0, so the stack-held middle is never deleted.
    ~Chain() {
        side.DeleteReference(0);
        middle.DeleteReference(0);
        top.ReplaceReference(0, nullptr, 0);
    }
};

TEST_F(References, MessageTravelsUpWhileDependentsAnswerSucceed) {
    Chain c;
    // middle and side each hear bottom directly; top hears the forwarded message one level up,
    // with middle as sender.
    c.bottom->NotifyDependents(WHOLE_INTERVAL, PART_ALL, REF_CHANGED);
    ASSERT_EQ(c.middle.heard.size(), 1u);
    EXPECT_EQ(c.middle.heard[0].sender, c.bottom);
    EXPECT_EQ(c.middle.heard[0].message, 80u);
    ASSERT_EQ(c.side.heard.size(), 1u);
    ASSERT_EQ(c.top.heard.size(), 1u);
    EXPECT_EQ(c.top.heard[0].sender, &c.middle);
}

TEST_F(References, StopAnswerAndNoPropagationKeepItBelow) {
    {
        Chain c;
        // REF_STOP from middle stops the message there, but side, a sibling, still hears it.
        c.middle.answer = REF_STOP;
        c.bottom->NotifyDependents(WHOLE_INTERVAL, PART_ALL, REF_CHANGED);
        EXPECT_EQ(c.middle.heard.size(), 1u);
        EXPECT_EQ(c.side.heard.size(), 1u);
        EXPECT_TRUE(c.top.heard.empty());
    }
    {
        Chain c;
        // A last argument of 0 turns propagation off: direct dependents hear the message and
        // nothing above them does.
        c.bottom->NotifyDependents(WHOLE_INTERVAL, PART_ALL, REF_CHANGED, SCLASS_ALL, 0);
        EXPECT_EQ(c.middle.heard.size(), 1u);
        EXPECT_TRUE(c.top.heard.empty());
    }
}

TEST_F(References, ExplicitSenderIsPassedOn) {
    Chain c;
    Node other(0);
    // Message 81 and sender other are passed on as given; bottom does not replace the sender.
    c.bottom->NotifyDependents(WHOLE_INTERVAL, PART_ALL, 81, SCLASS_ALL, 1, &other);
    ASSERT_EQ(c.middle.heard.size(), 1u);
    EXPECT_EQ(c.middle.heard[0].sender, &other);
    EXPECT_EQ(c.middle.heard[0].message, 81u);
}

TEST_F(References, SuperClassFilterSkipsOtherFamilies) {
    Chain c;
    c.bottom->NotifyDependents(WHOLE_INTERVAL, PART_ALL, REF_CHANGED, TEXMAP_CLASS_ID);
    EXPECT_TRUE(c.middle.heard.empty());  // a Node's super class is 0
}

TEST_F(References, LoopsAreRefusedAndDiamondsForwardOnce) {
    {
        Node root(1);
        auto* a = new Node(1, &destroyed);
        auto* b = new Node(1, &destroyed);
        root.ReplaceReference(0, a);
        a->ReplaceReference(0, b);
        // Each assignment that would close a cycle returns 0 and leaves the slot as it was,
        // without even calling the maker's slot setter.
        EXPECT_EQ(b->ReplaceReference(0, a), 0);      // b -> a -> b
        EXPECT_EQ(b->ReplaceReference(0, &root), 0);  // b -> root -> a -> b
        EXPECT_EQ(a->ReplaceReference(0, a), 0);      // onto itself
        EXPECT_EQ(b->GetReference(0), nullptr);
        EXPECT_EQ(a->GetReference(0), b);
        EXPECT_EQ(b->setReferenceCalls, 0);
    }
    // Leaving the scope deletes root, which drops a, which drops b; the refused assignments left
    // no extra holds, so both were deleted.
    EXPECT_EQ(destroyed, 2);

    // diamond: left and right hold base; top holds left and right
    Node above(1);
    auto* top = new Node(2);
    auto* left = new Node(1);
    auto* right = new Node(1);
    auto* base = new Node(0);
    left->ReplaceReference(0, base);
    right->ReplaceReference(0, base);
    top->ReplaceReference(0, left);
    top->ReplaceReference(1, right);
    above.ReplaceReference(0, top);
    // base tells left and right, and both forward to top, so top hears twice; top passes it to
    // above only once.
    base->NotifyDependents(WHOLE_INTERVAL, PART_ALL, REF_CHANGED);
    EXPECT_EQ(top->heard.size(), 2u);  // once from each side
    EXPECT_EQ(above.heard.size(), 1u);
}

// A dependent that deletes a fellow dependent while handling a message.
class Dropper : public Node {
public:
    using Node::Node;
    // Deletes the victim before handling the message itself, so the victim leaves the dependents
    // list while the target is still walking it.
    RefResult OnReferenceMessage(Interval i, RefTargetHandle s, PartID& p, RefMessage m) override {
        if (victim) {
            victim->DeleteThis();
            victim = nullptr;
        }
        return Node::OnReferenceMessage(i, s, p, m);
    }
    Node* victim = nullptr;
};

TEST_F(References, DependentsRemovedDuringAMessageAreSkipped) {
    Node target(0);
    Dropper first(1);
    auto* second = new Node(1, &destroyed);
    first.ReplaceReference(0, &target, 0);
    second->ReplaceReference(0, &target, 0);
    first.victim = second;
    // second is deleted partway through the notice and must be skipped, not called; first hears
    // the message once.
    target.NotifyDependents(WHOLE_INTERVAL, PART_ALL, REF_CHANGED);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(first.heard.size(), 1u);
    // Slot 0 is cleared with 0 because target is on the stack. An empty dependents list afterwards
    // shows second's entry was removed when second was deleted.
    first.ReplaceReference(0, nullptr, 0);
    EXPECT_TRUE(target.Dependents().empty());
}

// ---- cloning ----

TEST_F(References, CloneRemapClonesSharedTargetsOnce) {
    Node root(2);
    auto* shared = new Node(0);
    auto* left = new Node(1);
    auto* right = new Node(1);
    left->ReplaceReference(0, shared);
    right->ReplaceReference(0, shared);
    root.ReplaceReference(0, left);
    root.ReplaceReference(1, right);

    studio::CloneRemap remap;
    // Cloning root clones left and right, but the shared target below them only once, so both
    // copies point at the same clone.
    auto* copy = static_cast<Node*>(remap.CloneTarget(&root));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(shared->cloneCalls, 1);
    auto* copyLeft = static_cast<Node*>(copy->GetReference(0));
    auto* copyRight = static_cast<Node*>(copy->GetReference(1));
    ASSERT_NE(copyLeft, left);
    ASSERT_NE(copyRight, right);
    EXPECT_EQ(copyLeft->GetReference(0), copyRight->GetReference(0));
    EXPECT_NE(copyLeft->GetReference(0), shared);
    // Asking the same remap again returns the copy it already made, and null clones to null.
    EXPECT_EQ(remap.CloneTarget(&root), copy);
    EXPECT_EQ(remap.CloneTarget(nullptr), nullptr);
    copy->DeleteThis();
}

// ---- undo of reference changes ----

TEST_F(References, UndoAndRedoOfReplaceRestoreTheTargetsExactly) {
    studio::UndoStack& undo = studio::TheUndoStack();
    Node maker(1);
    auto* first = new Node(0, &destroyed);
    auto* second = new Node(0, &destroyed);
    maker.ReplaceReference(0, first);

    theHold.Begin();
    // Inside the hold the replaced target is kept by the undo record instead of being deleted,
    // although maker no longer depends on it.
    maker.ReplaceReference(0, second);
    theHold.Accept("Assign");
    EXPECT_EQ(destroyed, 0);  // the undo step keeps `first` alive
    EXPECT_TRUE(first->Dependents().empty());

    // Undo puts first back in the slot, registers maker again, and tells maker of the change with
    // first as sender.
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(maker.GetReference(0), first);
    EXPECT_TRUE(IsDependent(*first, &maker));
    EXPECT_TRUE(second->Dependents().empty());
    ASSERT_FALSE(maker.heard.empty());
    EXPECT_EQ(maker.heard.back().message, 80u);
    EXPECT_EQ(maker.heard.back().sender, first);

    ASSERT_TRUE(undo.Redo());
    EXPECT_EQ(maker.GetReference(0), second);
    EXPECT_TRUE(IsDependent(*second, &maker));
    EXPECT_TRUE(first->Dependents().empty());

    undo.Clear();  // the step goes and takes the orphan with it
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(maker.GetReference(0), second);
}

// Clearing is a change like any other: inside a hold it is recorded, and
// undo gives the maker the very target back, alive and told of it.
TEST_F(References, UndoOfADeletedReferenceBringsTheTargetBack) {
    studio::UndoStack& undo = studio::TheUndoStack();
    Node maker(1);
    auto* target = new Node(0, &destroyed);
    maker.ReplaceReference(0, target);

    theHold.Begin();
    maker.DeleteReference(0);
    theHold.Accept("Clear");
    ASSERT_EQ(destroyed, 0) << "the undo step keeps the cleared target";
    EXPECT_EQ(maker.GetReference(0), nullptr);
    // The step is listed under the name passed to Accept.
    EXPECT_EQ(undo.UndoNames(), std::vector<std::string>{"Clear"});

    maker.heard.clear();
    ASSERT_TRUE(undo.Undo());
    ASSERT_EQ(destroyed, 0);
    EXPECT_EQ(maker.GetReference(0), target);
    EXPECT_TRUE(IsDependent(*target, &maker));
    ASSERT_FALSE(maker.heard.empty());
    EXPECT_EQ(maker.heard.back().message, 80u);
    EXPECT_EQ(maker.heard.back().sender, target);

    ASSERT_TRUE(undo.Redo());
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(maker.GetReference(0), nullptr);
    EXPECT_TRUE(target->Dependents().empty());
    undo.Clear();
    EXPECT_EQ(destroyed, 1) << "with the history gone, nothing holds the target";
}

TEST_F(References, CancelledAssignmentOfANewTargetDeletesIt) {
    Node maker(1);
    auto* kept = new Node(0, &destroyed);
    maker.ReplaceReference(0, kept);
    theHold.Begin();
    // Only maker refers to the new target. Cancel reverses the assignment, so the target loses its
    // only dependent and is deleted, and there is nothing left to undo.
    maker.ReplaceReference(0, new Node(0, &destroyed));
    theHold.Cancel();
    EXPECT_EQ(maker.GetReference(0), kept);
    EXPECT_TRUE(IsDependent(*kept, &maker));
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(studio::TheUndoStack().CanUndo());
}

TEST_F(References, DeletingAMakerDropsTheHistoryThatNamesIt) {
    studio::UndoStack& undo = studio::TheUndoStack();
    auto* maker = new Node(1);
    theHold.Begin();
    maker->ReplaceReference(0, new Node(0, &destroyed));
    theHold.Accept("Assign");
    ASSERT_TRUE(undo.CanUndo());
    // Deleting maker deletes its one target and removes the undo step that refers to maker.
    maker->DeleteThis();
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(undo.CanUndo());  // nothing left that could touch the dead maker
}

}  // namespace
