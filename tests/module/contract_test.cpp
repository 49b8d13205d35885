// The module against the host contract: it imports nothing else, and a host
// offering exactly the contract gets from it, sample for sample, what the
// studio gets, whether the studio evaluates one sample at a time or in
// batches through its optional extensions.

#include <gtest/gtest.h>

#include <sstream>

#include "contract_cases.h"
#include "studio/core/module_loader.h"
#include "studio/render/shading_context.h"
#include "tests/support/plugin_folder.h"
#include "tests/support/run_program.h"

using namespace contract_cases;

namespace {

const std::string kModule = test_support::PluginFolder() + "/TINTORA.dlm";

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

/// Every case in batches: colours and monos through the texture's batch
/// forms, over contexts of type Context.
template <class Context>
std::vector<std::string> EvaluateInBatches(ClassDesc& desc) {
    std::vector<std::string> lines;
    const std::vector<Point2> uvs = Grid();
    for (const Case& c : Cases()) {
        Texmap* tex = MakeLook(desc, c);
        std::vector<Context> contexts;
        for (const Point2& uv : uvs) contexts.emplace_back(uv);
        std::vector<ShadingContext*> samples;
        for (Context& sc : contexts) samples.push_back(&sc);
        std::vector<ColorRGBA> colours(uvs.size());
        std::vector<float> monos(uvs.size());
        EvaluateColorsOf(*tex, samples.data(), int(samples.size()), colours.data());
        EvaluateMonosOf(*tex, samples.data(), int(samples.size()), monos.data());
        for (std::size_t i = 0; i < uvs.size(); ++i)
            lines.push_back(std::string(c.name) + ": " +
                            Line(colours[i], monos[i], tex->EvaluatePerturbation(*samples[i])));
        tex->DeleteThis();
    }
    return lines;
}

/// A studio context at (u, v), which offers the host's batch conversions.
struct StudioContext : StudioShadingContext {
    explicit StudioContext(Point2 uv) : StudioShadingContext(uv, {uv.x, uv.y, 0.0f}, 0) {}
};

TEST(ContractHost, ModuleImportsNothingBeyondTheContract) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "an instrumented module also imports the sanitizer's runtime; the release module is checked";
#endif
    const auto result = test_support::RunProgram(CHECK_MODULE_IMPORTS, {CONTRACT_LIST, kModule});
    EXPECT_EQ(result.exitCode, 0) << result.err;
}

TEST(ContractHost, AHostOfferingOnlyTheContractGetsWhatTheStudioGets) {
    const auto probe = test_support::RunProgram(CONTRACT_HOST_PROBE, {kModule});
    ASSERT_EQ(probe.exitCode, 0) << probe.err;
    const std::vector<std::string> strict = Lines(probe.out);
    ASSERT_EQ(strict.size(), Cases().size() * kGrid * kGrid);

    studio::ModuleRegistry modules;
    const auto errors = modules.LoadModule(kModule);
    ASSERT_TRUE(errors.empty()) << errors.front();
    ASSERT_EQ(modules.Classes().size(), 1u);
    ClassDesc& desc = *modules.Classes().front();
    EXPECT_EQ(EvaluatePerSample(desc), strict) << "one sample at a time";
    EXPECT_EQ(EvaluateInBatches<StudioContext>(desc), strict) << "batches with the host's conversions";
    EXPECT_EQ(EvaluateInBatches<UVContext>(desc), strict) << "batches without them";
}

}  // namespace
