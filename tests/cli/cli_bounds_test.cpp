// Hostile inputs and arguments: things that are not files, thread counts
// and names meant to upset a terminal. Each run ends promptly with one line
// naming the problem; a hang is killed by the runner and fails the test.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "run_program.h"
#include "studio/render/image_file.h"

using cli_test::RunResult;
using cli_test::RunTintora;
using cli_test::TempFolder;

namespace fs = std::filesystem;

namespace {

std::string WriteSmallImage(const std::string& path, int width = 8, int height = 6) {
    ImageBuffer image(width, height);
    for (ColorRGBA& pixel : image.pixels) pixel = {0.25f, 0.5f, 0.75f, 1.0f};
    EXPECT_EQ(WriteImage(path, image), "");
    return path;
}

// One line on standard error, naming `path` and `why`.
void ExpectRefused(const RunResult& result, const std::string& path, const std::string& why) {
    ASSERT_FALSE(result.killed) << "hung on " << path;
    EXPECT_EQ(result.exitCode, 1) << result.err;
    const auto lines = result.ErrLines();
    // This is an ASSERT, not an EXPECT, so lines[0] below is never read from an empty list.
    ASSERT_EQ(lines.size(), 1u) << result.err;
    EXPECT_NE(lines[0].find(path), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(why), std::string::npos) << lines[0];
}

// What the commands read: an image to correct, a map image, a scene.
std::vector<std::vector<std::string>> Readers(const std::string& path, const std::string& out) {
    // The same path goes where each command reads it: the input of apply, an image map bound to
    // the r_gain slot for eval, and the scene for show and render. `out` is used only by apply and
    // render.
    return {{"apply", path, out}, {"eval", "--map", "r_gain=" + path}, {"scene", "show", path}, {"render", path, out}};
}

TEST(NotAFile, DevicesPipesAndFoldersAreRefusedAtOnce) {
    TempFolder dir;
    // The .png link resolves to /dev/zero, so the type check must look at what the name finally
    // points to. Otherwise the program would start reading an endless stream of zeros.
    const std::string pipe = dir / "pipe.png", folder = dir / "folder.png", link = dir / "zero.png";
    // A named pipe with no writer blocks the reader on open or read. If the program reads it
    // before checking its type, the runner has to kill the run.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    fs::create_directory(folder);
    fs::create_symlink("/dev/zero", link);
    // clang-format off
    for (const auto& [path, why] : std::vector<std::pair<std::string, std::string>>{
             {"/dev/zero", "not a regular file"}, {pipe, "not a regular file"}, {link, "not a regular file"},
             {folder, "folder"}})
        // clang-format on
        for (const auto& args : Readers(path, dir / "out.png")) {
            // The same assertions run for sixteen combinations (four paths times four commands),
            // so each failure message is tagged with the command and path.
            SCOPED_TRACE(args[0] + " " + path);
            ExpectRefused(RunTintora(args), path, why);
        }
    // Every refusal must come before any output is created, so none of the sixteen runs may leave
    // out.png behind.
    EXPECT_FALSE(fs::exists(dir / "out.png"));
}

TEST(NotAFile, ABitmapPathInASceneThatBecameAPipeOrADeviceIsAWarning) {
    TempFolder dir;
    const std::string map = WriteSmallImage(dir / "map.png"), scene = dir / "look.tnts";
    // The scene is saved while the map is still a real image, so the stored path was valid when it
    // was written.
    ASSERT_EQ(RunTintora({"scene", "new", scene, "--map", "r_gain=" + map}).exitCode, 0);
    for (const bool device : {false, true}) {
        // The same path is replaced on each pass: first by a pipe (device false), then by a link
        // to /dev/zero.
        fs::remove(map);
        if (device)
            fs::create_symlink("/dev/zero", map);
        else
            ASSERT_EQ(mkfifo(map.c_str(), 0600), 0);
        const RunResult result = RunTintora({"scene", "show", scene});
        ASSERT_FALSE(result.killed) << (device ? "device" : "pipe");
        // The exit code is 0 here, because a bad map path read from a scene only warns. The same
        // kind of path given directly on the command line must fail with 1.
        EXPECT_EQ(result.exitCode, 0) << result.err;
        const auto lines = result.ErrLines();
        ASSERT_EQ(lines.size(), 1u) << result.err;
        // The warning must start with the map path, so the user sees which stored path went bad.
        EXPECT_TRUE(lines[0].starts_with("tintora: warning: " + map)) << lines[0];
        EXPECT_NE(lines[0].find("not a regular file"), std::string::npos) << lines[0];
    }
}

TEST(NotAFile, FilesLargerThanAnySceneAreRefusedUnread) {
    TempFolder dir;
    const std::string big = dir / "big.tnts";
    {
        std::ofstream out(big, std::ios::binary);
        out << "TNTSCENE";
    }
    // 300 << 20 is 314,572,800 bytes. Only the short text written above is real content;
    // everything after it reads as zeros.
    fs::resize_file(big, std::uintmax_t(300) << 20);  // sparse: no disk space taken
    // The size alone must cause the refusal, and the message must state the limit ("at most").
    ExpectRefused(RunTintora({"scene", "show", big}), big, "at most");
}

// A detailed image, so that every format spreads its pixels over the file.
ImageBuffer Detailed(int width, int height) {
    ImageBuffer image(width, height);
    // Each channel follows its own modular pattern in x and y, so neighbouring pixels differ. For
    // example, at x=1, y=2 red is (37+22)%97/96 = 59/96 and blue is (1+6)%13/12 = 7/12.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.At(x, y) = {float((x * 37 + y * 11) % 97) / 96.0f, float((x * y) % 89) / 88.0f,
                              float((x + 3 * y) % 13) / 12.0f, 1.0f};
    return image;
}

