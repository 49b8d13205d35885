// Replacing files: exclusive temporaries that never follow a planted link,
// modes kept, symbolic links written through, long names, nothing left over.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "studio/core/file_lock.h"
#include "studio/core/file_replacement.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class FileReplacementTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return (dir / name).string(); }
    static void Put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    static std::string Get(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static std::string Replace(const std::string& path, const std::string& text) {
        return studio::ReplaceFileContents(path, text.data(), text.size());
    }
    static unsigned Mode(const std::string& path) {
        struct stat info {};
        EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
        return unsigned(info.st_mode & 07777);
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    test_support::TempDir temp;
    const fs::path& dir = temp.path;
};

// A link at every name the temporary could take, and at the plain NAME.tmp
// older versions used: none is followed, and the file they point at keeps
// its contents whether the replacement finds a free name or not.
TEST_F(FileReplacementTest, PlantedLinksAtTemporaryNamesAreNeverFollowed) {
    const std::string target = Path("scene.tnts"), victim = Path("victim");
    Put(target, "old");
    Put(victim, "precious");
    const std::vector<std::string> names = studio::TemporaryNames(target);
    ASSERT_GE(names.size(), 2u);
    for (const std::string& name : names) fs::create_symlink(victim, name);
    fs::create_symlink(victim, target + ".tmp");

    const std::string refused = Replace(target, "new");
    EXPECT_NE(refused.find(target + ": cannot make a temporary file in " + dir.string() + " (File exists)"),
              std::string::npos)
        << refused;
    EXPECT_EQ(Get(target), "old");
    EXPECT_EQ(Get(victim), "precious");

    fs::remove(names.back());  // one name free: the replacement takes it
    EXPECT_EQ(Replace(target, "new"), "");
    EXPECT_EQ(Get(target), "new");
    EXPECT_EQ(Get(victim), "precious");
    EXPECT_FALSE(fs::exists(names.back()));
    for (std::size_t i = 0; i + 1 < names.size(); ++i) EXPECT_TRUE(fs::is_symlink(names[i])) << names[i];
}

// Through a link, the folder that refuses the temporary is the target's, and
// the message names it.
TEST_F(FileReplacementTest, TheFolderThatRefusesTheTemporaryIsNamed) {
    fs::create_directories(dir / "real");
    const std::string target = Path("real/a.png");
    Put(target, "old");
    for (const std::string& name : studio::TemporaryNames(target)) Put(name, "taken");
    fs::create_symlink(target, Path("link.png"));
    EXPECT_EQ(Replace(Path("link.png"), "new"),
              Path("link.png") + ": cannot make a temporary file in " + Path("real") + " (File exists)");
    EXPECT_EQ(Get(target), "old");
}

// A folder or a pipe at the name is never replaced by a file.
TEST_F(FileReplacementTest, WhatIsNotAFileIsNotReplaced) {
    fs::create_directories(dir / "folder.png");
    ASSERT_EQ(mkfifo(Path("pipe.png").c_str(), 0600), 0);
    for (const auto& [name, kind] : {std::pair{"folder.png", "a folder, not a file"},
                                     std::pair{"pipe.png", "not a regular file (a device, a pipe or a socket)"}}) {
        EXPECT_EQ(Replace(Path(name), "new"), Path(name) + ": cannot be written (" + kind + ")");
        EXPECT_FALSE(fs::is_regular_file(Path(name))) << name;
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"folder.png", "pipe.png"})) << "no temporary left";
}

TEST_F(FileReplacementTest, TheReplacedFileKeepsItsMode) {
    for (const unsigned mode : {0600u, 0444u, 0640u, 0755u, 0700u}) {
        const std::string target = Path("image.png");
        Put(target, "old");
        ASSERT_EQ(chmod(target.c_str(), mode), 0);
        EXPECT_EQ(Replace(target, "new"), "");
        EXPECT_EQ(Get(target), "new");
        EXPECT_EQ(Mode(target), mode) << std::oct << mode;
        fs::remove(target);
    }
}

TEST_F(FileReplacementTest, ANewFileGetsTheUsualModeLessTheUmask) {
    const mode_t before = umask(027);
    const std::string made = Replace(Path("fresh.png"), "new");
    umask(before);
    EXPECT_EQ(made, "");
    EXPECT_EQ(Mode(Path("fresh.png")), 0640u);
}

// The link stays a link; the file it leads to (through relative, absolute
// and chained links, or none yet) gets the new contents.
TEST_F(FileReplacementTest, ASymbolicLinkIsWrittenThroughToItsTarget) {
    fs::create_directories(dir / "real");
    Put(Path("real/a.png"), "old a");
    struct Case {
        std::string link;
        fs::path points;
        std::string lands;
    };
    for (const Case& c :
         {Case{"relative.png", "real/a.png", "real/a.png"}, Case{"absolute.png", dir / "real" / "b.png", "real/b.png"},
          Case{"chained.png", "relative.png", "real/a.png"}, Case{"dangling.png", "real/new.png", "real/new.png"}}) {
        fs::create_symlink(c.points, Path(c.link));
        EXPECT_EQ(Replace(Path(c.link), "via " + c.link), "") << c.link;
        EXPECT_TRUE(fs::is_symlink(Path(c.link))) << c.link;
        EXPECT_EQ(Get(Path(c.lands)), "via " + c.link);
    }
    EXPECT_EQ(Names(),
              (std::vector<std::string>{"absolute.png", "chained.png", "dangling.png", "real", "relative.png"}));
}

