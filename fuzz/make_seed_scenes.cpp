// Writes the fuzzers' seed corpus: scene files saved by the studio, one per
// kind of texture graph a user makes.
//   tintora_fuzz_seeds FOLDER

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fuzz/fuzz_classes.h"
#include "studio/core/param_block.h"
#include "studio/scene/scene.h"
#include "studio/textures/bitmap_texture.h"
#include "studio/textures/mix_texture.h"
#include "studio/textures/simple_textures.h"
#include "texture/param_table.h"
#include "texture/tintora_class.h"

namespace {

// Looks the class up in the shared registry and creates a new object with loading 0, since no file
// will fill it; null when the class is unknown or the object is not a Texmap.
Texmap* Create(Class_ID id) {
    ClassDesc* desc = FuzzClasses().Find(TEXMAP_CLASS_ID, id);
    return desc ? dynamic_cast<Texmap*>(desc->CreateTexture(0)) : nullptr;
}

// Takes reference 0 as the texture's parameter block; the cast gives null when that reference is
// not an IParamBlock.
IParamBlock* Params(Texmap* map) { return dynamic_cast<IParamBlock*>(map->GetReference(0)); }

Texmap* Tintora() { return Create(TINTORA_CLASS_ID); }

// One seed file: its base name, to which main adds .tnts, and a function that fills an empty
// scene.
struct Seed {
    const char* name;
    std::function<void(Scene&)> build;
};

// Built once, on first call; main writes one file per entry, in this order.
const std::vector<Seed>& Seeds() {
    static const std::vector<Seed> seeds = {
        {"tintora_default", [](Scene& s) { s.AddRoot(Tintora()); }},
        {"tintora_settings",
         [](Scene& s) {
             Texmap* map = Tintora();
             map->SetName("Graded");
             IParamBlock* p = Params(map);
             p->SetValue(PB_SOURCE_COLOR, 0, Color(1, 1, 1));
             p->SetValue(PB_INVERT, 0, 1);
             p->SetValue(PB_MONO, 0, 1);
             p->SetValue(PB_HUE_OFFSET, 0, 90.0f);
             p->SetValue(PB_SAT_GAIN, 0, 150.0f);
             // Each value's type follows its parameter: integers for the flags and the source
             // choice, floats for offsets and gains, Color for the colour.
             p->SetValue(PB_R_SOURCE, 0, 2);
             p->SetValue(PB_B_GAIN, 0, -40.0f);
             s.AddRoot(map);
         }},
        {"tintora_animated",
         [](Scene& s) {
             Texmap* map = Tintora();
             IParamBlock* p = Params(map);
             // With auto key on, SetValue at the given times records keys, so the saved file
             // carries animation; it is switched off again so that seeds built after this one set
             // plain values.
             studio::SetAutoKey(true);
             p->SetValue(PB_BRIGHTNESS, 0, 0.0f);
             p->SetValue(PB_BRIGHTNESS, 4800, 50.0f);
             p->SetValue(PB_HUE_GAIN, 1600, 30.0f);
             p->SetValue(PB_SOURCE_COLOR, 3200, Color(0.2f, 0.4f, 0.6f));
             studio::SetAutoKey(false);
             s.AddRoot(map);
         }},
        {"tintora_slots",
         [](Scene& s) {
             Texmap* map = Tintora();
             // Kept in a variable so that the same checker object fills two slots.
             Texmap* checker = Create(CHECKER_TEX_CLASS_ID);
             map->SetSubTexmap(MAP_SOURCE, checker);
             map->SetSubTexmap(MAP_SAT_GAIN, Create(NOISE_TEX_CLASS_ID));
             map->SetSubTexmap(MAP_R_OFFSET, checker);  // shared: saved once
             map->SetSubTexmap(MAP_B_GAIN, Create(GRADIENT_TEX_CLASS_ID));
             s.AddRoot(map);
         }},
        {"tintora_nested",
         [](Scene& s) {
             // The inner Tintora fills two slots of the outer one, so the file holds a Tintora
             // nested in another and referenced twice.
             Texmap* inner = Tintora();
             Params(inner)->SetValue(PB_INVERT, 0, 1);
             inner->SetSubTexmap(MAP_SOURCE, Create(CONSTANT_TEX_CLASS_ID));
             Texmap* outer = Tintora();
             outer->SetSubTexmap(MAP_SOURCE, inner);
             outer->SetSubTexmap(MAP_VAL_GAIN, inner);
             s.AddRoot(outer);
         }},
        {"standard_textures",
         [](Scene& s) {
             for (Class_ID id :
                  {CHECKER_TEX_CLASS_ID, NOISE_TEX_CLASS_ID, CONSTANT_TEX_CLASS_ID, GRADIENT_TEX_CLASS_ID})
                 s.AddRoot(Create(id));
             // A null root as well, so the file also holds an empty root entry, which the loader
             // fuzzer's Exercise skips.
             s.AddRoot(nullptr);
         }},
        {"mix_and_bitmap",
         [](Scene& s) {
             Texmap* mix = Create(MIX_TEX_CLASS_ID);
             // The cast gives access to SetFileName, which the Texmap interface lacks.
             auto* bitmap = dynamic_cast<BitmapTex*>(Create(BITMAP_TEX_CLASS_ID));
             bitmap->SetFileName("no-such-image.png");  // kept, reported on load
             mix->SetSubTexmap(MixTex::MAP1, bitmap);
             mix->SetSubTexmap(MixTex::MASK, Tintora());
             s.AddRoot(mix);
         }},
        {"two_roots_shared",
         [](Scene& s) {
             // One Tintora is a child of two different roots, a Tintora and a mix, so the sharing
             // crosses roots rather than slots of one texture.
             Texmap* shared = Tintora();
             Texmap* a = Tintora();
             Texmap* b = Create(MIX_TEX_CLASS_ID);
             a->SetSubTexmap(MAP_SOURCE, shared);
             b->SetSubTexmap(MixTex::MAP2, shared);
             s.AddRoot(a);
             s.AddRoot(b);
         }},
    };
    return seeds;
}

}  // namespace

// Exit codes: 2 for wrong usage, 1 when a scene fails to save (its message goes to stderr), 0 once
// every seed is written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tintora_fuzz_seeds FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code failure;
    // The error_code form does not throw, so an existing folder, or one that cannot be made, still
    // lets the loop go on to Save.
    std::filesystem::create_directories(folder, failure);
    for (const Seed& seed : Seeds()) {
        // Each seed gets a fresh scene, so roots never carry over from one file to the next.
        Scene scene;
        seed.build(scene);
        const std::string path = (folder / (std::string(seed.name) + ".tnts")).string();
        // Save answers an empty string on success; the first failure stops the run, and seeds
        // written before it stay in the folder.
        if (const std::string problem = scene.Save(path); !problem.empty()) {
            std::fprintf(stderr, "%s\n", problem.c_str());
            return 1;
        }
    }
    return 0;
}
