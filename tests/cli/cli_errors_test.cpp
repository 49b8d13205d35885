// Exit codes and their one-line messages; help on every command; where the
// module is loaded from.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "run_program.h"

using cli_test::RunTintora;
using cli_test::TempFolder;

namespace {

// One row of the exit-code table. The instantiations below use exitCode 2 for argument errors and
// 1 for work that failed; `what` names the instance and any failure.
struct ErrorCase {
    const char* what;
    std::vector<std::string> args;
    int exitCode;
    std::vector<std::string> mentions;  // each must appear in the one line
};

// Names the case in failure messages instead of dumping its bytes.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.what; }

class ExitCodes : public ::testing::TestWithParam<ErrorCase> {};

// "{folder}" in an argument stands for the test's own temporary folder, in
// which a failed command must leave nothing behind.
TEST_P(ExitCodes, OneLineNamesWhatWasWrong) {
    TempFolder folder;
    std::vector<std::string> args = GetParam().args;
    // substr(9) drops the nine characters of "{folder}/". For example, "{folder}/out.png" becomes
    // the temporary folder joined with "out.png".
    for (std::string& arg : args)
        if (arg.starts_with("{folder}/")) arg = folder / arg.substr(9);
    const auto result = RunTintora(args);
    // Checked for every case, even those that write nowhere in the folder. Only missing_input
    // points an output into it.
    EXPECT_TRUE(folder.Files().empty());
    EXPECT_EQ(result.exitCode, GetParam().exitCode) << result.err;
    // Errors go only to standard error, so nothing at all may be printed to standard output.
    EXPECT_EQ(result.out, "");
    const auto lines = result.ErrLines();
    ASSERT_EQ(lines.size(), 1u) << result.err;
    // Every case must give exactly one line, starting with the program's prefix. Each listed
    // mention must appear in that line, so suggestions and lists of valid names share it.
    EXPECT_TRUE(lines[0].starts_with("tintora: ")) << lines[0];
    for (const std::string& mention : GetParam().mentions)
        EXPECT_NE(lines[0].find(mention), std::string::npos) << "\"" << mention << "\" not in: " << lines[0];
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Usage, ExitCodes,
    ::testing::Values(
        ErrorCase{"no_command", {}, 2, {"missing command", "info, eval, apply, render, scene"}},
        ErrorCase{"unknown_command", {"evl"}, 2, {"unknown command \"evl\"", "did you mean \"eval\"", "render"}},
        ErrorCase{"unknown_scene_command", {"scene", "shwo"}, 2, {"\"shwo\"", "did you mean \"show\"", "new, set, show"}},
        ErrorCase{"unknown_parameter", {"eval", "--set", "hue_ofset=3"}, 2,
                  {"unknown parameter \"hue_ofset\"", "did you mean \"hue_offset\"", "source_color"}},
        ErrorCase{"far_parameter", {"eval", "--set", "zzzzzz=3"}, 2, {"unknown parameter \"zzzzzz\"", "brightness"}},
        ErrorCase{"prefixed_parameter", {"eval", "--set", "PB_BRIGHTNESS=3"}, 2, {"PB_BRIGHTNESS", "brightness"}},
        ErrorCase{"unknown_slot", {"eval", "--map", "r_gian=noise"}, 2,
                  {"unknown slot \"r_gian\"", "did you mean \"r_gain\"", "b_gain"}},
        ErrorCase{"bad_number", {"eval", "--set", "contrast=12x"}, 2, {"contrast", "\"12x\"", "number"}},
        ErrorCase{"nan_number", {"eval", "--set", "contrast=nan"}, 2, {"\"nan\""}},
        ErrorCase{"bad_colour", {"eval", "--color", "1,0"}, 2, {"colour", "\"1,0\"", "R,G,B"}},
        ErrorCase{"bad_colour_param", {"eval", "--set", "source_color=red"}, 2, {"source_color", "R,G,B"}},
        ErrorCase{"bad_flag", {"eval", "--set", "invert=maybe"}, 2, {"invert", "on, off"}},
        ErrorCase{"bad_channel", {"eval", "--set", "r_source=purple"}, 2, {"r_source", "red, green, blue"}},
        ErrorCase{"missing_equals", {"eval", "--set", "contrast"}, 2, {"\"contrast\"", "NAME=VALUE"}},
        ErrorCase{"bad_map", {"eval", "--map", "r_gain=constant:"}, 2, {"constant"}},
        ErrorCase{"bad_checker", {"eval", "--map", "r_gain=checker:1,1,1"}, 2, {"checker"}},
        ErrorCase{"bad_uv", {"eval", "--uv", "0.5"}, 2, {"\"0.5\"", "U,V"}},
        ErrorCase{"bad_frame", {"eval", "--frame", "ten"}, 2, {"frame", "\"ten\""}},
        ErrorCase{"unknown_option", {"eval", "--colour", "1,1,1"}, 2,
                  {"unknown option \"--colour\" for tintora eval", "did you mean \"--color\"", "--uv", "--plugins"}},
        ErrorCase{"unknown_scene_option", {"scene", "set", "a.tnts", "--frmae", "2", "contrast=1"}, 2,
                  {"\"--frmae\"", "did you mean \"--frame\""}},
        ErrorCase{"bad_size", {"render", "a.tnts", "b.png", "--size", "64"}, 2, {"\"64\"", "WIDTHxHEIGHT"}},
        ErrorCase{"bad_range", {"render", "a.tnts", "b.#.png", "--frames", "5-2"}, 2, {"\"5-2\""}},
        ErrorCase{"both_frame_options", {"render", "a.tnts", "b.#.png", "--frame", "1", "--frames", "1-2"}, 2, {"--frame"}},
        ErrorCase{"missing_positional", {"apply", "in.png"}, 2, {"OUTPUT"}},
        ErrorCase{"negative_threads", {"apply", "in.png", "out.png", "--threads", "-1"}, 2, {"--threads"}},
        ErrorCase{"source_map_in_apply", {"apply", "in.png", "out.png", "--map", "source=noise"}, 2, {"source"}},
        ErrorCase{"scene_set_nothing", {"scene", "set", "a.tnts"}, 2, {"NAME=VALUE"}}),
    [](const auto& param) { return std::string(param.param.what); });

// Here the arguments parse but the work cannot be done, so the exit code is 1. For
// empty_plugin_folder, "/" exists but holds no module, so the message names the class instead of
// the folder.
INSTANTIATE_TEST_SUITE_P(
    WorkFailed, ExitCodes,
    ::testing::Values(
        ErrorCase{"missing_scene", {"eval", "--scene", "/nonexistent/look.tnts"}, 1, {"/nonexistent/look.tnts"}},
        ErrorCase{"missing_scene_render", {"render", "/nonexistent/look.tnts", "out.png"}, 1, {"/nonexistent/look.tnts"}},
        ErrorCase{"missing_scene_show", {"scene", "show", "/nonexistent/look.tnts"}, 1, {"/nonexistent/look.tnts"}},
        ErrorCase{"missing_input", {"apply", "/nonexistent/in.png", "{folder}/out.png"}, 1, {"/nonexistent/in.png"}},
        ErrorCase{"missing_map_image", {"eval", "--map", "r_gain=/nonexistent/mask.png"}, 1, {"/nonexistent/mask.png"}},
        ErrorCase{"no_plugin_folder", {"eval", "--plugins", "/nonexistent/plugins"}, 1, {"/nonexistent/plugins"}},
        ErrorCase{"empty_plugin_folder", {"info", "--plugins", "/"}, 1, {"Tintora"}}),
    [](const auto& param) { return std::string(param.param.what); });
// clang-format on

TEST(ExitCodes, DamagedSceneIsRefusedAndLeftAlone) {
    TempFolder dir;
    const std::string scene = dir / "damaged.tnts";
    // Starts from a scene the program wrote itself, so only the truncation below can make it
    // invalid.
    ASSERT_EQ(RunTintora({"scene", "new", scene}).exitCode, 0);
    std::string bytes;
    {
        std::ifstream in(scene, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(bytes.size(), 20u);
    // Keeps the first half of the file. For example, 40 bytes become 20; the check above ensures
    // more than 20 bytes were there to cut.
    bytes.resize(bytes.size() / 2);
    std::ofstream(scene, std::ios::binary | std::ios::trunc) << bytes;

    // The list includes scene set, which would otherwise write the file. The file is compared
    // afterwards to prove that even this refusal leaves it untouched.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"eval", "--scene", scene}, {"scene", "show", scene}, {"scene", "set", scene, "contrast=50"}}) {
        const auto result = RunTintora(args);
        EXPECT_EQ(result.exitCode, 1) << args[0] << ": " << result.err;
        ASSERT_EQ(result.ErrLines().size(), 1u) << result.err;
        EXPECT_NE(result.err.find(scene), std::string::npos) << result.err;
    }
    std::ifstream in(scene, std::ios::binary);
    // The file must still hold exactly the halved bytes written above.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes) << "a refused file is not rewritten";
}

TEST(ExitCodes, SceneNewKeepsAnExistingFileUnlessForced) {
    TempFolder dir;
    const std::string scene = dir / "look.tnts";
    ASSERT_EQ(RunTintora({"scene", "new", scene, "--set", "contrast=50"}).exitCode, 0);
    // A second scene new without --force fails with 1, and the message points to --force.
    const auto again = RunTintora({"scene", "new", scene});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.err.find("--force"), std::string::npos) << again.err;
    // The kept scene still evaluates like contrast=50 given on the command line. This shows the
    // refused new left it unchanged.
    EXPECT_EQ(RunTintora({"eval", "--scene", scene, "--color", "0,0,0"}).out,
              RunTintora({"eval", "--color", "0,0,0", "--set", "contrast=50"}).out);
    // With --force the file is replaced by a default scene, whose eval gives the same line as a
    // plain default eval.
    EXPECT_EQ(RunTintora({"scene", "new", scene, "--force"}).exitCode, 0);
    EXPECT_EQ(RunTintora({"eval", "--scene", scene}).out, "0.99609375 0 0 1\n");
}

TEST(Help, EveryCommandHelpsWithExamples) {
    // clang-format off
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--help"}, {"info", "--help"}, {"eval", "--help"}, {"apply", "--help"}, {"render", "--help"},
             {"scene", "--help"}, {"scene", "new", "--help"}, {"scene", "set", "--help"}, {"scene", "show", "--help"}}) {
        // clang-format on
        const auto result = RunTintora(args);
        EXPECT_EQ(result.exitCode, 0) << args[0];
        EXPECT_NE(result.out.find("Usage:"), std::string::npos) << args[0];
        // Several runs share args[0], so the subcommand is added to the message when there is one.
        EXPECT_NE(result.out.find("Examples:"), std::string::npos) << args[0] << (args.size() > 1 ? " " + args[1] : "");
    }
}

