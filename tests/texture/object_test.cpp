// The texture object: identity, references, slots, messages, resets, clone.

#include <gtest/gtest.h>

#include "host/hold.h"
#include "host/messages.h"
#include "studio/core/undo_stack.h"
#include "test_textures.h"
#include "texture/tintora_class.h"

namespace {

// Pins the class name, the two-part class ID and the superclass code to fixed values, so a change
// to any of them fails here first.
TEST(TintoraObject, Identity) {
    auto map = NewTintora();
    CStr name;
    map->FillClassName(name);
    EXPECT_EQ(name, "Tintora");
    EXPECT_EQ(map->ClassID(), Class_ID(0x57EE53DC, 0x134F5A34));
    EXPECT_EQ(map->SuperClassCode(), 3088u);
}

// Reference 0 holds the parameter block and references 1 to 12 hold the twelve sub-texture slots,
// so slot s sits at reference s + 1; sub-anims map one to one onto references, which gives one
// more sub-anim than slots.
TEST(TintoraObject, NewTextureHasBlockAndEmptySlots) {
    auto map = NewTintora();
    EXPECT_EQ(map->NumRefs(), 13);
    EXPECT_EQ(map->SubAnimCount(), 13);
    EXPECT_EQ(map->SubTexmapCount(), 12);
    ASSERT_NE(map->ParamBlock(), nullptr);
    EXPECT_EQ(map->GetReference(0), map->ParamBlock());
    // Runs to 12 inclusive over all 13 references; reference 0 is skipped in the null check
    // because it holds the block.
    for (int i = 0; i <= 12; ++i) {
        EXPECT_EQ(map->GetSubAnim(i), map->GetReference(i)) << i;
        EXPECT_EQ(map->SubAnimToRef(i), i);
        if (i > 0) {
            EXPECT_EQ(map->GetReference(i), nullptr) << i;
        }
    }
    EXPECT_TRUE(map->Cache().cacheInterval.Empty());
    EXPECT_EQ(map->editor, nullptr);
}

TEST(TintoraObject, NamesOfSlotsAndSubAnims) {
    auto map = NewTintora();
    // Slot names in slot order; sub-anim s + 1 must show the same name as slot s in the track
    // view, and sub-anim 0 is the block's own name.
    const char* slots[] = {"Tora Source",   "Tora Sat Offset", "Tora Val Offset", "Tora Hue Gain",
                           "Tora Sat Gain", "Tora Val Gain",   "Tora R Offset",   "Tora G Offset",
                           "Tora B Offset", "Tora R Gain",     "Tora G Gain",     "Tora B Gain"};
    for (int slot = 0; slot < 12; ++slot) {
        EXPECT_EQ(map->GetSubTexmapSlotName(slot), slots[slot]);
        EXPECT_EQ(map->SubAnimName(slot + 1), map->GetSubTexmapTVName(slot));
    }
    EXPECT_EQ(map->SubAnimName(0), "Off be");
    // 12 is one past the last slot and 13 is the last reference index, so both probe the
    // off-by-one between slot and reference numbering.
    for (int bad : {-1, 12, 13, 1000}) EXPECT_EQ(map->GetSubTexmapSlotName(bad), "") << bad;
}

// Indices outside the tables answer null or "" and change nothing.
TEST(TintoraObject, IndicesOutOfRangeAreHarmless) {
    // `sub` must never be stored by these calls; the check after the loops catches any bad index
    // that wrote it into a real slot.
    auto map = NewTintora();
    auto* sub = new FixedTexmap("sub");
    for (int bad : {-1, 13, 99}) {
        EXPECT_EQ(map->GetReference(bad), nullptr);
        EXPECT_EQ(map->GetSubAnim(bad), nullptr);
        EXPECT_EQ(map->SubAnimName(bad), "");
        map->SetReference(bad, sub);
    }
    // For slots the first bad index is 12, since slots run 0 to 11, while for references it is 13.
    for (int bad : {-1, 12, 99}) {
        EXPECT_EQ(map->GetSubTexmap(bad), nullptr);
        map->SetSubTexmap(bad, sub);
    }
    for (int i = 1; i <= 12; ++i) EXPECT_EQ(map->GetReference(i), nullptr);
    // No reference took `sub`, so the test frees it itself.
    sub->DeleteThis();
}

// A maker that depends on a texture and logs the messages it hears.
class Listener : public ReferenceMaker {
public:
    // ReplaceReference registers the listener as a dependent of `watched`, so notices the texture
    // sends to its dependents land in OnReferenceMessage; the destructor drops the reference so
    // the texture keeps no pointer to a destroyed listener.
    explicit Listener(ReferenceTarget* watched) { ReplaceReference(0, watched, 0); }
    ~Listener() override { ReplaceReference(0, nullptr, 0); }
    int NumRefs() override { return 1; }
    // The index is ignored because there is only one reference.
    RefTargetHandle GetReference(int) override { return target; }
    void SetReference(int, RefTargetHandle t) override { target = t; }
    // Logs every message in arrival order and always answers REF_SUCCEED, so it never blocks a
    // notice.
    RefResult OnReferenceMessage(Interval change, RefTargetHandle sender, PartID& part, RefMessage message) override {
        heard.push_back({change, sender, part, message});
        return REF_SUCCEED;
    }
    struct Heard {
        Interval change;
        RefTargetHandle sender;
        PartID part;
        RefMessage message;
    };
    std::vector<Heard> heard;
    RefTargetHandle target = nullptr;
};

// Slot 4 is reference 5; a bare SetReference stores the pointer and tells no dependent. The slot
// is emptied before `sub` is deleted so the map is left holding no freed pointer.
TEST(TintoraObject, SetReferenceStoresOnly) {
    auto map = NewTintora();
    Listener listener(map.get());
    auto* sub = new FixedTexmap("sub");
    map->SetReference(5, sub);
    EXPECT_EQ(map->GetSubTexmap(4), sub);
    EXPECT_EQ(map->GetSubAnim(5), sub);
    EXPECT_TRUE(listener.heard.empty());
    map->SetReference(5, nullptr);
    sub->DeleteThis();
}

// SetSubTexmap routes through the reference system, making the map the only dependent of `sub`,
// yet the map itself sends no change notice.
TEST(TintoraObject, SetSubTexmapGoesThroughReferenceSystem) {
    auto map = NewTintora();
    Listener listener(map.get());
    auto* sub = new FixedTexmap("sub");
    map->SetSubTexmap(4, sub);
    EXPECT_EQ(map->GetReference(5), sub);
    ASSERT_EQ(sub->Dependents().size(), 1u);
    EXPECT_EQ(sub->Dependents()[0], map.get());
    EXPECT_TRUE(listener.heard.empty()) << "no change notice of its own";
}

// A sub-texture that says when it is deleted.
class MortalTexmap : public FixedTexmap {
public:
    // The flag must outlive this object; its destructor sets it, so the test can see exactly when
    // the sub-texture is freed.
    explicit MortalTexmap(bool* deleted) : FixedTexmap("mortal"), gone(deleted) {}
    ~MortalTexmap() override { *gone = true; }

private:
    bool* gone;
};

// Update at time 0 first fills the cache that the evaluation reads; the context has no log and
// samples the middle of the map.
ColorRGBA EvaluatedAt0(TintoraMap& map) {
    Interval valid = WHOLE_INTERVAL;
    map.Update(0, valid);
    LoggingContext sc;
    return map.EvaluateColor(sc);
}

// A slot emptied inside a hold comes back on undo: the same sub-texture,
// alive, held and evaluated again, with the texture and its dependents told.
// Redo empties it again; the sub-texture goes only with the history.
TEST(TintoraObject, SlotClearedInsideAHoldComesBackOnUndoAndGoesOnRedo) {
    // The undo stack is shared by all tests; it is cleared at the end so the held sub-texture is
    // freed and no history leaks into later tests.
    studio::UndoStack& undo = studio::TheUndoStack();
    bool gone = false;
    auto map = NewTintora();
    auto* sub = new MortalTexmap(&gone);
    sub->color = {0.0f, 1.0f, 0.0f, 1.0f};
    map->SetSubTexmap(MAP_SOURCE, sub);
    // Channels come back as bytes over 256: a full channel of 1.0 returns 255/256. Red is the
    // block's default source colour, used when the source slot is empty.
    const ColorRGBA green{0.0f, 255.0f / 256.0f, 0.0f, 1.0f}, red{255.0f / 256.0f, 0.0f, 0.0f, 1.0f};
    ASSERT_EQ(EvaluatedAt0(*map), green);
    // Attached after setup so only the hold, undo and redo produce its log.
    Listener listener(map.get());

    // The hold records the emptying of the slot as an undo step named "Map Change".
    theHold.Begin();
    map->SetSubTexmap(MAP_SOURCE, nullptr);
    theHold.Accept("Map Change");
    ASSERT_FALSE(gone) << "the undo step must keep the sub-texture";
    EXPECT_EQ(map->GetSubTexmap(MAP_SOURCE), nullptr);
    EXPECT_EQ(EvaluatedAt0(*map), red) << "the default source colour";

    listener.heard.clear();
    // Undo must bring back the same pointer, make the map its dependent again, empty the map's
    // cache and notify the map's dependents.
    ASSERT_TRUE(undo.Undo());
    ASSERT_FALSE(gone);
    EXPECT_EQ(map->GetSubTexmap(MAP_SOURCE), sub);
    EXPECT_EQ(sub->Dependents(), std::vector<ReferenceMaker*>{map.get()});
    EXPECT_TRUE(map->Cache().cacheInterval.Empty()) << "the texture was not told";
    ASSERT_FALSE(listener.heard.empty()) << "the texture's dependents were not told";
    // The same message code that NotifyChanged sends in the test below.
    EXPECT_EQ(listener.heard.back().message, 80u);
    EXPECT_EQ(EvaluatedAt0(*map), green);

    listener.heard.clear();
    ASSERT_TRUE(undo.Redo());
    EXPECT_FALSE(gone);
    EXPECT_EQ(map->GetSubTexmap(MAP_SOURCE), nullptr);
    EXPECT_TRUE(sub->Dependents().empty());
    EXPECT_FALSE(listener.heard.empty());
    EXPECT_EQ(EvaluatedAt0(*map), red);
    // Clearing the history is the only point where the sub-texture is freed.
    undo.Clear();
    EXPECT_TRUE(gone);
}

// One notice with the whole interval, the map as sender and PART_ALL; the map's own cache
// survives, so emptying it is left to the change message.
TEST(TintoraObject, NotifyChangedSendsChangeToDependents) {
    auto map = NewTintora();
    Interval valid = WHOLE_INTERVAL;
    map->Update(0, valid);
    Listener listener(map.get());
    map->NotifyChanged();
    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_EQ(listener.heard[0].change, WHOLE_INTERVAL);
    EXPECT_EQ(listener.heard[0].sender, map.get());
    EXPECT_EQ(listener.heard[0].part, PART_ALL);
    EXPECT_EQ(listener.heard[0].message, 80u);
    EXPECT_FALSE(map->Cache().cacheInterval.Empty()) << "the notice leaves the own cache alone";
}

TEST(TintoraObject, ChangeMessageEmptiesCache) {
    auto map = NewTintora();
    Interval valid = WHOLE_INTERVAL;
    map->Update(0, valid);
    PartID part = 0;
    // Both messages answer 1, but only REF_CHANGED empties the cache; 81 leaves it as it was.
    EXPECT_EQ(map->OnReferenceMessage(WHOLE_INTERVAL, nullptr, part, 81), 1);
    EXPECT_FALSE(map->Cache().cacheInterval.Empty());
    EXPECT_EQ(map->OnReferenceMessage(WHOLE_INTERVAL, nullptr, part, REF_CHANGED), 1);
    EXPECT_TRUE(map->Cache().cacheInterval.Empty());
}

// Every index answers 3; known indices overwrite the name, while 14 to 16, 21 and out-of-range
// indices keep "unchanged".
TEST(TintoraObject, ParameterNameQueries) {
    auto map = NewTintora();
    const struct {
        int index;
        const char* name;  // null: left unchanged
    } cases[] = {{0, "Brightness"}, {1, "Contrast"},      {2, "Hue Offset"}, {3, "Hue Gain"}, {13, "B Gain"},
                 {14, nullptr},     {15, nullptr},        {16, nullptr},     {17, "Invert"},  {18, "Monochrome"},
                 {19, "Colorize"},  {20, "Source Color"}, {21, nullptr},     {-1, nullptr},   {1 << 30, nullptr}};
    for (const auto& c : cases) {
        ParamNameQuery query{CStr("unchanged"), c.index};
        // The query travels through the part argument as a pointer, so it must stay alive across
        // the call.
        PartID part = reinterpret_cast<PartID>(&query);
        EXPECT_EQ(map->OnReferenceMessage(WHOLE_INTERVAL, nullptr, part, REF_GET_PARAM_NAME), 3);
        EXPECT_EQ(query.name, c.name ? c.name : "unchanged") << c.index;
    }
}

TEST(TintoraObject, ParameterDimensionQueries) {
    auto map = NewTintora();
    ParamDimension untouched;
    // Runs from -2 to 22 to probe both ends of the 21-entry table: index 20 gets the 0..255 colour
    // dimension, indices 0 to 13 and 17 to 19 the default one, and every other index leaves the
    // pointer untouched.
    for (int index = -2; index <= 22; ++index) {
        ParamDimQuery query{&untouched, index};
        PartID part = reinterpret_cast<PartID>(&query);
        EXPECT_EQ(map->OnReferenceMessage(WHOLE_INTERVAL, nullptr, part, REF_GET_PARAM_DIM), 3);
        ParamDimension* expected = &untouched;
        if (index == 20)
            expected = stdColor255Dim;
        else if ((index >= 0 && index <= 13) || (index >= 17 && index <= 19))
            expected = defaultDim;
        EXPECT_EQ(query.dim, expected) << index;
    }
}

// Each helper reads at time 0 by default into a throwaway validity interval.
float FloatAt(IParamBlock* pb, int param, TimeValue t = 0) {
    float v = 0;
    Interval valid = WHOLE_INTERVAL;
    pb->GetValue(param, t, v, valid);
    return v;
}
int IntAt(IParamBlock* pb, int param) {
    int v = 0;
    Interval valid = WHOLE_INTERVAL;
    pb->GetValue(param, 0, v, valid);
    return v;
}
Color ColorAt(IParamBlock* pb) {
    Color v;
    Interval valid = WHOLE_INTERVAL;
    pb->GetValue(PB_SOURCE_COLOR, 0, v, valid);
    return v;
}

void ExpectDefaults(IParamBlock* pb) {
    ASSERT_EQ(pb->NumParams(), 21);
    // Defaults in percent for indices 0 to 13; for example index 1 stores 100.
    const float floats[] = {0, 100, 0, 0, 0, 100, 0, 100, 0, 100, 0, 100, 0, 100};
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(pb->GetParameterType(i), TYPE_FLOAT);
        EXPECT_EQ(FloatAt(pb, i), floats[i]) << i;
    }
    EXPECT_EQ(IntAt(pb, PB_R_SOURCE), 0);
    EXPECT_EQ(IntAt(pb, PB_G_SOURCE), 1);
    EXPECT_EQ(IntAt(pb, PB_B_SOURCE), 2);
    for (int flag : {PB_INVERT, PB_MONO, PB_COLORIZE}) {
        EXPECT_EQ(pb->GetParameterType(flag), TYPE_BOOL);
        EXPECT_EQ(IntAt(pb, flag), 0);
    }
    // Pure red, which is why an empty source slot evaluates to red.
    EXPECT_EQ(ColorAt(pb), Color(1, 0, 0));
}

