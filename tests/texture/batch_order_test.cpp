// A batch evaluates sub-textures slot by slot, which changes the order of
// their calls between samples. It does so only where every sub-texture says
// it keeps no per-call state; otherwise a batch gives exactly what sample by
// sample gives, in the same order of calls.

#include <gtest/gtest.h>

#include <vector>

#include "test_textures.h"

namespace {

/// A third-party sub-texture that keeps state: every answer grows with the
/// number of calls so far. It hands its tag to the sample.
class CountingTexmap : public StdTexmap {
public:
    explicit CountingTexmap(int ownTag) : tag(ownTag) {}
    ColorRGBA EvaluateColor(ShadingContext& sc) override {
        const float x = Next(sc);
        return {x, 1.0f - x, 0.5f * x, 1.0f};
    }
    float EvaluateMono(ShadingContext& sc) override { return Next(sc); }
    RefResult OnReferenceMessage(Interval, RefTargetHandle, PartID&, RefMessage) override { return REF_SUCCEED; }

private:
    float Next(ShadingContext& sc) {
        sc.SetShadeTag(tag);
        return 0.2f + 0.0203f * float(++calls);
    }
    int tag;
    int calls = 0;
};

/// A sample whose tags go to a log all samples share, as a renderer that
/// records the order of shading would keep it.
class SharedLogContext : public ShadingContext {
public:
    SharedLogContext(int i, std::vector<int>* shared) : index(i), log(shared) {}
    TimeValue CurTime() const override { return 0; }
    Point2 UV() const override { return {float(index) / 8.0f, 0.5f}; }
    Vector3 P() const override { return {}; }
    void SetShadeTag(int tag) override { log->push_back(tag); }

private:
    int index;
    std::vector<int>* log;
};

/// A scale that keeps no state and says so; it counts its batch calls only
/// to show that the batch took the slot-by-slot way.
class StatelessScale : public TexmapWithBatch<StdTexmap> {
public:
    float EvaluateMono(ShadingContext& sc) override { return 0.5f + sc.UV().x; }
    ColorRGBA EvaluateColor(ShadingContext& sc) override {
        const float x = EvaluateMono(sc);
        return {x, x, x, 1.0f};
    }
    void EvaluateMonos(ShadingContext* const* samples, int count, float* values) override {
        ++batchCalls;
        TexmapWithBatch::EvaluateMonos(samples, count, values);
    }
    RefResult OnReferenceMessage(Interval, RefTargetHandle, PartID&, RefMessage) override { return REF_SUCCEED; }
    int batchCalls = 0;
};

enum class Where { InTheSlots, InANestedTintora };

/// A Tintora with tag 7 whose source and red gain are counting textures
/// (tags 100 and 101), directly or through a nested Tintora.
TintoraPtr StatefulLook(Where where) {
    auto map = NewTintora();
    map->SetShadeTag(7);
    map->ParamBlock()->SetValue(PB_HUE_OFFSET, 0, 30.0f);
    Texmap* holder = map.get();
    if (where == Where::InANestedTintora) {
        auto* nested = new TintoraMap;
        map->SetSubTexmap(MAP_SOURCE, nested);
        holder = nested;
    }
    holder->SetSubTexmap(MAP_SOURCE, new CountingTexmap(100));
    holder->SetSubTexmap(MAP_R_GAIN, new CountingTexmap(101));
    Interval valid = WHOLE_INTERVAL;
    map->Update(0, valid);
    return map;
}

struct Evaluation {
    std::vector<ColorRGBA> colours;
    std::vector<int> tags;
};

Evaluation Evaluate(TintoraMap& map, bool batch) {
    constexpr int kCount = 6;
    Evaluation e;
    std::vector<SharedLogContext> contexts;
    for (int i = 0; i < kCount; ++i) contexts.emplace_back(i, &e.tags);
    std::vector<ShadingContext*> samples;
    for (SharedLogContext& sc : contexts) samples.push_back(&sc);
    e.colours.resize(kCount);
    if (batch)
        map.EvaluateColors(samples.data(), kCount, e.colours.data());
    else
        for (int i = 0; i < kCount; ++i) e.colours[std::size_t(i)] = map.EvaluateColor(*samples[std::size_t(i)]);
    return e;
}

TEST(BatchOrder, WithStatefulSubTexturesABatchIsSampleBySample) {
    for (Where where : {Where::InTheSlots, Where::InANestedTintora}) {
        auto one = StatefulLook(where), batched = StatefulLook(where);
        EXPECT_FALSE(batched->KeepsNoCallState());
        const Evaluation single = Evaluate(*one, false), batch = Evaluate(*batched, true);
        EXPECT_EQ(batch.colours, single.colours) << int(where);
        EXPECT_EQ(batch.tags, single.tags) << int(where);
        // Each sample's tags stay together: the look's, its source's, its red gain's.
        ASSERT_GE(batch.tags.size(), 3u);
        EXPECT_EQ(std::vector<int>(batch.tags.begin(), batch.tags.begin() + 3), (std::vector<int>{7, 100, 101}));
    }
}

TEST(BatchOrder, StatelessSubTexturesAreEvaluatedSlotBySlot) {
    auto map = NewTintora();
    auto* scale = new StatelessScale;
    map->SetSubTexmap(MAP_R_GAIN, scale);
    map->SetSubTexmap(MAP_SOURCE, new TintoraMap);
    Interval valid = WHOLE_INTERVAL;
    map->Update(0, valid);
    EXPECT_TRUE(map->KeepsNoCallState());
    const Evaluation single = Evaluate(*map, false);
    const Evaluation batch = Evaluate(*map, true);
    EXPECT_EQ(batch.colours, single.colours);
    EXPECT_EQ(scale->batchCalls, 1);

    // A stateful texture anywhere below turns that off until it is gone.
    map->SetSubTexmap(MAP_G_GAIN, new CountingTexmap(5));
    map->Update(0, valid);
    EXPECT_FALSE(map->KeepsNoCallState());
    map->SetSubTexmap(MAP_G_GAIN, nullptr);
    map->Update(0, valid);
    EXPECT_TRUE(map->KeepsNoCallState());
}

}  // namespace
