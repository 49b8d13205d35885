#pragma once

// Runs a program of the build and captures what it printed and how it ended.

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace test_support {

struct RunResult {
    int exitCode = -1;  ///< 128 + the signal's number when a signal ended it
    int signal = 0;     ///< the signal that ended it; 0 when it exited
    /// The program did not end by itself within a generous limit and was
    /// killed: a hang fails its test instead of stopping the whole suite.
    bool killed = false;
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

class TempDir;

/// A program started and still running, for tests that act on it while it
/// works (signals, programs running at once).
class RunningProgram {
public:
    RunningProgram(const std::string& program, const std::vector<std::string>& args, const EnvChanges& env = {});
    ~RunningProgram();  // waits, if Finish was not called
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;
    int Pid() const { return pid; }
    /// Waits for the program to end, at most a few minutes, then kills it.
    RunResult Finish();

private:
    std::unique_ptr<TempDir> capture;
    int pid = -1;
};

}  // namespace test_support
