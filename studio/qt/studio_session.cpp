/*
 * Keeps the scene being edited, the texture editor and the path of nested textures the user has
 * entered. Opening or creating a scene goes through Edit, which clears the undo history, points
 * the editor at the new root, resets the path and only then adopts the scene. The modified flag is
 * set by the path's callback and by range changes, and cleared by Edit and saving. The host's
 * map-changed callback marks a reload, which ReloadEditorIfChanged carries out.
 */
#include "studio/qt/studio_session.h"

#include "host/hold.h"
#include "studio/core/file_lock.h"
#include "studio/core/undo_stack.h"
#include "studio/scene/scene.h"
#include "studio/textures/image_cache.h"

namespace studio::qt {

StudioSession::StudioSession()
    : host(std::make_unique<MaterialEditorHost>()), editPath(std::make_unique<EditPath>([this] { modified = true; })) {
    // The callback only sets a flag; the reload happens in ReloadEditorIfChanged.
    host->SetMapChangedCallback([this] { reloadDue = true; });
}

StudioSession::~StudioSession() {
    // The editor made on the host's window goes first and the host last.
    if (editor) editor->DeleteThis();
    editor = nullptr;
    TheUndoStack().Clear();
    editPath.reset();
    session.Adopt({});
    host.reset();
}

std::string StudioSession::NewScene() {
    SceneChoice made = session.NewScene();
    if (!made.error.empty()) return made.error;
    Edit(std::move(made));
    // A new scene has no file yet.
    path.clear();
    return {};
}

std::string StudioSession::OpenScene(const std::string& file) {
    SceneChoice read = session.ReadScene(file);
    if (!read.error.empty()) return read.error;
    Edit(std::move(read));
    path = file;
    return {};
}

std::string StudioSession::OpenSceneWithImagesRead(const std::string& file,
                                                   const std::map<std::string, std::string>& unreadable,
                                                   std::vector<std::string>& toRead) {
    SceneChoice read;
    {
        // The deferral lasts to the end of this block, so the skipped images are collected while
        // it is still in place.
        const ImageReadsDeferred deferred(unreadable);
        read = session.ReadScene(file);
        toRead = deferred.Skipped();
    }
    if (!read.error.empty()) return read.error;
    // Read again once its images are in: this reading lacks them.
    if (!toRead.empty()) return {};
    Edit(std::move(read));
    path = file;
    return {};
}

std::string StudioSession::SaveScene(const std::string& file) {
    // A command-line edit of the file under way ends first.
    const FileLock lock(file);
    if (!lock.Error().empty()) return lock.Error();
    std::string problem = session.SaveScene(file);
    if (!problem.empty()) return problem;
    path = file;
    modified = false;
    return {};
}

void StudioSession::Edit(SceneChoice choice) {
    // The history belongs to the scene that goes.
    TheUndoStack().Clear();
    // The editor moves before the old textures are let go.
    Texmap* root = choice.tintora;
    // The first scene creates the editor on the host's window; later scenes only retarget it.
    if (editor)
        editor->SetEditedMap(root);
    else
        editor = root->CreateEditor(host->EditorWindow(), host.get());
    editPath->Reset(root);
    // Adopting comes after the editor has moved, so the old textures are released only once
    // nothing edits them.
    session.Adopt(std::move(choice));
    modified = false;
}

std::vector<std::pair<int, Texmap*>> StudioSession::NestedTintoras() const {
    std::vector<std::pair<int, Texmap*>> nested;
    Texmap* edited = Edited();
    if (!edited) return nested;
    for (int slot = 0; slot < edited->SubTexmapCount(); ++slot)
        if (Texmap* sub = edited->GetSubTexmap(slot); IsTintora(sub)) nested.emplace_back(slot, sub);
    return nested;
}

bool StudioSession::EnterSubTexture(int slot) {
    Texmap* edited = Edited();
    if (!edited || slot < 0 || slot >= edited->SubTexmapCount()) return false;
    Texmap* sub = edited->GetSubTexmap(slot);
    if (!IsTintora(sub)) return false;
    editPath->Push(sub);
    ShowEdited();
    return true;
}

bool StudioSession::LeaveSubTexture() {
    // The root alone cannot be left.
    if (EditedPath().size() < 2) return false;
    // The editor moves first, so that it never points at a texture that went.
    editor->SetEditedMap(EditedPath()[EditedPath().size() - 2]);
    editPath->Pop();
    return true;
}

bool StudioSession::FollowEditedPath() {
    const std::vector<ReferenceTarget*>& maps = EditedPath();
    std::size_t reachable = maps.size();
    // With a path of root, A and B where A no longer holds B, reachable becomes 2: the editor
    // moves to A and B is dropped.
    for (std::size_t i = 1; i < maps.size() && reachable == maps.size(); ++i)
        if (!HoldsSubTexture(maps[i - 1], maps[i])) reachable = i;
    if (reachable == maps.size()) return false;
    editor->SetEditedMap(maps[reachable - 1]);
    editPath->DropUnreachable();
    return true;
}

void StudioSession::ShowEdited() {
    if (editor && Edited()) editor->SetEditedMap(Edited());
}

void StudioSession::ReloadEditorIfChanged() {
    // Several map changes before this call give one reload.
    if (!reloadDue || !editor) return;
    reloadDue = false;
    editor->Reload();
}

std::optional<Interval> StudioSession::AnimationRange() const {
    const Scene* scene = CurrentScene();
    return scene ? scene->AnimationRange() : std::nullopt;
}

/// Undo record of the scene's animation range. The history goes with its
/// scene, so the record acts on whichever scene is open.
class RangeRecord final : public RestoreObj {
public:
    RangeRecord(StudioSession& owner, std::optional<Interval> old, Interval now)
        : session(owner), before(old), after(now) {}
    void Restore() override { session.RestoreAnimationRange(before); }
    void Redo() override { session.RestoreAnimationRange(after); }

private:
    StudioSession& session;
    std::optional<Interval> before, after;
};

void StudioSession::SetAnimationRange(Interval range, const char* step) {
    Scene* scene = CurrentScene();
    // An unchanged range makes no undo step.
    if (!scene || scene->AnimationRange() == range) return;
    const std::optional<Interval> before = scene->AnimationRange();
    // When the scene refuses the range, no record is made and modified is unchanged.
    if (!scene->SetAnimationRange(range)) return;
    modified = true;
    UndoStack& undo = TheUndoStack();
    // Begin, Put and Accept in this order make one step named `step`.
    undo.Begin();
    undo.Put(new RangeRecord(*this, before, range));
    undo.Accept(step);
}

void StudioSession::RestoreAnimationRange(std::optional<Interval> range) {
    // The flag is set only when the scene takes the range.
    if (Scene* scene = CurrentScene(); scene && scene->SetAnimationRange(range)) modified = true;
}

void StudioSession::SetTime(TimeValue t) {
    // The host's time is set before the editor is told.
    host->SetCurrentTime(t);
    if (editor) editor->ChangeTime(t);
}

}  // namespace studio::qt
