#pragma once

// What the material editor window works on: the loaded modules, the scene
// with its Tintora texture, the material editor with the texture's editor,
// and the way down to the nested texture being edited. No Qt here.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/ui.h"
#include "studio/qt/edit_path.h"
#include "studio/session/session.h"
#include "studio/ui/material_editor_host.h"

namespace studio::qt {

class StudioSession {
public:
    StudioSession();
    ~StudioSession();
    StudioSession(const StudioSession&) = delete;
    StudioSession& operator=(const StudioSession&) = delete;

    /// Loads the modules of `folder`; answers what went wrong, empty when
    /// Tintora is there.
    std::string LoadModules(const std::string& folder) { return session.LoadModules(folder); }
    const ModuleRegistry& Modules() const { return session.Modules(); }
    /// The scene loader's classes: the standard textures and the modules'.
    const ClassRegistry& Classes() const { return session.Classes(); }

    /// A scene with one new Tintora texture, opened in the editor.
    std::string NewScene();
    /// Opens the first Tintora texture of the scene file; on failure the
    /// scene open before stays. Answers the problem, or empty.
    std::string OpenScene(const std::string& path);
    /// Opens the scene as OpenScene does when every image it shows is in the
    /// image cache or has its problem in `unreadable` (path → problem), and
    /// reads no image file. Otherwise the scene open before stays and
    /// `toRead` lists the files to read first.
    std::string OpenSceneWithImagesRead(const std::string& path, const std::map<std::string, std::string>& unreadable,
                                        std::vector<std::string>& toRead);
    /// Answers the problem, or empty.
    std::string SaveScene(const std::string& path);

    const std::string& Path() const { return path; }
    bool Modified() const { return modified; }
    void SetModified(bool on) { modified = on; }
    const std::vector<std::string>& Warnings() const { return session.Warnings(); }

    MaterialEditorHost& Host() { return *host; }
    ParamEditor* Editor() const { return editor; }
    Scene* CurrentScene() const { return session.CurrentScene(); }
    /// The scene's Tintora texture, the top of the edited path.
    Texmap* Root() const { return session.Tintora(); }
    /// The texture the editor shows.
    Texmap* Edited() const { return editPath->Edited(); }
    /// The textures from the root down to the edited one.
    const std::vector<ReferenceTarget*>& EditedPath() const { return editPath->Maps(); }

    /// The Tintora sub-textures of the edited texture: slot and texture.
    std::vector<std::pair<int, Texmap*>> NestedTintoras() const;
    /// Edits the Tintora sub-texture in `slot` of the edited texture.
    bool EnterSubTexture(int slot);
    /// Back to the texture above; false at the root.
    bool LeaveSubTexture();
    /// After an edit: when the edited texture is no longer below the one
    /// above it (an undo took it out), edit the nearest one still in place.
    bool FollowEditedPath();

    /// After the editor told the material editor that the texture changed
    /// (a spinner released or cancelled), reloads the editor's controls: a
    /// cancelled drag restores the parameter behind the editor's back, and
    /// the mirror spinner must show it again.
    void ReloadEditorIfChanged();

    /// The scene's animation range in ticks, when it names one.
    std::optional<Interval> AnimationRange() const;
    /// Stores the range (start before end) in the scene, as a change to save
    /// and as one undo step named `step`.
    void SetAnimationRange(Interval range, const char* step);

    void SetTime(TimeValue t);
    TimeValue Time() { return host->CurrentTime(); }

private:
    friend class RangeRecord;
    void RestoreAnimationRange(std::optional<Interval> range);
    void Edit(SceneChoice choice);
    void ShowEdited();

    Session session;  // first in, last out: the modules' code outlives the editor
    std::unique_ptr<MaterialEditorHost> host;
    std::unique_ptr<EditPath> editPath;
    ParamEditor* editor = nullptr;
    std::string path;
    bool modified = false;
    bool reloadDue = false;
};

}  // namespace studio::qt
