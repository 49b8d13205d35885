// The editor of a texture of the Windows module, opened through the studio's
// material editor host: its rollups are built from the module's own compiled
// resources, which must hold what the Linux build derives from the same
// resource script (linked in as ModuleResources).

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "host/messages.h"
#include "host/resources.h"
#include "host/ui.h"
#include "studio/ui/material_editor_host.h"
#include "studio/ui/resource_registry.h"
#include "studio/ui/window_system.h"
#include "tests/windows/windows_module.h"

extern "C" const ResourceTable ModuleResources;

namespace windows_test {
namespace {

constexpr int kParameterRollup = 102;
constexpr int kAboutRollup = 103;

// A control as the dialog layer built it.
struct BuiltControl {
    int id;
    std::string className;
    DWORD style;
    int x, y, cx, cy;
    std::string text;
    int imageId;
};

std::vector<BuiltControl> Controls(HWND dialog) {
    std::vector<BuiltControl> controls;
    for (const HWND handle : studio::Windows().Find(dialog)->children) {
        const studio::Window& w = *studio::Windows().Find(handle);
        controls.push_back({w.id, w.className, w.style, w.x, w.y, w.cx, w.cy, w.text, w.imageId});
    }
    return controls;
}

// The material editor host, recording each rollup's controls as built from
// its template: when the editor's dialog procedure first sees the rollup
// (before it fills in its values), or once built when it has none.
class RecordingHost : public studio::MaterialEditorHost {
public:
    RecordingHost() { recording = this; }
    // The rollups go while this host still forwards their messages.
    ~RecordingHost() override {
        studio::Windows().Destroy(EditorWindow());
        recording = nullptr;
    }

    HWND AddRollup(HINSTANCE instance, int templateId, DLGPROC proc, const char* title, LPARAM param,
                   DWORD flags) override {
        editorProc = proc;
        pendingTemplate = templateId;
        const HWND rollup = MaterialEditorHost::AddRollup(instance, templateId, proc ? Record : nullptr, title, param,
                                                          flags);
        if (rollup && !proc) built[templateId] = Controls(rollup);
        return rollup;
    }

    std::map<int, std::vector<BuiltControl>> built;

private:
    static INT_PTR Record(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_INITDIALOG) recording->built[recording->pendingTemplate] = Controls(window);
        return recording->editorProc(window, message, wParam, lParam);
    }

    static inline RecordingHost* recording = nullptr;
    DLGPROC editorProc = nullptr;
    int pendingTemplate = 0;
};

const ResourceDialog* LinuxDialog(int id) {
    for (int i = 0; i < ModuleResources.dialogCount; ++i)
        if (ModuleResources.dialogs[i].id == id) return &ModuleResources.dialogs[i];
    return nullptr;
}

const ResourceImage* LinuxImage(int id) {
    for (int i = 0; i < ModuleResources.imageCount; ++i)
        if (ModuleResources.images[i].id == id) return &ModuleResources.images[i];
    return nullptr;
}

// Window class names compare without regard to case, and the resource
// compiler stores custom class names upper-case.
bool SameClass(const std::string& a, const char* b) {
    return std::equal(a.begin(), a.end(), b, b + std::strlen(b), [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
    });
}

void ExpectSameFrame(const ResourceDialog& windows, const ResourceDialog& linux) {
    EXPECT_EQ(windows.id, linux.id);
    EXPECT_EQ(windows.style, linux.style);
    EXPECT_EQ(windows.exStyle, linux.exStyle);
    EXPECT_EQ(windows.x, linux.x);
    EXPECT_EQ(windows.y, linux.y);
    EXPECT_EQ(windows.cx, linux.cx);
    EXPECT_EQ(windows.cy, linux.cy);
    EXPECT_STREQ(windows.caption, linux.caption);
    EXPECT_STREQ(windows.fontName, linux.fontName);
    EXPECT_EQ(windows.fontPointSize, linux.fontPointSize);
}

void ExpectSameControl(const BuiltControl& built, const ResourceControl& linux) {
    EXPECT_EQ(built.id, linux.id);
    EXPECT_TRUE(SameClass(built.className, linux.className)) << built.className << " vs " << linux.className;
    EXPECT_EQ(built.style, linux.style) << std::hex << built.style << " vs " << linux.style;
    EXPECT_EQ(built.x, linux.x);
    EXPECT_EQ(built.y, linux.y);
    EXPECT_EQ(built.cx, linux.cx);
    EXPECT_EQ(built.cy, linux.cy);
    EXPECT_EQ(built.text, linux.text);
    EXPECT_EQ(built.imageId, linux.imageId);
}

class WindowsEditor : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(module.Library(), nullptr);
        ClassDesc* desc = module.Descriptor();
        ASSERT_NE(desc, nullptr);
        texture.reset(desc->CreateTexture(0));
        auto* map = dynamic_cast<Texmap*>(texture.get());
        ASSERT_NE(map, nullptr);
        editor = map->CreateEditor(host.EditorWindow(), &host);
        ASSERT_NE(editor, nullptr) << studio::Windows().LastError();
    }
    void TearDown() override {
        if (editor) editor->DeleteThis();
        studio::Windows().Pump();
    }
    HINSTANCE Instance() const { return reinterpret_cast<HINSTANCE>(module.Library()); }

    // Destroyed in reverse: the texture, then the rollups, then the module
    // whose code their procedures are.
    const LoadedModule module;
    RecordingHost host;
    ObjectPtr texture;
    ParamEditor* editor = nullptr;
};