TEST(PluginFolder, DefaultsToThePluginsBesideTheProgram) {
    // An empty TINTORA_PLUGIN_PATH must not be used as a folder name; the run still has to find
    // the module and give the default result.
    const auto result = RunTintora({"eval"}, {{"TINTORA_PLUGIN_PATH", ""}});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "0.99609375 0 0 1\n");
}

TEST(PluginFolder, TheFlagWinsOverTheVariable) {
    const auto flagGood = RunTintora({"eval", "--plugins", TINTORA_TEST_PLUGIN_DIR},
                                     {{"TINTORA_PLUGIN_PATH", "/nonexistent/plugins"}});
    EXPECT_EQ(flagGood.exitCode, 0) << flagGood.err;
    // The flag is used even when it names a missing folder. The good variable must not save the
    // run, which fails with 1 and names the flag's folder.
    const auto flagBad = RunTintora({"eval", "--plugins", "/nonexistent/flag"},
                                    {{"TINTORA_PLUGIN_PATH", TINTORA_TEST_PLUGIN_DIR}});
    EXPECT_EQ(flagBad.exitCode, 1);
    EXPECT_NE(flagBad.err.find("/nonexistent/flag"), std::string::npos) << flagBad.err;
    // With no flag, a bad variable is used and fails the same way, naming its own folder.
    const auto variableBad = RunTintora({"eval"}, {{"TINTORA_PLUGIN_PATH", "/nonexistent/variable"}});
    EXPECT_EQ(variableBad.exitCode, 1);
    EXPECT_NE(variableBad.err.find("/nonexistent/variable"), std::string::npos) << variableBad.err;
}

