#include "studio/session/session.h"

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

std::string Session::LoadModules(const std::string& folder) {
    const std::string choose = " (choose one with --plugins DIR or TINTORA_PLUGIN_PATH)";
    std::error_code error;
    const fs::file_status status = fs::status(folder, error);
    if (!fs::exists(status)) return "plug-in folder " + folder + " does not exist" + choose;
    if (!fs::is_directory(status)) return "plug-in folder " + folder + " is not a folder" + choose;
    const std::vector<std::string> problems = modules.LoadFolder(folder);
    RegisterStandardTextures();
    classes = StudioClasses(modules);
    tintoraClass = modules.FindClass(TINTORA_CLASS_ID);
    if (tintoraClass) return {};
    return "no module in " + folder + " offers the Tintora texture" +
           (problems.empty() ? std::string() : " (" + problems.front() + ")");
}

SceneChoice Session::NewScene() const {
    SceneChoice made;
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

std::string Session::LockScene(const std::string& path) {
    lock = std::make_unique<FileLock>(path);
    return lock->Error();
}

}  // namespace studio
