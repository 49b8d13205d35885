// Inputs that cannot be graded right are refused in one line, and nothing is
// written: damaged images (as the input or as a map), looks whose maps cannot
// be read, graphs that would take too long to evaluate.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "run_program.h"
#include "studio/render/image_file.h"
#include "studio/scene/scene.h"
#include "studio/textures/mix_texture.h"
#include "tests/render/png_fixture.h"

using cli_test::RunTintora;
using cli_test::TempFolder;

namespace {

namespace fs = std::filesystem;

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Store(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A photograph-like image: smooth ramps with a little pattern.
ImageBuffer Plate(int width, int height) {
    ImageBuffer image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.At(x, y) = {float(x) / float(width), float(y) / float(height), float((x ^ y) % 7) / 7.0f, 1.0f};
    return image;
}

// Each format written whole from a good image, then a quarter of it, from
// its middle, overwritten: there lies pixel data, so the decoder itself meets
// the damage (for TIFF, past the directory OpenImageIO writes first).
const char* const kDamaged[] = {"strips.tif", "chunks.exr", "scan.jpg", "frame.webp"};

std::string DamagedCopy(const TempFolder& dir, const std::string& name) {
    const std::string path = dir / name;
    EXPECT_EQ(WriteImage(path, Plate(96, 64)), "");
    std::string bytes = Bytes(path);
    bytes.replace(bytes.size() / 2, bytes.size() / 4, bytes.size() / 4, '\xff');
    Store(path, bytes);
    return path;
}

class DamagedImages : public ::testing::TestWithParam<const char*> {};

TEST_P(DamagedImages, AreRefusedAsInputAndAsMapWithNothingWritten) {
    TempFolder dir;
    const std::string damaged = DamagedCopy(dir, GetParam());
    const std::vector<std::vector<std::string>> uses = {
        {"apply", damaged, dir / "out.png"},
        {"apply", damaged, dir / "out.exr"},
        {"eval", "--map", "r_gain=" + damaged},
        {"scene", "new", dir / "look.tnts", "--map", "val_gain=" + damaged},
    };
    for (const std::vector<std::string>& args : uses) {
        SCOPED_TRACE(args[0] + " " + args[1] + " " + args[2]);
        const auto result = RunTintora(args);
        EXPECT_EQ(result.exitCode, 1) << result.err;
        ASSERT_EQ(result.ErrLines().size(), 1u) << result.err;
        EXPECT_NE(result.err.find(damaged), std::string::npos) << result.err;
        EXPECT_EQ(dir.Files(), std::vector<std::string>{GetParam()}) << "nothing written";
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, DamagedImages, ::testing::ValuesIn(kDamaged),
                         [](const auto& param) { return fs::path(param.param).stem().string(); });

std::size_t Count(const std::string& text, const std::string& piece) {
    std::size_t count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
    return count;
}

// Every refusal is one line that names the path once, as it really is (a
// line break in it shown as \n), and says what is wrong in words before the
// library's own text.
TEST(Refusals, SayWhatIsWrongInOneLineWithTheRealName) {
    TempFolder dir;
    const std::string plate = dir / "plate.png", cut = dir / "cut.jpg", palette = dir / "palette.png";
    ASSERT_EQ(WriteImage(plate, Plate(16, 8)), "");
    ASSERT_EQ(WriteImage(cut, Plate(96, 64)), "");
    Store(cut, Bytes(cut).substr(0, Bytes(cut).size() / 2));
    // A palette image (once read by OpenImageIO, whose libpng printed a line
    // of its own) with a changed byte in its compressed rows.
    const png_fixture::Bytes colours = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    png_fixture::Bytes png = png_fixture::MakePng({4, 3, 8, 3, {{"PLTE", colours}}},
                                                  {{0, 1, 2, 0}, {1, 2, 0, 1}, {2, 0, 1, 2}});
    png[png.size() - 20] ^= 0x10;
    Store(palette, std::string(png.begin(), png.end()));
    fs::create_directory(dir / "folder.png");
    struct Case {
        std::vector<std::string> args;
        std::string shown;  // the whole line after "tintora: ", up to the library's text
    };
    const std::string odd = std::string(dir / "mis") + "\\nsing.png";
    const Case cases[] = {
        {{"apply", cut, dir / "out.png"}, cut + ": cannot read the image (the file ends early: "},
        {{"apply", std::string(dir / "mis") + "\nsing.png", dir / "out.png"},
         odd + ": cannot read the image (No such file or directory)"},
        {{"apply", palette, dir / "out.png"}, palette + ": cannot read the image ("},
        {{"apply", plate, dir / "folder.png"},
         std::string(dir / "folder.png") + ": cannot be written (a folder, not a file)"},
        {{"apply", plate, "/dev/full"}, "/dev/full: cannot be written (not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1] + " -> " + c.args[2]);
        const auto result = RunTintora(c.args);
        EXPECT_EQ(result.exitCode, 1) << result.err;
        ASSERT_EQ(result.ErrLines().size(), 1u) << result.err;
        EXPECT_TRUE(result.err.starts_with("tintora: " + c.shown)) << result.err;
        EXPECT_EQ(Count(result.err, fs::path(c.shown.substr(0, c.shown.find(": "))).filename().string()), 1u)
            << "the name once: " << result.err;
    }
    EXPECT_EQ(dir.Files(), (std::vector<std::string>{"cut.jpg", "folder.png", "palette.png", "plate.png"}));

    const auto odd_out = RunTintora({"apply", plate, std::string(dir / "new") + "\nline.png"});
    EXPECT_EQ(odd_out.out, "wrote " + std::string(dir / "new") + "\\nline.png (16x8)\n");
}

// Damage the JPEG decoder reads past (a run of set bits where a Huffman code
// should be) is graded as decoded, with one warning line; data cut short is
// refused, as above.
TEST(Refusals, DamageTheDecoderMendsIsAWarning) {
    TempFolder dir;
    const std::string photo = dir / "photo.jpg";
    ASSERT_EQ(WriteImage(photo, Plate(96, 64)), "");
    std::string bytes = Bytes(photo);
    const std::size_t scan = bytes.find("\xff\xda");
    ASSERT_NE(scan, std::string::npos);
    bytes.replace((scan + bytes.size()) / 2, 8, "\xff\x00\xff\x00\xff\x00\xff\x00", 8);
    Store(photo, bytes);
    const auto result = RunTintora({"apply", photo, dir / "out.png"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    ASSERT_EQ(result.ErrLines().size(), 1u) << result.err;
    EXPECT_TRUE(result.err.starts_with("tintora: warning: " + photo + ": damaged image data")) << result.err;
    EXPECT_NE(result.err.find("Corrupt JPEG data"), std::string::npos) << result.err;
    EXPECT_TRUE(fs::exists(dir / "out.png"));
}

// A look saved with an image map, the image then gone or replaced by what
// is no image: apply and render fail (one line naming the slot and the
// file) unless told to grade without it; the look itself still opens.
TEST(UnreadableMaps, FailApplyAndRenderUnlessAllowed) {
    TempFolder dir;
    const std::string mask = dir / "mask.png", look = dir / "look.tnts", plate = dir / "plate.png";
    ASSERT_EQ(WriteImage(plate, Plate(16, 8)), "");
    ASSERT_EQ(WriteImage(mask, Plate(8, 8)), "");
    ASSERT_EQ(RunTintora({"scene", "new", look, "--map", "r_gain=" + mask}).exitCode, 0);
    const auto replace = [&](const std::string& how) {
        fs::remove_all(mask);
        if (how == "folder") fs::create_directory(mask);
        if (how == "fifo") {
            ASSERT_EQ(mkfifo(mask.c_str(), 0600), 0);
        }
        if (how == "zero") fs::create_symlink("/dev/zero", mask);
        if (how == "damaged") Store(mask, Bytes(plate).substr(0, 60));
    };
    for (const std::string how : {"missing", "folder", "fifo", "zero", "damaged"}) {
        SCOPED_TRACE(how);
        replace(how);
        for (const std::vector<std::string>& args :
             std::vector<std::vector<std::string>>{{"apply", plate, dir / "out.png", "--scene", look},
                                                   {"render", look, dir / "out.png", "--size", "8x8"}}) {
            const auto refused = RunTintora(args);
            EXPECT_EQ(refused.exitCode, 1) << args[0] << ": " << refused.err;
            ASSERT_EQ(refused.ErrLines().size(), 1u) << refused.err;
            EXPECT_NE(refused.err.find("slot r_gain: " + mask), std::string::npos) << refused.err;
            EXPECT_NE(refused.err.find("--allow-missing-maps"), std::string::npos) << refused.err;
            EXPECT_FALSE(fs::exists(dir / "out.png"));

            std::vector<std::string> allowed = args;
            allowed.push_back("--allow-missing-maps");
            const auto graded = RunTintora(allowed);
            EXPECT_EQ(graded.exitCode, 0) << args[0] << ": " << graded.err;
            EXPECT_TRUE(graded.err.starts_with("tintora: warning: ")) << graded.err;
            EXPECT_TRUE(fs::remove(dir / "out.png"));
        }
        EXPECT_EQ(RunTintora({"scene", "show", look}).exitCode, 0) << "the look still opens";
    }
}

// Mixes, each putting the next in all three of its map slots: forty of them
// make a file of 2 KB whose one sample would evaluate the last 3^39 times.
TEST(CostlyGraphs, AreRefusedAsTheyLoad) {
    TempFolder dir;
    Scene scene;
    auto* top = new MixTex;
    MixTex* above = top;
    for (int i = 1; i < 40; ++i) {
        auto* next = new MixTex;
        for (int slot : {MixTex::MAP1, MixTex::MAP2, MixTex::MASK}) above->SetSubTexmap(slot, next);
        above = next;
    }
    scene.AddRoot(top);
    const std::string path = dir / "chain.tnts";
    ASSERT_EQ(scene.Save(path), "");
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"scene", "show", path}, {"render", path, dir / "out.png"}, {"eval", "--scene", path}}) {
        const auto result = RunTintora(args);
        EXPECT_EQ(result.exitCode, 1) << result.err;
        ASSERT_EQ(result.ErrLines().size(), 1u) << result.err;
        EXPECT_NE(result.err.find(path + ": object "), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("one sample would evaluate textures more than 65536 times"), std::string::npos)
            << result.err;
    }
}

// Under an address-space limit too small for the OpenImageIO formats, a
// JPEG in or an EXR out is refused in one line saying what limit is needed
// (the libraries used to abort the program as they loaded); PNG needs none
// of them and still works. Nothing is left beside the output.
TEST(ResourceLimits, AnAddressSpaceTooSmallForTheFormatsIsNamed) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "sanitizers reserve more address space than the limit allows";
#endif
    TempFolder dir;
    ASSERT_EQ(WriteImage(dir / "in.jpg", Plate(32, 16)), "");
    ASSERT_EQ(WriteImage(dir / "in.png", Plate(32, 16)), "");
    Store(dir / "out.exr", "the old output");
    const auto limited = [&](const std::vector<std::string>& args) {
        std::vector<std::string> all = {"--as=" + std::to_string(400 << 20), TINTORA_PROGRAM};
        all.insert(all.end(), args.begin(), args.end());
        return test_support::RunProgram("/usr/bin/prlimit", all);
    };
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"apply", dir / "in.jpg", dir / "out.png"}, {"apply", dir / "in.png", dir / "out.exr"}}) {
        const auto result = limited(args);
        EXPECT_EQ(result.exitCode, 1) << result.err;
        ASSERT_EQ(result.ErrLines().size(), 1u) << result.err;
        EXPECT_NE(result.err.find("need an address space of at least 600 MB; the limit (ulimit -v) is 400 MB"),
                  std::string::npos)
            << result.err;
    }
    EXPECT_EQ(dir.Files(), (std::vector<std::string>{"in.jpg", "in.png", "out.exr"}));
    EXPECT_EQ(Bytes(dir / "out.exr"), "the old output");
    const auto png = limited({"apply", dir / "in.png", dir / "out.png"});
    EXPECT_EQ(png.exitCode, 0) << png.err;
}

