// TINTORA.dlm loaded by the studio's module loader: its exports, its entry
// point and the class descriptor, seen only through the host's interfaces.

#include <gtest/gtest.h>

#include <cstring>

#include "host/mtl_base.h"
#include "host/param_block.h"
#include "studio/core/module_loader.h"
#include "studio/ui/custom_controls.h"
#include "tests/support/plugin_folder.h"

namespace {

const Class_ID kTintora(0x57EE53DC, 0x134F5A34);

class LoadedModule : public testing::Test {
protected:
    // The two counts are taken before the module loads, so the tests can check that loading added
    // exactly one initialisation of each.
    static void SetUpTestSuite() {
        controlsBefore = studio::CustomControlsInitCount();
        commonBefore = studio::CommonControlsInitCount();
        // The module is loaded once for the whole suite, and every test shares the registry.
        registry = new studio::ModuleRegistry();
        const auto errors = registry->LoadModule(test_support::PluginFolder() + "/TINTORA.dlm");
        // errors.front() is only read when the list is not empty, because the message is built
        // only on failure.
        ASSERT_TRUE(errors.empty()) << errors.front();
    }
    static void TearDownTestSuite() { delete registry; }

    // The tests treat the first module in the registry as TINTORA.dlm, the one loaded above.
    static const studio::LoadedModule& Module() { return *registry->Modules().front(); }
    template <typename Fn>
    static Fn Export(const char* name) {
        // The symbol is looked up by name in the loaded instance, and the result is cast to the
        // signature the caller names; a missing export comes back null, which the callers check.
        return reinterpret_cast<Fn>(studio::ModuleSymbol(Module().Instance(), name));
    }

    static studio::ModuleRegistry* registry;
    static int controlsBefore, commonBefore;
};
studio::ModuleRegistry* LoadedModule::registry = nullptr;
int LoadedModule::controlsBefore = 0;
int LoadedModule::commonBefore = 0;

TEST_F(LoadedModule, ExportsAnswerTheirConstants) {
    auto description = Export<LibDescriptionFn>("LibDescription");
    auto numberClasses = Export<LibNumberClassesFn>("LibNumberClasses");
    auto classDesc = Export<LibClassDescFn>("LibClassDesc");
    auto version = Export<LibVersionFn>("LibVersion");
    ASSERT_TRUE(description && numberClasses && classDesc && version);
    EXPECT_STREQ(description(), "Tintora by Varlen");
    EXPECT_EQ(numberClasses(), 1);
    EXPECT_EQ(version(), 100u);
    EXPECT_NE(classDesc(0), nullptr);
    // Repeated calls hand back the same descriptor, and the indexes 1 and -1, on either side of
    // the single class, give null.
    EXPECT_EQ(classDesc(0), classDesc(0));
    EXPECT_EQ(classDesc(1), nullptr);
    EXPECT_EQ(classDesc(-1), nullptr);
    // The loader keeps the description and version it read from these exports.
    EXPECT_EQ(Module().description, "Tintora by Varlen");
    EXPECT_EQ(Module().version, 100u);
}

// Attach ran the one-time initialisation; later calls of the entry point,
// whatever their reason, only store the handle and answer 1.
TEST_F(LoadedModule, EntryPointInitialisesControlsOnce) {
    // Attach ran when the suite loaded the module, so each count is exactly one above its starting
    // value.
    EXPECT_EQ(studio::CustomControlsInitCount(), controlsBefore + 1);
    EXPECT_EQ(studio::CommonControlsInitCount(), commonBefore + 1);
    auto entry = Export<DllEntryFn>("DllMain");
    ASSERT_NE(entry, nullptr);
    // After three more calls with different reasons, each answering 1, the counts have not moved.
    for (DWORD reason : {2u, 3u, 1u}) EXPECT_EQ(entry(Module().Instance(), reason, nullptr), 1);
    EXPECT_EQ(studio::CustomControlsInitCount(), controlsBefore + 1);
    EXPECT_EQ(studio::CommonControlsInitCount(), commonBefore + 1);
}

TEST_F(LoadedModule, DescriptorAnswers) {
    ClassDesc* desc = registry->FindClass(kTintora);
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(desc->PublicFlag(), 1);
    EXPECT_STREQ(desc->ClassNameText(), "Tintora");
    EXPECT_EQ(desc->SuperClassCode(), 3088u);
    EXPECT_EQ(desc->DescClassID(), kTintora);
    EXPECT_EQ(desc->CategoryText(), TEXMAP_CAT_COLMOD) << "the host's own text, passed through";
    // The create hooks do nothing: begin and end answer 0 and creation is always allowed.
    EXPECT_EQ(desc->BeginCreate(nullptr), 0);
    EXPECT_EQ(desc->EndCreate(nullptr), 0);
    EXPECT_EQ(desc->OkToCreate(nullptr), 1);
    EXPECT_EQ(desc->HasClassParams(), 0);
    EXPECT_EQ(desc->NumActionTables(), 0);
}

// v starts at 0, so an index the block does not fill in reads as 0.
float FloatAt(IParamBlock* pb, int i) {
    float v = 0;
    Interval valid = WHOLE_INTERVAL;
    pb->GetValue(i, 0, v, valid);
    return v;
}

// Textures made with either flag start from the same defaults, and answer
// their class like the descriptor does.
TEST_F(LoadedModule, CreatedTexturesAreAlike) {
    ClassDesc* desc = registry->FindClass(kTintora);
    auto* a = dynamic_cast<Texmap*>(desc->CreateTexture(0));
    auto* b = dynamic_cast<Texmap*>(desc->CreateTexture(1));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->ClassID(), desc->DescClassID());
    EXPECT_EQ(a->SuperClassCode(), 3088u);
    CStr name;
    a->FillClassName(name);
    EXPECT_EQ(name, "Tintora");
    auto* pa = dynamic_cast<IParamBlock*>(a->GetReference(0));
    auto* pb = dynamic_cast<IParamBlock*>(b->GetReference(0));
    ASSERT_TRUE(pa && pb);
    // Each of the first 14 parameters must match between the two flags, and parameter 1 starts at
    // 100.
    for (int i = 0; i < 14; ++i) EXPECT_EQ(FloatAt(pa, i), FloatAt(pb, i)) << i;
    EXPECT_EQ(FloatAt(pa, 1), 100.0f);

    // The sample sits at the origin at time 0 and ignores shade tags.
    struct Sample : ShadingContext {
        TimeValue CurTime() const override { return 0; }
        Point2 UV() const override { return {}; }
        Vector3 P() const override { return {}; }
        void SetShadeTag(int) override {}
    } sc;
    Interval valid = WHOLE_INTERVAL;
    // The texture is updated before it is evaluated.
    a->Update(0, valid);
    const ColorRGBA c = a->EvaluateColor(sc);
    // The channels are compared exactly rather than within a tolerance.
    EXPECT_EQ(c.r, 0.99609375f);
    EXPECT_EQ(c.g, 0.0f);
    EXPECT_EQ(c.a, 1.0f);
    a->DeleteThis();
    b->DeleteThis();
}

}  // namespace
