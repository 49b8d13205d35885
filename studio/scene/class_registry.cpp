/*
 * Keeps class descriptors in the order they were added, finds one by super-class code and class id
 * with a linear search, and records which were added as the studio's own.
 */
#include "studio/scene/class_registry.h"

#include <algorithm>

#include "studio/core/module_loader.h"

void ClassRegistry::Add(ClassDesc* desc, bool studioOwn) {
    // A null descriptor, or one whose identity is already listed, is ignored, so the first one
    // added wins.
    if (!desc || Find(desc->SuperClassCode(), desc->DescClassID())) return;
    classes.push_back(desc);
    if (studioOwn) studioClasses.push_back(desc);
}

bool ClassRegistry::StudioOwn(SClass_ID superClass, Class_ID id) const {
    ClassDesc* desc = Find(superClass, id);
    return desc && std::find(studioClasses.begin(), studioClasses.end(), desc) != studioClasses.end();
}

ClassDesc* ClassRegistry::Find(SClass_ID superClass, Class_ID id) const {
    for (ClassDesc* desc : classes)
        if (desc->SuperClassCode() == superClass && desc->DescClassID() == id) return desc;
    return nullptr;
}

ClassRegistry& BuiltinClasses() {
    static ClassRegistry builtins;
    return builtins;
}

ClassRegistry StudioClasses(const studio::ModuleRegistry& modules) {
    ClassRegistry classes = BuiltinClasses();
    // A module class with a built-in's identity is skipped, and none of these is marked as the
    // studio's own.
    for (ClassDesc* desc : modules.Classes()) classes.Add(desc);
    return classes;
}
