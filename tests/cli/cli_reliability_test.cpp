// Files and processes to rely on: edits of one scene at once all land, a
// signal leaves no temporary, links and modes survive a save, long names
// work, and formats' limits are errors rather than crashes.

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "run_program.h"
#include "studio/render/image_file.h"

using cli_test::RunningTintora;
using cli_test::RunTintora;
using cli_test::TempFolder;

namespace {

namespace fs = std::filesystem;

std::string Get(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

nlohmann::json Show(const std::string& scene) {
    const auto result = RunTintora({"scene", "show", scene, "--json"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return nlohmann::json::parse(result.out);
}

double Parameter(const nlohmann::json& shown, const std::string& name) {
    for (const auto& parameter : shown["parameters"])
        if (parameter["name"] == name) return parameter["value"].get<double>();
    ADD_FAILURE() << "no parameter " << name;
    return 0.0;
}

// Limits the size of files this process (and the programs it starts) may
// write, with writes past it failing rather than ending the program.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &before);
        rlimit limited = before;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
        signalBefore = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, signalBefore);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit before{};
    void (*signalBefore)(int) = SIG_DFL;
};

// Core files off for this process and the programs it starts while this
// lives: a program ended by a fault leaves none behind.
class NoCoreFiles {
public:
    NoCoreFiles() {
        const rlimit none{0, 0};
        EXPECT_EQ(getrlimit(RLIMIT_CORE, &before), 0);
        EXPECT_EQ(setrlimit(RLIMIT_CORE, &none), 0);
    }
    ~NoCoreFiles() { setrlimit(RLIMIT_CORE, &before); }
    NoCoreFiles(const NoCoreFiles&) = delete;
    NoCoreFiles& operator=(const NoCoreFiles&) = delete;

private:
    rlimit before{};
};

// Several programs each setting a parameter of their own in one scene at
// once: every change is there at the end, whatever order they ran in.
class ConcurrentSceneSet : public ::testing::TestWithParam<int> {};

TEST_P(ConcurrentSceneSet, EveryChangeLands) {
    const std::vector<std::pair<std::string, int>> changes = {
        {"hue_offset", 10}, {"sat_gain", 120}, {"contrast", 140}, {"brightness", -20}};
    const int writers = GetParam();
    TempFolder dir;
    const std::string scene = dir / "look.tnts";
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(RunTintora({"scene", "new", scene, "--force"}).exitCode, 0);
        std::vector<std::unique_ptr<RunningTintora>> running;
        for (int i = 0; i < writers; ++i) {
            const auto& [name, value] = changes[std::size_t(i)];
            running.push_back(std::make_unique<RunningTintora>(
                std::vector<std::string>{"scene", "set", scene, name + "=" + std::to_string(value)}));
        }
        for (auto& program : running) {
            const auto result = program->Finish();
            EXPECT_EQ(result.exitCode, 0) << result.err;
        }
        const nlohmann::json shown = Show(scene);
        for (int i = 0; i < writers; ++i)
            EXPECT_EQ(Parameter(shown, changes[std::size_t(i)].first), changes[std::size_t(i)].second)
                << "round " << round << ", " << changes[std::size_t(i)].first;
        EXPECT_EQ(dir.Files(), std::vector<std::string>{"look.tnts"});
    }
}

INSTANTIATE_TEST_SUITE_P(Writers, ConcurrentSceneSet, ::testing::Values(2, 4));

// Waits (up to two minutes) for the temporary beside in.png and out.png to
// appear: it exists from the start of the write to its end.
bool TemporaryAppears(const TempFolder& dir) {
    for (auto waited = std::chrono::milliseconds(0); waited < std::chrono::minutes(2);
         waited += std::chrono::milliseconds(5)) {
        if (dir.Files().size() >= 3) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// A signal while `apply` writes its output (its source made slow so that
// the signal arrives mid-write): the program exits with 128 + the signal's
// number, its temporary is gone and the old output is as it was.
class SignalDuringApply : public ::testing::TestWithParam<int> {};

TEST_P(SignalDuringApply, LeavesNoTemporaryAndTheOldOutput) {
    const int signal = GetParam();
    TempFolder dir;
    ASSERT_EQ(WriteImage(dir / "in.png", ImageBuffer(16, 64)), "");
    std::ofstream(dir / "out.png") << "the old output";
    RunningTintora program({"apply", dir / "in.png", dir / "out.png", "--threads", "1"},
                           {{"TINTORA_TEST_SOURCE_DELAY_MS", "600000"}});
    ASSERT_TRUE(TemporaryAppears(dir)) << "no temporary appeared";
    ASSERT_EQ(kill(program.Pid(), signal), 0);
    const auto result = program.Finish();
    EXPECT_EQ(result.signal, 0) << "ended by the signal, not by its handler";
    EXPECT_EQ(result.exitCode, 128 + signal);
    EXPECT_EQ(dir.Files(), (std::vector<std::string>{"in.png", "out.png"}));
    EXPECT_EQ(Get(dir / "out.png"), "the old output");
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalDuringApply, ::testing::Values(SIGINT, SIGTERM, SIGHUP));

// A replacement is flushed to disk before it is renamed over the file, and
// its folder after, for scenes and images alike: a preloaded library logs
// every fsync and rename of the program in order.
TEST(Durability, TheTemporaryIsFlushedBeforeTheRenameAndTheFolderAfter) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a preloaded library would come before the sanitizer's runtime";
#endif
    TempFolder dir;
    ASSERT_EQ(WriteImage(dir / "in.png", ImageBuffer(8, 8)), "");
    const std::string log = dir / "calls.log";
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"scene", "new", dir / "look.tnts"}, {"apply", dir / "in.png", dir / "out.png"}}) {
        SCOPED_TRACE(args[0]);
        fs::remove(log);
        const std::string target = args.back();
        const auto result = RunTintora(args, {{"LD_PRELOAD", FLUSH_LOG_SHIM}, {"TINTORA_TEST_FLUSH_LOG", log}});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        std::vector<std::string> calls;
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);) calls.push_back(line);
        const auto renamed = std::find_if(calls.begin(), calls.end(), [&](const std::string& call) {
            return call.starts_with("rename " + dir.path.string() + "/.") && call.ends_with(" " + target);
        });
        ASSERT_NE(renamed, calls.end()) << "no rename onto the target";
        const std::string temporary = renamed->substr(7, renamed->size() - 8 - target.size());
        EXPECT_NE(std::find(calls.begin(), renamed, "fsync " + temporary), renamed) << "the temporary flushed first";
        EXPECT_NE(std::find(renamed, calls.end(), "fsync " + dir.path.string()), calls.end()) << "the folder after";
    }
}

