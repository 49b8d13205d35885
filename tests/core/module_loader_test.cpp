/*
 * Runs studio::ModuleRegistry against a folder of prebuilt .dlm fixtures, and tests how
 * studio::PluginFolder chooses the folder to search. LoadFolder keeps the good module and returns
 * one message for each file it refuses; LoadModule does the same for a single path. The good
 * module's classes can then be found and created by Class_ID. The fixture exports helper
 * functions, found through ModuleSymbol, that report what its entry point saw. The PluginTrust
 * fixture copies the good module into a temporary folder and changes its modes or owner to check
 * which folders and files the loader refuses to open.
 */
#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "host/mtl_base.h"
#include "studio/core/module_loader.h"
#include "studio/core/plugin_folder.h"
#include "tests/support/temp_dir.h"

namespace {

using studio::ModuleRegistry;

// The good fixture registers this class ID; FindClass and Create are checked with it and with the
// unknown Class_ID(1, 2).
constexpr Class_ID kFixtureClass(0x7E57C0DE, 0x00000001);
// The fixture folder comes from the CORE_FIXTURE_DIR macro.
const std::string kFolder = CORE_FIXTURE_DIR;

using EntryStateFn = void (*)(int*, HINSTANCE*, DWORD*);
using WatchFn = void (*)(int*);

// Returns true when some message names both the file and the phrase. With an empty phrase, any
// message naming the file matches, which is how the good.dlm check proves no message mentions it.
bool Mentions(const std::vector<std::string>& messages, const std::string& file, const std::string& what) {
    for (const std::string& m : messages)
        if (m.find(file) != std::string::npos && m.find(what) != std::string::npos) return true;
    return false;
}

TEST(ModuleLoader, LoadsTheGoodModuleAndRefusesTheRestByName) {
    ModuleRegistry registry;
    const std::vector<std::string> messages = registry.LoadFolder(kFolder);
    // There is one message for each of the four refused fixtures, and none for good.dlm.
    EXPECT_EQ(messages.size(), 4u);
    EXPECT_TRUE(Mentions(messages, "text.dlm", "not a loadable module"));
    EXPECT_TRUE(Mentions(messages, "no_version.dlm", "LibVersion"));
    EXPECT_TRUE(Mentions(messages, "no_entry.dlm", "DllMain"));
    EXPECT_TRUE(Mentions(messages, "refuses.dlm", "refused to start"));
    EXPECT_FALSE(Mentions(messages, "good.dlm", ""));

    ASSERT_EQ(registry.Modules().size(), 1u);
    const studio::LoadedModule& module = *registry.Modules()[0];
    EXPECT_EQ(module.description, "Core test module");
    EXPECT_EQ(module.version, 100u);
    ASSERT_EQ(registry.Classes().size(), 1u);
    ClassDesc* desc = registry.FindClass(kFixtureClass);
    ASSERT_NE(desc, nullptr);
    EXPECT_STREQ(desc->CategoryText(), TEXMAP_CAT_COLMOD);
    EXPECT_EQ(registry.FindClass(Class_ID(1, 2)), nullptr);

    ReferenceTarget* made = registry.Create(kFixtureClass);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->ClassID(), kFixtureClass);
    EXPECT_EQ(static_cast<MtlBase*>(made)->GetFullName(), "Fixture");
    made->DeleteThis();
    EXPECT_EQ(registry.Create(Class_ID(1, 2)), nullptr);
}

TEST(ModuleLoader, EntryPointGetsTheStudiosHandleAtAttachAndDetach) {
    int detached = 0;
    {
        ModuleRegistry registry;
        // LoadModule returns the messages for one path; an empty list means the module loaded.
        ASSERT_TRUE(registry.LoadModule(kFolder + "/good.dlm").empty());
        const studio::LoadedModule& module = *registry.Modules()[0];
        const HINSTANCE instance = module.Instance();
        // FindModule maps an instance handle back to its LoadedModule; a null handle finds
        // nothing.
        EXPECT_EQ(studio::FindModule(instance), &module);
        EXPECT_EQ(studio::FindModule(nullptr), nullptr);

        // FixtureEntryState reports how many times the entry point ran, the handle it received and
        // the reason it was given. The test expects one call, with the module's own handle and
        // reason 1, at attach.
        auto state = reinterpret_cast<EntryStateFn>(studio::ModuleSymbol(instance, "FixtureEntryState"));
        ASSERT_NE(state, nullptr);
        int calls = 0;
        HINSTANCE seen = nullptr;
        // The reason starts at 99, so a value the call never wrote makes the test fail.
        DWORD reason = 99;
        state(&calls, &seen, &reason);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(seen, instance);
        EXPECT_EQ(reason, 1u);
        EXPECT_EQ(studio::ModuleSymbol(instance, "NoSuchExport"), nullptr);

        // FixtureWatchDetach gives the module a counter for its detach call; the count is read
        // after the registry's scope ends.
        auto watch = reinterpret_cast<WatchFn>(studio::ModuleSymbol(instance, "FixtureWatchDetach"));
        ASSERT_NE(watch, nullptr);
        watch(&detached);
    }
    EXPECT_EQ(detached, 1);  // detached once, before it was unloaded
}

