// Scenes and clones of graphs around the Tintora texture, loaded from its
// module like any host would.

#include "scene_test_support.h"
#include "studio/core/clone_remap.h"
#include "studio/core/module_loader.h"
#include "studio/core/stream_values.h"
#include "studio/scene/scene_format.h"
#include "tests/support/plugin_folder.h"
#include "texture/param_table.h"
#include "texture/tintora_class.h"

using namespace scene_test;

namespace {

// Fixture shared by the Tintora tests. The module folder is loaded once per suite into a static
// registry, and each test checks that load before it runs.
class TintoraScenes : public ::testing::Test {
protected:
    // Runs once before the suite's first test. It registers the standard textures, then loads the
    // folder and stores its messages, so that each test can fail on its own in SetUp with the
    // first message.
    static void SetUpTestSuite() {
        RegisterStandardTextures();
        modules = new studio::ModuleRegistry;
        loadMessages = modules->LoadFolder(test_support::PluginFolder());
    }
    // Deletes the registry after the suite's last test and resets the pointer to null.
    static void TearDownTestSuite() {
        delete modules;
        modules = nullptr;
    }
    void SetUp() override {
        // Google Test streams the message only when the check fails, so front() is reached only
        // when the list is not empty.
        ASSERT_TRUE(loadMessages.empty()) << loadMessages.front();
        ASSERT_NE(modules->FindClass(TINTORA_CLASS_ID), nullptr)
            << "no Tintora module in " << test_support::PluginFolder();
    }
    // Auto-key is a setting held outside any one object. Switching it off after each test keeps
    // one test's setting from changing how the next one records values.
    void TearDown() override { studio::SetAutoKey(false); }

    // Yields null when the registry gives back something that is not a Texmap, since dynamic_cast
    // of a mismatched or null pointer gives null.
    static Texmap* NewTintora() { return dynamic_cast<Texmap*>(modules->Create(TINTORA_CLASS_ID)); }
    // Takes reference 0 to be the texture's parameter block; the static_cast does no check.
    static IParamBlock& Block(Texmap& tex) { return *static_cast<IParamBlock*>(tex.GetReference(0)); }

    // An animated Tintora with a shared animated checker as its source and its
    // red gain, noise on the saturation gain, and a nested Tintora (over a
    // gradient) on the value offset.
    static Texmap* BuildTintoraGraph() {
        Texmap* tint = NewTintora();
        Texmap* nested = NewTintora();
        auto* checker = new CheckerTex;
        auto* noise = new NoiseTex;
        auto* gradient = new GradientTex;
        tint->SetName("graded");
        Animate(Block(*tint), PB_HUE_OFFSET, 0.0f, 90.0f);
        Animate(Block(*tint), PB_CONTRAST, 10.0f, -20.0f);
        Animate(Block(*tint), PB_SOURCE_COLOR, Color(0.2f, 0.5f, 0.8f), Color(0.9f, 0.3f, 0.1f));
        // Set at time 0 only, so invert stays a plain value while the other parameters carry keys.
        Block(*tint).SetValue(PB_INVERT, 0, 1);
        Animate(Block(*nested), PB_SAT_GAIN, 100.0f, 40.0f);
        Animate(*checker->ParamBlock(), CheckerTex::TILES, 2.0f, 5.0f);
        Animate(*noise->ParamBlock(), NoiseTex::PHASE, 0.0f, 2.0f);
        nested->SetSubTexmap(MAP_SOURCE, gradient);
        // The checker fills both MAP_SOURCE and MAP_R_GAIN, so the load and clone tests can check
        // that one object stands in both slots.
        tint->SetSubTexmap(MAP_SOURCE, checker);
        tint->SetSubTexmap(MAP_R_GAIN, checker);
        tint->SetSubTexmap(MAP_SAT_GAIN, noise);
        tint->SetSubTexmap(MAP_VAL_OFFSET, nested);
        return tint;
    }

