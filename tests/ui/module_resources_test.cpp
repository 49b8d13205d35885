// The built module exports the resources of tintora.rc under
// MODULE_RESOURCES_SYMBOL, identical to what the tests compile in.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/resources.h"
#include "host/ui.h"
#include "studio/core/module_loader.h"
#include "studio/core/plugin_folder.h"
#include "studio/ui/custom_controls.h"
#include "studio/ui/material_editor_host.h"
#include "studio/ui/resource_registry.h"
#include "studio/ui/window_system.h"
#include "tests/ui/ui_test_support.h"

namespace {

// Compares two dialog templates field by field; the strings are compared by content because each
// copy has its own storage.
void ExpectSameDialog(const ResourceDialog& a, const ResourceDialog& b) {
    EXPECT_EQ(a.id, b.id);
    EXPECT_EQ(a.style, b.style);
    EXPECT_EQ(a.cx, b.cx);
    EXPECT_EQ(a.cy, b.cy);
    EXPECT_STREQ(a.fontName, b.fontName);
    // The assertion ends the function on a count mismatch, so the loop never indexes past the
    // shorter control array.
    ASSERT_EQ(a.controlCount, b.controlCount);
    for (int i = 0; i < a.controlCount; ++i) {
        // Tags any failure inside the loop with the control's index.
        SCOPED_TRACE(i);
        EXPECT_EQ(a.controls[i].id, b.controls[i].id);
        EXPECT_STREQ(a.controls[i].className, b.controls[i].className);
        EXPECT_EQ(a.controls[i].style, b.controls[i].style);
        EXPECT_EQ(a.controls[i].x, b.controls[i].x);
        EXPECT_EQ(a.controls[i].y, b.controls[i].y);
        EXPECT_STREQ(a.controls[i].text, b.controls[i].text);
        EXPECT_EQ(a.controls[i].imageId, b.controls[i].imageId);
    }
}

// The module as the programs find it: in TINTORA_PLUGIN_PATH when set, else
// in the plugins folder beside this program's folder.
std::string ModulePath() {
    // PluginFolder reports problems through the error string, and an empty string means the folder
    // was found.
    std::string error;
    const std::string folder = studio::PluginFolder("", error);
    EXPECT_EQ(error, "");
    return folder + "/TINTORA.dlm";
}

TEST(ModuleResourcesTest, ModuleExportsTheSameTemplatesAndImages) {
    const std::string path = ModulePath();
    // RTLD_LOCAL keeps the module's symbols out of the global namespace, so dlsym on this handle
    // finds the module's own table.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    const auto* table = static_cast<const ResourceTable*>(dlsym(module, MODULE_RESOURCES_SYMBOL));
    ASSERT_NE(table, nullptr) << dlerror();
    ASSERT_NE(table, &ModuleResources);  // the module's own copy, not ours
    // The module must export the table layout version these tests were built with.
    EXPECT_EQ(table->version, MODULE_RESOURCES_VERSION);
    ASSERT_EQ(table->dialogCount, ModuleResources.dialogCount);
    // Dialogs are compared in pairs by position, so both tables must also list them in the same
    // order.
    for (int i = 0; i < table->dialogCount; ++i) ExpectSameDialog(table->dialogs[i], ModuleResources.dialogs[i]);
    ASSERT_EQ(table->imageCount, ModuleResources.imageCount);
    for (int i = 0; i < table->imageCount; ++i) {
        EXPECT_EQ(table->images[i].id, ModuleResources.images[i].id);
        // Asserting the sizes first ensures memcmp never reads past the shorter image.
        ASSERT_EQ(table->images[i].size, ModuleResources.images[i].size);
        EXPECT_EQ(std::memcmp(table->images[i].bytes, ModuleResources.images[i].bytes, table->images[i].size), 0);
    }
    // The module is closed only when every assertion above has passed.
    dlclose(module);
}

}  // namespace

namespace {

TEST(ModuleResourcesTest, LoadedModuleRollupsAreBuiltThroughItsInstanceHandle) {
    studio::ModuleRegistry registry;
    // The counter is read before loading, so the check holds however many times the controls were
    // set up earlier.
    const int customBefore = studio::CustomControlsInitCount();
    const auto problems = registry.LoadModule(ModulePath());
    // The streamed problems.front() is evaluated only when the assertion fails, that is, only when
    // the list is not empty.
    ASSERT_TRUE(problems.empty()) << problems.front();
    ASSERT_EQ(registry.Modules().size(), 1u);
    EXPECT_EQ(studio::CustomControlsInitCount(), customBefore + 1);  // the entry point registered the controls
    const HINSTANCE instance = registry.Modules()[0]->Instance();
    // The template and the image are looked up through the loaded module's instance handle, not
    // the test's own resources.
    const ResourceDialog* tmpl = studio::FindDialogTemplate(instance, IDD_TINTORA_PARAMS);
    ASSERT_NE(tmpl, nullptr);
    EXPECT_EQ(tmpl->controlCount, 68);
    ASSERT_NE(studio::FindImage(instance, IDB_ABOUT_NAME), nullptr);

    studio::MaterialEditorHost host;
    // The rollup is built from the module's template, with 7 as the init parameter and 0 as the
    // flags.
    const HWND rollup = host.AddRollup(instance, IDD_TINTORA_PARAMS, uitest::RecordingProc, "Tintora Parameters", 7, 0);
    ASSERT_NE(rollup, nullptr) << studio::Windows().LastError();
    // Each of the template's 68 controls becomes one child window of the rollup.
    EXPECT_EQ(studio::Windows().Find(rollup)->children.size(), 68u);
    // Setting up a spinner on the rollup's hue controls confirms that those controls work; the
    // handle is released right after.
    ISpinnerControl* spinner = SetupFloatSpinner(rollup, IDC_BASIC_HUE_SPIN, IDC_BASIC_HUE_EDIT, 0.0f, 1.0f, 0.5f,
                                                 0.1f);
    EXPECT_NE(spinner, nullptr);
    ReleaseISpinner(spinner);
}

}  // namespace
