// The tintora-studio program itself, run as a person or a script would:
// a scene named on the command line, the plug-in folder from --plugins (or
// the environment, or beside the program), and --screenshot, which renders
// the window offscreen, writes it and quits.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QColor>
#include <QImage>

#include "studio/qt/studio_session.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "texture/param_table.h"

namespace {

using test_support::EnvChanges;
using test_support::RunProgram;
using test_support::RunResult;

const std::string kPlugins = TINTORA_TEST_PLUGIN_DIR;

RunResult RunStudio(const std::vector<std::string>& args, EnvChanges env = {}) {
    env.emplace("QT_QPA_PLATFORM", "offscreen");
    return RunProgram(TINTORA_STUDIO_PROGRAM, args, env);
}

/// A scene whose Tintora texture turns the default red by `hueDegrees`.
void WriteScene(const std::string& path, float hueDegrees) {
    studio::qt::StudioSession session;
    ASSERT_EQ(session.LoadModules(kPlugins), "");
    ASSERT_EQ(session.NewScene(), "");
    auto* block = dynamic_cast<IParamBlock*>(session.Root()->GetReference(0));
    ASSERT_NE(block, nullptr);
    block->SetValue(PB_HUE_OFFSET, 0, hueDegrees);
    ASSERT_EQ(session.SaveScene(path), "");
}

struct Census {
    int pixels = 0, red = 0, green = 0, colours = 0;
};

// Counts strongly red and strongly green pixels (the preview of the texture;
// the window's own chrome is grey and blue) and the distinct colours.
Census Count(const QImage& image) {
    Census census;
    std::vector<QRgb> seen;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            ++census.pixels;
            census.red += c.red() > 180 && c.green() < 80 && c.blue() < 80;
            census.green += c.green() > 180 && c.red() < 80 && c.blue() < 80;
            if (seen.size() < 64 && std::find(seen.begin(), seen.end(), c.rgb()) == seen.end()) seen.push_back(c.rgb());
        }
    }
    census.colours = int(seen.size());
    return census;
}

TEST(StudioProgram, ScreenshotShowsTheSceneNamedOnTheCommandLine) {
    const test_support::TempDir folder;
    WriteScene(folder / "green.tnts", 120.0f);
    const std::string shot = folder / "shot.png";
    const RunResult run = RunStudio({"--plugins", kPlugins, "--screenshot", shot, folder / "green.tnts"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(shot)));
    EXPECT_GT(image.width(), 200);
    EXPECT_GT(image.height(), 200);
    const Census census = Count(image);
    EXPECT_GE(census.colours, 16) << "a blank picture";
    EXPECT_GT(census.green, 400) << "the preview shows the scene's green";
    EXPECT_LT(census.red, census.green / 10);
}

// Without a scene the window edits a new texture: the default red. The
// plug-in folder comes from --plugins first, then TINTORA_PLUGIN_PATH, then
// ../plugins beside the program.
TEST(StudioProgram, ScreenshotOfANewSceneWithEachWayOfFindingThePlugins) {
    const test_support::TempDir folder;
    const std::vector<std::pair<std::vector<std::string>, EnvChanges>> runs = {
        {{"--plugins", kPlugins}, {{"TINTORA_PLUGIN_PATH", "/nonexistent/plugins"}}},
        {{}, {{"TINTORA_PLUGIN_PATH", kPlugins}}},
        {{}, {{"TINTORA_PLUGIN_PATH", ""}}},
    };
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const std::string shot = folder / ("new" + std::to_string(i) + ".png");
        std::vector<std::string> args = runs[i].first;
        args.insert(args.end(), {"--screenshot", shot});
        const RunResult run = RunStudio(args, runs[i].second);
        ASSERT_EQ(run.exitCode, 0) << "run " << i << ": " << run.err;
        QImage image;
        ASSERT_TRUE(image.load(QString::fromStdString(shot))) << "run " << i;
        const Census census = Count(image);
        EXPECT_GE(census.colours, 16) << "run " << i;
        EXPECT_GT(census.red, 400) << "run " << i;
        EXPECT_LT(census.green, census.red / 10) << "run " << i;
    }
}

// --help and --version answer without a display: no platform named, none to
// connect to.
TEST(StudioProgram, HelpAndVersionNeedNoDisplay) {
    const EnvChanges noDisplay{{"QT_QPA_PLATFORM", ""}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}};
    const struct {
        const char* option;
        std::string expected;
    } cases[] = {{"--help", "--plugins <DIR>"},
                 {"-h", "--screenshot <FILE>"},
                 {"--version", "Tintora Studio " TINTORA_VERSION "\n"}};
    for (const auto& c : cases) {
        const RunResult run = RunProgram(TINTORA_STUDIO_PROGRAM, {c.option}, noDisplay);
        EXPECT_EQ(run.exitCode, 0) << c.option << ": " << run.err;
        EXPECT_NE(run.out.find(c.expected), std::string::npos) << c.option << ": " << run.out;
    }
}

// Without a display the window says so in one line, and how to render it
// without one, instead of aborting.
TEST(StudioProgram, WithoutADisplayItSaysSo) {
    const RunResult run = RunProgram(TINTORA_STUDIO_PROGRAM, {},
                                     {{"QT_QPA_PLATFORM", ""}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(run.err,
              "tintora-studio: no display to open the window on (DISPLAY is not set); --screenshot FILE renders it "
              "without one\n");
}

struct FailureCase {
    const char* what;
    std::vector<std::string> args;  // "{folder}/" stands for the test's folder
    int exitCode;
    std::string mention;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.what; }

class StudioProgramFailures : public testing::TestWithParam<FailureCase> {};

// Each failure ends the program with its code and a line naming what was
// wrong, and writes no picture.
TEST_P(StudioProgramFailures, EndWithAMessageAndNoPicture) {
    const test_support::TempDir folder;
    std::ofstream(folder / "damaged.tnts") << "not a scene";
    std::vector<std::string> args;
    for (std::string arg : GetParam().args) {
        if (arg == "{plugins}") arg = kPlugins;
        if (arg.starts_with("{folder}/")) arg = folder / arg.substr(9);
        args.push_back(arg);
    }
    args.insert(args.end(), {"--screenshot", folder / "shot.png"});
    const RunResult run = RunStudio(args);
    EXPECT_EQ(run.exitCode, GetParam().exitCode) << run.err;
    // Qt may add notes of its own; the program's message is a line of its own.
    const std::vector<std::string> lines = run.ErrLines();
    EXPECT_TRUE(std::ranges::any_of(lines, [&](const std::string& line) {
        return line.starts_with("tintora-studio: ") && line.find(GetParam().mention) != std::string::npos;
    })) << run.err;
    EXPECT_FALSE(std::filesystem::exists(folder / "shot.png"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StudioProgramFailures,
    testing::Values(FailureCase{"missing_plugins", {"--plugins", "/nonexistent/plugins"}, 1, "/nonexistent/plugins"},
                    FailureCase{"missing_scene", {"--plugins", "{plugins}", "{folder}/none.tnts"}, 1, "none.tnts"},
                    FailureCase{
                        "damaged_scene", {"--plugins", "{plugins}", "{folder}/damaged.tnts"}, 1, "damaged.tnts"},
                    FailureCase{"two_scenes", {"--plugins", "{plugins}", "a.tnts", "b.tnts"}, 2, "at most one scene"}),
    [](const testing::TestParamInfo<FailureCase>& param) { return std::string(param.param.what); });

}  // namespace
