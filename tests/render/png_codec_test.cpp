// PNG files read and written by the studio itself agree with OpenImageIO,
// which handles every other kind of PNG file, and OpenImageIO is loaded only
// once a file needs it.

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "studio/render/image_file.h"
#include "studio/render/image_reader.h"
#include "studio/render/image_writer.h"
#include "studio/render/oiio_codec.h"
#include "tests/render/png_fixture.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

using png_fixture::Bytes;
using png_fixture::MakePng;
using png_fixture::PngRecipe;
using png_fixture::PutChunk;
using png_fixture::PutU32;

// Rows of `bytesPerRow` bytes whose values differ from pixel to pixel.
std::vector<Bytes> Ramp(int height, int bytesPerRow) {
    std::vector<Bytes> rows(std::size_t(height), Bytes(std::size_t(bytesPerRow), 0));
    for (int y = 0; y < height; ++y)
        for (int i = 0; i < bytesPerRow; ++i) rows[std::size_t(y)][std::size_t(i)] = std::uint8_t(y * 37 + i * 11 + 3);
    return rows;
}

const OiioCodec& Oiio() {
    std::string error;
    const OiioCodec* codec = LoadOiioCodec(error);
    if (!codec) throw std::runtime_error(error);
    return *codec;
}

// The whole image as floats, through `reader`.
std::vector<float> ReadAll(ImageRowReader& reader) {
    const ImageLayout layout = reader.Layout();
    std::vector<float> values(std::size_t(layout.width) * std::size_t(layout.height) * std::size_t(layout.channels));
    EXPECT_TRUE(reader.ReadRows(0, layout.height, SampleType::Float32, values.data())) << reader.Error();
    return values;
}

bool OpenImageIOLoaded() {
    std::ifstream maps("/proc/self/maps");
    const std::string text{std::istreambuf_iterator<char>(maps), std::istreambuf_iterator<char>()};
    return text.find("libOpenImageIO") != std::string::npos;
}

class PngCodecTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return (dir / name).string(); }
    std::string Save(const std::string& name, const Bytes& bytes) const {
        std::ofstream(Path(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return Path(name);
    }
    test_support::TempDir temp;
    const fs::path& dir = temp.path;
};

struct VariantCase {
    const char* name;
    PngRecipe recipe;
    int bytesPerRow;
    int channels;
};

// Every kind of PNG file reads the same through the studio's own reader as
// through OpenImageIO: 8 and 16-bit grey, grey + alpha, RGB, RGBA, and the
// kinds it expands (palettes, grey under 8 bits, transparency chunks).
TEST_F(PngCodecTest, EveryKindReadsAsOpenImageIOReadsIt) {
    const Bytes palette = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    const VariantCase cases[] = {
        {"grey", {5, 3, 8, 0, {}}, 5, 1},
        {"grey_alpha", {5, 3, 8, 4, {}}, 10, 2},
        {"rgb", {5, 3, 8, 2, {}}, 15, 3},
        {"rgba", {5, 3, 8, 6, {}}, 20, 4},
        {"rgb16", {5, 3, 16, 2, {}}, 30, 3},
        {"palette", {4, 3, 2, 3, {{"PLTE", palette}}}, 1, 3},
        {"rgb_transparent", {5, 3, 8, 2, {{"tRNS", {0, 3, 0, 14, 0, 25}}}}, 15, 4},
        {"grey1", {12, 3, 1, 0, {}}, 2, 1},
        {"grey16_transparent", {5, 3, 16, 0, {{"tRNS", {1, 2}}}}, 10, 2},
        {"palette_transparent", {4, 3, 2, 3, {{"PLTE", palette}, {"tRNS", {255, 0, 128}}}}, 1, 4},
    };
    for (const VariantCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Save(std::string(c.name) + ".png",
                                      MakePng(c.recipe, Ramp(c.recipe.height, c.bytesPerRow)));
        std::string error;
        std::unique_ptr<ImageRowReader> front = OpenImageReader(path, error);
        std::unique_ptr<ImageRowReader> oiio = Oiio().openReader(path, error);
        ASSERT_TRUE(front && oiio) << error;
        EXPECT_EQ(front->Layout().channels, c.channels);
        EXPECT_EQ(front->Layout().channels, oiio->Layout().channels);
        EXPECT_EQ(front->Layout().eightBit, oiio->Layout().eightBit);
        EXPECT_EQ(ReadAll(*front), ReadAll(*oiio));
    }
}

// Interlaced files of every kind and of sizes that leave passes empty read
// as OpenImageIO reads the same pixels stored without interlacing.
TEST_F(PngCodecTest, InterlacedFilesReadAsTheirPlainTwins) {
    Bytes palette;
    for (int i = 0; i < 256; ++i)
        palette.insert(palette.end(), {std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i * 7)});
    const VariantCase kinds[] = {
        {"grey", {0, 0, 8, 0, {}}, 1, 1},
        {"grey_alpha", {0, 0, 8, 4, {}}, 2, 2},
        {"rgb", {0, 0, 8, 2, {}}, 3, 3},
        {"rgba", {0, 0, 8, 6, {}}, 4, 4},
        {"rgba16", {0, 0, 16, 6, {}}, 8, 4},
        {"palette", {0, 0, 8, 3, {{"PLTE", palette}}}, 1, 3},
        {"rgb_transparent", {0, 0, 8, 2, {{"tRNS", {0, 3, 0, 14, 0, 25}}}}, 3, 4},
    };
    const std::pair<int, int> sizes[] = {{1, 1}, {3, 2}, {5, 3}, {9, 11}, {17, 1}, {1, 17}};
    for (const VariantCase& kind : kinds)
        for (const auto& [width, height] : sizes) {
            SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(width) + "x" + std::to_string(height));
            PngRecipe recipe = kind.recipe;
            recipe.width = width;
            recipe.height = height;
            const std::vector<Bytes> rows = Ramp(height, width * kind.bytesPerRow);
            const std::string plain = Save("plain.png", MakePng(recipe, rows));
            recipe.interlaced = true;
            const std::string interlaced = Save("interlaced.png", MakePng(recipe, rows));
            std::string error;
            std::unique_ptr<ImageRowReader> front = OpenImageReader(interlaced, error);
            std::unique_ptr<ImageRowReader> oiio = Oiio().openReader(plain, error);
            ASSERT_TRUE(front && oiio) << error;
            EXPECT_EQ(front->Layout().channels, kind.channels);
            EXPECT_EQ(front->Layout().channels, oiio->Layout().channels);
            EXPECT_EQ(front->Layout().eightBit, oiio->Layout().eightBit);
            EXPECT_EQ(ReadAll(*front), ReadAll(*oiio));
        }
}