// A signal ignored when the program starts (under nohup) stays ignored: a
// hang-up mid-write neither ends the program nor costs the output.
TEST(IgnoredSignals, AHangupUnderNohupIsIgnored) {
    TempFolder dir;
    ASSERT_EQ(WriteImage(dir / "in.png", ImageBuffer(16, 64)), "");
    std::ofstream(dir / "out.png") << "the old output";
    test_support::RunningProgram program("/usr/bin/nohup",
                                         {TINTORA_PROGRAM, "apply", dir / "in.png", dir / "out.png", "--threads", "1"},
                                         {{"TINTORA_TEST_SOURCE_DELAY_MS", "3000"}});
    ASSERT_TRUE(TemporaryAppears(dir)) << "no temporary appeared";
    ASSERT_EQ(kill(program.Pid(), SIGHUP), 0);
    const auto result = program.Finish();
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(dir.Files(), (std::vector<std::string>{"in.png", "out.png"}));
    EXPECT_NE(Get(dir / "out.png"), "the old output");
}

// A fatal signal (a crash, an abort, a quit) while `apply` writes: its
// temporary is removed all the same, the old output is as it was, and the
// signal still ends the program. Sent from here while the temporary exists,
// as a fault would arrive; no core file is written.
class FatalSignalDuringApply : public ::testing::TestWithParam<int> {};

