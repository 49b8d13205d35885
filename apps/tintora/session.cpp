/*
 * Wraps studio::Session so that each failure reported as a string becomes a WorkError, and each
 * warning reaches standard error as one printable line. The constructor loads the modules, and
 * NewTintora or OpenScene then gives the session the scene whose texture the other calls use. The
 * free helpers reach the texture's parameter block through reference 0. They choose the typed call
 * from the parameter table or from the type the value's variant holds.
 */
#include "apps/tintora/session.h"

#include <iostream>

#include "apps/tintora/errors.h"
#include "apps/tintora/map_factory.h"
#include "apps/tintora/names.h"
#include "apps/tintora/printable.h"
#include "apps/tintora/unreadable_maps.h"
#include "studio/core/param_block.h"
#include "studio/core/plugin_folder.h"
#include "texture/param_table.h"

namespace tintora_cli {

std::string PluginFolder(const std::string& flag) {
    std::string error;
    std::string folder = studio::PluginFolder(flag, error);
    // An empty folder means none was found, and the error text says why.
    if (folder.empty()) throw WorkError(error);
    return folder;
}

Session::Session(const std::string& pluginFolder) : folder(pluginFolder) {
    // Warnings are shown only after loading succeeded; a failed load throws before any is printed.
    if (const std::string problem = session.LoadModules(folder); !problem.empty()) throw WorkError(problem);
    for (const std::string& warning : session.LoadWarnings())
        std::cerr << "tintora: warning: " << MessageLine(warning) << '\n';
}

Texmap& Session::NewTintora() {
    studio::SceneChoice made = session.NewScene();
    if (!made.error.empty()) throw WorkError(made.error);
    // Adopt runs only after the error check, so a failed new scene never replaces the held one.
    session.Adopt(std::move(made));
    return Tintora();
}

void Session::LockScene(const std::string& path, double waitSeconds) {
    studio::LockWait wait;
    wait.seconds = waitSeconds;
    // The lambda captures path by reference, which holds because it is called only inside
    // session.LockScene below.
    wait.onWaiting = [&] {
        std::cerr << "tintora: waiting for another edit of " << MessageLine(path) << " to finish\n" << std::flush;
    };
    if (const std::string problem = session.LockScene(path, wait); !problem.empty())
        throw WorkError(problem + (waitSeconds >= 0 ? " (--wait SECONDS waits longer)" : ""));
}

Texmap& Session::OpenScene(const std::string& path, bool mapsRequired) {
    studio::SceneChoice read = session.ReadScene(path);
    if (!read.error.empty()) throw WorkError(read.error);
    // The warnings are moved out first, because read is moved into the session by Adopt on the
    // next line.
    const std::vector<std::string> warnings = std::move(read.warnings);
    session.Adopt(std::move(read));
    // Checked before the warnings are shown: the refusal is the one line.
    if (const std::string problem = mapsRequired ? UnreadableMap(Tintora()) : std::string(); !problem.empty())
        throw WorkError(path + ": " + problem + " (--allow-missing-maps grades without it)");
    for (const std::string& warning : warnings) std::cerr << "tintora: warning: " << MessageLine(warning) << '\n';
    return Tintora();
}

void Session::SaveScene(const std::string& path) {
    if (const std::string error = session.SaveScene(path); !error.empty()) throw WorkError(error);
}

IParamBlock& Params(Texmap& tintora) {
    // dynamic_cast answers null when reference 0 is missing or is not a parameter block, and that
    // case becomes a WorkError.
    auto* block = dynamic_cast<IParamBlock*>(tintora.GetReference(0));
    if (!block) throw WorkError("the Tintora texture has no parameter block");
    return *block;
}

void ApplySetting(Texmap& tintora, const Setting& setting, TimeValue t) {
    IParamBlock& block = Params(tintora);
    // std::visit calls SetValue with the type the variant holds (float, Color or int), so the
    // value must already match the parameter's type.
    std::visit([&](const auto& value) { block.SetValue(setting.param, t, value); }, setting.value);
}

void ApplyKey(Texmap& tintora, const Setting& setting, TimeValue t) {
    // Keys need the studio's own block type. Any other IParamBlock, or a refusal from SetKey,
    // gives the UsageError.
    auto* block = dynamic_cast<studio::ParamBlock*>(&Params(tintora));
    if (!block || !block->SetKey(setting.param, t, setting.value))
        throw UsageError(ParamKey(setting.param) + " cannot be animated; set it without a frame");
}

void ApplyMap(Texmap& tintora, const MapAssignment& map, MapUse use) {
    // CreateMap answers null for a none spec, which empties the slot.
    tintora.SetSubTexmap(map.slot, CreateMap(map.spec, use));
}

studio::ParamValue ReadParam(Texmap& tintora, int param, TimeValue t) {
    IParamBlock& block = Params(tintora);
    // GetValue requires a validity interval, but the interval it narrows is not used here.
    Interval valid = WHOLE_INTERVAL;
    // The parameter table's type chooses the GetValue overload. Every type other than float and
    // RGBA, booleans and channels among them, is read as an int.
    switch (TintoraParams[param].type) {
    case TYPE_FLOAT: {
        float value = 0.0f;
        block.GetValue(param, t, value, valid);
        return value;
    }
    case TYPE_RGBA: {
        Color value;
        block.GetValue(param, t, value, valid);
        return value;
    }
    default: {
        int value = 0;
        block.GetValue(param, t, value, valid);
        return value;
    }
    }
}

}  // namespace tintora_cli
