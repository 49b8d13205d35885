/*
 * Starts the tintora program as a child process and reports how it ended. Stdin comes from
 * /dev/null, while stdout and stderr go to files in a throwaway folder that are read back once the
 * child is gone. The child's environment is this process's environment with per-run changes
 * applied. Waiting is polled against a three-minute limit, and a child still running then is
 * killed and flagged. TempFolder gives each test a folder named by process id, a counter and the
 * test name, and removes it when the TempFolder is destroyed.
 */
#include "run_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

// The process's own environment, copied into the child's so it inherits it.
extern char** environ;

namespace cli_test {

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Drops every inherited variable named in the changes, then adds back those with non-empty values.
// For example, {"OCIO", ""} removes OCIO, and {"OCIO", "a"} replaces it with OCIO=a.
std::vector<std::string> Environment(const EnvChanges& changes) {
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        // The name is the text before the first '='; an entry without '=' counts as a name in
        // full.
        const std::string name = text.substr(0, text.find('='));
        if (!changes.contains(name)) env.push_back(text);
    }
    for (const auto& [name, value] : changes)
        if (!value.empty()) env.push_back(name + "=" + value);
    return env;
}

}  // namespace

std::vector<std::string> RunResult::ErrLines() const {
    std::vector<std::string> lines;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

RunResult RunTintora(const std::vector<std::string>& args, const EnvChanges& envChanges) {
    TempFolder capture;
    // Capturing into files rather than pipes means the child never stalls on a full pipe while the
    // parent only polls.
    const std::string outPath = capture / "out", errPath = capture / "err";
    std::vector<std::string> argStrings{TINTORA_PROGRAM};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers point into argStrings and envStrings, which must outlive the spawn call below.
    for (std::string& arg : argStrings) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStrings = Environment(envChanges);
    std::vector<char*> envp;
    for (std::string& entry : envStrings) envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, TINTORA_PROGRAM, &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    // A program that cannot be started throws instead of returning a result with a made-up exit
    // code.
    if (spawned != 0) throw std::runtime_error("cannot start " TINTORA_PROGRAM);
    RunResult result;
    int status = 0;
    // Polled rather than waited for, so that a hung program can be killed.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > limit) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            result.killed = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    // A signalled child reports 128 plus the signal, so a killed run gives 137 for SIGKILL (9).
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = ReadAll(outPath);
    result.err = ReadAll(errPath);
    return result;
}

TempFolder::TempFolder() {
    // The counter is shared by all folders in the process, so two folders made in one test still
    // differ.
    static std::atomic<int> counter{0};
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test ? test->name() : "x";
    // Parameterised test names contain '/', which would otherwise make a nested path.
    std::ranges::replace(name, '/', '_');
    path = fs::temp_directory_path() /
           ("tintora-cli-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" + name);
    // Clears anything left at this path before creating the folder afresh.
    fs::remove_all(path);
    fs::create_directories(path);
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing when removal fails.
    fs::remove_all(path, ignored);
}

std::vector<std::string> TempFolder::Files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path)) names.push_back(entry.path().filename().string());
    // Sorted because directory iteration order is unspecified.
    std::ranges::sort(names);
    return names;
}

}  // namespace cli_test