TEST(CutShort, EveryFormatIsRefusedWithItsReasonOnOneLine) {
    TempFolder dir;
    // clang-format off
    for (const auto& [name, depth] : std::vector<std::pair<std::string, PixelDepth>>{
             {"cut.ppm", PixelDepth::UInt8}, {"cut.jpg", PixelDepth::UInt8}, {"cut.gif", PixelDepth::UInt8},
             {"cut.png", PixelDepth::UInt16}, {"cut.tif", PixelDepth::UInt8}, {"cut.exr", PixelDepth::Float32}}) {
        // clang-format on
        const std::string path = dir / name;
        // Each format is written at the pixel depth paired with its name.
        ASSERT_EQ(WriteImage(path, Detailed(96, 80), depth), "") << name;
        // Keeps the first 60% of the bytes. For example, a 10,000 byte file is cut to 6,000.
        fs::resize_file(path, fs::file_size(path) * 6 / 10);
        for (const auto& args : std::vector<std::vector<std::string>>{{"apply", path, dir / "out.png"},
                                                                      {"eval", "--map", "r_gain=" + path}}) {
            SCOPED_TRACE(args[0] + " " + name);
            const RunResult result = RunTintora(args);
            ASSERT_FALSE(result.killed);
            EXPECT_EQ(result.exitCode, 1) << result.err;
            const auto lines = result.ErrLines();
            ASSERT_EQ(lines.size(), 1u) << result.err;
            ASSERT_TRUE(lines[0].starts_with("tintora: " + path + ": ")) << lines[0];
            // The reason is whatever follows the "tintora: PATH: " prefix. It must be longer than
            // 10 characters.
            const std::string reason = lines[0].substr(("tintora: " + path + ": ").size());
            EXPECT_GT(reason.size(), 10u) << lines[0];
            EXPECT_EQ(reason.find("()"), std::string::npos) << lines[0];
        }
    }
}

TEST(Threads, FarMoreThanTheCoresAreCappedWithAWarning) {
    TempFolder dir;
    const std::string in = WriteSmallImage(dir / "in.png", 64, 48);
    // 100000 threads is far above any core count, yet the run must still succeed.
    const RunResult result = RunTintora({"apply", in, dir / "out.png", "--threads", "100000"});
    ASSERT_FALSE(result.killed);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const auto lines = result.ErrLines();
    ASSERT_EQ(lines.size(), 1u) << result.err;
    // The warning starts by echoing the flag and the value exactly as they were given.
    EXPECT_TRUE(lines[0].starts_with("tintora: warning: --threads 100000 ")) << lines[0];
    const ImageReadResult out = ReadImage(dir / "out.png");
    EXPECT_EQ(out.error, "");
    // A readable output of the input's width shows the image was still processed after the cap.
    EXPECT_EQ(out.image.width, 64);
}

TEST(PluginFlag, AnEmptyNameOrAFileIsRefused) {
    TempFolder dir;
    const std::string file = WriteSmallImage(dir / "not-a-folder.png");
    // An empty value is a usage error (exit 2). A path that exists but is a file is failed work
    // (exit 1), the same split cli_errors_test uses.
    const RunResult empty = RunTintora({"eval", "--plugins", ""});
    EXPECT_EQ(empty.exitCode, 2) << empty.err;
    EXPECT_NE(empty.err.find("--plugins"), std::string::npos) << empty.err;
    const RunResult notFolder = RunTintora({"eval", "--plugins", file});
    EXPECT_EQ(notFolder.exitCode, 1) << notFolder.err;
    EXPECT_NE(notFolder.err.find(file + " is not a folder"), std::string::npos) << notFolder.err;
}

