#pragma once

// Runs the tintora program and captures what it printed and how it ended.

#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace cli_test {

using test_support::EnvChanges;
using test_support::RunResult;

/// Runs build/bin/tintora with `args` and waits for it. Without changes the
/// program inherits this process's environment (with the plug-in path).
RunResult RunTintora(const std::vector<std::string>& args, const EnvChanges& env = {});

/// build/bin/tintora started and still running.
class RunningTintora : public test_support::RunningProgram {
public:
    explicit RunningTintora(const std::vector<std::string>& args, const EnvChanges& env = {})
        : RunningProgram(TINTORA_PROGRAM, args, env) {}
};

/// A fresh folder for one test, removed at the end.
using TempFolder = test_support::TempDir;

}  // namespace cli_test
