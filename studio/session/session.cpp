/*
 * Loads plug-in modules from a list of folders, then builds the class registry that scenes are
 * read through and looks up the Tintora class. NewScene and ReadScene use that class and registry,
 * so LoadModules must run first. Both build a SceneChoice without touching the session, and Adopt
 * then swaps it in and hands back the old scene. SaveScene and LockScene work on whichever scene
 * was adopted last.
 */
#include "studio/session/session.h"

#include <algorithm>
#include <filesystem>

#include "studio/textures/standard_classes.h"
#include "texture/tintora_class.h"

namespace studio {

namespace fs = std::filesystem;

bool IsTintora(ReferenceTarget* object) { return object && object->ClassID() == TINTORA_CLASS_ID; }

Session::~Session() {
    // The scene's objects run module code: they go before the modules.
    scene.reset();
}

namespace {

// Splits on ':' and drops empty entries. For example, "a::b:" gives "a" (0..1), skips the empty
// entry at 2, gives "b" (3..4), skips the empty tail at 5, then stops at 6, answering [a, b]. An
// empty string answers an empty list.
std::vector<std::string> FolderList(const std::string& folders) {
    std::vector<std::string> list;
    for (std::size_t start = 0; start <= folders.size();) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        if (end > start) list.push_back(folders.substr(start, end - start));
        start = end + 1;
    }
    return list;
}

std::string FolderProblem(const std::string& folder) {
    std::error_code error;
    // Passing an error_code keeps a missing or unreadable path from throwing, and its status then
    // counts as not existing.
    const fs::file_status status = fs::status(folder, error);
    if (!fs::exists(status)) return "plug-in folder " + folder + " does not exist";
    if (!fs::is_directory(status)) return "plug-in folder " + folder + " is not a folder";
    return {};
}

}  // namespace

std::string Session::LoadModules(const std::string& folders) {
    const std::string choose = " (choose one with --plugins DIR or TINTORA_PLUGIN_PATH)";
    const std::vector<std::string> list = FolderList(folders);
    if (list.empty()) return "no plug-in folder is named" + choose;
    for (const std::string& folder : list) {
        if (const std::string problem = FolderProblem(folder); !problem.empty()) {
            // A bad folder is fatal only when it is the only one named; among several, it becomes
            // a warning and the rest are still loaded.
            if (list.size() == 1) return problem + choose;
            loadWarnings.push_back(problem);
            continue;
        }
        const std::vector<std::string> problems = modules.LoadFolder(folder);
        loadWarnings.insert(loadWarnings.end(), problems.begin(), problems.end());
    }
    RegisterStandardTextures();
    classes = StudioClasses(modules);
    tintoraClass = modules.FindClass(TINTORA_CLASS_ID);
    if (tintoraClass) return {};
    // The first warning is added as a hint, since a skipped folder or module may be why Tintora is
    // missing.
    return "no module in " + folders + " offers the Tintora texture" +
           (loadWarnings.empty() ? std::string() : " (" + loadWarnings.front() + ")");
}

SceneChoice Session::NewScene() const {
    SceneChoice made;
    // A missing class, a null texture or an object that is not a Texmap all end in the same error.
    made.tintora = tintoraClass ? dynamic_cast<Texmap*>(tintoraClass->CreateTexture(0)) : nullptr;
    if (!made.tintora) {
        made.error = "the Tintora class descriptor created no texture";
        return made;
    }
    made.scene = std::make_unique<Scene>();
    made.scene->AddRoot(made.tintora);
    return made;
}

SceneChoice Session::ReadScene(const std::string& path) const {
    SceneChoice read;
    if (!fs::exists(path)) {
        read.error = path + ": no such scene file";
        return read;
    }
    SceneLoadResult loaded = Scene::Load(path, classes);
    if (!loaded) {
        read.error = loaded.error;
        return read;
    }
    // Stops at the first root that is a Tintora texture; later ones are ignored.
    for (int i = 0; i < loaded.scene->RootCount() && !read.tintora; ++i)
        if (IsTintora(loaded.scene->Root(i))) read.tintora = loaded.scene->RootTexmap(i);
    if (!read.tintora) {
        read.error = path + ": the scene holds no Tintora texture";
        return read;
    }
    read.scene = std::move(loaded.scene);
    read.warnings = std::move(loaded.warnings);
    return read;
}

std::unique_ptr<Scene> Session::Adopt(SceneChoice choice) {
    // There is no check on `choice`, so a choice with an error leaves the session without a scene.
    std::unique_ptr<Scene> old = std::move(scene);
    scene = std::move(choice.scene);
    tintora = choice.tintora;
    warnings = std::move(choice.warnings);
    return old;
}

std::string Session::SaveScene(const std::string& path) {
    if (!scene) return "There is no scene to save";
    return scene->Save(path);
}

std::string Session::LockScene(const std::string& path, const LockWait& wait) {
    // Any earlier lock object is destroyed by this assignment. The new one is kept even when it
    // reports an error.
    lock = std::make_unique<FileLock>(path, wait);
    return lock->Error();
}

}  // namespace studio
