#pragma once

// Writing keys: auto key on for a scope.

#include "studio/core/param_block.h"

namespace tintora_cli {

/// Turns auto key on for the lifetime of the object, so that values set
/// at a time become keys there.
class AutoKeyOn {
public:
    AutoKeyOn() { studio::SetAutoKey(true); }
    ~AutoKeyOn() { studio::SetAutoKey(false); }
    AutoKeyOn(const AutoKeyOn&) = delete;
    AutoKeyOn& operator=(const AutoKeyOn&) = delete;
};

}  // namespace tintora_cli
