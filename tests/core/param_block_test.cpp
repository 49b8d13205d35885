/*
 * Tests studio::ParamBlock, a block of typed parameters described by kDesc and held in reference 0
 * of a test::Node. A parameter holds either one base value for all times or, if animatable, keys
 * that are interpolated; GetValue also narrows the caller's validity interval. What SetValue does
 * depends on the global auto-key switch: with it on, keys are added or replaced; with it off,
 * existing keys shift by the same difference. Changes notify dependents, go through theHold and
 * the undo stack, and survive cloning independently. A replaceable factory decides which block
 * CreateParameterBlock makes.
 */
#include <gtest/gtest.h>

#include <memory>

#include "studio/core/clone_remap.h"
#include "studio/core/param_block.h"
#include "host/hold.h"
#include "studio/core/undo_stack.h"
#include "test_objects.h"

namespace {

using studio::ParamBlock;
using studio::ParamValue;

// These are indices into kDesc; P_FIXED is a float that cannot be animated.
enum { P_FLOAT, P_INT, P_COLOR, P_BOOL, P_FIXED };

// The third field matches IsAnimatable (1 or 0) and the fourth is the id that Descriptor reports;
// P_BOOL and P_FIXED are not animatable.
const ParamBlockDescID kDesc[] = {
    {TYPE_FLOAT, nullptr, 1, 0}, {TYPE_INT, nullptr, 1, 1},   {TYPE_RGBA, nullptr, 1, 2},
    {TYPE_BOOL, nullptr, 0, 3},  {TYPE_FLOAT, nullptr, 0, 4},
};

class ParamBlocks : public ::testing::Test {
protected:
    void SetUp() override {
        // The block has five parameters and version 1. It is handed to owner's reference 0 so its
        // notices reach owner.heard.
        block = new ParamBlock(kDesc, 5, 1);
        owner.ReplaceReference(0, block);
    }
    void TearDown() override {
        // Auto-key and the undo stack are global, so each test resets them to keep later tests
        // unaffected.
        studio::SetAutoKey(false);
        studio::TheUndoStack().Clear();
    }
    // Reads P_FLOAT and fails the test if the read does; the -1 seed marks a value the call never
    // wrote.
    float FloatAt(TimeValue t, Interval& valid) {
        float v = -1.0f;
        EXPECT_TRUE(block->GetValue(P_FLOAT, t, v, valid));
        return v;
    }
    // Sets each key in turn and stops the test at the first one refused.
    void Keys(int param, std::initializer_list<std::pair<TimeValue, ParamValue>> keys) {
        for (const auto& [t, v] : keys) ASSERT_TRUE(block->SetKey(param, t, v));
    }

