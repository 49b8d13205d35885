// Looks written as .cube 3D LUTs: the header, the order of the nodes and
// their values, and sizes that are refused.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "studio/colour/cube_lut.h"
#include "studio/core/param_block.h"
#include "studio/textures/mix_texture.h"
#include "tests/support/temp_dir.h"

namespace {

struct Cube {
    std::vector<std::string> header;
    std::vector<ColorRGBA> nodes;
};

// Each line whose first three fields read as numbers becomes a node, with the colour's other
// member left at its default. Every other line is kept whole as header, in file order. A blank or
// comment line would therefore count as header, so the exact header check below requires the
// writer to emit none.
Cube ReadCube(const std::string& path) {
    Cube cube;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream values(line);
        ColorRGBA node;
        if (values >> node.r >> node.g >> node.b)
            cube.nodes.push_back(node);
        else
            cube.header.push_back(line);
    }
    return cube;
}

// Colour 1 (where the lattice goes) mixed a quarter of the way to a colour.
MixTex* QuarterMix() {
    // The mix gives colour 1 plus a quarter of the way to COLOR2, (1, 0.5, 0). The caller owns the
    // texture and must call DeleteThis.
    auto* mix = new MixTex;
    mix->ParamBlock()->SetValue(MixTex::COLOR2, 0, Color(1.0f, 0.5f, 0.0f));
    mix->ParamBlock()->SetValue(MixTex::AMOUNT, 0, 0.25f);
    return mix;
}

TEST(CubeLut, NodesHoldTheTexturesColourOfTheirLatticePointRedFastest) {
    test_support::TempDir dir;
    for (const int size : {2, 5, 17}) {
        MixTex* mix = QuarterMix();
        const std::string path = dir / ("look" + std::to_string(size) + ".cube");
        // An empty string means success. The header check shows the title's double quotes written
        // as underscores.
        ASSERT_EQ(studio::WriteCubeLut(*mix, MixTex::MAP1, 0, size, path, "warm \"look\"", 2), "");
        EXPECT_EQ(mix->GetSubTexmap(MixTex::MAP1), nullptr) << "the lattice is not left in the slot";
        mix->DeleteThis();

        const Cube cube = ReadCube(path);
        EXPECT_EQ(cube.header, (std::vector<std::string>{"TITLE \"warm _look_\"", "LUT_3D_SIZE " + std::to_string(size),
                                                         "DOMAIN_MIN 0 0 0", "DOMAIN_MAX 1 1 1"}));
        // For example, a size of 17 needs 17 * 17 * 17 = 4913 nodes.
        ASSERT_EQ(cube.nodes.size(), std::size_t(size * size * size));
        const ColorRGBA target{1.0f, 0.5f, 0.0f, 1.0f};
        const auto mixed = [&](float a, float b) { return a + (b - a) * 0.25f; };
        // In file order, red (i) varies fastest, then green (j), then blue (k), and n counts the
        // nodes. For size 2, node n = 1 is i=1, j=0, k=0, so red is 1, green is 0 + 0.5 * 0.25 =
        // 0.125 and blue is 0.
        for (int k = 0, n = 0; k < size; ++k)
            for (int j = 0; j < size; ++j)
                for (int i = 0; i < size; ++i, ++n) {
                    const float s = float(size - 1);
                    const ColorRGBA& node = cube.nodes[std::size_t(n)];
                    const std::string where = std::to_string(size) + ": node " + std::to_string(i) + "," +
                                              std::to_string(j) + "," + std::to_string(k);
                    // Exact equality: the text written for each node must read back as this very
                    // float.
                    EXPECT_EQ(node.r, mixed(float(i) / s, target.r)) << where;
                    EXPECT_EQ(node.g, mixed(float(j) / s, target.g)) << where;
                    EXPECT_EQ(node.b, mixed(float(k) / s, target.b)) << where;
                }
    }
}

TEST(CubeLut, SizesOutsideTwoTo256AndUnwritablePlacesAreRefusedLeavingNothing) {
    test_support::TempDir dir;
    MixTex* mix = QuarterMix();
    // -1, 0 and 1 fall below two and 257 falls above 256. The message names the file and echoes
    // the refused size.
    for (const int size : {-1, 0, 1, 257}) {
        const std::string error = studio::WriteCubeLut(*mix, MixTex::MAP1, 0, size, dir / "look.cube", "look", 1);
        EXPECT_NE(error.find("look.cube: a LUT size must be 2 to 256 (not " + std::to_string(size) + ")"),
                  std::string::npos)
            << error;
    }
    const std::string error = studio::WriteCubeLut(*mix, MixTex::MAP1, 0, 3, dir / "no/such/look.cube", "look", 1);
    EXPECT_NE(error.find("no/such"), std::string::npos) << error;
    // Neither a refused size nor the missing folder may leave any file behind.
    EXPECT_EQ(dir.Files(), std::vector<std::string>{});
    mix->DeleteThis();
}

}  // namespace