    static studio::ModuleRegistry* modules;
    static std::vector<std::string> loadMessages;
};

studio::ModuleRegistry* TintoraScenes::modules = nullptr;
std::vector<std::string> TintoraScenes::loadMessages;

TEST_F(TintoraScenes, AnimatedGraphSavesLoadsAndEvaluatesEqualAtEveryTime) {
    Scene original;
    original.AddRoot(BuildTintoraGraph());
    // Kept so that the loaded scene's own save can be compared byte for byte at the end.
    const studio::Bytes bytes = SceneBytes(original);

    SceneLoadResult loaded = Scene::LoadFromMemory(bytes, "tintora.tnts", StudioClasses(*modules));
    ASSERT_TRUE(loaded) << loaded.error;
    EXPECT_TRUE(loaded.warnings.empty()) << loaded.warnings.front();
    Texmap* tint = loaded.scene->RootTexmap(0);
    ASSERT_NE(tint, nullptr);
    EXPECT_EQ(tint->ClassID(), TINTORA_CLASS_ID);
    EXPECT_EQ(tint->GetName(), "graded");
    EXPECT_EQ(tint->GetSubTexmap(MAP_SOURCE), tint->GetSubTexmap(MAP_R_GAIN));
    ASSERT_NE(tint->GetSubTexmap(MAP_VAL_OFFSET), nullptr);
    EXPECT_EQ(tint->GetSubTexmap(MAP_VAL_OFFSET)->ClassID(), TINTORA_CLASS_ID);
    // No map was ever set on the hue gain slot, so it must load empty.
    EXPECT_EQ(tint->GetSubTexmap(MAP_HUE_GAIN), nullptr);
    ExpectSameEverywhere(*original.RootTexmap(0), *tint, "loaded Tintora graph");
    EXPECT_EQ(SceneBytes(*loaded.scene), bytes);
}

TEST_F(TintoraScenes, MissingModuleKeepsTheTintoraObjectsForTheNextSave) {
    Scene original;
    auto* mix = new MixTex;
    mix->SetSubTexmap(MixTex::MAP1, BuildTintoraGraph());
    original.AddRoot(mix);
    const studio::Bytes bytes = SceneBytes(original);

    // StandardClasses has no Tintora class. Both Tintoras therefore load as unknown objects, one
    // warning each, while the load itself still succeeds.
    SceneLoadResult partial = Scene::LoadFromMemory(bytes, "tintora.tnts", StandardClasses());
    ASSERT_TRUE(partial) << partial.error;
    ASSERT_EQ(partial.warnings.size(), 2u) << "the outer and the nested Tintora";
    for (const std::string& warning : partial.warnings)
        EXPECT_NE(warning.find("\"Tintora\" (0x57EE53DC, 0x134F5A34)"), std::string::npos) << warning;
    // To the mixer, the unknown Tintora shows as an empty slot, yet its saved data stay with the
    // scene, as the byte-identical resave checks.
    EXPECT_EQ(partial.scene->RootTexmap(0)->GetSubTexmap(MixTex::MAP1), nullptr);
    const studio::Bytes resaved = SceneBytes(*partial.scene);
    EXPECT_EQ(resaved, bytes);

    // Loading that resave with the module present restores the full graph, which must evaluate
    // like the original.
    SceneLoadResult complete = Scene::LoadFromMemory(resaved, "tintora.tnts", StudioClasses(*modules));
    ASSERT_TRUE(complete) << complete.error;
    ExpectSameEverywhere(*original.RootTexmap(0), *complete.scene->RootTexmap(0), "after the module came back");
}

TEST_F(TintoraScenes, CloneIsIndependentEvaluatesEqualAndKeepsSharing) {
    Scene scene;
    Texmap* tint = BuildTintoraGraph();
    scene.AddRoot(tint);
    studio::CloneRemap remap;
    // Original and clone sit in one scene, as roots 0 and 1.
    scene.AddRoot(remap.CloneTarget(tint));
    Texmap* copy = scene.RootTexmap(1);
    ASSERT_NE(copy, nullptr);
    ExpectSameEverywhere(*tint, *copy, "clone");
    EXPECT_EQ(copy->GetSubTexmap(MAP_SOURCE), copy->GetSubTexmap(MAP_R_GAIN));
    EXPECT_NE(copy->GetSubTexmap(MAP_SOURCE), tint->GetSubTexmap(MAP_SOURCE));
    // The parameter block is copied, not shared, so editing one texture's values cannot reach the
    // other.
    EXPECT_NE(copy->GetReference(0), tint->GetReference(0));

    const std::vector<float> before = Evaluate(*copy, 80);
    // A value set at time 80 on the original only: the original's result there must change while
    // the copy's does not.
    Block(*tint).SetValue(PB_BRIGHTNESS, 80, 30.0f);
    EXPECT_NE(Evaluate(*tint, 80), before);
    EXPECT_EQ(Evaluate(*copy, 80), before);
}

}  // namespace

