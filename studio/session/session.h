#pragma once

// What every front end stands on: the loaded plug-in modules, the Tintora
// class they offer, and the scene holding the Tintora texture worked on,
// made new, read from a file or saved.

#include <memory>
#include <string>
#include <vector>

#include "studio/core/file_lock.h"
#include "studio/core/module_loader.h"
#include "studio/scene/class_registry.h"
#include "studio/scene/scene.h"

namespace studio {

/// A scene made or read, with its Tintora texture, before a session takes
/// it: an editor can move to the new texture while the old scene still stands.
struct SceneChoice {
    std::unique_ptr<Scene> scene;
    Texmap* tintora = nullptr;  ///< the first root that is a Tintora texture
    std::vector<std::string> warnings;
    std::string error;  ///< empty when the scene is there
};

class Session {
public:
    Session() = default;
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    /// Loads the modules of `folders` (one, or several separated by ':';
    /// empty entries are ignored, never read as the working folder), with the
    /// standard textures beside them. Answers why Tintora is not among them,
    /// or empty; what was skipped on the way is in LoadWarnings.
    std::string LoadModules(const std::string& folders);
    /// One line per folder or module skipped by LoadModules, naming it.
    const std::vector<std::string>& LoadWarnings() const { return loadWarnings; }
    const ModuleRegistry& Modules() const { return modules; }
    /// What scenes are read through: the standard textures and the modules'.
    const ClassRegistry& Classes() const { return classes; }
    ClassDesc* TintoraClass() const { return tintoraClass; }

    /// A scene holding one new Tintora texture.
    SceneChoice NewScene() const;
    /// The scene of `path`, whose first Tintora root is the one worked on.
    SceneChoice ReadScene(const std::string& path) const;
    /// Takes `choice` (made or read without error) as the session's scene.
    /// Answers the scene it replaces, to be let go when the caller is ready.
    std::unique_ptr<Scene> Adopt(SceneChoice choice);
    /// Saves the scene (through a temporary file); answers the problem, or empty.
    std::string SaveScene(const std::string& path);
    /// Holds the advisory lock on the scene file `path` until the session
    /// ends, so that another program's read-modify-write of it waits for
    /// this one's. Answers the problem, or empty.
    std::string LockScene(const std::string& path, const LockWait& wait = {});

    Scene* CurrentScene() const { return scene.get(); }
    Texmap* Tintora() const { return tintora; }
    /// What reading the scene reported without refusing it.
    const std::vector<std::string>& Warnings() const { return warnings; }

private:
    std::unique_ptr<FileLock> lock;  // let go last, once the scene is written
    ModuleRegistry modules;          // outlives the scene: its objects run module code
    std::vector<std::string> loadWarnings;
    ClassRegistry classes;
    ClassDesc* tintoraClass = nullptr;
    std::unique_ptr<Scene> scene;
    Texmap* tintora = nullptr;
    std::vector<std::string> warnings;
};

/// Whether `object` is a Tintora texture.
bool IsTintora(ReferenceTarget* object);

}  // namespace studio
