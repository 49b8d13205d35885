/*
 * Starts a program with posix_spawn, with standard input from /dev/null and standard output and
 * error sent to files in a temporary folder that the RunningProgram owns. Finish polls for the
 * child's end, kills it after three minutes, and reads both files into a RunResult. RunProgram is
 * the constructor followed at once by Finish. The destructor calls Finish when a test has not.
 * Finish sets pid to -1, which keeps the destructor from waiting a second time. The capture member
 * is destroyed after the destructor body, so the folder stays until the child has been reaped.
 */
#include "tests/support/run_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tests/support/temp_dir.h"

// This process's environment, which Environment copies to build the child's.
extern char** environ;

namespace test_support {

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Keeps every inherited entry whose name is not in changes, then appends the changed ones that
// have a value. So {"HOME", ""} drops HOME and {"LANG", "C"} replaces it. An entry with no '=' is
// taken whole as its name.
std::vector<std::string> Environment(const EnvChanges& changes) {
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        if (!changes.contains(name)) env.push_back(text);
    }
    for (const auto& [name, value] : changes)
        if (!value.empty()) env.push_back(name + "=" + value);
    return env;
}

}  // namespace

// A final line without a newline is still kept, and a trailing newline adds no empty line:
// "a\nb\n" gives {"a", "b"}.
std::vector<std::string> RunResult::ErrLines() const {
    std::vector<std::string> lines;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

RunResult RunProgram(const std::string& program, const std::vector<std::string>& args, const EnvChanges& envChanges) {
    return RunningProgram(program, args, envChanges).Finish();
}

RunningProgram::RunningProgram(const std::string& program, const std::vector<std::string>& args,
                               const EnvChanges& envChanges)
    : capture(std::make_unique<TempDir>()) {
    // The child creates or truncates both capture files inside the owned folder.
    const std::string outPath = *capture / "out", errPath = *capture / "err";
    // argv[0] is the program path and argv ends with a null pointer. The char pointers point into
    // argStrings and envStrings, which must stay alive until posix_spawn returns.
    std::vector<std::string> argStrings{program};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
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
    pid_t child = 0;
    // The path is used as given, with no PATH search, and no spawn attributes are passed.
    const int spawned = posix_spawn(&child, program.c_str(), &files, nullptr, argv.data(), envp.data());
    // The file actions are released whether or not the spawn succeeded, before the error is
    // thrown.
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) throw std::runtime_error("cannot start " + program);
    pid = child;
}

RunningProgram::~RunningProgram() {
    // Reaps a child the test did not finish, so it does not outlive the test.
    if (pid > 0) Finish();
}

RunResult RunningProgram::Finish() {
    RunResult result;
    int status = 0;
    // Polled rather than waited for, so that a hung program can be killed.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    // With WNOHANG, waitpid returns 0 while the child still runs.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > limit) {
            kill(pid, SIGKILL);
            // After SIGKILL, a blocking wait reaps the child and fills status with the signal.
            waitpid(pid, &status, 0);
            result.killed = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pid = -1;
    // A normal exit gives its own code. A signal gives 128 plus its number, so SIGKILL (9) gives
    // 137.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    // The files are read only after the child has ended, so they hold all it wrote.
    result.out = ReadAll(*capture / "out");
    result.err = ReadAll(*capture / "err");
    return result;
}

}  // namespace test_support