TEST_F(FileReplacementTest, ALoopOfLinksIsRefused) {
    fs::create_symlink("b.png", Path("a.png"));
    fs::create_symlink("a.png", Path("b.png"));
    const std::string refused = Replace(Path("a.png"), "new");
    EXPECT_NE(refused.find(Path("a.png") + ": cannot follow its link"), std::string::npos) << refused;
}

// Names up to the system's limit work; the temporaries' names stay within it
// and never end inside a character.
TEST_F(FileReplacementTest, NamesUpToTheLimitWork) {
    const std::size_t longest = std::size_t(pathconf(dir.c_str(), _PC_NAME_MAX));
    const std::string accented = "\xc3\xa9";  // é, two bytes
    for (std::size_t length : {std::size_t(200), std::size_t(237), std::size_t(244), std::size_t(251), longest}) {
        for (const std::string& unit : {std::string("x"), accented}) {
            std::string name;
            while (name.size() + unit.size() + 4 <= length) name += unit;
            name += std::string(length - 4 - name.size(), 'y') + ".png";
            ASSERT_EQ(name.size(), length);
            EXPECT_EQ(Replace(Path(name), "new"), "") << length;
            EXPECT_EQ(Get(Path(name)), "new");
            for (const std::string& temporary : studio::TemporaryNames(Path(name))) {
                const std::string file = fs::path(temporary).filename().string();
                EXPECT_LE(file.size(), longest) << file;
                const std::size_t tag = file.find(".tmp-");
                ASSERT_NE(tag, std::string::npos);
                EXPECT_NE(static_cast<unsigned char>(file[tag - 1]), 0xC3u) << "cut inside a character: " << file;
            }
            fs::remove(Path(name));
        }
    }
    EXPECT_TRUE(Names().empty());
}

TEST_F(FileReplacementTest, AnUncommittedReplacementLeavesTheOldFileAndNoTemporary) {
    const std::string target = Path("scene.tnts");
    Put(target, "old");
    {
        studio::FileReplacement file(target);
        ASSERT_TRUE(file.Ready()) << file.Error();
        EXPECT_TRUE(fs::exists(file.TemporaryPath()));
        EXPECT_TRUE(file.Write("half", 4));
    }
    EXPECT_EQ(Get(target), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"scene.tnts"});
}

// Sending bytes to disk along the way, some written through the descriptor
// and some by name as other writers do, loses and moves none of them; after
// a discard it does nothing.
TEST_F(FileReplacementTest, StartingWritebackAlongTheWayKeepsEveryByte) {
    const std::string target = Path("large.ppm");
    Put(target, "old");
    std::string expected;
    {
        studio::FileReplacement file(target);
        ASSERT_TRUE(file.Ready()) << file.Error();
        for (char fill = 'a'; fill < 'e'; ++fill) {  // 4 pieces of 5 MB: past the step twice
            const std::string piece(std::size_t(5) << 20, fill);
            if (fill == 'c') {
                std::ofstream(file.TemporaryPath(), std::ios::binary | std::ios::app) << piece;
                // The descriptor's own writes go on after what came by name.
                ASSERT_EQ(lseek(file.Descriptor(), 0, SEEK_END), off_t(expected.size() + piece.size()));
            } else {
                ASSERT_TRUE(file.Write(piece.data(), piece.size())) << file.Error();
            }
            expected += piece;
            file.StartWriteback();
        }
        ASSERT_TRUE(file.Commit()) << file.Error();
        file.StartWriteback();
    }
    EXPECT_TRUE(Get(target) == expected);
    EXPECT_EQ(Names(), std::vector<std::string>{"large.ppm"});
}

// Writers that open the temporary by name: if something else was put at its
// name meanwhile, it is not renamed over the target.
TEST_F(FileReplacementTest, ATemporarySwappedMeanwhileIsNotPutInPlace) {
    const std::string target = Path("image.exr"), victim = Path("victim");
    Put(target, "old");
    Put(victim, "precious");
    studio::FileReplacement file(target);
    ASSERT_TRUE(file.Ready()) << file.Error();
    fs::remove(file.TemporaryPath());
    fs::create_symlink(victim, file.TemporaryPath());
    EXPECT_FALSE(file.Commit());
    EXPECT_NE(file.Error().find("was replaced meanwhile"), std::string::npos) << file.Error();
    EXPECT_EQ(Get(target), "old");
    EXPECT_EQ(Get(victim), "precious");
}

TEST_F(FileReplacementTest, NoFileIsNothingToLock) {
    const studio::FileLock lock(Path("missing.tnts"));
    EXPECT_FALSE(lock.Held());
    EXPECT_EQ(lock.Error(), "");
    EXPECT_FALSE(fs::exists(Path("missing.tnts")));
}

}  // namespace
