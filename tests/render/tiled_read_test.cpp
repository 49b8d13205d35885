// Tiled files read in bands of rows, as the renderer and the bitmap reader
// read them, give the pixels a whole-image read gives.

#include <gtest/gtest.h>

#include <OpenImageIO/imageio.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "studio/render/image_reader.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// A 40×37 RGB 8-bit TIFF in 16×16 tiles has tile rows 0–15, 16–31 and 32–36. Bands of five rows
// cross those edges; for example, rows 15–19 take one row from the first tile row and four from
// the second.
TEST(TiledRead, BandsCrossingTileRowsGiveEveryRow) {
    const int width = 40, height = 37, channels = 3, tile = 16;
    std::vector<unsigned char> pixels(std::size_t(width * height * channels));
    // Byte i is i × 7 % 251. A 120-byte row does not repeat this pattern, so a row read into the
    // wrong place would not match.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(i * 7 % 251);
    const test_support::TempDir folder;
    const std::string path = folder / "tiled.tif";
    {
        OIIO::ImageSpec spec(width, height, channels, OIIO::TypeDesc::UINT8);
        spec.tile_width = spec.tile_height = tile;
        auto out = OIIO::ImageOutput::create(path);
        ASSERT_TRUE(out && out->open(path, spec));
        ASSERT_TRUE(out->write_image(OIIO::TypeDesc::UINT8, pixels.data()));
        ASSERT_TRUE(out->close());
    }
    std::string error;
    std::unique_ptr<ImageRowReader> reader = OpenImageReader(path, error);
    ASSERT_TRUE(reader) << error;
    ASSERT_TRUE(reader->Layout().eightBit);
    std::vector<unsigned char> read(pixels.size());
    const std::size_t rowBytes = std::size_t(width * channels);
    for (int first = 0; first < height; first += 5) {
        const int end = std::min(first + 5, height);
        // Each band is read straight to its own offset, first × rowBytes, so after all bands the
        // buffer must equal the source bytes.
        ASSERT_TRUE(reader->ReadRows(first, end, SampleType::UInt8, &read[std::size_t(first) * rowBytes]))
            << first << ": " << reader->Error();
    }
    EXPECT_EQ(read, pixels);
}

}  // namespace
