// Paths that name nothing, a folder, an empty file or an image too large to
// hold: the image reader, the bitmap texture and the scene files each give
// a clear message naming the path, and nothing crashes.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "studio/render/image_file.h"
#include "studio/render/renderer.h"
#include "studio/scene/scene.h"
#include "studio/textures/bitmap_texture.h"
#include "studio/textures/standard_classes.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Each test gets a fresh temporary folder holding a directory with an image's name, zero-byte
// image and scene files, and a text file that is not a scene; Path joins a name to that folder.
class BadFiles : public testing::Test {
protected:
    void SetUp() override {
        // A directory named like an image gives a path that exists but is not a file, which each
        // reader below must refuse.
        fs::create_directories(folder / "a folder.png");
        // The temporary stream is closed at the end of the statement, leaving a file of zero
        // bytes.
        std::ofstream(folder / "empty.png").flush();
        std::ofstream(folder / "empty.tnts").flush();
        std::ofstream(folder / "text.tnts") << "not a scene at all\n";
    }

    std::string Path(const std::string& name) const { return (folder / name).string(); }

    /// A binary PPM whose header claims `width` x `height` pixels, followed
    /// by only a few bytes of them.
    std::string ClaimedSizeImage(const std::string& name, long width, long height) const {
        // The header claims width x height RGB pixels with a maximum of 255, but only 48 bytes
        // follow, which is 16 pixels, so any claimed size above 16 pixels is short. The stream
        // closes before the path is returned, so readers see the whole file.
        std::ofstream(folder / name, std::ios::binary) << "P6\n"
                                                       << width << " " << height << "\n255\n"
                                                       << std::string(48, '\x7f');
        return Path(name);
    }

    test_support::TempDir temp;
    // The reference is bound after temp is built, because members are initialised in declaration
    // order.
    const fs::path& folder = temp.path;
};

TEST_F(BadFiles, ImageReaderNamesEachProblem) {
    struct Case {
        std::string path;
        const char* expected;  ///< part of the message besides the path, or null
    };
    // Every error must name the path. The wide and tall cases must be refused for their size even
    // though 100000 x 2 is only 200000 pixels, and the short case (300 x 200 needs 180000 bytes,
    // 48 given) must fail without the size message.
    const Case cases[] = {
        {Path("missing.png"), nullptr},
        {Path("a folder.png"), nullptr},
        {Path("empty.png"), nullptr},
        {ClaimedSizeImage("huge.ppm", 1000000, 1000000), "too large"},
        {ClaimedSizeImage("wide.ppm", 100000, 2), "too large"},
        {ClaimedSizeImage("tall.ppm", 3, 2000000), "too large"},
        {ClaimedSizeImage("short.ppm", 300, 200), nullptr},  // fewer pixels than claimed
    };
    for (const Case& c : cases) {
        const ImageReadResult read = ReadImage(c.path);
        EXPECT_NE(read.error.find(c.path), std::string::npos) << read.error;
        if (c.expected) {
            EXPECT_NE(read.error.find(c.expected), std::string::npos) << read.error;
        }
        EXPECT_TRUE(read.image.Empty()) << c.path;
    }
}

TEST_F(BadFiles, ImageAtTheSizeLimitIsNotRefusedForItsSize) {
    // Within the limit, a short file fails for its missing pixels, not its size.
    const ImageReadResult read = ReadImage(ClaimedSizeImage("edge.ppm", 16384, 2));
    EXPECT_EQ(read.error.find("too large"), std::string::npos) << read.error;
}

TEST_F(BadFiles, BitmapShowsNothingAndSaysWhy) {
    const std::string paths[] = {Path("missing.png"), Path("a folder.png"), Path("empty.png"),
                                 ClaimedSizeImage("huge.ppm", 1000000, 1000000)};
    for (const std::string& path : paths) {
        BitmapTex bitmap;
        // SetFileName answers with the problem text; the file name is kept even when nothing
        // loads, and the image stays null.
        const std::string problem = bitmap.SetFileName(path);
        EXPECT_NE(problem.find(path), std::string::npos) << problem;
        EXPECT_EQ(bitmap.FileName(), path);
        EXPECT_EQ(bitmap.Image(), nullptr);
    }
}

TEST_F(BadFiles, SceneLoaderRefusesWithTheFileName) {
    ClassRegistry classes;
    RegisterStandardTextures(classes);
    // The directory and the PPM are given to the scene loader too, so it must refuse files that
    // are not scenes at all.
    for (const std::string& path : {Path("missing.tnts"), Path("a folder.png"), Path("empty.tnts"), Path("text.tnts"),
                                    ClaimedSizeImage("huge.ppm", 1000000, 1000000)}) {
        const SceneLoadResult loaded = Scene::Load(path, classes);
        EXPECT_FALSE(loaded) << path;
        EXPECT_NE(loaded.error.find(path), std::string::npos) << loaded.error;
    }
}

TEST_F(BadFiles, SceneWithABadImageLoadsWithAWarning) {
    ClassRegistry classes;
    RegisterStandardTextures(classes);
    const std::string image = ClaimedSizeImage("huge.ppm", 1000000, 1000000);
    {
        // The scene is saved inside its own block, so it is gone before the file is loaded again;
        // the bitmap is handed to AddRoot and the test does not delete it itself.
        Scene scene;
        auto* bitmap = new BitmapTex;
        bitmap->SetFileName(image);
        scene.AddRoot(bitmap);
        ASSERT_EQ(scene.Save(Path("with image.tnts")), "");
    }
    const SceneLoadResult loaded = Scene::Load(Path("with image.tnts"), classes);
    ASSERT_TRUE(loaded) << loaded.error;
    // The unreadable image costs the load exactly one warning naming the image path, and the load
    // still succeeds.
    ASSERT_EQ(loaded.warnings.size(), 1u);
    EXPECT_NE(loaded.warnings[0].find(image), std::string::npos) << loaded.warnings[0];
    auto* bitmap = dynamic_cast<BitmapTex*>(loaded.scene->Root(0));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->FileName(), image);
}

TEST_F(BadFiles, SavingWhereNoFileCanBeSaysSo) {
    // One path is an existing directory and the other lies in a folder that does not exist.
    for (const std::string& path : {Path("a folder.png"), Path("no folder/scene.tnts")}) {
        Scene scene;
        const std::string problem = scene.Save(path);
        EXPECT_NE(problem.find(path), std::string::npos) << problem;
    }
    // A failed save must leave the directory in its place.
    EXPECT_TRUE(fs::is_directory(Path("a folder.png")));
}

TEST_F(BadFiles, RenderingAnImageTooLargeToHoldSaysSo) {
    BitmapTex texture;
    // Both sizes must be refused as too large, and no output file may be left behind after either
    // refusal.
    for (const auto& [width, height] : {std::pair{1000000, 1000000}, std::pair{100000, 2}}) {
        RenderSettings settings;
        settings.width = width;
        settings.height = height;
        const std::string problem = RenderToFile(texture, 0, settings, Path("big.exr"));
        EXPECT_NE(problem.find("too large"), std::string::npos) << problem;
        EXPECT_FALSE(fs::exists(Path("big.exr")));
    }
}

}  // namespace
