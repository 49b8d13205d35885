// Every input kept in fuzz/regressions/<target>/ and every seed, replayed
// through the target's own checks. A target aborts on a failed check, so
// each input runs in a child process of its own: a failure names the input
// and the other inputs still run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

extern "C" int ReplaySceneLoader(const std::uint8_t* data, std::size_t size);
extern "C" int ReplayChunkReader(const std::uint8_t* data, std::size_t size);
extern "C" int ReplayPngReader(const std::uint8_t* data, std::size_t size);
extern "C" int ReplayOiioFormats(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

struct Target {
    const char* name;  // its folder in fuzz/regressions
    int (*run)(const std::uint8_t*, std::size_t);
    const char* seeds;  // its seeds' folder in fuzz/corpus, as scripts/fuzz gives them
};

const Target kTargets[] = {
    {"scene_loader", ReplaySceneLoader, "scenes"},
    {"chunk_reader", ReplayChunkReader, "scenes"},
    {"png_reader", ReplayPngReader, "png"},
    {"oiio_formats", ReplayOiioFormats, "oiio"},
};

void PrintTo(const Target& target, std::ostream* os) { *os << target.name; }

const fs::path kFuzzDir = TINTORA_FUZZ_DIR;

std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    if (fs::is_directory(folder))
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file()) files.push_back(entry.path());
    std::ranges::sort(files);
    return files;
}

std::vector<std::uint8_t> Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FuzzReplay : public testing::TestWithParam<Target> {};

TEST_P(FuzzReplay, EveryRegressionAndSeedPassesTheTargetsChecks) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const Target& target = GetParam();
    // Whatever a target writes goes to this test's own folder.
    const test_support::TempDir folder;
    ASSERT_EQ(setenv("TMPDIR", folder.path.c_str(), 1), 0);
    std::vector<fs::path> inputs = FilesIn(kFuzzDir / "regressions" / target.name);
    const std::vector<fs::path> seeds = FilesIn(kFuzzDir / "corpus" / target.seeds);
    ASSERT_FALSE(seeds.empty());
    inputs.insert(inputs.end(), seeds.begin(), seeds.end());
    for (const fs::path& input : inputs) {
        const std::vector<std::uint8_t> bytes = Bytes(input);
        EXPECT_EXIT(
            {
                target.run(bytes.data(), bytes.size());
                std::_Exit(0);
            },
            testing::ExitedWithCode(0), "")
            << input;
    }
    unsetenv("TMPDIR");
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, testing::ValuesIn(kTargets),
                         [](const testing::TestParamInfo<Target>& param) { return std::string(param.param.name); });

// A folder of regressions for a target this program does not know would
// never be replayed.
TEST(FuzzReplayFolders, EveryRegressionFolderNamesAReplayedTarget) {
    for (const auto& entry : fs::directory_iterator(kFuzzDir / "regressions")) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(std::ranges::any_of(kTargets, [&](const Target& t) { return name == t.name; }))
            << "fuzz/regressions/" << name << " is replayed by no test";
    }
}

}  // namespace