// A header may claim a vast interlaced image over a few bytes of data: only
// what is decoded is held, so it is refused within a small address space
// (OpenImageIO took the whole claimed image first: 2 GB for this one).
TEST_F(PngCodecTest, InterlacedHeaderClaimingAVastImageCostsLittle) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "sanitizers reserve more address space than the limit allows";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::vector<Bytes> oneRow = {Bytes(16, 0)};
    PngRecipe recipe{16384, 16384, 16, 6, {}, true};
    const std::string path = Save("bomb.png", MakePng(recipe, oneRow));
    EXPECT_LT(fs::file_size(path), 100u);
    const auto readWithin200MB = [&] {
        std::ifstream statm("/proc/self/statm");
        std::size_t pages = 0;
        statm >> pages;
        const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(200) << 20);
        const rlimit cap{limit, limit};
        setrlimit(RLIMIT_AS, &cap);
        const ImageReadResult read = ReadImage(path);
        std::fprintf(stderr, "%s\n", read.error.c_str());
        std::_Exit(read.error == path +
                                     ": cannot read the image (the file ends early: Not enough image data (in "
                                     "interlace pass 1 at row 0))"
                       ? 0
                       : 1);
    };
    EXPECT_EXIT(readWithin200MB(), testing::ExitedWithCode(0), "");
}

// The renderer reads the next band after one failed: it fails the same way
// (an interlaced file's passes are partial by then).
TEST_F(PngCodecTest, ReadsAfterAFailureFailToo) {
    for (const bool interlaced : {false, true}) {
        SCOPED_TRACE(interlaced ? "interlaced" : "plain");
        PngRecipe recipe{64, 64, 8, 2, {}, interlaced};
        const std::string path = Save("cut.png", MakePng(recipe, {Bytes(64 * 3, 7)}));
        std::string error;
        std::unique_ptr<ImageRowReader> reader = OpenImageReader(path, error);
        ASSERT_TRUE(reader) << error;
        std::vector<std::uint8_t> band(64 * 3 * 8);
        EXPECT_FALSE(reader->ReadRows(0, 8, SampleType::UInt8, band.data()));
        const std::string first = reader->Error();
        EXPECT_NE(first, "");
        EXPECT_FALSE(reader->ReadRows(8, 16, SampleType::UInt8, band.data()));
        EXPECT_EQ(reader->Error(), first);
    }
}

