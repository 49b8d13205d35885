/*
 * Builds one registry on first call and keeps it: the standard textures plus tintoraClassDesc.
 */
#include "fuzz/fuzz_classes.h"

#include "module/tintora_class_desc.h"
#include "studio/textures/standard_classes.h"

const ClassRegistry& FuzzClasses() {
    static const ClassRegistry classes = [] {
        ClassRegistry registry;
        RegisterStandardTextures(registry);
        registry.Add(&tintoraClassDesc);
        return registry;
    }();
    return classes;
}
