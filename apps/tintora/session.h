#pragma once

// The loaded Tintora module and the scene around the texture a command works
// on. The texture always comes from the module, through its class descriptor.

#include <memory>
#include <string>
#include <vector>

#include "apps/tintora/map_factory.h"
#include "apps/tintora/map_spec.h"
#include "apps/tintora/values.h"
#include "studio/session/session.h"

namespace tintora_cli {

/// Where modules load from (see studio::PluginFolder); a WorkError when
/// nothing names a folder.
std::string PluginFolder(const std::string& flag);

/// The studio session, its failures thrown as WorkErrors.
class Session {
public:
    /// Loads the modules of `pluginFolder`; a WorkError when none offers Tintora.
    explicit Session(const std::string& pluginFolder);

    const studio::ModuleRegistry& Modules() const { return session.Modules(); }
    ClassDesc& TintoraClass() const { return *session.TintoraClass(); }
    const std::string& Folder() const { return folder; }

    /// A new scene holding one new Tintora texture.
    Texmap& NewTintora();
    /// Holds the advisory lock on the scene file `path` until the session
    /// ends, so that a read-modify-write of it by another program waits for
    /// this one's. A WorkError when the file exists but cannot be locked.
    /// `waitSeconds` negative: waits as long as it takes; after a second of
    /// waiting says so on standard error.
    void LockScene(const std::string& path, double waitSeconds = -1.0);
    /// Loads `path` and answers its Tintora texture (the first root that is
    /// one); load warnings go to standard error. A WorkError when the file is
    /// missing, damaged or holds no Tintora, and, with `mapsRequired`, when an
    /// image map of the texture cannot be read.
    Texmap& OpenScene(const std::string& path, bool mapsRequired = false);
    /// Saves the scene to `path` (through a temporary file); a WorkError on failure.
    void SaveScene(const std::string& path);
    Texmap& Tintora() const { return *session.Tintora(); }

private:
    studio::Session session;
    std::string folder;
};

/// The texture's parameter block (reference 0).
IParamBlock& Params(Texmap& tintora);
/// Writes a setting at time t through the block's typed SetValue.
void ApplySetting(Texmap& tintora, const Setting& setting, TimeValue t);
/// Writes a setting as a key at time t, whatever the Auto Key state.
void ApplyKey(Texmap& tintora, const Setting& setting, TimeValue t);
/// Fills (or empties) a slot with a new texture made from its map description.
void ApplyMap(Texmap& tintora, const MapAssignment& map, MapUse use = MapUse::Shown);
/// The value of parameter i at time t, in its stored representation.
studio::ParamValue ReadParam(Texmap& tintora, int param, TimeValue t);

}  // namespace tintora_cli
