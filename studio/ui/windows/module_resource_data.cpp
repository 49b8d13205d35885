#include "studio/ui/windows/module_resource_data.h"

#include <windows.h>

namespace studio {
namespace {

// Whether `instance` is the base address of a loaded module: handles that
// name no module (tests register tables under any address) are never handed
// to the resource functions.
bool IsLoadedModule(HMODULE instance) {
    HMODULE owner = nullptr;
    const DWORD flags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
    return instance && GetModuleHandleExA(flags, reinterpret_cast<LPCSTR>(instance), &owner) && owner == instance;
}

}  // namespace

std::span<const unsigned char> ModuleResourceData(void* instance, ResourceType type, int id) {
    const auto module = static_cast<HMODULE>(instance);
    if (id <= 0 || id > 0xFFFF || !IsLoadedModule(module)) return {};
    const HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(int(type)));
    if (!found) return {};
    const HGLOBAL loaded = LoadResource(module, found);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data) return {};
    return {static_cast<const unsigned char*>(data), SizeofResource(module, found)};
}

}  // namespace studio
