// Colour spaces from OpenColorIO configs: the built-in config's names and
// conversions, $OCIO and config files, and textures shown converted.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>

#include <sys/stat.h>

#include "studio/colour/colour_config.h"
#include "studio/colour/converted_texmap.h"
#include "studio/colour/look_conversions.h"
#include "studio/render/memory_image.h"
#include "studio/render/shading_context.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

using studio::ColourConfig;
using test_support::ScopedEnv;

// A found value of nullopt means the name must not resolve.
struct NameCase {
    const char* asked;
    std::optional<std::string> found;
};

// Lookup ignores case and accepts a space's name, its aliases, its descriptive name and a role
// (scene_linear gives lin_rec709). An unknown or empty name gives nullopt. SpaceNames lists the
// long names as well as the short ones.
TEST(ColourConfig, FindsNamesAliasesAndRolesInAnyCase) {
    const ColourConfig config = ColourConfig::BuiltIn();
    const NameCase cases[] = {
        {"srgb", "srgb"},
        {"sRGB", "srgb"},
        {"SRGB_TX", "srgb"},
        {"lin_rec709", "lin_rec709"},
        {"Linear Rec.709 (sRGB)", "lin_rec709"},
        {"lin_srgb", "lin_rec709"},
        {"scene_linear", "lin_rec709"},
        {"ACEScg", "acescg"},
        {"acescc", std::nullopt},
        {"", std::nullopt},
    };
    for (const NameCase& c : cases) EXPECT_EQ(config.FindSpace(c.asked), c.found) << c.asked;
    const std::vector<std::string> names = config.SpaceNames();
    for (const char* name : {"srgb", "lin_rec709", "acescg", "sRGB - Texture", "ACES - ACEScg"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
}

// The sRGB encoding of a linear value, from its definition (IEC 61966-2-1).
float SrgbEncoded(float linear) {
    // Below 0.0031308 the curve is linear with slope 12.92; above it, a 1/2.4 power is scaled and
    // offset. For example, 0.002 encodes to 0.02584.
    return linear <= 0.0031308f ? 12.92f * linear : 1.055f * std::pow(linear, 1.0f / 2.4f) - 0.055f;
}

// One conversion: source and target space names, an input colour and the expected result.
struct ConversionCase {
    const char *from, *to;
    ColorRGBA in, expected;
};

// Colour channels must match within 2e-5 and alpha exactly. Spaces named with different case count
// as the same, so that conversion is an identity.
TEST(ColourConfig, ConversionsFollowTheSpacesDefinitionsAndKeepAlpha) {
    const ColourConfig config = ColourConfig::BuiltIn();
    // ACEScg to linear Rec.709: the published AP1 to Rec.709 matrix
    // (Bradford-adapted from the ACES white to D65), its columns.
    const ConversionCase cases[] = {
        {"lin_rec709", "srgb", {0.18f, 0.002f, 1.0f, 0.25f}, {SrgbEncoded(0.18f), SrgbEncoded(0.002f), 1.0f, 0.25f}},
        {"srgb", "lin_rec709", {SrgbEncoded(0.5f), 0.0f, SrgbEncoded(0.01f), 1.0f}, {0.5f, 0.0f, 0.01f, 1.0f}},
        {"acescg", "lin_rec709", {1, 0, 0, 0.5f}, {1.70505f, -0.13026f, -0.02400f, 0.5f}},
        {"acescg", "lin_rec709", {0, 1, 0, 1}, {-0.62179f, 1.14080f, -0.12897f, 1}},
        {"acescg", "lin_rec709", {0, 0, 1, 1}, {-0.08326f, -0.01055f, 1.15297f, 1}},
    };
    for (const ConversionCase& c : cases) {
        ColorRGBA colour = c.in;
        config.Conversion(c.from, c.to)->Apply(&colour, 1);
        const std::string what = std::string(c.from) + " to " + c.to;
        EXPECT_NEAR(colour.r, c.expected.r, 2e-5f) << what;
        EXPECT_NEAR(colour.g, c.expected.g, 2e-5f) << what;
        EXPECT_NEAR(colour.b, c.expected.b, 2e-5f) << what;
        EXPECT_EQ(colour.a, c.expected.a) << what << ": alpha is kept";
    }
    EXPECT_TRUE(config.Conversion("srgb", "sRGB")->IsIdentity());
    EXPECT_FALSE(config.Conversion("srgb", "acescg")->IsIdentity());
}

// Twenty-one ramp colours from 0 to 1 go into each space and back, and must come back within 1e-5.
TEST(ColourConfig, RoundTripsReturnTheColours) {
    const ColourConfig config = ColourConfig::BuiltIn();
    for (const char* space : {"srgb", "acescg"}) {
        std::vector<ColorRGBA> colours;
        for (int i = 0; i <= 20; ++i) colours.push_back({float(i) / 20.0f, 1.0f - float(i) / 20.0f, 0.3f, 1.0f});
        std::vector<ColorRGBA> converted = colours;
        config.Conversion("lin_rec709", space)->Apply(converted.data(), converted.size());
        config.Conversion(space, "lin_rec709")->Apply(converted.data(), converted.size());
        for (std::size_t i = 0; i < colours.size(); ++i) {
            EXPECT_NEAR(converted[i].r, colours[i].r, 1e-5f) << space << " " << i;
            EXPECT_NEAR(converted[i].g, colours[i].g, 1e-5f) << space << " " << i;
            EXPECT_NEAR(converted[i].b, colours[i].b, 1e-5f) << space << " " << i;
        }
    }
}

// Load uses an explicit path first, then $OCIO, then the built-in config.
TEST(ColourConfig, LoadTakesTheFileElseOcioElseTheBuiltInConfig) {
    test_support::TempDir dir;
    // A config of its own: the built-in one with its sRGB renamed.
    std::string text = studio::BuiltInConfigText();
    // "name: srgb" is 10 characters, so only the first such name is renamed. The aliases stay,
    // which is why "srgb" still resolves to srgb_own.
    text.replace(text.find("name: srgb"), 10, "name: srgb_own");
    std::ofstream(dir / "own.ocio") << text;

    EXPECT_EQ(ColourConfig::Load(dir / "own.ocio").FindSpace("srgb_own"), "srgb_own");
    {
        ScopedEnv ocio("OCIO", dir / "own.ocio");
        const ColourConfig fromEnvironment = ColourConfig::Load("");
        EXPECT_EQ(fromEnvironment.Source(), dir / "own.ocio");
        EXPECT_EQ(fromEnvironment.FindSpace("srgb"), "srgb_own");  // the alias stays
    }
    {
        // An empty OCIO is removed by ScopedEnv, so Load falls back to the built-in config, which
        // Source reports by description.
        ScopedEnv ocio("OCIO", "");
        EXPECT_EQ(ColourConfig::Load("").Source(), "the built-in config");
    }
    // A named pipe stands in for a path that exists but is not a regular file.
    ASSERT_EQ(mkfifo((dir / "pipe.ocio").c_str(), 0600), 0);
    const std::pair<std::string, std::string> refusals[] = {
        {dir / "missing.ocio", "not a usable OpenColorIO config"},
        {dir / "broken.ocio", "not a usable OpenColorIO config"},
        {dir.path.string(), "a folder, not a file"},
        {dir / "pipe.ocio", "not a regular file"},
    };
    // The broken file is written before the loop reads it; the list above only holds its path.
    std::ofstream(dir / "broken.ocio") << "ocio_profile_version: 2.1\ncolorspaces: [\n";
    for (const auto& [bad, why] : refusals) {
        try {
            ColourConfig::Load(bad);
            ADD_FAILURE() << bad << " was taken";
        } catch (const studio::ColourConfigError& error) {
            // Each error message must start with the path, then ": ", then the reason; a find
            // result of 0 checks that prefix.
            EXPECT_EQ(std::string(error.what()).find(bad + ": " + why), 0u) << error.what();
        }
    }
}

// Pictures are shown on the built-in config's sRGB display through its
// view Standard, which is the srgb space: from every space, the display
// gives what the conversion to srgb gives, to the bit.
TEST(ColourConfig, TheBuiltInDisplayShowsSrgb) {
    // The display list holds exactly three spaces, in this order. Only from srgb is the display an
    // identity. From every space, all test colours, out-of-range ones included, must come out
    // bit-equal to the conversion to srgb.
    const ColourConfig config = ColourConfig::BuiltIn();
    EXPECT_EQ(config.DisplayName(), "sRGB / Standard");
    EXPECT_EQ(config.ColourSpaces(), (std::vector<std::string>{"lin_rec709", "srgb", "acescg"}));
    const std::vector<ColorRGBA> colours = {
        {0.0f, 0.0f, 0.0f, 1.0f}, {0.002f, 0.18f, 0.5f, 0.25f}, {1.0f, 1.0f, 1.0f, 1.0f}, {4.0f, -0.1f, 0.7f, 1.0f}};
    for (const std::string& from : config.ColourSpaces()) {
        const auto display = config.DisplayConversion(from);
        EXPECT_EQ(display->From(), from);
        EXPECT_EQ(display->To(), "sRGB / Standard");
        EXPECT_EQ(display->IsIdentity(), from == "srgb") << from;
        std::vector<ColorRGBA> shown = colours, expected = colours;
        display->Apply(shown.data(), shown.size());
        config.Conversion(from, "srgb")->Apply(expected.data(), expected.size());
        for (std::size_t i = 0; i < colours.size(); ++i) EXPECT_EQ(shown[i], expected[i]) << from << " colour " << i;
    }
}

// The conversions around a look leave out those that change nothing, so
// that an image graded in its own space is untouched.
TEST(LookConversions, LeaveOutWhatChangesNothing) {
    // A conversion is left out when its two spaces are the same: the image's space to the look's,
    // and the look's to the output's. The cases cover both, one, or none being made.
    const ColourConfig config = ColourConfig::BuiltIn();
    const struct {
        const char *image, *look, *out;
        bool toLook, fromLook;  // whether each is made
    } cases[] = {
        {"srgb", "srgb", "srgb", false, false},
        {"lin_rec709", "srgb", "lin_rec709", true, true},
        {"srgb", "srgb", "acescg", false, true},
        {"acescg", "lin_rec709", "lin_rec709", true, false},
    };
    for (const auto& c : cases) {
        const studio::LookConversions made = studio::ConversionsAround(config, c.image, c.look, c.out);
        const std::string name = std::string(c.image) + " in " + c.look + " to " + c.out;
        // Formats a conversion as "from>to", or "none" when it was left out.
        const auto named = [](const auto& conversion) {
            return conversion ? conversion->From() + ">" + conversion->To() : std::string("none");
        };
        EXPECT_EQ(named(made.toLook), c.toLook ? c.image + std::string(">") + c.look : "none") << name;
        EXPECT_EQ(named(made.fromLook), c.fromLook ? c.look + std::string(">") + c.out : "none") << name;
    }
}

// A 4 x 2 float image whose pixels all differ, alpha included.
std::vector<float> Pixels() {
    // Eight pixels of four channels each; a pixel's index sets its value in every channel.
    std::vector<float> samples;
    for (int i = 0; i < 8; ++i)
        for (float value : {float(i) / 8.0f, 1.0f - float(i) / 9.0f, float(i % 3) / 2.0f, float(i + 1) / 8.0f})
            samples.push_back(value);
    return samples;
}

// ConvertedTex wraps an image texture, and Shown returns the image it wraps. After Update,
// sampling each pixel centre, one at a time or in a batch, must give the image's colour with the
// conversion applied, and alpha must come from the samples.
TEST(ConvertedTex, ShowsTheHeldColoursConvertedOneByOneAndInBatches) {
    const std::vector<float> samples = Pixels();
    PixelLayout layout;
    layout.sample = PixelLayout::Sample::Float32;
    layout.width = 4;
    layout.height = 2;
    layout.channels = 4;
    layout.channelStride = sizeof(float);
    layout.pixelStride = 4 * sizeof(float);
    layout.rowStride = 4 * layout.pixelStride;
    auto* image = new MemoryImageTex(samples.data(), layout);
    const auto conversion = ColourConfig::BuiltIn().Conversion("srgb", "acescg");
    auto* converted = new studio::ConvertedTex(image, conversion);
    EXPECT_EQ(converted->Shown(), image);
    Interval valid = WHOLE_INTERVAL;
    converted->Update(0, valid);

    std::vector<StudioShadingContext> places;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            // v is flipped, so row 0 samples at v = 0.75 and row 1 at v = 0.25.
            const Point2 uv{(float(x) + 0.5f) / 4.0f, 1.0f - (float(y) + 0.5f) / 2.0f};
            places.emplace_back(uv, Vector3{uv.x, uv.y, 0.0f}, 0);
        }
    std::vector<ShadingContext*> pointers;
    for (StudioShadingContext& sc : places) pointers.push_back(&sc);
    std::vector<ColorRGBA> batch(places.size());
    // The batch call fills one colour per context, in the order of the pointers.
    converted->EvaluateColors(pointers.data(), int(pointers.size()), batch.data());
    for (std::size_t i = 0; i < places.size(); ++i) {
        ColorRGBA expected = image->EvaluateColor(places[i]);
        EXPECT_EQ(expected.a, samples[i * 4 + 3]) << i;
        conversion->Apply(&expected, 1);
        EXPECT_EQ(converted->EvaluateColor(places[i]), expected) << i;
        EXPECT_EQ(batch[i], expected) << i;
        // Checks that the conversion really alters each colour, so that an unconverted result
        // could not pass.
        EXPECT_NE(expected.r, samples[i * 4]) << i << ": the conversion changes the colour";
    }
    // Released through DeleteThis, since it was made with new.
    converted->DeleteThis();
}

}  // namespace
