#pragma once

// Where plug-in modules load from, the same for every front end.

#include <string>

namespace studio {

/// `flag` when given, else `variable` (the value of TINTORA_PLUGIN_PATH)
/// when set, else the "plugins" folder beside the folder of `program` (the
/// path of the running program). Never the working directory: empty, with
/// `error` saying how to choose one, when `program` is empty and nothing
/// else names a folder.
std::string PluginFolder(const std::string& flag, const char* variable, const std::string& program, std::string& error);

/// The same for this program, from its environment and its own path.
std::string PluginFolder(const std::string& flag, std::string& error);

}  // namespace studio