TEST_F(PngCodecTest, BytesBecomeTheFloatsOpenImageIOMakes) {
    const std::string path = Save("grey.png", MakePng({16, 16, 8, 0, {}}, Ramp(16, 16)));
    std::string error;
    std::unique_ptr<ImageRowReader> front = OpenImageReader(path, error);
    std::unique_ptr<ImageRowReader> oiio = Oiio().openReader(path, error);
    ASSERT_TRUE(front && oiio) << error;
    float mine[256], theirs[256];
    front->ByteToFloat(mine);
    oiio->ByteToFloat(theirs);
    EXPECT_EQ(std::vector<float>(mine, mine + 256), std::vector<float>(theirs, theirs + 256));
}

// Rows read in bands, skipping some, as the streamed source reads them.
TEST_F(PngCodecTest, BandsMaySkipRowsButNotGoBack) {
    const std::vector<Bytes> rows = Ramp(6, 3);
    const std::string path = Save("grey.png", MakePng({3, 6, 8, 0, {}}, rows));
    std::string error;
    std::unique_ptr<ImageRowReader> reader = OpenImageReader(path, error);
    ASSERT_TRUE(reader) << error;
    std::uint8_t band[6];
    ASSERT_TRUE(reader->ReadRows(2, 4, SampleType::UInt8, band)) << reader->Error();
    EXPECT_EQ(Bytes(band, band + 3), rows[2]);
    EXPECT_EQ(Bytes(band + 3, band + 6), rows[3]);
    EXPECT_FALSE(reader->ReadRows(0, 1, SampleType::UInt8, band));
    EXPECT_NE(reader->Error(), "");
}

// A damaged file is refused with its name (changed compressed rows by their
// chunk's checksum, which is what guards them); a header claiming an enormous
// image is refused before anything is allocated for it.
TEST_F(PngCodecTest, DamagedFilesAreRefusedByName) {
    Bytes good = MakePng({4, 4, 8, 2, {}}, Ramp(4, 12));
    Bytes badCrc = good;
    badCrc[29] ^= 0xff;  // inside IHDR's checksum
    Bytes badData = good;
    badData[43] ^= 0x10;  // inside IDAT's compressed rows
    Bytes cut(good.begin(), good.end() - 30);
    Bytes noData = MakePng({4, 4, 8, 2, {}}, {});
    const Bytes huge = MakePng({100000, 100000, 8, 2, {}}, {});
    const std::pair<const char*, Bytes> cases[] = {
        {"crc.png", badCrc}, {"data.png", badData}, {"cut.png", cut}, {"nodata.png", noData}, {"huge.png", huge}};
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const ImageReadResult read = ReadImage(Save(name, bytes));
        EXPECT_NE(read.error.find(name), std::string::npos) << read.error;
        EXPECT_TRUE(read.image.Empty());
    }
    EXPECT_NE(ReadImage(Path("huge.png")).error.find("too large"), std::string::npos);
}

// Each chunk's CRC-32 guards the compressed rows; the zlib checksum over the
// inflated rows is not checked, for every kind of PNG alike (palette files
// were once read by OpenImageIO, which checked it).
TEST_F(PngCodecTest, TheZlibChecksumIsLeftToTheChunksCrc) {
    const Bytes palette = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    for (const PngRecipe& recipe : {PngRecipe{4, 3, 2, 3, {{"PLTE", palette}}}, PngRecipe{5, 3, 8, 2, {}}}) {
        SCOPED_TRACE(recipe.colorType);
        const Bytes good = MakePng(recipe, Ramp(recipe.height, recipe.colorType == 3 ? 1 : 15));
        Bytes odd = good;
        const std::size_t type = std::size_t(std::search(odd.begin(), odd.end(), "IDAT", "IDAT" + 4) - odd.begin());
        const std::size_t length = (std::size_t(odd[type - 4]) << 24) | (std::size_t(odd[type - 3]) << 16) |
                                   (std::size_t(odd[type - 2]) << 8) | odd[type - 1];
        odd[type + 4 + length - 1] ^= 0xff;  // the last byte of the zlib checksum
        const std::uint32_t crc = std::uint32_t(crc32(0, &odd[type], uInt(4 + length)));
        for (int k = 0; k < 4; ++k) odd[type + 4 + length + std::size_t(k)] = std::uint8_t(crc >> (24 - 8 * k));
        std::string error;
        std::unique_ptr<ImageRowReader> intact = OpenImageReader(Save("good.png", good), error);
        std::unique_ptr<ImageRowReader> unchecked = OpenImageReader(Save("odd.png", odd), error);
        ASSERT_TRUE(intact && unchecked) << error;
        EXPECT_EQ(ReadAll(*unchecked), ReadAll(*intact));
    }
}