TEST(TintoraObject, NewTextureHoldsDefaults) { ExpectDefaults(NewTintora()->ParamBlock()); }

TEST(TintoraObject, DescriptorTable) {
    for (int i = 0; i < 21; ++i) {
        const ParamBlockDescID& d = TintoraParamDesc[i];
        EXPECT_EQ(d.id, DWORD(i));
        EXPECT_EQ(d.user, nullptr);
        // The id equals the index, and only the 14 floats and the colour at index 20 are
        // animatable.
        EXPECT_EQ(d.animatable, (i < 14 || i == 20) ? 1 : 0) << i;
    }
    EXPECT_EQ(TintoraParamDesc[PB_R_SOURCE].type, TYPE_INT);
    EXPECT_EQ(TintoraParamDesc[PB_MONO].type, TYPE_BOOL);
    EXPECT_EQ(TintoraParamDesc[PB_SOURCE_COLOR].type, TYPE_RGBA);
}

void FillSlots(TintoraMap& map) {
    // Each new sub-texture is taken over through the reference system, so the test never deletes
    // them.
    for (int slot = 0; slot < 12; ++slot) map.SetSubTexmap(slot, new FixedTexmap("m"));
}

TEST(TintoraObject, ResetToDefaultsKeepsSource) {
    auto map = NewTintora();
    FillSlots(*map);
    Texmap* source = map->GetSubTexmap(MAP_SOURCE);
    IParamBlock* oldBlock = map->ParamBlock();
    map->ParamBlock()->SetValue(PB_CONTRAST, 0, 5.0f);
    map->ParamBlock()->SetValue(PB_MONO, 0, 1);
    Interval valid = WHOLE_INTERVAL;
    map->Update(0, valid);

    // A fresh block replaces the old one, the source slot survives, the other 11 slots empty, and
    // the cache empties.
    map->ResetToDefaults();
    EXPECT_NE(map->ParamBlock(), oldBlock);
    EXPECT_EQ(map->GetSubTexmap(MAP_SOURCE), source);
    for (int slot = 1; slot < 12; ++slot) EXPECT_EQ(map->GetSubTexmap(slot), nullptr);
    EXPECT_TRUE(map->Cache().cacheInterval.Empty());
    ExpectDefaults(map->ParamBlock());

    // ResetAll also drops the source slot.
    map->ResetAll();
    EXPECT_EQ(map->GetSubTexmap(MAP_SOURCE), nullptr);
    ExpectDefaults(map->ParamBlock());
}

