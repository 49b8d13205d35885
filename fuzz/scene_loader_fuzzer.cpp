// Scene files from untrusted bytes: loading either refuses with a message
// or gives a scene whose textures update, evaluate and save again, and
// whose saved form loads back.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_classes.h"
#include "studio/scene/scene.h"

namespace {

// A sample context fixed at time 0 whose point is (u, v, 0); it ignores shade tags.
class FuzzSample : public ShadingContext {
public:
    FuzzSample(float u, float v) : uv{u, v} {}
    TimeValue CurTime() const override { return 0; }
    Point2 UV() const override { return uv; }
    Vector3 P() const override { return {uv.x, uv.y, 0.0f}; }
    void SetShadeTag(int) override {}

private:
    Point2 uv;
};

[[noreturn]] void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
    std::abort();
}

// Updates each non-null root at two times and evaluates colour, mono and perturbation at an
// in-range point and a far out-of-range one; the results are not checked, only that the calls
// return.
void Exercise(Scene& scene) {
    for (int i = 0; i < scene.RootCount(); ++i) {
        Texmap* map = scene.RootTexmap(i);
        if (!map) continue;
        for (TimeValue t : {0, 4800}) {
            Interval valid = WHOLE_INTERVAL;
            map->Update(t, valid);
            for (const FuzzSample& sample : {FuzzSample(0.25f, 0.75f), FuzzSample(-3.5f, 1e6f)}) {
                // The evaluation calls take a non-const context, so each sample from the const
                // list is copied first.
                FuzzSample copy = sample;
                map->EvaluateColor(copy);
                map->EvaluateMono(copy);
                map->EvaluatePerturbation(copy);
            }
        }
    }
}

}  // namespace

// A refusal must carry a message; a loaded scene is exercised, saved to memory and loaded back,
// and the two root counts must match.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ClassRegistry& classes = FuzzClasses();
    SceneLoadResult loaded = Scene::LoadFromMemory(studio::Bytes(data, data + size), "input", classes);
    if (!loaded) {
        if (loaded.error.empty()) Fail("refused without a message", "");
        return 0;
    }
    Exercise(*loaded.scene);

    studio::MemorySave saved;
    const std::string problem = loaded.scene->SaveTo(saved);
    if (!problem.empty()) Fail("a loaded scene did not save", problem);
    SceneLoadResult again = Scene::LoadFromMemory(saved.Data(), "saved input", classes);
    if (!again) Fail("a saved scene did not load", again.error);
    // The root count is the only property compared between the two loads.
    if (again.scene->RootCount() != loaded.scene->RootCount())
        Fail("the saved scene lost roots", std::to_string(again.scene->RootCount()));
    return 0;
}