    test::Node owner{1};
    ParamBlock* block = nullptr;
};

TEST_F(ParamBlocks, DescribesItsParameters) {
    EXPECT_EQ(block->NumParams(), 5);
    EXPECT_EQ(block->GetParameterType(P_COLOR), TYPE_RGBA);
    EXPECT_EQ(block->GetParameterType(P_BOOL), TYPE_BOOL);
    // An index past the last parameter reports type -1.
    EXPECT_EQ(block->GetParameterType(5), -1);
    EXPECT_TRUE(block->IsAnimatable(P_INT));
    EXPECT_FALSE(block->IsAnimatable(P_FIXED));
    EXPECT_EQ(block->Descriptor(P_FIXED).id, 4u);
    EXPECT_EQ(block->Version(), 1u);
}

TEST_F(ParamBlocks, ConstantValueHoldsForEveryTimeAndLeavesValidityAlone) {
    ASSERT_TRUE(block->SetValue(P_FLOAT, 30, 2.5f));
    // A value with no keys is the same at every time, and GetValue leaves the caller's (-7, 9)
    // untouched instead of narrowing it.
    for (TimeValue t : {INT32_MIN, -100, 0, 30, INT32_MAX}) {
        Interval valid(-7, 9);
        EXPECT_EQ(FloatAt(t, valid), 2.5f);
        EXPECT_EQ(valid, Interval(-7, 9));
    }
    EXPECT_EQ(block->NumKeys(P_FLOAT), 0);
}

TEST_F(ParamBlocks, AccessorsConvertBetweenNumbersButNotToColours) {
    Interval valid = WHOLE_INTERVAL;
    ASSERT_TRUE(block->SetValue(P_BOOL, 0, 1));
    int flag = 0;
    EXPECT_TRUE(block->GetValue(P_BOOL, 0, flag, valid));
    EXPECT_EQ(flag, 1);
    ASSERT_TRUE(block->SetValue(P_INT, 0, -2.75f));  // truncated toward zero
    int whole = 0;
    block->GetValue(P_INT, 0, whole, valid);
    EXPECT_EQ(whole, -2);
    float asFloat = 0.0f;
    EXPECT_TRUE(block->GetValue(P_INT, 0, asFloat, valid));
    EXPECT_EQ(asFloat, -2.0f);

    // A refused read leaves the output as it was, here the 9, 9, 9 seed.
    Color c(9, 9, 9);
    EXPECT_FALSE(block->GetValue(P_FLOAT, 0, c, valid));
    EXPECT_EQ(c, Color(9, 9, 9));
    EXPECT_FALSE(block->SetValue(P_FLOAT, 0, Color(1, 2, 3)));
    EXPECT_FALSE(block->SetValue(P_COLOR, 0, 1.0f));
    // Both -1 and 5 are out of range for five parameters.
    EXPECT_FALSE(block->SetValue(-1, 0, 1.0f));
    EXPECT_FALSE(block->SetValue(5, 0, 1.0f));
    EXPECT_FALSE(block->GetValue(5, 0, asFloat, valid));
}

struct AtTime {
    TimeValue t;
    float value;
    Interval valid;
};

TEST_F(ParamBlocks, KeysInterpolateAndNarrowValidity) {
    // Keys are 0→0, 100→10, 200→10 and 300→4. Between unequal keys the value holds only at that
    // instant, as at 250: 10 + (4−10)·0.5 = 7, valid only at 250. Over the flat stretch from 100
    // to 200 it holds for the whole stretch, and beyond the end keys it holds out to infinity.
    Keys(P_FLOAT, {{0, 0.0f}, {100, 10.0f}, {200, 10.0f}, {300, 4.0f}});
    const AtTime cases[] = {
        {-50, 0.0f, Interval(TIME_NegInfinity, 0)},  // before the first key
        {0, 0.0f, Interval(0, 0)},                   // at a key where it starts moving
        {50, 5.0f, Interval(50, 50)},                // between different values
        {100, 10.0f, Interval(100, 200)},            // flat stretch from here
        {150, 10.0f, Interval(100, 200)},            // between equal values
        {250, 7.0f, Interval(250, 250)},
        {300, 4.0f, Interval(300, TIME_PosInfinity)},  // the last key
        {INT32_MAX, 4.0f, Interval(300, TIME_PosInfinity)},
    };
    for (const AtTime& c : cases) {
        Interval valid = WHOLE_INTERVAL;
        EXPECT_FLOAT_EQ(FloatAt(c.t, valid), c.value) << c.t;
        EXPECT_EQ(valid, c.valid) << c.t;
        EXPECT_TRUE(valid.InInterval(c.t)) << c.t;
    }
    // Narrowing intersects with what the caller brought.
    Interval valid(-10, 40);
    // Before the first key the value holds over (−inf, 0); intersected with the caller's (-10,
    // 40), that leaves (-10, 0).
    FloatAt(-50, valid);
    EXPECT_EQ(valid, Interval(-10, 0));
    valid = Interval(-100, -20);
    // (-100, -20) lies wholly inside (−inf, 0), so it comes back unchanged.
    FloatAt(-50, valid);
    EXPECT_EQ(valid, Interval(-100, -20));
}

TEST_F(ParamBlocks, ColoursInterpolatePerChannelAndIntsRound) {
    Keys(P_COLOR, {{0, Color(0, 1, 0.5f)}, {10, Color(1, 0, 0.5f)}});
    Interval valid = WHOLE_INTERVAL;
    Color c;
    // At t=4 of 10 each channel moves 40 percent of the way: red 0→1 gives 0.4, green 1→0 gives
    // 0.6, and blue stays at 0.5.
    ASSERT_TRUE(block->GetValue(P_COLOR, 4, c, valid));
    EXPECT_FLOAT_EQ(c.r, 0.4f);
    EXPECT_FLOAT_EQ(c.g, 0.6f);
    EXPECT_FLOAT_EQ(c.b, 0.5f);
    EXPECT_EQ(valid, Interval(4, 4));

    Keys(P_INT, {{0, 0}, {10, 5}});
    int v = 0;
    block->GetValue(P_INT, 5, v, valid);
    EXPECT_EQ(v, 3);  // 2.5 rounds away from zero
    // At t=2 the value is exactly 0.2·5 = 1.
    block->GetValue(P_INT, 2, v, valid);
    EXPECT_EQ(v, 1);
}

// As in 3D applications: at frame 0 a value without keys just changes; the
// first change elsewhere keeps the old value as a key at frame 0 and keys
// the new one, so the value animates; later changes write or replace keys.
TEST_F(ParamBlocks, AutoKeyKeysTheOldValueAtFrameZeroThenWritesOrReplacesKeys) {
    studio::SetAutoKey(true);
    // At frame 0 with no keys, auto-key changes only the base value, so no key appears and 0.5
    // also holds at frame 10.
    block->SetValue(P_FLOAT, 0, 0.5f);
    EXPECT_EQ(block->NumKeys(P_FLOAT), 0);
    EXPECT_EQ(block->Value(P_FLOAT, 10), ParamValue(0.5f));

    // This first change away from frame 0 keys the old 0.5 at frame 0 and the new 1.0 at 10. The
    // write at 20 adds a third key, and writing 10 again replaces its key instead of adding one.
    block->SetValue(P_FLOAT, 10, 1.0f);
    block->SetValue(P_FLOAT, 20, 3.0f);
    block->SetValue(P_FLOAT, 10, 2.0f);
    ASSERT_EQ(block->NumKeys(P_FLOAT), 3);
    EXPECT_EQ(block->Key(P_FLOAT, 0), (studio::ParamKey{0, 0.5f}));
    EXPECT_EQ(block->Key(P_FLOAT, 1), (studio::ParamKey{10, 2.0f}));
    EXPECT_EQ(block->Key(P_FLOAT, 2), (studio::ParamKey{20, 3.0f}));

    // Once animated, a change at frame 0 keys there too.
    block->SetValue(P_FLOAT, 0, 0.25f);
    ASSERT_EQ(block->NumKeys(P_FLOAT), 3);
    EXPECT_EQ(block->Key(P_FLOAT, 0), (studio::ParamKey{0, 0.25f}));

    // The first change away from frame 0 is one undo step.
    theHold.Begin();
    // This single SetValue creates both the frame-0 key and the frame-5 key, and one undo removes
    // both.
    block->SetValue(P_COLOR, 5, Color(1, 0, 0));
    theHold.Accept("key");
    ASSERT_EQ(block->NumKeys(P_COLOR), 2);
    studio::TheUndoStack().Undo();
    EXPECT_EQ(block->NumKeys(P_COLOR), 0);

    // A parameter that cannot be animated takes the value everywhere.
    block->SetValue(P_FIXED, 10, 7.0f);
    EXPECT_EQ(block->NumKeys(P_FIXED), 0);
    // The value written at 10 holds at -1000 too, and SetKey is refused on both parameters that
    // cannot be animated.
    EXPECT_EQ(block->Value(P_FIXED, -1000), ParamValue(7.0f));
    EXPECT_FALSE(block->SetKey(P_FIXED, 0, 1.0f));
    EXPECT_FALSE(block->SetKey(P_BOOL, 0, 1));
}

TEST_F(ParamBlocks, WithoutAutoKeyKeysMoveByTheSameDifference) {
    Keys(P_FLOAT, {{0, 0.0f}, {100, 10.0f}});
    // The old value at 50 was 5 and the new one is 20, so every key moves by +15: 0→15 and 10→25.
    block->SetValue(P_FLOAT, 50, 20.0f);  // was 5 at t=50
    ASSERT_EQ(block->NumKeys(P_FLOAT), 2);
    EXPECT_EQ(block->KeyValue(P_FLOAT, 0), ParamValue(15.0f));
    EXPECT_EQ(block->KeyValue(P_FLOAT, 1), ParamValue(25.0f));

    Keys(P_COLOR, {{0, Color(0, 0, 0)}, {10, Color(1, 1, 1)}});
    // At frame 0 the curve gives (0, 0, 0), so the change per channel is (+0.5, 0, −0.5), and the
    // key at 10 becomes (1.5, 1, 0.5).
    block->SetValue(P_COLOR, 0, Color(0.5f, 0.0f, -0.5f));
    EXPECT_EQ(block->KeyValue(P_COLOR, 1), ParamValue(Color(1.5f, 1.0f, 0.5f)));
}

// Only a write that moves keys is told: not one that sets a key, a base
// value, or writes the value the keys already give.
TEST_F(ParamBlocks, MovingKeysWithoutAutoKeyIsTold) {
    std::vector<int> told;
    // The observer must receive this block and the index of the parameter whose keys moved.
    studio::SetKeyShiftObserver([&](ParamBlock& b, int param) {
        EXPECT_EQ(&b, block);
        told.push_back(param);
    });
    Keys(P_FLOAT, {{0, 0.0f}, {100, 10.0f}});
    block->SetValue(P_INT, 50, 3);       // no keys: the base value
    block->SetValue(P_FLOAT, 50, 5.0f);  // the value there already
    EXPECT_TRUE(told.empty());
    block->SetValue(P_FLOAT, 50, 20.0f);  // moves both keys
    EXPECT_EQ(told, std::vector<int>{P_FLOAT});
    studio::SetAutoKey(true);
    // With auto-key on, this write adds a key instead of shifting keys, so nothing is reported.
    block->SetValue(P_FLOAT, 50, 30.0f);  // a new key
    EXPECT_EQ(told.size(), 1u);
    studio::SetKeyShiftObserver(nullptr);
    studio::SetAutoKey(false);
    // With the observer cleared, a write that shifts keys tells no one.
    block->SetValue(P_FLOAT, 50, 0.0f);
    EXPECT_EQ(told.size(), 1u);
}

TEST_F(ParamBlocks, DeletingTheLastKeyKeepsItsValue) {
    Keys(P_FLOAT, {{0, 1.0f}, {10, 2.0f}});
    // Deleting at index 0 twice removes both keys, and a third delete fails on the empty list. The
    // last key's value, 2, then holds at every time.
    EXPECT_TRUE(block->DeleteKey(P_FLOAT, 0));
    EXPECT_TRUE(block->DeleteKey(P_FLOAT, 0));
    EXPECT_FALSE(block->DeleteKey(P_FLOAT, 0));
    EXPECT_EQ(block->NumKeys(P_FLOAT), 0);
    EXPECT_EQ(block->Value(P_FLOAT, -5), ParamValue(2.0f));
}

TEST_F(ParamBlocks, EveryChangeTellsTheDependents) {
    // Four different kinds of change must each reach owner exactly once, with the block as sender.
    block->SetValue(P_FLOAT, 0, 1.0f);
    block->SetKey(P_INT, 0, 4);
    block->DeleteKey(P_INT, 0);
    block->SetBaseValue(P_COLOR, Color(1, 0, 0));
    ASSERT_EQ(owner.heard.size(), 4u);
    for (const auto& heard : owner.heard) {
        EXPECT_EQ(heard.message, 80u);
        EXPECT_EQ(heard.sender, block);
    }
    // A colour written to a float parameter is refused, and a refused write sends nothing.
    block->SetValue(P_FLOAT, 0, Color());  // refused: no notice
    EXPECT_EQ(owner.heard.size(), 4u);
}

TEST_F(ParamBlocks, CloneCopiesValuesAndKeysIndependently) {
    Keys(P_FLOAT, {{0, 1.0f}, {10, 2.0f}});
    block->SetValue(P_BOOL, 0, 1);
    studio::CloneRemap remap;
    // The clone belongs to the test, and unique_ptr deletes it.
    std::unique_ptr<ParamBlock> copy(static_cast<ParamBlock*>(remap.CloneTarget(block)));
    ASSERT_TRUE(copy);
    // The curves must compare equal index by index, and a key added to the copy must not appear in
    // the original.
    for (int i = 0; i < block->NumParams(); ++i) EXPECT_EQ(copy->Curve(i), block->Curve(i)) << i;
    copy->SetKey(P_FLOAT, 5, 9.0f);
    EXPECT_EQ(block->NumKeys(P_FLOAT), 2);
}

TEST(ParamDimensions, ColourChannelsShowAsBytes) {
    // stdColor255Dim scales a 0..1 channel to 0..255 and back; defaultDim passes values through
    // unchanged.
    EXPECT_EQ(stdColor255Dim->Convert(1.0f), 255.0f);
    EXPECT_EQ(stdColor255Dim->UnConvert(51.0f), 0.2f);
    EXPECT_EQ(defaultDim->Convert(0.37f), 0.37f);
    EXPECT_EQ(defaultDim->UnConvert(-3.0f), -3.0f);
}

// A block that records the writes made to it, as texture tests do.
class RecordingBlock : public ParamBlock {
public:
    using ParamBlock::ParamBlock;
    using ParamBlock::SetValue;
    // Records the index before delegating, so the test sees which writes arrived and in what
    // order. The using declaration above keeps the other SetValue overloads visible next to this
    // override.
    BOOL SetValue(int i, TimeValue t, float v) override {
        writes.push_back(i);
        return ParamBlock::SetValue(i, t, v);
    }
    std::vector<int> writes;
};

TEST(ParamBlockFactory, ReplacesAndRestoresTheDefaultBlock) {
    // The factory receives the descriptors, count and version, and returns the block that
    // CreateParameterBlock hands out.
    studio::SetParameterBlockFactory(
        [](const ParamBlockDescID* d, int n, DWORD v) { return new RecordingBlock(d, n, v); });
    IParamBlock* made = CreateParameterBlock(kDesc, 5, 2);
    auto* recording = dynamic_cast<RecordingBlock*>(made);
    ASSERT_NE(recording, nullptr);
    made->SetValue(P_FIXED, 0, 1.0f);
    made->SetValue(P_FLOAT, 0, 2.0f);
    EXPECT_EQ(recording->writes, (std::vector<int>{P_FIXED, P_FLOAT}));
    made->DeleteThis();

    // A null factory restores the default, which does not make a RecordingBlock.
    studio::SetParameterBlockFactory(nullptr);
    IParamBlock* plain = CreateParameterBlock(kDesc, 5, 2);
    EXPECT_EQ(dynamic_cast<RecordingBlock*>(plain), nullptr);
    EXPECT_EQ(plain->NumParams(), 5);
    plain->DeleteThis();
}

}  // namespace