// Records the reference calls a reset makes, in order.
class RecordingTintora : public TintoraMap {
public:
    void SetReference(int i, RefTargetHandle target) override {
        // Records the index and whether a target was given, then forwards so the map still stores
        // it.
        calls.push_back(std::to_string(i) + (target ? "=set" : "=none"));
        TintoraMap::SetReference(i, target);
    }
    std::vector<std::string> calls;
};

TEST(TintoraObject, ResetsDropReferencesInOrder) {
    // `owner` deletes through DeleteThis; `map` is a typed view of the same object.
    TintoraPtr owner(new RecordingTintora());
    auto& map = static_cast<RecordingTintora&>(*owner);
    FillSlots(map);
    map.calls.clear();
    map.ResetToDefaults();
    std::vector<std::string> expected = {"0=set"};
    // ResetToDefaults sets reference 0 to the new block, then clears references 2 to 12 in order,
    // never touching reference 1, the source slot.
    for (int ref = 2; ref <= 12; ++ref) expected.push_back(std::to_string(ref) + "=none");
    EXPECT_EQ(map.calls, expected);

    map.calls.clear();
    map.ResetAll();
    // ResetAll first clears reference 1, then repeats the same sequence.
    expected.insert(expected.begin(), "1=none");
    EXPECT_EQ(map.calls, expected);
}

