// The one studio session: modules from a folder, the Tintora texture chosen
// from a scene, and what a front end is told when something is missing.

#include <gtest/gtest.h>

#include <string>

#include "studio/session/session.h"
#include "studio/textures/simple_textures.h"
#include "tests/support/plugin_folder.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(Session, AMissingFolderOrOneWithoutTintoraIsNamed) {
    const test_support::TempDir empty;
    const std::string missing = (empty.path / "nothing").string();
    // A missing folder and an existing empty one must give different messages, and a session left
    // without a Tintora class cannot make a scene.
    studio::Session a, b;
    EXPECT_EQ(a.LoadModules(missing),
              "plug-in folder " + missing + " does not exist (choose one with --plugins DIR or TINTORA_PLUGIN_PATH)");
    EXPECT_EQ(b.LoadModules(empty.path.string()),
              "no module in " + empty.path.string() + " offers the Tintora texture");
    EXPECT_EQ(b.TintoraClass(), nullptr);
    // Without a Tintora class, NewScene reports an error instead of a scene.
    EXPECT_NE(b.NewScene().error, "");
}

// Whatever root comes first, the texture worked on is the first Tintora
// root, for every front end alike.
TEST(Session, TheFirstTintoraRootIsWorkedOnWhereverItStands) {
    const test_support::TempDir folder;
    const std::string file = (folder.path / "two.tnts").string();
    studio::Session session;
    ASSERT_EQ(session.LoadModules(test_support::PluginFolder()), "");
    {
        // The scene is saved and destroyed inside this block, so ReadScene works only from the
        // file.
        studio::SceneChoice made = session.NewScene();
        ASSERT_EQ(made.error, "");
        Scene scene;
        // A plain texture comes first and a second Tintora last, so the choice must skip root 0
        // and prefer root 1 over root 2.
        scene.AddRoot(new ConstantTex());
        scene.AddRoot(made.tintora);
        scene.AddRoot(session.TintoraClass()->CreateTexture(0));
        ASSERT_EQ(scene.Save(file), "");
    }
    studio::SceneChoice read = session.ReadScene(file);
    ASSERT_EQ(read.error, "");
    Scene* scene = read.scene.get();
    EXPECT_EQ(read.tintora, scene->RootTexmap(1));
    EXPECT_EQ(session.Adopt(std::move(read)), nullptr);
    // Adopt keeps the very scene object that was read, so the pointer taken before the move still
    // names the current scene.
    EXPECT_EQ(session.CurrentScene(), scene);
    EXPECT_TRUE(studio::IsTintora(session.Tintora()));
    EXPECT_EQ(session.Tintora(), scene->RootTexmap(1));
}

TEST(Session, AFileWithoutTintoraOrMissingIsRefusedAndTheSceneBeforeStays) {
    const test_support::TempDir folder;
    const std::string plain = (folder.path / "plain.tnts").string();
    const std::string missing = (folder.path / "missing.tnts").string();
    {
        Scene scene;
        scene.AddRoot(new ConstantTex());
        ASSERT_EQ(scene.Save(plain), "");
    }
    studio::Session session;
    ASSERT_EQ(session.LoadModules(test_support::PluginFolder()), "");
    // A scene is adopted first, so there is a Tintora to compare against after the failed reads.
    session.Adopt(session.NewScene());
    Texmap* before = session.Tintora();
    EXPECT_EQ(session.ReadScene(plain).error, plain + ": the scene holds no Tintora texture");
    EXPECT_EQ(session.ReadScene(missing).error, missing + ": no such scene file");
    // Neither refused read replaced the adopted Tintora.
    EXPECT_EQ(session.Tintora(), before);
}

}  // namespace
