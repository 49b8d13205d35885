#pragma once

// Which reference targets exist now. A pointer that arrives in a message
// (a texture posted with a request) may outlive its object; the host checks
// it here before it looks at what it points to.

#include "host/reference.h"

namespace studio {

/// Counts `target` as existing; MtlBase's constructor calls it.
void TargetCreated(const ReferenceTarget* target);
/// Counts `target` as gone; ReferenceTarget's destructor calls it.
void TargetDestroyed(const ReferenceTarget* target);
/// Whether an object made as a MtlBase lives at `target` now. Compares the
/// address only, so a pointer that was never an object's is safe to ask.
HOST_API bool TargetExists(const void* target);

}  // namespace studio