TEST_P(FatalSignalDuringApply, RemovesTheTemporaryAndStillEndsTheProgram) {
    const int signal = GetParam();
    TempFolder dir;
    ASSERT_EQ(WriteImage(dir / "in.png", ImageBuffer(16, 64)), "");
    std::ofstream(dir / "out.png") << "the old output";
    const NoCoreFiles noCoreFiles;
    RunningTintora program({"apply", dir / "in.png", dir / "out.png", "--threads", "1"},
                           {{"TINTORA_TEST_SOURCE_DELAY_MS", "600000"}});
    ASSERT_TRUE(TemporaryAppears(dir)) << "no temporary appeared";
    ASSERT_EQ(kill(program.Pid(), signal), 0);
    const auto result = program.Finish();
    EXPECT_EQ(result.signal, signal) << "ended by the signal itself";
    EXPECT_EQ(dir.Files(), (std::vector<std::string>{"in.png", "out.png"}));
    EXPECT_EQ(Get(dir / "out.png"), "the old output");
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizers handle faults themselves.
INSTANTIATE_TEST_SUITE_P(Signals, FatalSignalDuringApply, ::testing::Values(SIGABRT, SIGQUIT));
#else
INSTANTIATE_TEST_SUITE_P(Signals, FatalSignalDuringApply, ::testing::Values(SIGSEGV, SIGBUS, SIGABRT, SIGQUIT));
#endif

// The earliest a signal can find a temporary is the moment it is made: a
// preloaded library signals the program from inside that very open. A fatal
// signal still removes the temporary and ends the program; an exit signal
// still exits cleanly.
TEST(SignalsAtTheFirstMoment, StillFindTheTemporary) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a preloaded library would come before the sanitizer's runtime";
#endif
    const NoCoreFiles noCoreFiles;
    for (const int signal : {SIGSEGV, SIGTERM}) {
        SCOPED_TRACE(strsignal(signal));
        TempFolder dir;
        ASSERT_EQ(WriteImage(dir / "in.png", ImageBuffer(8, 8)), "");
        std::ofstream(dir / "out.png") << "the old output";
        const auto result = RunTintora({"apply", dir / "in.png", dir / "out.png"},
                                       {{"LD_PRELOAD", SIGNAL_ON_CREATE_SHIM},
                                        {"TINTORA_TEST_SIGNAL_ON_CREATE", std::to_string(signal)}});
        EXPECT_EQ(result.exitCode, 128 + signal) << result.err;
        EXPECT_EQ(dir.Files(), (std::vector<std::string>{"in.png", "out.png"}));
        EXPECT_EQ(Get(dir / "out.png"), "the old output");
    }
}

