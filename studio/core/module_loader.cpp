/*
 * Opens plug-in module files through dynlib and checks that each one exports the functions it
 * needs. When dynlib::StudioCallsEntryPoint says so, it calls each module's entry point itself,
 * then collects the module's class descriptors into a ModuleRegistry. Each accepted module gets a
 * LoadedModule record owned by the registry. While attached, it also has a pointer in the
 * process-wide LiveModules list, which FindModule and ModuleSymbol search by instance handle
 * without needing a registry. Refusals are answered as messages, one per problem, rather than as
 * failures, and the modules that did load stay loaded.
 */
#include "studio/core/module_loader.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <sstream>

#include "studio/core/dynamic_library.h"
#include "studio/core/plugin_trust.h"

namespace studio {
namespace {

constexpr DWORD kProcessDetach = 0;
constexpr DWORD kProcessAttach = 1;
// More classes than any real module offers: a garbage answer, not a list.
constexpr int kMaxClassesPerModule = 4096;

// Records of every live module, so that instance handles can be resolved
// from code that has no registry at hand (the ui layer).
struct LiveModules {
    std::mutex lock;
    // Pointers to records owned by a registry. LoadModule adds each one before calling attach, and
    // Unload erases it before the library is closed, so a lookup never meets a record whose
    // library is already closed.
    std::vector<const LoadedModule*> records;
};
// Allocated on first use and never deleted, so lookups and Unload stay usable while other static
// objects are being destroyed.
LiveModules& Live() {
    static LiveModules* const live = new LiveModules;
    return *live;
}

// Formats one part of a class id for messages, e.g. 255 becomes 0xFF.
std::string Hex(ULONG value) {
    std::ostringstream out;
    out << "0x" << std::hex << std::uppercase << value;
    return out.str();
}

// Casts the looked-up symbol to the function type Fn; LoadModule treats a null result as a missing
// export.
template <typename Fn>
Fn Lookup(void* library, const char* name) {
    return reinterpret_cast<Fn>(dynlib::Symbol(library, name));
}

}  // namespace

// When dynlib calls the entry point, the handle is the library's own. Otherwise the studio calls
// it and passes this record's address, which FindModule maps back to the record by comparison.
HINSTANCE LoadedModule::Instance() const {
    if (!dynlib::StudioCallsEntryPoint()) return static_cast<HINSTANCE>(library);
    return reinterpret_cast<HINSTANCE>(const_cast<LoadedModule*>(this));
}

// Linear search under the lock; answers the first record whose Instance equals the handle.
const LoadedModule* FindModule(HINSTANCE instance) {
    LiveModules& live = Live();
    std::lock_guard guard(live.lock);
    for (const LoadedModule* module : live.records)
        if (module->Instance() == instance) return module;
    return nullptr;
}

// Null for an unknown handle or a null name; otherwise the lookup goes to that module's library.
void* ModuleSymbol(HINSTANCE instance, const char* name) {
    const LoadedModule* module = FindModule(instance);
    return module && name ? dynlib::Symbol(module->library, name) : nullptr;
}

// Popping from the back unloads modules in reverse load order. Each record is still owned by its
// unique_ptr while Unload runs, and pop_back frees it only afterwards.
ModuleRegistry::~ModuleRegistry() {
    while (!modules.empty()) {
        Unload(*modules.back());
        modules.pop_back();
    }
}

// Detach runs while the library is still open. The record then leaves LiveModules so FindModule
// stops finding it, and only then is the library closed; freeing the record is left to the caller.
void ModuleRegistry::Unload(LoadedModule& module) {
    if (dynlib::StudioCallsEntryPoint()) module.entry(module.Instance(), kProcessDetach, nullptr);
    {
        LiveModules& live = Live();
        std::lock_guard guard(live.lock);
        std::erase(live.records, &module);
    }
    dynlib::Close(module.library);
}

std::vector<std::string> ModuleRegistry::LoadFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    // A refused folder yields a single message and nothing in it is opened.
    if (const std::string why = UntrustedFolder(folder); !why.empty())
        return {folder + ": plug-in folder not used: " + why};
    std::error_code failure;
    std::vector<fs::path> files;
    // An error from the iterator's constructor or from increment ends the loop through `failure`;
    // the next line then answers one message and drops the files gathered so far. Directories
    // named *.dlm are skipped.
    for (fs::directory_iterator it(folder, failure), end; !failure && it != end; it.increment(failure))
        if (it->path().extension() == ".dlm" && !it->is_directory()) files.push_back(it->path());
    if (failure) return {folder + ": cannot read the plug-in folder (" + failure.message() + ")"};
    // All paths share the folder prefix, so sorting them sorts by file name.
    std::sort(files.begin(), files.end());
    std::vector<std::string> messages;
    for (const fs::path& file : files) {
        // Each file is judged on its own: an untrusted one is reported and skipped without being
        // opened, and the rest still load.
        if (const std::string why = UntrustedModule(file.string()); !why.empty()) {
            messages.push_back(file.string() + ": module not opened: " + why);
            continue;
        }
        std::vector<std::string> more = LoadModule(file.string());
        messages.insert(messages.end(), more.begin(), more.end());
    }
    return messages;
}