TEST(FrameMarks, OnlyTheFileNameHoldsThem) {
    TempFolder dir;
    const std::string in = WriteSmallImage(dir / "in.png");
    // The folder name contains '#', the frame mark. Only the file name may be scanned for it, so
    // '#' in a folder name must stay literal.
    fs::create_directory(dir / "take#2");
    const RunResult single = RunTintora({"apply", in, dir / "take#2/out.png"});
    EXPECT_EQ(single.exitCode, 0) << single.err;
    EXPECT_TRUE(fs::exists(dir / "take#2/out.png"));
    // With --frames 1-2, the '#' in out.#.png is replaced by each frame number, giving out.1.png
    // and out.2.png.
    const RunResult frames = RunTintora({"apply", in, dir / "take#2/out.#.png", "--frames", "1-2"});
    EXPECT_EQ(frames.exitCode, 0) << frames.err;
    EXPECT_TRUE(fs::exists(dir / "take#2/out.1.png"));
    EXPECT_TRUE(fs::exists(dir / "take#2/out.2.png"));
    const RunResult unmarked = RunTintora({"apply", in, dir / "take#2/out.png", "--frames", "1-2"});
    // A frame range with no '#' in the file name is a usage error, even though the folder name
    // holds one.
    EXPECT_EQ(unmarked.exitCode, 2) << unmarked.err;
}

// A name with a terminal escape sequence and a byte that is never UTF-8.
const std::string kHostile = "ev\x1b[31mil\xff";
// This is the form the program must print: each raw byte of kHostile is written as a backslash-x
// escape, so the expected text holds no control byte.
const std::string kEscaped = "ev\\x1b[31mil\\xff";

// Checks each raw byte of kHostile separately; either one reaching the output fails the test.
void ExpectNoRawBytes(const std::string& text) {
    EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
    EXPECT_EQ(text.find('\xff'), std::string::npos) << text;
}

// Each test gets a fresh folder holding an image and a scene, both with kHostile in their names.
// The scene maps that image to r_gain.
class HostileNames : public ::testing::Test {
protected:
    void SetUp() override {
        WriteSmallImage(image);
        ASSERT_EQ(RunTintora({"scene", "new", scene, "--map", "r_gain=" + image}).exitCode, 0);
    }
    // `dir` must be declared before `image` and `scene`, because members are initialised in
    // declaration order and their initialisers use it.
    TempFolder dir;
    std::string image = dir / (kHostile + ".png"), scene = dir / (kHostile + ".tnts");
};

TEST_F(HostileNames, ShowEscapesTheFileAndTheMapPath) {
    const RunResult result = RunTintora({"scene", "show", scene});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    ExpectNoRawBytes(result.out);
    EXPECT_NE(result.out.find(kEscaped + ".tnts: Tintora texture"), std::string::npos) << result.out;
    // Besides the scene's own name, the stored map path must also be printed escaped.
    EXPECT_NE(result.out.find(kEscaped + ".png"), std::string::npos) << result.out;
}

TEST_F(HostileNames, JsonReplacesWhatIsNotUtf8) {
    const RunResult result = RunTintora({"scene", "show", scene, "--json"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    ExpectNoRawBytes(result.out);
    const nlohmann::json shown = nlohmann::json::parse(result.out);
    EXPECT_EQ(shown["file"], dir / "ev\x1b[31mil\xef\xbf\xbd.tnts");
    EXPECT_EQ(shown["slots"][9]["map"], dir / "ev\x1b[31mil\xef\xbf\xbd.png");
}

TEST_F(HostileNames, WarningsErrorsAndResultsAreEscaped) {
    const RunResult wrote = RunTintora({"apply", image, dir / (kHostile + ".out.png")});
    ASSERT_EQ(wrote.exitCode, 0) << wrote.err;
    ExpectNoRawBytes(wrote.out);
    // The "wrote PATH" success line on standard output is escaped as well.
    EXPECT_NE(wrote.out.find("wrote " + dir / (kEscaped + ".out.png")), std::string::npos) << wrote.out;

    // Removing the image makes show warn about the scene's map, which gives a warning path to
    // check.
    fs::remove(image);
    const RunResult warned = RunTintora({"scene", "show", scene});
    EXPECT_EQ(warned.exitCode, 0) << warned.err;
    ExpectNoRawBytes(warned.err);
    EXPECT_NE(warned.err.find("tintora: warning: " + dir / (kEscaped + ".png")), std::string::npos) << warned.err;

    // apply on the removed image must now fail with 1, giving an error message to check.
    const RunResult failed = RunTintora({"apply", image, dir / "out.png"});
    EXPECT_EQ(failed.exitCode, 1);
    ExpectNoRawBytes(failed.err);
    EXPECT_NE(failed.err.find(dir / (kEscaped + ".png")), std::string::npos) << failed.err;

    // Using the hostile text as a parameter name causes a usage error (exit 2), whose message
    // echoes the name escaped.
    const RunResult usage = RunTintora({"eval", "--set", kHostile + "=1"});
    EXPECT_EQ(usage.exitCode, 2);
    ExpectNoRawBytes(usage.err);
    EXPECT_NE(usage.err.find(kEscaped), std::string::npos) << usage.err;
}

}  // namespace
