/*
 * Thin wrappers over the Windows loader that pass library handles and exported addresses around as
 * untyped pointers, hiding windows.h from callers.
 */
#include "tests/windows/system_loader.h"

#include <windows.h>

namespace windows_test {

void* OpenLibrary(const char* path) { return reinterpret_cast<void*>(LoadLibraryA(path)); }

void* ExportByName(void* library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void* ExportByOrdinal(void* library, unsigned ordinal) {
    // MAKEINTRESOURCEA lets GetProcAddress look the export up by ordinal instead of by name.
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), MAKEINTRESOURCEA(ordinal)));
}

void CloseLibrary(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }

}  // namespace windows_test
