#pragma once

// Which resources an instance handle stands for: a table registered for the
// handle (tests, or modules linked in), else the ResourceTable that the
// loaded module behind the handle exports as MODULE_RESOURCES_SYMBOL. On
// Windows a module without such a table is read as the system would: its
// own resources, compiled from its resource script, decoded into the same
// records.

#include "host/resources.h"
#include "host/win32.h"

namespace studio {

/// Registers (or replaces) the table of `instance`; a null table unregisters.
void RegisterModuleResources(HINSTANCE instance, const ResourceTable* table);
void UnregisterModuleResources(HINSTANCE instance);
/// The table of `instance`, or null when there is none or its version is
/// not MODULE_RESOURCES_VERSION.
const ResourceTable* ModuleResourcesOf(HINSTANCE instance);

/// Dialog template `id` of `instance`, or null (on Windows also when the
/// module's template is malformed). Records stay valid while the module is
/// loaded.
const ResourceDialog* FindDialogTemplate(HINSTANCE instance, int id);
/// Image `id` of `instance` as the bytes of a .bmp file, or null.
const ResourceImage* FindImage(HINSTANCE instance, int id);

}  // namespace studio
