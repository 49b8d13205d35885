/*
 * Round-trip tests for saved scenes of the standard texture graph. Each test builds a scene,
 * writes it to a temporary folder or to memory, and loads it back with StandardClasses. The result
 * is checked by evaluation, by object identity where slots share a child, and by the bytes a
 * second save writes. The fixture gives each test its own temporary folder, and Path names files
 * inside it.
 */
#include <filesystem>

#include "scene_test_support.h"
#include "studio/core/clone_remap.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using namespace scene_test;

namespace {

class SceneRoundTrip : public ::testing::Test {
protected:
    std::string Path(const char* name) const { return (dir / name).string(); }
    test_support::TempDir temp;
    // Declared after temp, so it binds once temp is built; members initialise in declaration
    // order, and swapping the two would bind the reference to an unconstructed member.
    const fs::path& dir = temp.path;
};

TEST_F(SceneRoundTrip, StandardGraphLoadsAndEvaluatesEqualAtEveryTime) {
    Scene original;
    BuildStandardGraph(original);
    ASSERT_EQ(original.Save(Path("graph.tnts")), "");

    SceneLoadResult loaded = Scene::Load(Path("graph.tnts"), StandardClasses());
    ASSERT_TRUE(loaded) << loaded.error;
    EXPECT_TRUE(loaded.warnings.empty());
    Scene& scene = *loaded.scene;
    ASSERT_EQ(scene.RootCount(), 3);
    for (int i = 0; i < 3; ++i)
        ExpectSameEverywhere(*original.RootTexmap(i), *scene.RootTexmap(i), "root " + std::to_string(i));

    auto* mix = dynamic_cast<MixTex*>(scene.RootTexmap(0));
    ASSERT_NE(mix, nullptr);
    EXPECT_EQ(mix->GetName(), "mixer");
    // This compares pointers, not values: the one child that both slots held before saving must
    // load as a single object.
    EXPECT_EQ(mix->GetSubTexmap(MixTex::MAP1), mix->GetSubTexmap(MixTex::MASK)) << "sharing survives";
    EXPECT_EQ(mix->GetSubTexmap(MixTex::MAP1), scene.Root(2)) << "sharing across roots survives";
    EXPECT_EQ(scene.RootTexmap(2)->GetName(), "board");
    auto* block = dynamic_cast<studio::ParamBlock*>(scene.RootTexmap(2)->GetReference(0));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->NumKeys(CheckerTex::TILES), 2);
    // A validity of only the instant 80 shows that the loaded keys still make the mixer's result
    // change over time.
    EXPECT_EQ(mix->Validity(80), Interval(80, 80));
}

TEST_F(SceneRoundTrip, SavingALoadedSceneWritesTheSameBytes) {
    Scene original;
    BuildStandardGraph(original);
    const studio::Bytes first = SceneBytes(original);
    SceneLoadResult loaded = Scene::LoadFromMemory(first, "memory", StandardClasses());
    ASSERT_TRUE(loaded) << loaded.error;
    // A second save of the loaded scene must reproduce every byte of the first, so loading neither
    // drops nor reorders anything the writer emits.
    EXPECT_EQ(SceneBytes(*loaded.scene), first);
}

// A scene keeps its animation range; one saved without a range loads without one.
TEST_F(SceneRoundTrip, AnimationRangeSurvivesAndIsOptional) {
    Scene scene;
    BuildStandardGraph(scene);
    // An empty range (start equal to end) and a reversed one are both rejected with false. The
    // check after them confirms that neither left a range behind.
    EXPECT_FALSE(scene.SetAnimationRange(Interval(800, 800)));
    EXPECT_FALSE(scene.SetAnimationRange(Interval(800, 160)));
    ASSERT_FALSE(scene.AnimationRange());
    ASSERT_EQ(scene.Save(Path("plain.tnts")), "");
    ASSERT_TRUE(scene.SetAnimationRange(Interval(160, 4800)));
    ASSERT_EQ(scene.Save(Path("ranged.tnts")), "");

    SceneLoadResult plain = Scene::Load(Path("plain.tnts"), StandardClasses());
    ASSERT_TRUE(plain) << plain.error;
    EXPECT_FALSE(plain.scene->AnimationRange());
    SceneLoadResult ranged = Scene::Load(Path("ranged.tnts"), StandardClasses());
    ASSERT_TRUE(ranged) << ranged.error;
    EXPECT_TRUE(ranged.warnings.empty());
    ASSERT_TRUE(ranged.scene->AnimationRange());
    EXPECT_EQ(ranged.scene->AnimationRange()->Start(), 160);
    EXPECT_EQ(ranged.scene->AnimationRange()->End(), 4800);
    ExpectSameEverywhere(*plain.scene->RootTexmap(0), *ranged.scene->RootTexmap(0), "root 0");
}

TEST_F(SceneRoundTrip, EmptyRootsAndAnEmptySceneSurvive) {
    Scene scene;
    // A null root is kept as an empty slot, so the root count and indices survive the round trip.
    scene.AddRoot(nullptr);
    scene.AddRoot(new ConstantTex);
    SceneLoadResult loaded = Scene::LoadFromMemory(SceneBytes(scene), "memory", StandardClasses());
    ASSERT_TRUE(loaded) << loaded.error;
    ASSERT_EQ(loaded.scene->RootCount(), 2);
    EXPECT_EQ(loaded.scene->Root(0), nullptr);
    EXPECT_NE(loaded.scene->RootTexmap(1), nullptr);

    Scene empty;
    SceneLoadResult none = Scene::LoadFromMemory(SceneBytes(empty), "memory", StandardClasses());
    ASSERT_TRUE(none) << none.error;
    EXPECT_EQ(none.scene->RootCount(), 0);
}

TEST_F(SceneRoundTrip, LoadedGraphClonesIntoAnIndependentCopyThatKeepsSharing) {
    Scene original;
    BuildStandardGraph(original);
    SceneLoadResult loaded = Scene::LoadFromMemory(SceneBytes(original), "memory", StandardClasses());
    ASSERT_TRUE(loaded) << loaded.error;
    Texmap* mix = loaded.scene->RootTexmap(0);
    studio::CloneRemap remap;
    Scene copies;
    // The remap records each original it clones, so the child shared by MAP1 and MASK is copied
    // once and both copied slots point at that copy.
    copies.AddRoot(remap.CloneTarget(mix));
    Texmap* copy = copies.RootTexmap(0);
    ASSERT_NE(copy, nullptr);
    ExpectSameEverywhere(*mix, *copy, "clone");
    EXPECT_EQ(copy->GetSubTexmap(MixTex::MAP1), copy->GetSubTexmap(MixTex::MASK));
    EXPECT_NE(copy->GetSubTexmap(MixTex::MAP1), mix->GetSubTexmap(MixTex::MAP1));
    const std::vector<float> before = Evaluate(*copy, 40);
    // Changing the original checker's second colour at time 0 must change the original's result at
    // 40 and leave the copy's alone, which shows that the copy holds its own blocks.
    static_cast<IParamBlock*>(mix->GetSubTexmap(MixTex::MAP1)->GetReference(0))
        ->SetValue(CheckerTex::COLOR2, 0, Color(0, 0, 1));
    EXPECT_NE(Evaluate(*mix, 40), before);
    EXPECT_EQ(Evaluate(*copy, 40), before) << "the copy does not follow the original";
}

}  // namespace
