// tintora scene new / set / show, and scenes evaluated between their keys.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "run_program.h"

using cli_test::RunTintora;
using cli_test::TempFolder;

namespace {

// Each test starts from a fresh scene file in its own temporary folder, with sat_gain set to 80
// and r_gain driven by a constant 0.5 map. Most checks compare what `eval` prints through the
// scene with what the same settings given directly as flags print.
class SceneCommands : public ::testing::Test {
protected:
    // The assertion ends the test if `scene new` fails, so no later comparison runs against a
    // missing file.
    void SetUp() override {
        ASSERT_EQ(RunTintora({"scene", "new", scene, "--set", "sat_gain=80", "--map", "r_gain=constant:0.5"}).exitCode,
                  0);
    }
    // Prepends "eval" to the extra arguments. A non-zero exit is recorded with stderr but does not
    // stop the test, and stdout is returned as text so that two runs can be compared byte for
    // byte.
    std::string Eval(const std::vector<std::string>& extra) {
        std::vector<std::string> args{"eval"};
        args.insert(args.end(), extra.begin(), extra.end());
        const auto result = RunTintora(args);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return result.out;
    }
    // Parses the `--json` output for one frame. Output that is not JSON makes parse throw, which
    // fails the test.
    nlohmann::json Show(const std::string& frame) {
        const auto result = RunTintora({"scene", "show", scene, "--frame", frame, "--json"});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return nlohmann::json::parse(result.out);
    }
    TempFolder dir;
    // Must stay declared after `dir`: members are initialised in declaration order, so moving it
    // up would build the path from a folder not yet made.
    std::string scene = dir / "look.tnts";
};

TEST_F(SceneCommands, NewSceneKeepsItsSettingsAndMaps) {
    EXPECT_EQ(Eval({"--scene", scene, "--color", "1,1,1"}),
              Eval({"--color", "1,1,1", "--set", "sat_gain=80", "--map", "r_gain=constant:0.5"}));
    // The literal pins the exact printed output, not only agreement between the two ways of giving
    // the settings.
    EXPECT_EQ(Eval({"--scene", scene, "--color", "1,1,1"}), "0.498046875 0.99609375 0.99609375 1\n");
    const auto json = Show("0");
    // Indices are positions in the parameter and slot tables; slot 9 is r_gain in the slot order
    // that names_test checks.
    EXPECT_EQ(json["parameters"][5]["name"], "sat_gain");
    EXPECT_EQ(json["parameters"][5]["value"], 80);
    EXPECT_EQ(json["slots"][9]["name"], "r_gain");
    // A one-number constant is shown expanded to three channels. An unmapped slot, such as slot 0,
    // reads "none".
    EXPECT_EQ(json["slots"][9]["map"], "constant:0.5,0.5,0.5");
    EXPECT_EQ(json["slots"][0]["map"], "none");
}

// Keys sit at frames 0 and 10. Frame 2.5 is a quarter of the way, so brightness is 0 + 0.25 ×
// (−40) = −10 and each colour channel going from 1 to 0 gives 0.75. Frames −3 and 25 lie outside
// the keys and hold the first and last key.
TEST_F(SceneCommands, KeysInterpolateLinearlyBetweenFramesAndHoldOutside) {
    ASSERT_EQ(RunTintora({"scene", "set", scene, "--frame", "0", "brightness=0", "source_color=1,1,1"}).exitCode, 0);
    ASSERT_EQ(RunTintora({"scene", "set", scene, "--frame", "10", "brightness=-40", "source_color=0,0,1"}).exitCode, 0);
    struct Between {
        std::string frame, brightness, colour;
    };
    for (const Between& at :
         {Between{"0", "0", "1,1,1"}, Between{"2.5", "-10", "0.75,0.75,1"}, Between{"5", "-20", "0.5,0.5,1"},
          Between{"10", "-40", "0,0,1"}, Between{"-3", "0", "1,1,1"}, Between{"25", "-40", "0,0,1"}}) {
        // No `--color` is given here, so the colour comes from the keyed source_color.
        const std::string keyed = Eval({"--scene", scene, "--frame", at.frame});
        // The direct run repeats the fixture's sat_gain and map, because the keyed run gets them
        // from the file.
        const std::string direct = Eval({"--color", at.colour, "--set", "brightness=" + at.brightness, "--set",
                                         "sat_gain=80", "--map", "r_gain=constant:0.5"});
        EXPECT_EQ(keyed, direct) << "frame " << at.frame;
    }
    const auto json = Show("5");
    EXPECT_EQ(json["parameters"][0]["value"], -20);
    EXPECT_EQ(json["parameters"][0]["keys"],
              nlohmann::json::parse(R"([{"frame":0,"value":0},{"frame":10,"value":-40}])"));
    // Parameter 20 is source_color, halfway between 1,1,1 and 0,0,1 at frame 5.
    EXPECT_EQ(json["parameters"][20]["value"], nlohmann::json::parse("[0.5,0.5,1]"));
}

// Without `--frame` the values apply at every frame, and the fixture's sat_gain is kept.
// `r_gain=none` removes the map, which is why the direct run has no `--map`.
TEST_F(SceneCommands, SetWithoutFrameChangesEveryFrameAndKeepsOthers) {
    ASSERT_EQ(RunTintora({"scene", "set", scene, "invert=on", "r_source=green", "--map", "r_gain=none"}).exitCode, 0);
    EXPECT_EQ(Eval({"--scene", scene, "--color", "1,1,1", "--frame", "7"}),
              Eval({"--color", "1,1,1", "--set", "sat_gain=80", "--set", "invert=on", "--set", "r_source=green"}));
    const auto json = Show("0");
    // The flag shows as a JSON boolean, while the channel shows as its number (green is 1).
    EXPECT_EQ(json["parameters"][17]["value"], true);
    EXPECT_EQ(json["parameters"][14]["value"], 1);
    EXPECT_EQ(json["slots"][9]["map"], "none");
}

// Exit 2 marks usage errors, a parameter that cannot be keyed and a mistyped name; exit 1 marks a
// map image that cannot be read. The valid `contrast=50` in the same commands must not be written
// either, so each refused command changes nothing.
TEST_F(SceneCommands, RefusedEditsLeaveTheFileAsItWas) {
    const auto before = Show("0");
    const auto notAnimatable = RunTintora({"scene", "set", scene, "--frame", "3", "contrast=50", "mono=on"});
    EXPECT_EQ(notAnimatable.exitCode, 2);
    EXPECT_NE(notAnimatable.err.find("mono"), std::string::npos) << notAnimatable.err;
    EXPECT_EQ(RunTintora({"scene", "set", scene, "contrast=50", "sat_gian=3"}).exitCode, 2);
    EXPECT_EQ(RunTintora({"scene", "set", scene, "--map", "b_gain=/nonexistent/mask.png"}).exitCode, 1);
    EXPECT_EQ(Show("0"), before);
}

// Plain text output pads each name into a column, then prints the value, then keys as "frame:
// value".
TEST_F(SceneCommands, ShowPrintsValuesKeysAndSlots) {
    ASSERT_EQ(RunTintora({"scene", "set", scene, "--frame", "4", "hue_offset=30"}).exitCode, 0);
    const auto result = RunTintora({"scene", "show", scene});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("sat_gain      80"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("hue_offset    30              4: 30"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("r_gain        constant:0.5,0.5,0.5"), std::string::npos) << result.out;
}

}  // namespace