// While another program holds the scene's lock, scene set says after a
// second that it waits, and with --wait gives up after that long, leaving
// the scene as it was.
TEST(SceneSet, SaysItWaitsAndGivesUpAfterWait) {
    TempFolder dir;
    const std::string scene = dir / "look.tnts";
    ASSERT_EQ(RunTintora({"scene", "new", scene}).exitCode, 0);
    const std::string before = Get(scene);
    const int held = open(scene.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    const auto result = RunTintora({"scene", "set", scene, "contrast=150", "--wait", "1.5"});
    close(held);
    EXPECT_EQ(result.exitCode, 1) << result.err;
    ASSERT_EQ(result.ErrLines().size(), 2u) << result.err;
    EXPECT_EQ(result.ErrLines()[0], "tintora: waiting for another edit of " + scene + " to finish");
    EXPECT_EQ(result.ErrLines()[1],
              "tintora: " + scene + ": another program is still editing it (--wait SECONDS waits longer)");
    EXPECT_EQ(Get(scene), before);
    EXPECT_EQ(RunTintora({"scene", "set", scene, "contrast=150", "--wait", "0"}).exitCode, 0) << "free again";
}

TEST(SceneSave, ALinkAtTheOldFixedTemporaryNameIsNotFollowed) {
    TempFolder dir;
    const std::string scene = dir / "s.tnts", victim = dir / "victim";
    ASSERT_EQ(RunTintora({"scene", "new", scene}).exitCode, 0);
    std::ofstream(victim) << "precious";
    fs::create_symlink(victim, scene + ".tmp");
    const auto result = RunTintora({"scene", "set", scene, "contrast=150"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(Get(victim), "precious");
    EXPECT_EQ(Parameter(Show(scene), "contrast"), 150);
    EXPECT_EQ(dir.Files(), (std::vector<std::string>{"s.tnts", "s.tnts.tmp", "victim"}));
}

TEST(SceneSave, KeepsTheModeAndWritesThroughALink) {
    TempFolder dir;
    fs::create_directories(dir.path / "store");
    const std::string real = dir / "store/look.tnts", link = dir / "look.tnts";
    ASSERT_EQ(RunTintora({"scene", "new", real}).exitCode, 0);
    ASSERT_EQ(chmod(real.c_str(), 0600), 0);
    fs::create_symlink("store/look.tnts", link);
    const auto result = RunTintora({"scene", "set", link, "sat_gain=130"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::status(real).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(Parameter(Show(real), "sat_gain"), 130);
    EXPECT_EQ(dir.Files(), (std::vector<std::string>{"look.tnts", "store"}));
}

// Output names from 237 bytes up to the limit once failed for the length of
// the temporary's name.
TEST(ImageOutput, LongNamesWork) {
    TempFolder dir;
    ASSERT_EQ(WriteImage(dir / "in.png", ImageBuffer(4, 4)), "");
    const std::size_t longest = std::size_t(pathconf(dir.path.c_str(), _PC_NAME_MAX));
    for (const std::size_t length : {std::size_t(237), std::size_t(246), std::size_t(251), longest}) {
        for (const std::string extension : {".png", ".tif"}) {
            const std::string name = std::string(length - extension.size(), 'n') + extension;
            const auto result = RunTintora({"apply", dir / "in.png", dir / name});
            EXPECT_EQ(result.exitCode, 0) << length << extension << ": " << result.err;
            EXPECT_EQ(ReadImage(dir / name).error, "") << length << extension;
            EXPECT_EQ(dir.Files(), (std::vector<std::string>{"in.png", name}));
            fs::remove(dir / name);
        }
    }
}

TEST(ImageOutput, KeepsTheModeAndWritesThroughALink) {
    TempFolder dir;
    ASSERT_EQ(WriteImage(dir / "in.png", ImageBuffer(4, 4)), "");
    fs::create_directories(dir.path / "renders");
    std::ofstream(dir / "renders/out.png") << "old";
    ASSERT_EQ(chmod((dir / "renders/out.png").c_str(), 0640), 0);
    fs::create_symlink(dir / "renders/out.png", dir / "out.png");
    const auto result = RunTintora({"apply", dir / "in.png", dir / "out.png"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(fs::is_symlink(dir / "out.png"));
    EXPECT_EQ(ReadImage(dir / "renders/out.png").error, "");
    EXPECT_EQ(fs::status(dir / "renders/out.png").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(dir.Files(), (std::vector<std::string>{"in.png", "out.png", "renders"}));
}

// Sizes a format cannot hold: one line naming the file, no file left, and
// the program (not the format's library) decides how it ends.
TEST(ImageOutput, SizesAFormatCannotHoldAreRefused) {
    TempFolder dir;
    ASSERT_EQ(RunTintora({"scene", "new", dir / "look.tnts"}).exitCode, 0);
    for (const std::string size : {"65501x1", "1x65536"}) {
        const auto result = RunTintora({"render", dir / "look.tnts", dir / "wide.jpg", "--size", size});
        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.exitCode, 1) << size;
        ASSERT_EQ(result.ErrLines().size(), 1u) << result.err;
        EXPECT_EQ(result.ErrLines()[0].rfind("tintora: " + (dir / "wide.jpg") + ": ", 0), 0u) << result.err;
        EXPECT_NE(result.err.find("too large for this format (at most 65500 pixels a side)"), std::string::npos);
        EXPECT_EQ(dir.Files(), std::vector<std::string>{"look.tnts"});
    }
}

// A disk that fills while the output is written (a file size limit stands
// in for it): one line naming the file, the old output kept, no temporary,
// and no library ending the program (libjpeg once did).
TEST(ImageOutput, AFullDiskIsAnErrorThatKeepsTheOldOutput) {
    TempFolder dir;
    ImageBuffer noise(512, 512);
    unsigned seed = 1;
    for (ColorRGBA& pixel : noise.pixels) {
        seed = seed * 1664525u + 1013904223u;
        pixel = {float(seed >> 24) / 255.0f, float((seed >> 16) & 255) / 255.0f, float((seed >> 8) & 255) / 255.0f,
                 1.0f};
    }
    ASSERT_EQ(WriteImage(dir / "in.png", noise), "");
    for (const std::string name : {"out.jpg", "out.png", "out.exr", "out.ppm", "out.tif"}) {
        std::ofstream(dir / name) << "the old output";
        cli_test::RunResult result;
        {
            // The program inherits the limit when it starts.
            const FileSizeLimit limit(64 * 1024);
            RunningTintora program({"apply", dir / "in.png", dir / name});
            result = program.Finish();
        }
        EXPECT_EQ(result.signal, 0) << name;
        EXPECT_EQ(result.exitCode, 1) << name;
        ASSERT_EQ(result.ErrLines().size(), 1u) << result.err;
        EXPECT_EQ(result.ErrLines()[0].rfind("tintora: " + (dir / name) + ": ", 0), 0u) << result.err;
        EXPECT_EQ(Get(dir / name), "the old output");
        EXPECT_EQ(dir.Files(), (std::vector<std::string>{"in.png", name})) << name;
        fs::remove(dir / name);
    }
}

}  // namespace