TEST(ModuleLoader, MissingFolderAndRepeatedLoadsAreReported) {
    ModuleRegistry registry;
    // A missing folder gives exactly one message, which names the folder, and loads nothing.
    const auto missing = registry.LoadFolder(kFolder + "/nowhere");
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_NE(missing[0].find("nowhere"), std::string::npos);
    EXPECT_TRUE(registry.Modules().empty());

    EXPECT_TRUE(registry.LoadModule(kFolder + "/good.dlm").empty());
    // The same file again is the same library: not attached a second time.
    const auto again = registry.LoadModule(kFolder + "/./good.dlm");
    // This path differs only by "./" but names the same file. The loader must report it as already
    // loaded, and the entry point still shows a single call.
    EXPECT_TRUE(Mentions(again, "good.dlm", "already loaded"));
    EXPECT_EQ(registry.Modules().size(), 1u);
    int calls = 0;
    HINSTANCE seen = nullptr;
    DWORD reason = 0;
    auto state = reinterpret_cast<EntryStateFn>(
        studio::ModuleSymbol(registry.Modules()[0]->Instance(), "FixtureEntryState"));
    ASSERT_NE(state, nullptr);
    state(&calls, &seen, &reason);
    EXPECT_EQ(calls, 1);
}

TEST(PluginFolderChoice, FlagThenVariableThenBesideTheProgramNeverTheWorkingFolder) {
    std::string error;
    EXPECT_EQ(studio::PluginFolder("/flag", "/variable", "/opt/t/bin/tintora", error), "/flag");
    EXPECT_EQ(studio::PluginFolder("", "/variable", "/opt/t/bin/tintora", error), "/variable");
    // With neither flag nor variable, the folder comes from the program path: /opt/t/bin/tintora
    // gives /opt/t/plugins, the parent of the program's folder plus "plugins". An empty string and
    // a null variable both count as unset.
    EXPECT_EQ(studio::PluginFolder("", "", "/opt/t/bin/tintora", error), "/opt/t/plugins");
    EXPECT_EQ(studio::PluginFolder("", nullptr, "/opt/t/bin/tintora", error), "/opt/t/plugins");
    EXPECT_EQ(error, "");
    // With no flag, no variable and no program path, the result is empty and the error mentions
    // the --plugins flag.
    EXPECT_EQ(studio::PluginFolder("", nullptr, "", error), "");
    EXPECT_NE(error.find("--plugins"), std::string::npos) << error;
}

}  // namespace

namespace {

// A folder holding a copy of the good fixture module, its modes and owner
// changed as each case needs.
class PluginTrust : public ::testing::Test {
protected:
    // Each case starts from a state that loads: folder mode 0755 and module mode 0644, the copy
    // owned by the running user.
    void SetUp() override {
        std::filesystem::copy_file(kFolder + "/good.dlm", module);
        chmod(folder.path.c_str(), 0755);
        chmod(module.c_str(), 0644);
    }
    // Uses a fresh registry on each call so nothing carries over, passes the module count back
    // through loaded, and returns the messages.
    std::vector<std::string> Load(std::size_t& loaded) {
        ModuleRegistry registry;
        const std::vector<std::string> messages = registry.LoadFolder(folder.path.string());
        loaded = registry.Modules().size();
        return messages;
    }
    test_support::TempDir folder;
    // This member is declared after folder, so folder is constructed first and can be used to
    // build the module path.
    const std::string module = folder / "good.dlm";
};

TEST_F(PluginTrust, WhatOthersCouldHaveChangedIsNeverOpened) {
    std::size_t loaded = 0;
    EXPECT_TRUE(Load(loaded).empty());
    EXPECT_EQ(loaded, 1u);

    // 01777 is writable by everyone, with the sticky bit; 0775 is group-writable; 0757 is writable
    // by others. Each of these must refuse the whole folder with one message and load nothing.
    for (const mode_t mode : {01777, 0775, 0757}) {
        SCOPED_TRACE(mode);
        chmod(folder.path.c_str(), mode);
        const std::vector<std::string> messages = Load(loaded);
        EXPECT_EQ(loaded, 0u);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], folder.path.string() + ": plug-in folder not used: others than its owner can write it");
    }
    // The folder mode is restored so the next loop tests only the module's own mode.
    chmod(folder.path.c_str(), 0755);

    // 0666 and 0664 let others or the group write the module, so the folder is used but this file
    // is not opened.
    for (const mode_t mode : {0666, 0664}) {
        chmod(module.c_str(), mode);
        const std::vector<std::string> messages = Load(loaded);
        EXPECT_EQ(loaded, 0u);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], module + ": module not opened: others than its owner can write it");
    }
    chmod(module.c_str(), 0644);

    // A module of another user (possible to set up only as root).
    if (geteuid() != 0) GTEST_SKIP() << "changing a file's owner needs root";
    // Gives the module to another uid; it must be refused because that owner is neither root nor
    // the running user.
    ASSERT_EQ(chown(module.c_str(), 65534, 65534), 0);
    const std::vector<std::string> messages = Load(loaded);
    EXPECT_EQ(loaded, 0u);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0],
              module + ": module not opened: it belongs to user 65534, neither root nor the user running this program");
}

}  // namespace
