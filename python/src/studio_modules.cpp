#include "python/src/studio_modules.h"

#include <cstdlib>
#include <memory>

#include "apps/tintora/errors.h"

namespace tintora_py {

namespace {

struct Modules {
    std::mutex guard;
    std::string chosen, fallback, loadedFrom;
    // Never destroyed: textures held by Python objects may outlive this
    // library's static objects at interpreter exit, and they run module code.
    studio::Session* session = nullptr;
};

Modules& State() {
    static auto* state = new Modules;
    return *state;
}

// The same order as the command line's: a folder chosen in the program,
// else TINTORA_PLUGIN_PATH, else the one beside the package.
std::string FolderOf(const Modules& state) {
    if (!state.chosen.empty()) return state.chosen;
    if (const char* variable = std::getenv("TINTORA_PLUGIN_PATH"); variable && *variable) return variable;
    return state.fallback;
}

}  // namespace

void SetDefaultFolder(const std::string& folder) {
    std::lock_guard lock(State().guard);
    State().fallback = folder;
}

void UsePlugins(const std::string& folder) {
    Modules& state = State();
    std::lock_guard lock(state.guard);
    if (state.session && folder != state.loadedFrom)
        throw tintora_cli::UsageError("modules are already loaded from " + state.loadedFrom +
                                      "; choose the plug-in folder before the first texture");
    state.chosen = folder;
}

std::string PluginFolder() {
    Modules& state = State();
    std::lock_guard lock(state.guard);
    return state.session ? state.loadedFrom : FolderOf(state);
}

const studio::Session& Studio() {
    Modules& state = State();
    std::lock_guard lock(state.guard);
    if (state.session) return *state.session;
    const std::string folder = FolderOf(state);
    auto session = std::make_unique<studio::Session>();
    if (const std::string problem = session->LoadModules(folder); !problem.empty())
        throw tintora_cli::WorkError(problem);
    state.loadedFrom = folder;
    state.session = session.release();
    return *state.session;
}

std::mutex& GraphMutex() {
    static auto* graph = new std::mutex;
    return *graph;
}

}  // namespace tintora_py