// What the studio writes, band by band with the bands encoded on several
// threads out of order, OpenImageIO reads back exactly; and the file is
// sound throughout (every chunk's CRC, and the zlib stream's checksum).
TEST_F(PngCodecTest, WrittenFilesReadBackExactly) {
    struct Size {
        int width, height, bandRows;
        bool alpha;
    };
    for (const Size size : {Size{1, 1, 1, true}, Size{7, 13, 4, true}, Size{33, 9, 2, false}, Size{1, 40, 3, false}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        ImageBuffer image(size.width, size.height);
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x)
                image.At(x, y) = {float((x * 7 + y * 3) % 256) / 255.0f, float((x * y) % 256) / 255.0f,
                                  float((x + 5 * y) % 3) * 0.5f, float((x + y) % 2)};
        const std::string path = Path("out.png");
        ImageBandWriter writer;
        ASSERT_EQ(writer.Open(path, size.width, size.height, PixelDepth::Auto, size.alpha), "");
        std::vector<EncodedBand> bands(std::size_t((size.height + size.bandRows - 1) / size.bandRows));
        std::vector<std::thread> threads;
        for (std::size_t b = bands.size(); b-- > 0;) {
            threads.emplace_back([&, b] {
                const int first = int(b) * size.bandRows, end = std::min(first + size.bandRows, size.height);
                writer.Encode(first, end, &image.At(0, first), bands[b]);
            });
        }
        for (std::thread& t : threads) t.join();
        for (const EncodedBand& band : bands) ASSERT_EQ(writer.Write(band), "");
        ASSERT_EQ(writer.Finish(), "");

        std::string error;
        std::unique_ptr<ImageRowReader> oiio = Oiio().openReader(path, error);
        ASSERT_TRUE(oiio) << error;
        ASSERT_EQ(oiio->Layout().channels, size.alpha ? 4 : 3);
        const int channels = oiio->Layout().channels;
        Bytes stored(image.pixels.size() * std::size_t(channels));
        ASSERT_TRUE(oiio->ReadRows(0, size.height, SampleType::UInt8, stored.data())) << oiio->Error();
        for (std::size_t i = 0; i < image.pixels.size(); ++i) {
            const ColorRGBA& p = image.pixels[i];
            const float wanted[4] = {p.r, p.g, p.b, p.a};
            for (int k = 0; k < channels; ++k)  // clamped to 0..1, then rounded
                ASSERT_EQ(stored[i * std::size_t(channels) + std::size_t(k)],
                          std::uint8_t(std::min(wanted[k], 1.0f) * 255.0f + 0.5f))
                    << "pixel " << i << " channel " << k;
        }

        std::ifstream in(path, std::ios::binary);
        const Bytes file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        Bytes stream;
        for (std::size_t at = 8; at + 12 <= file.size();) {
            const std::size_t length = std::size_t(file[at]) << 24 | std::size_t(file[at + 1]) << 16 |
                                       std::size_t(file[at + 2]) << 8 | file[at + 3];
            ASSERT_LE(at + 12 + length, file.size());
            const std::uint32_t crc = std::uint32_t(crc32(0, &file[at + 4], uInt(length + 4)));
            const std::size_t c = at + 8 + length;
            EXPECT_EQ(crc, std::uint32_t(file[c]) << 24 | std::uint32_t(file[c + 1]) << 16 |
                               std::uint32_t(file[c + 2]) << 8 | file[c + 3]);
            if (std::string(file.begin() + long(at + 4), file.begin() + long(at + 8)) == "IDAT")
                stream.insert(stream.end(), file.begin() + long(at + 8), file.begin() + long(c));
            at = c + 4;
        }
        const std::size_t rowBytes = std::size_t(size.width) * (size.alpha ? 4 : 3) + 1;
        Bytes raw(rowBytes * std::size_t(size.height));
        uLongf rawSize = uLongf(raw.size());
        EXPECT_EQ(uncompress(raw.data(), &rawSize, stream.data(), uLong(stream.size())), Z_OK);
        EXPECT_EQ(rawSize, raw.size());
    }
}

// Correcting PNG and PPM files needs no OpenImageIO; other formats load it.
TEST_F(PngCodecTest, OpenImageIOIsLoadedOnlyForOtherFormats) {
    if (OpenImageIOLoaded()) GTEST_SKIP() << "an earlier test in this process loaded OpenImageIO";
    ImageBuffer image(3, 2);
    ASSERT_EQ(WriteImage(Path("a.png"), image), "");
    ASSERT_EQ(WriteImage(Path("a.ppm"), image), "");
    ASSERT_EQ(ReadImage(Path("a.png")).error, "");
    EXPECT_FALSE(OpenImageIOLoaded());
    ASSERT_EQ(WriteImage(Path("a.exr"), image), "");
    EXPECT_TRUE(OpenImageIOLoaded());
}

}  // namespace
