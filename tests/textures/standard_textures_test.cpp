/*
 * Tests for the standard textures through their host-facing interface: parameter blocks, Update
 * and Validity, evaluation in a shading context, sub-texture references, cloning, class
 * registration, image loading and undo. Each test's textures are held by the fixture's Holder, so
 * they are released through the reference system when the fixture goes. ColorAt calls Update at
 * the requested time before every evaluation. TearDown turns auto-key off because it is global,
 * and a test that leaves it on would key the next test's edits. BitmapTextures adds a temporary
 * directory with a 2x2 image written in SetUp.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "studio/core/clone_remap.h"
#include "studio/core/param_block.h"
#include "studio/core/undo_stack.h"
#include "studio/render/image_file.h"
#include "studio/render/shading_context.h"
#include "studio/textures/bitmap_texture.h"
#include "studio/textures/mix_texture.h"
#include "studio/textures/simple_textures.h"
#include "studio/textures/standard_classes.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Holds the textures of a test as a host would, so that dropping the holder
// deletes them through the reference system.
class Holder final : public ReferenceMaker {
public:
    ~Holder() override { DeleteAllRefsFromMe(); }
    template <typename T>
    T* Hold(T* target) {
        // The slot is added first, so NumRefs already covers the new index when ReplaceReference
        // calls SetReference on it.
        slots.push_back(nullptr);
        ReplaceReference(int(slots.size()) - 1, target);
        // Returns the pointer with the type it was given, so a test can write holder.Hold(new X)
        // and keep the derived type.
        return target;
    }
    int NumRefs() override { return int(slots.size()); }
    RefTargetHandle GetReference(int i) override { return slots[std::size_t(i)]; }
    void SetReference(int i, RefTargetHandle t) override { slots[std::size_t(i)] = t; }
    // Change messages are ignored; the holder only keeps its targets referenced.
    RefResult OnReferenceMessage(Interval, RefTargetHandle, PartID&, RefMessage) override { return REF_SUCCEED; }

private:
    // Index i is reference i; a slot stays in place even if its target is later cleared.
    std::vector<RefTargetHandle> slots;
};

ColorRGBA ColorAt(Texmap& tex, float u, float v, TimeValue t = 0) {
    // The interval narrowed by Update is not used here; Update is called so the texture's values
    // match time t.
    Interval valid = WHOLE_INTERVAL;
    tex.Update(t, valid);
    // Both the uv and the point come from u and v, with z at 0.
    StudioShadingContext sc({u, v}, {u, v, 0.0f}, t);
    return tex.EvaluateColor(sc);
}

class StandardTextures : public ::testing::Test {
protected:
    void TearDown() override { studio::SetAutoKey(false); }
    Holder holder;
};

TEST_F(StandardTextures, DefaultsEvaluateAsDocumented) {
    ConstantTex* constant = holder.Hold(new ConstantTex);
    CheckerTex* checker = holder.Hold(new CheckerTex);
    GradientTex* gradient = holder.Hold(new GradientTex);
    MixTex* mix = holder.Hold(new MixTex);
    // The default checker gives black in cell 0 at (0.1, 0.1) and white in cell 1 at (0.6, 0.1).
    // The default gradient runs black to white along u, so u = 0.25 gives 0.25 grey.
    EXPECT_EQ(ColorAt(*constant, 0.3f, 0.7f), (ColorRGBA{0.5f, 0.5f, 0.5f, 1.0f}));
    EXPECT_EQ(ColorAt(*checker, 0.1f, 0.1f), (ColorRGBA{0, 0, 0, 1}));
    EXPECT_EQ(ColorAt(*checker, 0.6f, 0.1f), (ColorRGBA{1, 1, 1, 1}));
    EXPECT_EQ(ColorAt(*gradient, 0.25f, 0.9f), (ColorRGBA{0.25f, 0.25f, 0.25f, 1}));
    EXPECT_EQ(ColorAt(*mix, 0.5f, 0.5f), (ColorRGBA{0.5f, 0.5f, 0.5f, 1}));
}

TEST_F(StandardTextures, MonoIsTheAverageOfTheColourChannels) {
    NoiseTex* noise = holder.Hold(new NoiseTex);
    // Colour 2 is given unequal channels, so the average differs from every single channel.
    noise->ParamBlock()->SetValue(NoiseTex::COLOR2, 0, Color(1.0f, 0.5f, 0.0f));
    GradientTex* gradient = holder.Hold(new GradientTex);
    gradient->ParamBlock()->SetValue(GradientTex::COLOR2, 0, Color(0.9f, 0.3f, 0.0f));
    for (Texmap* tex : std::initializer_list<Texmap*>{noise, gradient}) {
        for (float u : {0.13f, 0.5f, 0.77f}) {
            const ColorRGBA c = ColorAt(*tex, u, 0.4f);
            // Built without a point. EvaluateMono relies on the Update that ColorAt has just done
            // at time 0.
            StudioShadingContext sc({u, 0.4f}, {}, 0);
            EXPECT_NEAR(tex->EvaluateMono(sc), (c.r + c.g + c.b) / 3.0f, 1e-6f);
        }
    }
}

TEST_F(StandardTextures, UpdateAndValidityFollowAnimatedParameters) {
    CheckerTex* checker = holder.Hold(new CheckerTex);
    studio::SetAutoKey(true);
    IParamBlock& pb = *checker->ParamBlock();
    pb.SetValue(CheckerTex::COLOR2, 0, Color(1, 1, 1));
    // Keys at 0 and 100. Between the keys the colour changes every tick, so validity is the single
    // instant. After the last key it is constant to +infinity; before the first, it is constant
    // from -infinity to 0.
    pb.SetValue(CheckerTex::COLOR2, 100, Color(0, 1, 0));
    EXPECT_EQ(checker->Validity(50), Interval(50, 50));
    EXPECT_EQ(checker->Validity(200), Interval(100, TIME_PosInfinity));
    EXPECT_EQ(checker->Validity(-10), Interval(TIME_NegInfinity, 0));

    Interval valid = WHOLE_INTERVAL;
    checker->Update(50, valid);
    EXPECT_EQ(valid, Interval(50, 50));
    // Halfway between white and (0,1,0) at time 50, cell 1 is (0.5, 1, 0.5).
    EXPECT_EQ(ColorAt(*checker, 0.6f, 0.1f, 50), (ColorRGBA{0.5f, 1.0f, 0.5f, 1.0f}));
    EXPECT_EQ(ColorAt(*checker, 0.6f, 0.1f, 150), (ColorRGBA{0, 1, 0, 1}));
    // A change after an Update reaches the cache through the change notice.
    studio::SetAutoKey(false);
    // With tiles at 1, (0.6, 0.1) gives floor(0.6)+floor(0.1) = 0, cell 0, so the colour turns
    // from colour 2 to black.
    pb.SetValue(CheckerTex::TILES, 0, 1.0f);
    EXPECT_EQ(ColorAt(*checker, 0.6f, 0.1f, 150), (ColorRGBA{0, 0, 0, 1}));
}

TEST_F(StandardTextures, GradientUsesThreeColoursAlongV) {
    GradientTex* gradient = holder.Hold(new GradientTex);
    IParamBlock& pb = *gradient->ParamBlock();
    // Three colours along v: v = 0.5 is colour 2 (white), v = 1 is colour 3 (red), and v = 0.25 is
    // halfway from black to white.
    pb.SetValue(GradientTex::THREE_COLORS, 0, 1);
    pb.SetValue(GradientTex::AXIS, 0, 1);
    pb.SetValue(GradientTex::COLOR3, 0, Color(1, 0, 0));
    EXPECT_EQ(ColorAt(*gradient, 0.9f, 0.5f), (ColorRGBA{1, 1, 1, 1}));
    EXPECT_EQ(ColorAt(*gradient, 0.1f, 1.0f), (ColorRGBA{1, 0, 0, 1}));
    EXPECT_EQ(ColorAt(*gradient, 0.1f, 0.25f), (ColorRGBA{0.5f, 0.5f, 0.5f, 1}));
}

TEST_F(StandardTextures, NoiseFlowsWithItsPhaseAndHasASlope) {
    NoiseTex* noise = holder.Hold(new NoiseTex);
    const ColorRGBA before = ColorAt(*noise, 0.31f, 0.47f);
    // The same point must change colour when the phase moves, and the red channel must stay within
    // 0..1.
    noise->ParamBlock()->SetValue(NoiseTex::PHASE, 0, 0.5f);
    const ColorRGBA after = ColorAt(*noise, 0.31f, 0.47f);
    EXPECT_NE(before, after);
    EXPECT_GE(after.r, 0.0f);
    EXPECT_LE(after.r, 1.0f);
    StudioShadingContext sc({0.31f, 0.47f}, {}, 0);
    // A nonzero perturbation shows the noise has a slope at this point.
    const Vector3 slope = noise->EvaluatePerturbation(sc);
    EXPECT_NE(slope, Vector3{});
}

TEST_F(StandardTextures, MixBlendsItsSubTexturesByTheMask) {
    MixTex* mix = holder.Hold(new MixTex);
    // Neither red nor mask is held by the holder; the mix's references are their only holders.
    ConstantTex* red = new ConstantTex;
    red->ParamBlock()->SetValue(ConstantTex::COLOR, 0, Color(1, 0, 0));
    GradientTex* mask = new GradientTex;
    mix->SetSubTexmap(MixTex::MAP1, red);
    mix->SetSubTexmap(MixTex::MASK, mask);
    // Reference 0 is the parameter block (see the wrong-kind test), so MAP1 is reference 1.
    EXPECT_EQ(mix->GetReference(1), red);
    // The mask is the default gradient: 0 at u = 0 picks MAP1 (red), and 1 at u = 1 gives white.
    // At u = 0.5, halfway from red to white is (1, 0.5, 0.5).
    EXPECT_EQ(ColorAt(*mix, 0.0f, 0.5f), (ColorRGBA{1, 0, 0, 1}));
    EXPECT_EQ(ColorAt(*mix, 1.0f, 0.5f), (ColorRGBA{1, 1, 1, 1}));
    EXPECT_EQ(ColorAt(*mix, 0.5f, 0.5f), (ColorRGBA{1, 0.5f, 0.5f, 1}));
    // The mask's animation narrows the mix's validity.
    studio::SetAutoKey(true);
    // Keys at 10 and 20 make the mask change at time 15, and the mix's validity narrows to that
    // instant.
    mask->ParamBlock()->SetValue(GradientTex::COLOR1, 10, Color(0, 0, 1));
    mask->ParamBlock()->SetValue(GradientTex::COLOR1, 20, Color(0, 1, 1));
    EXPECT_EQ(mix->Validity(15), Interval(15, 15));
    Interval valid = WHOLE_INTERVAL;
    mix->Update(15, valid);
    EXPECT_EQ(valid, Interval(15, 15));
}

TEST_F(StandardTextures, ReferencesRefuseTargetsOfTheWrongKind) {
    MixTex* mix = holder.Hold(new MixTex);
    IParamBlock* block = mix->ParamBlock();
    // A parameter block is not a texture, so slot 1 stays empty.
    mix->SetReference(1, block);
    EXPECT_EQ(mix->GetReference(1), nullptr);
    ConstantTex* other = holder.Hold(new ConstantTex);
    // A texture is refused in the block slot, and the mix is left without a block.
    mix->SetReference(0, other);
    EXPECT_EQ(mix->GetReference(0), nullptr);
    EXPECT_EQ(ColorAt(*mix, 0.5f, 0.5f), (ColorRGBA{0, 0, 0, 1})) << "no block: zero parameters, no crash";
    // Puts the block back into slot 0.
    mix->SetReference(0, block);
}

TEST_F(StandardTextures, CloneOfAGraphIsIndependentAndKeepsSharing) {
    MixTex* mix = holder.Hold(new MixTex);
    CheckerTex* shared = new CheckerTex;
    mix->SetSubTexmap(MixTex::MAP1, shared);
    // One checker fills both MAP1 and MASK, so the clone must keep a single copy in both slots.
    mix->SetSubTexmap(MixTex::MASK, shared);
    mix->SetSubTexmap(MixTex::MAP2, new NoiseTex);
    mix->SetName("mixer");
    studio::SetAutoKey(true);
    // A tiles key at 100 makes the clone carry animation, which the comparisons over time check.
    shared->ParamBlock()->SetValue(CheckerTex::TILES, 100, 5.0f);
    studio::SetAutoKey(false);

    // The remap pairs each original with its clone, so a target met twice is cloned once.
    studio::CloneRemap remap;
    auto* copy = holder.Hold(static_cast<MixTex*>(remap.CloneTarget(mix)));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), "mixer");
    ASSERT_NE(copy->GetSubTexmap(MixTex::MAP1), nullptr);
    EXPECT_NE(copy->GetSubTexmap(MixTex::MAP1), shared);
    EXPECT_EQ(copy->GetSubTexmap(MixTex::MAP1), copy->GetSubTexmap(MixTex::MASK));
    EXPECT_NE(copy->ParamBlock(), mix->ParamBlock());
    // Times before, between, at and after the key.
    for (TimeValue t : {0, 50, 100, 150})
        for (float u : {0.1f, 0.45f, 0.8f})
            EXPECT_EQ(ColorAt(*copy, u, 0.3f, t), ColorAt(*mix, u, 0.3f, t)) << "t=" << t << " u=" << u;

    // Only the original's shared checker changes; the copy keeps its own colour 2.
    shared->ParamBlock()->SetValue(CheckerTex::COLOR2, 0, Color(0, 0, 1));
    EXPECT_NE(ColorAt(*copy, 0.6f, 0.1f), ColorAt(*mix, 0.6f, 0.1f)) << "the copy is independent";
}

TEST_F(StandardTextures, RegistryCreatesEveryClassOnceRegistered) {
    ClassRegistry registry;
    RegisterStandardTextures(registry);
    // Registering a second time must add nothing; six classes stay.
    RegisterStandardTextures(registry);
    ASSERT_EQ(registry.All().size(), 6u);
    for (ClassDesc* desc : registry.All()) {
        EXPECT_EQ(registry.Find(TEXMAP_CLASS_ID, desc->DescClassID()), desc);
        // Each created texture is held so the holder releases it.
        auto* tex = holder.Hold(static_cast<StandardTexmap*>(desc->CreateTexture(1)));
        EXPECT_EQ(tex->ClassID(), desc->DescClassID());
        CStr name;
        tex->FillClassName(name);
        EXPECT_EQ(name, desc->ClassNameText());
    }
    // An unknown class id is not found.
    EXPECT_EQ(registry.Find(TEXMAP_CLASS_ID, Class_ID(1, 2)), nullptr);
}

class BitmapTextures : public StandardTextures {
protected:
    void SetUp() override {
        ImageBuffer image(2, 2);
        // Pixel (x, y): red at top left, green at top right, blue below red, white below green.
        image.At(0, 0) = {1, 0, 0, 1};
        image.At(1, 0) = {0, 1, 0, 1};
        image.At(0, 1) = {0, 0, 1, 1};
        image.At(1, 1) = {1, 1, 1, 1};
        // An empty string means the write succeeded.
        ASSERT_EQ(WriteImage(Path("tiny.png"), image), "");
    }
    std::string Path(const char* name) const { return (dir / name).string(); }
    test_support::TempDir temp;
    // Declared after temp, so it refers to an already constructed path.
    const fs::path& dir = temp.path;
};

TEST_F(BitmapTextures, SamplesTheImageWithTiling) {
    BitmapTex* bitmap = holder.Hold(new BitmapTex);
    ASSERT_EQ(bitmap->SetFileName(Path("tiny.png")), "");
    // (0.25, 0.75) samples red at pixel (0,0), so high v reads row 0. (0.75, 0.25) reads white at
    // (1,1). At u = 0.5, halfway between red and green, the result is (0.5, 0.5, 0).
    EXPECT_EQ(ColorAt(*bitmap, 0.25f, 0.75f), (ColorRGBA{1, 0, 0, 1}));
    EXPECT_EQ(ColorAt(*bitmap, 0.75f, 0.25f), (ColorRGBA{1, 1, 1, 1}));
    EXPECT_EQ(ColorAt(*bitmap, 0.5f, 0.75f), (ColorRGBA{0.5f, 0.5f, 0, 1}));
    bitmap->ParamBlock()->SetValue(BitmapTex::U_TILING, 0, 2.0f);
    // With U tiling 2, u = 0.625 becomes 1.25, which wraps to 0.25, red.
    EXPECT_EQ(ColorAt(*bitmap, 0.125f + 0.5f, 0.75f), (ColorRGBA{1, 0, 0, 1}));
    bitmap->ParamBlock()->SetValue(BitmapTex::V_OFFSET, 0, 0.5f);
    // u = 0.125 tiles to 0.25. v = 0.25 offset by 0.5 lands on 0.75 in either direction after
    // wrapping, red again.
    EXPECT_EQ(ColorAt(*bitmap, 0.125f, 0.25f), (ColorRGBA{1, 0, 0, 1}));
}

TEST_F(BitmapTextures, SameFileIsReadOnceAndShared) {
    BitmapTex* a = holder.Hold(new BitmapTex);
    BitmapTex* b = holder.Hold(new BitmapTex);
    a->SetFileName(Path("tiny.png"));
    b->SetFileName(Path("tiny.png"));
    ASSERT_NE(a->Image(), nullptr);
    // Both textures hold the same loaded image, not two reads of the file.
    EXPECT_EQ(a->Image(), b->Image());
    studio::CloneRemap remap;
    auto* copy = holder.Hold(static_cast<BitmapTex*>(remap.CloneTarget(a)));
    // The clone shares the image rather than reading the file again.
    EXPECT_EQ(copy->Image(), a->Image());
    EXPECT_EQ(copy->FileName(), a->FileName());
}

TEST_F(BitmapTextures, MissingFileIsReportedByPathAndShowsNothing) {
    BitmapTex* bitmap = holder.Hold(new BitmapTex);
    const std::string missing = Path("missing.exr");
    const std::string error = bitmap->SetFileName(missing);
    // The error names the path, yet the name is still stored. The colour is the all-zero
    // ColorRGBA, with alpha 0.
    EXPECT_NE(error.find(missing), std::string::npos) << error;
    EXPECT_EQ(bitmap->ImageError(), error);
    EXPECT_EQ(bitmap->FileName(), missing);
    EXPECT_EQ(ColorAt(*bitmap, 0.5f, 0.5f), ColorRGBA{});
}

// A file named for saving is read through and answered as SetFileName
// answers it, but its pixels are not held.
TEST_F(BitmapTextures, ANameCheckedForSavingIsReadButNotHeld) {
    BitmapTex* named = holder.Hold(new BitmapTex);
    EXPECT_EQ(named->NameCheckedFile(Path("tiny.png")), "");
    EXPECT_EQ(named->FileName(), Path("tiny.png"));
    EXPECT_EQ(named->Image(), nullptr);
    // "." names the temporary directory itself, which cannot be read as an image.
    for (const char* bad : {"missing.exr", "."}) {
        BitmapTex* shown = holder.Hold(new BitmapTex);
        // The answer must equal the error SetFileName gives for the same path.
        EXPECT_EQ(named->NameCheckedFile(Path(bad)), shown->SetFileName(Path(bad)));
        EXPECT_NE(named->ImageError(), "");
    }
}

// A file name changed while the hold holds is one undo step; outside a
// hold (loading a scene) nothing is recorded.
TEST_F(BitmapTextures, FileNameChangeIsUndoneAndRedone) {
    BitmapTex* bitmap = holder.Hold(new BitmapTex);
    ASSERT_EQ(bitmap->SetFileName(Path("tiny.png")), "");
    studio::UndoStack& undo = studio::TheUndoStack();
    // The SetFileName before Begin recorded nothing.
    EXPECT_FALSE(undo.CanUndo());
    undo.Begin();
    bitmap->SetFileName(Path("missing.exr"));
    undo.Accept("Bitmap File");
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(bitmap->FileName(), Path("tiny.png"));
    // Undo brings back the image along with the name and clears the error.
    EXPECT_EQ(bitmap->ImageError(), "");
    EXPECT_EQ(ColorAt(*bitmap, 0.25f, 0.75f), (ColorRGBA{1, 0, 0, 1}));
    ASSERT_TRUE(undo.Redo());
    EXPECT_EQ(bitmap->FileName(), Path("missing.exr"));
    EXPECT_NE(bitmap->ImageError(), "");
    // The undo stack is global; clearing it keeps these steps out of later tests.
    undo.Clear();
}

}  // namespace