// --plugins and TINTORA_PLUGIN_PATH take folders separated by ':'; empty
// entries are ignored, a folder that is not there and a module that cannot
// be loaded are each one warning line naming them.
TEST(PluginFolder, ListsOfFoldersAndBrokenModulesAreWarnedAbout) {
    TempFolder dir;
    const std::string plugins = dir / "plugins";
    std::filesystem::create_directory(plugins);
    std::filesystem::permissions(plugins, std::filesystem::perms(0755));
    // The folder ends up with one working module and two files that cannot be loaded, so the
    // warnings can be counted while eval still succeeds.
    std::filesystem::copy_file(std::string(TINTORA_TEST_PLUGIN_DIR) + "/TINTORA.dlm", plugins + "/TINTORA.dlm");
    std::ofstream(plugins + "/empty.dlm").close();
    std::ofstream(plugins + "/text.dlm") << "not a module\n";

    const auto broken = RunTintora({"eval", "--plugins", plugins});
    EXPECT_EQ(broken.exitCode, 0) << broken.err;
    EXPECT_EQ(broken.out, "0.99609375 0 0 1\n");
    // There must be exactly two warnings, one per broken file, with empty.dlm first and text.dlm
    // second.
    ASSERT_EQ(broken.ErrLines().size(), 2u) << broken.err;
    EXPECT_TRUE(broken.ErrLines()[0].starts_with("tintora: warning: " + plugins + "/empty.dlm: not a loadable module"))
        << broken.err;
    EXPECT_TRUE(broken.ErrLines()[1].starts_with("tintora: warning: " + plugins + "/text.dlm: not a loadable module"))
        << broken.err;

    // Split on ':', this list yields "", "/nonexistent/plugins", "", the test plugin folder, and
    // "". The empty entries are ignored, the missing folder warns once, and the test folder
    // supplies the module.
    const std::string list = std::string(":/nonexistent/plugins::") + TINTORA_TEST_PLUGIN_DIR + ":";
    for (const auto& result :
         {RunTintora({"eval", "--plugins", list}), RunTintora({"eval"}, {{"TINTORA_PLUGIN_PATH", list}})}) {
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, "0.99609375 0 0 1\n");
        ASSERT_EQ(result.ErrLines().size(), 1u) << result.err;
        EXPECT_EQ(result.ErrLines()[0], "tintora: warning: plug-in folder /nonexistent/plugins does not exist");
    }
    // "::" holds only empty entries, so no folder is named at all. Unlike a list with one good
    // folder, this fails with 1.
    const auto none = RunTintora({"eval", "--plugins", "::"});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_NE(none.err.find("no plug-in folder is named"), std::string::npos) << none.err;
}

}  // namespace
