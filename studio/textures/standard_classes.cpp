/*
 * Declares one descriptor for each standard texture and registers all six with a class registry.
 * StandardClassDesc<T> holds a display name and a class ID and creates a new T when asked for a
 * texture. Every descriptor reports itself as public, as a texmap and as belonging to the Standard
 * category.
 */
#include "studio/textures/standard_classes.h"

#include "studio/textures/bitmap_texture.h"
#include "studio/textures/mix_texture.h"
#include "studio/textures/simple_textures.h"

namespace {

constexpr const char* STANDARD_CATEGORY = "Standard";

/// The descriptor of standard texture class T.
template <typename T>
class StandardClassDesc final : public ClassDesc {
public:
    // Only the pointer to the name is kept, so the text must outlive the descriptor, as the string
    // literals below do.
    StandardClassDesc(const char* className, Class_ID id) : name(className), classId(id) {}
    int PublicFlag() override { return 1; }
    ReferenceTarget* CreateTexture(int) override { return new T; }
    const char* ClassNameText() override { return name; }
    SClass_ID SuperClassCode() override { return TEXMAP_CLASS_ID; }
    Class_ID DescClassID() override { return classId; }
    const char* CategoryText() override { return STANDARD_CATEGORY; }

private:
    const char* name;
    Class_ID classId;
};

// These are namespace-scope objects, so they live for the whole program and the registry can keep
// their addresses.
StandardClassDesc<BitmapTex> bitmapDesc("Bitmap", BITMAP_TEX_CLASS_ID);
StandardClassDesc<CheckerTex> checkerDesc("Checker", CHECKER_TEX_CLASS_ID);
StandardClassDesc<NoiseTex> noiseDesc("Noise", NOISE_TEX_CLASS_ID);
StandardClassDesc<ConstantTex> constantDesc("Constant", CONSTANT_TEX_CLASS_ID);
StandardClassDesc<GradientTex> gradientDesc("Gradient", GRADIENT_TEX_CLASS_ID);
StandardClassDesc<MixTex> mixDesc("Mix", MIX_TEX_CLASS_ID);

}  // namespace

void RegisterStandardTextures(ClassRegistry& registry) {
    for (ClassDesc* desc : std::initializer_list<ClassDesc*>{&bitmapDesc, &checkerDesc, &noiseDesc, &constantDesc,
                                                             &gradientDesc, &mixDesc})
        registry.Add(desc, true);
}
