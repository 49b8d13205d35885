// The deepest graphs a scene may hold evaluate on a 4 MB stack: one sample
// at a time and in batches, in process on a thread of that size, and through
// eval and render with the stack limited to it.

#include <pthread.h>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "host/extensions.h"
#include "run_program.h"
#include "studio/core/module_loader.h"
#include "studio/render/shading_context.h"
#include "studio/scene/scene.h"
#include "studio/scene/scene_format.h"
#include "studio/textures/simple_textures.h"
#include "texture/param_table.h"
#include "texture/tintora_class.h"

using cli_test::RunTintora;
using cli_test::TempFolder;

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Instrumented frames are several times larger: the 4 MB the release build
// keeps to is checked there; here the chain must still evaluate whole.
constexpr std::size_t kStack = 16u << 20;
#else
constexpr std::size_t kStack = 4u << 20;
#endif
// Each texture lies one level above the next, the last one above the shared
// constant, which lies above its parameter block: the longest such chain a
// scene may hold.
constexpr int kDeepest = int(SCENE_MAX_DEPTH) - 2;

/// Runs `work` on a thread of kStack bytes of stack and waits for it.
void OnSmallStack(const std::function<void()>& work) {
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, kStack), 0);
    pthread_t thread;
    auto* job = new std::function<void()>(work);
    ASSERT_EQ(pthread_create(
                  &thread, &attr,
                  [](void* arg) -> void* {
                      std::unique_ptr<std::function<void()>> run(static_cast<std::function<void()>*>(arg));
                      (*run)();
                      return nullptr;
                  },
                  job),
              0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

enum class Chain { Source, HueGain };

class DeepGraphs : public ::testing::TestWithParam<Chain> {
protected:
    static void SetUpTestSuite() {
        modules = new studio::ModuleRegistry;
        modules->LoadFolder(TINTORA_TEST_PLUGIN_DIR);
    }
    static void TearDownTestSuite() {
        delete modules;
        modules = nullptr;
    }

    /// kDeepest Tintoras, each in the next one's source slot (or hue gain
    /// slot), every one turning the hue a little and scaling its red gain
    /// by a constant shared by all: the batch evaluates that slot too.
    static Texmap* BuildChain(Chain through) {
        auto* half = new ConstantTex;
        half->ParamBlock()->SetValue(ConstantTex::COLOR, 0, Color(0.5f, 0.5f, 0.5f));
        // Top down: linking a texture checks the graph below it for loops,
        // which stays small this way.
        Texmap* root = nullptr;
        Texmap* above = nullptr;
        for (int level = 0; level < kDeepest; ++level) {
            auto* tint = dynamic_cast<Texmap*>(modules->Create(TINTORA_CLASS_ID));
            auto* block = static_cast<IParamBlock*>(tint->GetReference(0));
            block->SetValue(PB_SOURCE_COLOR, 0, Color(0.8f, 0.3f, 0.1f));
            block->SetValue(PB_HUE_OFFSET, 0, 3.0f);
            block->SetValue(PB_HUE_GAIN, 0, 2.0f);
            block->SetValue(PB_R_GAIN, 0, 190.0f);
            tint->SetSubTexmap(MAP_R_GAIN, half);
            if (above) above->SetSubTexmap(through == Chain::Source ? MAP_SOURCE : MAP_HUE_GAIN, tint);
            if (!root) root = tint;
            above = tint;
        }
        return root;
    }

    static studio::ModuleRegistry* modules;
};
studio::ModuleRegistry* DeepGraphs::modules = nullptr;

TEST_P(DeepGraphs, DeepestChainEvaluatesOnAFourMegabyteStack) {
    ASSERT_NE(modules->FindClass(TINTORA_CLASS_ID), nullptr);
    Scene scene;
    Texmap* root = BuildChain(GetParam());
    scene.AddRoot(root);

    constexpr int kCount = 300;  // more than one batch chunk
    std::vector<StudioShadingContext> contexts;
    std::vector<ShadingContext*> samples;
    for (int i = 0; i < kCount; ++i) contexts.emplace_back(Point2{float(i) / kCount, 0.5f}, Vector3{}, 0);
    for (StudioShadingContext& sc : contexts) samples.push_back(&sc);
    std::vector<ColorRGBA> single(kCount), batch(kCount);
    OnSmallStack([&] {
        Interval valid = WHOLE_INTERVAL;
        root->Update(0, valid);
        for (int i = 0; i < kCount; ++i) single[std::size_t(i)] = root->EvaluateColor(*samples[std::size_t(i)]);
        EvaluateColorsOf(*root, samples.data(), kCount, batch.data());
    });
    for (int i = 0; i < kCount; ++i) ASSERT_EQ(single[std::size_t(i)], batch[std::size_t(i)]) << "sample " << i;

    // The file round trip and the programs, with the same stack.
    TempFolder dir;
    const std::string file = dir / "deep.tnts";
    ASSERT_EQ(scene.Save(file), "");
    const std::vector<std::string> limit = {"prlimit", "--stack=" + std::to_string(kStack), "--"};
    auto run = [&](std::vector<std::string> args) {
        args.insert(args.begin(), TINTORA_PROGRAM);
        const std::string program = limit.front();
        args.insert(args.begin(), limit.begin() + 1, limit.end());
        return test_support::RunProgram("/usr/bin/" + program, args,
                                        {{"TINTORA_PLUGIN_PATH", TINTORA_TEST_PLUGIN_DIR}});
    };
    const auto eval = run({"eval", "--scene", file});
    ASSERT_EQ(eval.exitCode, 0) << eval.err;
    char expected[128];
    const ColorRGBA& c = single[std::size_t(kCount / 2)];
    std::snprintf(expected, sizeof expected, "%.9g %.9g %.9g %.9g\n", double(c.r), double(c.g), double(c.b),
                  double(c.a));
    EXPECT_EQ(eval.out, expected);
    const auto render = run({"render", file, dir / "deep.png", "--size", "64x8", "--threads", "2"});
    EXPECT_EQ(render.exitCode, 0) << render.err;
}

INSTANTIATE_TEST_SUITE_P(Chains, DeepGraphs, ::testing::Values(Chain::Source, Chain::HueGain),
                         [](const auto& chain) { return chain.param == Chain::Source ? "Source" : "HueGain"; });

}  // namespace