// A process limit counts every thread of the user: under a small one the
// render uses the threads that can start (with a warning), and OpenImageIO's
// formats, whose libraries start threads as they load, are refused in one
// line instead of aborting the program. Run as user nobody, whose threads
// are few: root is not held to the limit.
TEST(ResourceLimits, AProcessLimitIsMetNotCrashedInto) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' own threads (the leak check's) need room under the limit too";
#endif
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to run the program as user nobody";
    TempFolder dir;
    fs::permissions(dir.path, fs::perms::all);
    ASSERT_EQ(WriteImage(dir / "in.jpg", Plate(32, 16)), "");
    ASSERT_EQ(WriteImage(dir / "in.png", Plate(32, 16)), "");
    const auto limited = [&](int processes, const std::vector<std::string>& args) {
        std::vector<std::string> all = {"--reuid=65534", "--regid=65534", "--clear-groups", "/usr/bin/prlimit",
                                        "--nproc=" + std::to_string(processes), TINTORA_PROGRAM};
        all.insert(all.end(), args.begin(), args.end());
        return test_support::RunProgram("/usr/bin/setpriv", all);
    };
    if (limited(64, {"--help"}).exitCode != 0) GTEST_SKIP() << "user nobody cannot run the build from here";
    for (const int processes : {1, 3, 8}) {
        SCOPED_TRACE("ulimit -u " + std::to_string(processes));
        const auto png = limited(processes, {"apply", dir / "in.png", dir / "out.png", "--threads", "4"});
        EXPECT_EQ(png.exitCode, 0) << png.err;
        EXPECT_NE(png.err.find("tintora: warning: the process limit (ulimit -u) lets"), std::string::npos) << png.err;
        EXPECT_TRUE(fs::remove(dir / "out.png"));

        const auto jpeg = limited(processes, {"apply", dir / "in.jpg", dir / "out.exr", "--threads", "4"});
        EXPECT_EQ(jpeg.exitCode, 1) << jpeg.err;
        ASSERT_FALSE(jpeg.ErrLines().empty());
        EXPECT_NE(jpeg.ErrLines().back().find("the process limit (ulimit -u) lets"), std::string::npos) << jpeg.err;
        EXPECT_EQ(dir.Files(), (std::vector<std::string>{"in.jpg", "in.png"})) << "nothing written, nothing left";
    }
    const auto roomy = limited(64, {"apply", dir / "in.jpg", dir / "out.exr", "--threads", "4"});
    EXPECT_EQ(roomy.exitCode, 0) << roomy.err;
}

}  // namespace
