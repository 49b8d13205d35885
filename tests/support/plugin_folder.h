#pragma once

// The folder the tests load the built module from, by the programs' own
// rule: TINTORA_PLUGIN_PATH (set by CTest), else beside the test program.

#include <string>

#include "studio/core/plugin_folder.h"

namespace test_support {

inline std::string PluginFolder() {
    std::string error;
    return studio::PluginFolder("", error);
}

}  // namespace test_support
