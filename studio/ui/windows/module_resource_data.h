#pragma once

// A resource of a loaded Windows module, found and locked as a Windows host
// does (FindResource, LoadResource, LockResource). Windows builds only; the
// one place of the dialog layer that sees the Windows headers, whose types
// clash with the host's.

#include <span>

namespace studio {

/// Resource types, as the system numbers them.
enum class ResourceType { Bitmap = 2, Dialog = 5 };

/// The bytes of resource `id` of type `type` in the module whose instance
/// handle (its base address) is `instance`; empty when `instance` is not a
/// loaded module or the module has no such resource. The bytes stay valid
/// while the module stays loaded.
std::span<const unsigned char> ModuleResourceData(void* instance, ResourceType type, int id);

}  // namespace studio