TEST_F(WindowsEditor, OpensBothRollupsFromTheModulesResources) {
    const std::vector<studio::Rollup>& rollups = host.Rollups();
    ASSERT_EQ(rollups.size(), 2u);
    EXPECT_EQ(rollups[0].templateId, kAboutRollup);
    EXPECT_EQ(rollups[0].title, "About Tintora");
    EXPECT_EQ(rollups[1].templateId, kParameterRollup);
    EXPECT_EQ(rollups[1].title, "Tintora Parameters");
    for (const studio::Rollup& rollup : rollups) {
        SCOPED_TRACE(rollup.templateId);
        const studio::Window* window = studio::Windows().Find(rollup.window);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->instance, Instance());
        const ResourceDialog* linux = LinuxDialog(rollup.templateId);
        ASSERT_NE(linux, nullptr);
        EXPECT_EQ(window->style, linux->style);
        EXPECT_EQ(window->cx, linux->cx);
        EXPECT_EQ(window->cy, linux->cy);
    }
    // The editor drives the rollup it built: the hue spinner's edit shows
    // the texture's value.
    const studio::Window* hue = studio::Windows().Find(studio::Windows().Child(rollups[1].window, 1025));
    ASSERT_NE(hue, nullptr);
    EXPECT_EQ(hue->text, "0.0");
}

TEST_F(WindowsEditor, EveryControlOfBothRollupsIsTheLinuxBuilds) {
    for (const int id : {kAboutRollup, kParameterRollup}) {
        SCOPED_TRACE("rollup " + std::to_string(id));
        const ResourceDialog* linux = LinuxDialog(id);
        ASSERT_NE(linux, nullptr);
        ASSERT_EQ(host.built.count(id), 1u);
        const std::vector<BuiltControl>& built = host.built[id];
        ASSERT_EQ(int(built.size()), linux->controlCount);
        for (int i = 0; i < linux->controlCount; ++i) {
            SCOPED_TRACE("control " + std::to_string(i + 1) + " (id " + std::to_string(linux->controls[i].id) + ")");
            ExpectSameControl(built[i], linux->controls[i]);
        }
    }
    EXPECT_EQ(host.built[kParameterRollup].size(), 68u);
    EXPECT_EQ(host.built[kAboutRollup].size(), 3u);
}

TEST_F(WindowsEditor, TemplatesReadFromTheModuleAreTheLinuxBuilds) {
    for (const int id : {kAboutRollup, kParameterRollup}) {
        SCOPED_TRACE("template " + std::to_string(id));
        const ResourceDialog* windows = studio::FindDialogTemplate(Instance(), id);
        const ResourceDialog* linux = LinuxDialog(id);
        ASSERT_NE(windows, nullptr);
        ASSERT_NE(linux, nullptr);
        ExpectSameFrame(*windows, *linux);
        ASSERT_EQ(windows->controlCount, linux->controlCount);
        for (int i = 0; i < linux->controlCount; ++i) {
            SCOPED_TRACE("control " + std::to_string(i + 1));
            EXPECT_EQ(windows->controls[i].exStyle, linux->controls[i].exStyle);
        }
    }
    EXPECT_EQ(studio::FindDialogTemplate(Instance(), 104), nullptr);
}

TEST_F(WindowsEditor, BothBitmapsAreTheLinuxBuildsByteForByte) {
    // The about rollup's images, found as a front end finds them: through
    // the instance of the window that shows them.
    ASSERT_EQ(host.Rollups().size(), 2u);
    std::vector<int> shown;
    for (const HWND handle : studio::Windows().Find(host.Rollups()[0].window)->children) {
        const studio::Window& w = *studio::Windows().Find(handle);
        if (!w.imageId) continue;
        shown.push_back(w.imageId);
        EXPECT_EQ(w.instance, Instance());
    }
    EXPECT_EQ(shown, (std::vector<int>{107, 109}));
    for (const int id : {107, 109}) {
        SCOPED_TRACE("bitmap " + std::to_string(id));
        const ResourceImage* windows = studio::FindImage(Instance(), id);
        const ResourceImage* linux = LinuxImage(id);
        ASSERT_NE(windows, nullptr);
        ASSERT_NE(linux, nullptr);
        EXPECT_EQ(windows->id, id);
        ASSERT_EQ(windows->size, linux->size);
        EXPECT_EQ(std::memcmp(windows->bytes, linux->bytes, linux->size), 0);
    }
    EXPECT_EQ(studio::FindImage(Instance(), 108), nullptr);
}

}  // namespace
}  // namespace windows_test
