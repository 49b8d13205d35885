#pragma once

// Runs a program of the build and captures what it printed and how it ended.

#include <map>
#include <string>
#include <vector>

namespace test_support {

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
    /// The lines printed on standard error.
    std::vector<std::string> ErrLines() const;
};

/// Environment changes for one run: a value sets the variable, an empty
/// value removes it.
using EnvChanges = std::map<std::string, std::string>;

/// Runs `program` with `args`, standard input empty, and waits for it.
/// Without changes the program inherits this process's environment. A
/// program killed by a signal answers 128 + the signal's number.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& args, const EnvChanges& env = {});

}  // namespace test_support