TEST(TintoraObject, CloneCopiesSlotsAndBlock) {
    auto map = NewTintora();
    map->SetName("original");
    map->SetSubTexmap(0, new FixedTexmap("src"));
    map->SetSubTexmap(5, new FixedTexmap("val"));
    map->ParamBlock()->SetValue(PB_BRIGHTNESS, 0, 42.0f);
    Interval valid = WHOLE_INTERVAL;
    map->Update(0, valid);

    struct OnceRemap : RemapDir {
        // Clones each target straight away; FixedTexmap's clone appends a quote to its label, so
        // "src'" shows a copy rather than a shared sub-texture.
        RefTargetHandle CloneTarget(RefTargetHandle t) override { return t ? t->Clone(*this) : nullptr; }
    } remap;
    TintoraPtr copy(static_cast<TintoraMap*>(map->Clone(remap)));
    EXPECT_EQ(copy->GetName(), "original");
    EXPECT_EQ(copy->editor, nullptr);
    EXPECT_TRUE(copy->Cache().cacheInterval.Empty());
    // The copy gets its own block holding the same brightness, and starts with an empty cache and
    // no editor.
    EXPECT_NE(copy->ParamBlock(), map->ParamBlock());
    EXPECT_EQ(FloatAt(copy->ParamBlock(), PB_BRIGHTNESS), 42.0f);
    for (int slot = 0; slot < 12; ++slot) {
        if (slot == 0 || slot == 5) {
            auto* sub = dynamic_cast<FixedTexmap*>(copy->GetSubTexmap(slot));
            ASSERT_NE(sub, nullptr);
            EXPECT_NE(sub, map->GetSubTexmap(slot));
            EXPECT_EQ(sub->label, slot == 0 ? "src'" : "val'");
        } else {
            EXPECT_EQ(copy->GetSubTexmap(slot), nullptr) << slot;
        }
    }
    EXPECT_FALSE(map->Cache().cacheInterval.Empty()) << "the original is left as it was";
}

}  // namespace