std::vector<std::string> ModuleRegistry::LoadModule(const std::string& path) {
    std::string reason;
    void* library = dynlib::Open(path, reason);
    if (!library) return {path + ": not a loadable module: " + reason};

    // Duplicates are detected by library handle, not by path.
    const bool known = std::any_of(modules.begin(), modules.end(),
                                   [&](const auto& m) { return m->library == library; });
    if (known) {
        dynlib::Close(library);  // only drops the extra count the open took
        return {path + ": already loaded"};
    }

    auto module = std::make_unique<LoadedModule>();
    module->path = path;
    module->library = library;
    module->entry = Lookup<DllEntryFn>(library, "DllMain");
    const auto numberClasses = Lookup<LibNumberClassesFn>(library, "LibNumberClasses");
    const auto classDesc = Lookup<LibClassDescFn>(library, "LibClassDesc");
    const auto description = Lookup<LibDescriptionFn>(library, "LibDescription");
    const auto version = Lookup<LibVersionFn>(library, "LibVersion");

    std::string missing;
    // The entry point is required only when the studio calls it itself; the other four exports are
    // always required. Names of absent exports are joined with commas, e.g. "LibDescription,
    // LibVersion".
    const std::pair<const char*, bool> needed[] = {
        {"DllMain (the entry point)", module->entry != nullptr || !dynlib::StudioCallsEntryPoint()},
        {"LibNumberClasses", numberClasses != nullptr},
        {"LibClassDesc", classDesc != nullptr},
        {"LibDescription", description != nullptr},
        {"LibVersion", version != nullptr},
    };
    for (const auto& [name, present] : needed)
        if (!present) missing += (missing.empty() ? "" : ", ") + std::string(name);
    if (!missing.empty()) {
        dynlib::Close(library);
        return {path + ": not a Tintora module, missing export " + missing};
    }

    // `module` keeps ownership until the final push_back into `modules`, and `record` refers to
    // the same object until then.
    LoadedModule& record = *module;
    {
        // Registered before attach, so the module can resolve its own instance handle through
        // FindModule or ModuleSymbol from inside its entry point.
        LiveModules& live = Live();
        std::lock_guard guard(live.lock);
        live.records.push_back(&record);
    }
    if (dynlib::StudioCallsEntryPoint() && !record.entry(record.Instance(), kProcessAttach, nullptr)) {
        // As the system does: a refused attach is followed by a detach.
        Unload(record);
        return {path + ": the module refused to start (DllMain answered 0)"};
    }

    std::vector<std::string> messages;
    const int count = numberClasses();
    if (count < 0 || count > kMaxClassesPerModule)
        messages.push_back(path + ": LibNumberClasses answered " + std::to_string(count) + ", no class registered");
    for (int i = 0; i >= 0 && i < count && i < kMaxClassesPerModule; ++i) {
        ClassDesc* desc = classDesc(i);
        if (!desc) {
            messages.push_back(path + ": LibClassDesc(" + std::to_string(i) + ") answered none");
            continue;
        }
        // FindClass searches only modules already pushed, which do not yet include this one; the
        // separate check against record.classes catches an id this module offers twice. In both
        // cases the first offer wins.
        const Class_ID id = desc->DescClassID();
        const bool twice = std::any_of(record.classes.begin(), record.classes.end(),
                                       [&](ClassDesc* d) { return d->DescClassID() == id; });
        if (FindClass(id) || twice) {
            messages.push_back(path + ": class (" + Hex(id.PartA()) + ", " + Hex(id.PartB()) +
                               ") is already registered; left out");
            continue;
        }
        record.classes.push_back(desc);
    }
    const char* text = description();
    // A null description is stored as an empty string.
    record.description = text ? text : "";
    record.version = version();
    // Only here does the registry take ownership; every earlier return lets `module` free the
    // record.
    modules.push_back(std::move(module));
    return messages;
}

std::vector<ClassDesc*> ModuleRegistry::Classes() const {
    std::vector<ClassDesc*> all;
    for (const auto& module : modules) all.insert(all.end(), module->classes.begin(), module->classes.end());
    return all;
}

// First match in load order; LoadModule keeps ids unique across modules, so there is at most one
// match.
ClassDesc* ModuleRegistry::FindClass(Class_ID id) const {
    for (const auto& module : modules)
        for (ClassDesc* desc : module->classes)
            if (desc->DescClassID() == id) return desc;
    return nullptr;
}

// `loading` is passed through to CreateTexture unchanged.
ReferenceTarget* ModuleRegistry::Create(Class_ID id, int loading) const {
    ClassDesc* desc = FindClass(id);
    return desc ? desc->CreateTexture(loading) : nullptr;
}

}  // namespace studio
