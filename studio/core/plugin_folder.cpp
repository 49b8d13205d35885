/*
 * Chooses the plug-in folder: an explicit flag wins, then a non-empty environment value, then a
 * plugins folder next to the folder that holds the program.
 */
#include "studio/core/plugin_folder.h"

#include <cstdlib>
#include <filesystem>

namespace studio {

namespace fs = std::filesystem;

std::string PluginFolder(const std::string& flag, const char* variable, const std::string& program,
                         std::string& error) {
    if (!flag.empty()) return flag;
    if (variable && *variable) return variable;
    if (program.empty()) {
        error =
            "cannot find the folder of this program to load plug-ins from "
            "(choose one with --plugins DIR or TINTORA_PLUGIN_PATH)";
        return {};
    }
    // Two levels up from the program file, e.g. /opt/x/bin/prog gives /opt/x/plugins.
    return (fs::path(program).parent_path().parent_path() / "plugins").string();
}

std::string PluginFolder(const std::string& flag, std::string& error) {
    std::error_code unreadable;
    // If the executable's path cannot be read, the program path is passed empty, so an error
    // results unless a flag or variable is given.
    const fs::path self = fs::read_symlink("/proc/self/exe", unreadable);
    return PluginFolder(flag, std::getenv("TINTORA_PLUGIN_PATH"), unreadable ? std::string() : self.string(), error);
}

}  // namespace studio
