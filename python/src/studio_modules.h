#pragma once

// The studio session the whole Python process shares: the plug-in modules,
// loaded once at the first texture, and the lock every change of a texture
// graph takes, since references and undo records are shared bookkeeping.

#include <mutex>
#include <string>

#include "studio/session/session.h"

namespace tintora_py {

/// The folder the package was built or installed with, used when neither
/// UsePlugins nor TINTORA_PLUGIN_PATH names one.
void SetDefaultFolder(const std::string& folder);
/// Loads modules from `folder` instead; a UsageError once modules came from
/// another folder.
void UsePlugins(const std::string& folder);
/// Where modules come from: the chosen folder, else TINTORA_PLUGIN_PATH,
/// else the default.
std::string PluginFolder();
/// The session, its modules loaded at the first call; a WorkError when no
/// module in the folder offers Tintora.
const studio::Session& Studio();
/// Held while any texture graph changes.
std::mutex& GraphMutex();

}  // namespace tintora_py