// A Tintora whose parameter block in the file has another layout than the
// class's would read its values by the wrong index or type: it is refused
// with the file, the object and where it stands.
TEST_F(TintoraScenes, ParameterBlockOfAnotherLayoutIsRefused) {
    // A throwaway Tintora supplies the class's parameter types and is deleted once the layout has
    // been copied.
    Texmap* model = NewTintora();
    std::vector<ParamBlockDescID> retyped;
    for (int i = 0; i < Block(*model).NumParams(); ++i)
        retyped.push_back({Block(*model).GetParameterType(i), nullptr, 1, DWORD(i)});
    model->DeleteThis();
    // Dropping the last entry leaves one parameter too few.
    std::vector<ParamBlockDescID> fewer(retyped.begin(), retyped.end() - 1);
    std::vector<ParamBlockDescID> lastRetyped = retyped;
    lastRetyped.back().type = TYPE_FLOAT;  // the source colour, checked like the first
    // Index 5 is the saturation gain, switched from float to int so that only its type differs.
    retyped[PB_SAT_GAIN].type = TYPE_INT;
    const struct {
        std::vector<ParamBlockDescID> layout;
        const char* why;
    } cases[] = {
        {fewer, "holds 20 parameters where its class has 21"},
        {retyped, "has parameter 5 as an int where its class has a float"},
        {lastRetyped, "has parameter 20 as a float where its class has a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Scene scene;
        Texmap* tint = NewTintora();
        // The odd block replaces the Tintora's own before saving. The save writes it as it is, and
        // the load must catch the mismatch.
        tint->ReplaceReference(0, CreateParameterBlock(c.layout.data(), int(c.layout.size()), 1));
        scene.AddRoot(tint);
        const SceneLoadResult loaded = Scene::LoadFromMemory(SceneBytes(scene), "odd.tnts", StudioClasses(*modules));
        EXPECT_FALSE(loaded);
        // rfind from position 0 matches only at the start, so the error must begin with the file
        // name and the object.
        EXPECT_EQ(loaded.error.rfind("odd.tnts: object ", 0), 0u) << loaded.error;
        EXPECT_NE(loaded.error.find("(Tintora) at byte "), std::string::npos) << loaded.error;
        EXPECT_NE(loaded.error.find(c.why), std::string::npos) << loaded.error;
    }
}

// Ten Tintoras, each filling all twelve slots of the one above with the next:
// a file of a few kilobytes whose one sample would take 12^9 evaluations of
// the last. It is refused as it loads, naming where the count passes the limit.
TEST_F(TintoraScenes, SharedSlotChainIsRefusedAtLoad) {
    Scene scene;
    Texmap* top = NewTintora();
    Texmap* above = top;
    for (int i = 1; i < 10; ++i) {
        Texmap* next = NewTintora();
        next->SetName("level " + std::to_string(i));
        // Every slot of the level above gets the same new Tintora, so level n is reached along
        // 12^n paths while the file holds each object once.
        for (int slot = 0; slot < TINTORA_NUM_SLOTS; ++slot) above->SetSubTexmap(slot, next);
        above = next;
    }
    scene.AddRoot(top);
    const studio::Bytes bytes = SceneBytes(scene);
    // Each object is written once however often it is referenced, which keeps ten levels under
    // this size.
    EXPECT_LT(bytes.size(), 12000u);
    const SceneLoadResult loaded = Scene::LoadFromMemory(bytes, "chain.tnts", StudioClasses(*modules));
    EXPECT_FALSE(loaded);
    // Levels 0..4 are reached 1 + 12 + 144 + 1728 + 20736 times; level 5, 248832 more.
    EXPECT_NE(loaded.error.find("(Tintora) at byte "), std::string::npos) << loaded.error;
    // Level 5 is the first past the limit: 12^4 is 20736, below 65536, while 12^5 is 248832, above
    // it.
    EXPECT_NE(
        loaded.error.find(
            ", named \"level 5\", is reached along more than 65536 paths of references: one sample would evaluate "
            "textures more than 65536 times"),
        std::string::npos)
        << loaded.error;
}

namespace {

// The payload offsets of each object's class and reference chunks in a
// saved scene, in object order.
struct ObjectChunks {
    // Zero means that object had no such chunk.
    std::size_t classAt = 0, refsAt = 0;
};

// Walks the top-level chunks after the first 12 bytes, reading each header's 2-byte id and 4-byte
// size as little-endian and jumping past its payload. Inside each object chunk it walks the nested
// chunks the same way and records where the class and reference payloads start.
std::vector<ObjectChunks> FindObjectChunks(const studio::Bytes& bytes) {
    std::vector<ObjectChunks> objects;
    const auto chunkAt = [&](std::size_t at, USHORT& id, std::size_t& size) {
        id = USHORT(studio::GetLE(&bytes[at], 2));
        size = std::size_t(studio::GetLE(&bytes[at + 2], 4));
    };
    // Stops once fewer bytes remain than a chunk header needs.
    for (std::size_t at = 12; at + studio::kChunkHeaderSize <= bytes.size();) {
        USHORT id = 0;
        std::size_t size = 0;
        chunkAt(at, id, size);
        const std::size_t end = at + studio::kChunkHeaderSize + size;
        if (id == SCENE_OBJECT_CHUNK) {
            ObjectChunks found;
            for (std::size_t in = at + studio::kChunkHeaderSize; in < end;) {
                USHORT inner = 0;
                std::size_t innerSize = 0;
                chunkAt(in, inner, innerSize);
                if (inner == OBJECT_CLASS_CHUNK) found.classAt = in + studio::kChunkHeaderSize;
                if (inner == OBJECT_REFS_CHUNK) found.refsAt = in + studio::kChunkHeaderSize;
                in += studio::kChunkHeaderSize + innerSize;
            }
            objects.push_back(found);
        }
        at = end;
    }
    return objects;
}

}  // namespace

// A Tintora whose parameter block the file no longer holds, or holds under a
// damaged class id, has lost its settings: the file is refused, naming the
// object, rather than graded with defaults (and saved over by the next edit).
TEST_F(TintoraScenes, TintoraThatLostItsSettingsIsRefused) {
    Scene scene;
    Texmap* tint = NewTintora();
    Animate(Block(*tint), PB_HUE_OFFSET, 0.0f, 90.0f);
    scene.AddRoot(tint);
    const studio::Bytes good = SceneBytes(scene);
    const std::vector<ObjectChunks> objects = FindObjectChunks(good);
    // The Tintora is saved first and its block second, so object indices 0 and 1 name them.
    ASSERT_EQ(objects.size(), 2u) << "the Tintora, then its block";
    // The reference payload opens with a 4-byte entry count, and the next 4 bytes hold reference
    // 0's object index.
    ASSERT_EQ(studio::GetLE(&good[objects[0].refsAt + 4], 4), 1u) << "the Tintora's reference 0 is object 1";

    studio::Bytes noBlock = good;
    // Overwriting that index with all ones makes the reference read as empty, as the expected
    // message states.
    studio::PutLE(&noBlock[objects[0].refsAt + 4], 0xFFFFFFFFu, 4);
    studio::Bytes damagedClass = good;
    // Flipping one bit of the block's class id leaves the block unresolvable without changing the
    // file's length.
    damagedClass[objects[1].classAt + 8] ^= 0x01;  // a byte of the block's class id
    studio::Bytes noReferences = good;
    // A count of zero leaves reference 0 absent altogether.
    studio::PutLE(&noReferences[objects[0].refsAt], 0u, 4);  // the list claims no entries
    const struct {
        const char* what;
        studio::Bytes bytes;
        const char* why;
    } cases[] = {
        {"no block", noBlock, "has lost its settings: its parameter block (reference 0) is empty in the file"},
        {"damaged class", damagedClass,
         "has lost its settings: its parameter block (reference 0), object 1 (ParamBlock) at byte "},
        {"no references", noReferences, "has lost its settings: its parameter block (reference 0) is empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SceneLoadResult loaded = Scene::LoadFromMemory(c.bytes, "lost.tnts", StudioClasses(*modules));
        EXPECT_FALSE(loaded);
        // Every case blames object 0, the Tintora, which starts right after the first 12 bytes.
        EXPECT_EQ(loaded.error.rfind("lost.tnts: object 0 (Tintora) at byte 12 ", 0), 0u) << loaded.error;
        EXPECT_NE(loaded.error.find(c.why), std::string::npos) << loaded.error;
    }
    // The unedited bytes load, so each refusal comes from its own edit.
    EXPECT_TRUE(Scene::LoadFromMemory(good, "good.tnts", StudioClasses(*modules)));
}
