// The image preview's colour spaces: a scene-linear plate graded in the
// look's space as `tintora apply --in-space --look-space` grades it and
// shown on the display; None showing the pictures as they always were; the
// choice kept between runs; the spaces from $OCIO, else the built-in config.

#include <cmath>
#include <fstream>
#include <optional>

#include <QComboBox>
#include <QSettings>
#include <QTest>

#include "apps/tintora/colour_options.h"
#include "resources/tintora_ids.h"
#include "studio/core/undo_stack.h"
#include "studio/qt/preview_graph.h"
#include "studio/qt/texture_chooser.h"
#include "studio/render/image_file.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "preview_pictures.h"
#include "window_fixture.h"

namespace studio::qt {
void PrintTo(const PreviewSpaces& spaces, std::ostream* out) {
    *out << '{' << spaces.image.toStdString() << ", " << spaces.look.toStdString() << '}';
}
}  // namespace studio::qt

namespace {

using preview_pictures::Bytes;
using preview_pictures::CountsOf;
using preview_pictures::Text;
using preview_pictures::TextureColourAt;
using studio::qt::PreviewSpaces;
using studio::qt::TextureChoice;
using studio::qt::TextureKind;
using test_support::ScopedEnv;

constexpr int kWidth = 8, kHeight = 4;

// A scene-linear plate: deep shadows (which an 8-bit grade of the values
// themselves crushes), mid-tones, and highlights above 1.
ColorRGBA Plate(int x, int y) {
    return {0.0004f * std::pow(2.6f, float(x)), 0.01f + 0.09f * float(x + y), 1.6f - 0.18f * float(x) - 0.1f * float(y),
            1.0f};
}

class StudioWindowImageColourTest : public StudioWindowTest {
protected:
    void SetUp() override {
        {
            const ScopedEnv builtIn("OCIO", std::nullopt);
            StudioWindowTest::SetUp();
        }
        window->Hooks().chooseTexture = [this](const QString&) { return choice; };
        window->Hooks().warning = [this](const QString&, const QString& text) { warnings.push_back(text); };
        ImageBuffer plate(kWidth, kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) plate.At(x, y) = Plate(x, y);
        ASSERT_EQ(WriteImage(Path("plate.exr"), plate), "");
        ImageReadResult read = ReadImage(Path("plate.exr"));
        ASSERT_EQ(read.error, "");
        onDisk = std::move(read.image);  // the plate as the file keeps it
    }
    /// A window opened again, as the next run opens it, on the built-in
    /// config unless `ocio` names another.
    void Reopen(const std::optional<std::string>& ocio = std::nullopt) {
        const ScopedEnv environment("OCIO", ocio);
        OpenWindow();
        window->Hooks().chooseTexture = [this](const QString&) { return choice; };
        window->Hooks().warning = [this](const QString&, const QString& text) { warnings.push_back(text); };
    }
    std::string Path(const char* name) const { return (folder.path / name).string(); }
    void ChoosePlate() {
        choice = TextureChoice{TextureKind::Bitmap, Path("plate.exr")};
        ClickButton(IDC_SOURCE_MAP);
        WaitForImages();
        WaitForPreview();
    }
    /// Picks `name` (empty: None) in `box` with the keyboard, as a person
    /// does: Home, then Down to it.
    static void Pick(QComboBox* box, const QString& name) {
        const int index = box->findData(name);
        ASSERT_GE(index, 0) << name.toStdString();
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = 0; i < index; ++i) QTest::keyClick(box, Qt::Key_Down);
    }
    void ChooseSpaces(const PreviewSpaces& spaces) {
        Pick(Panel().ImageSpaceBox(), spaces.image);
        if (!spaces.AsIs()) Pick(Panel().LookSpaceBox(), spaces.look);
        WaitForPreview();
    }
    /// The plate graded as `tintora apply plate.exr graded.exr --in-space
    /// IMAGE --look-space LOOK` grades it with the look as the window has
    /// it: the command line's conversions around a copy of the look,
    /// rendered by the renderer `apply` uses.
    ImageBuffer Applied(const PreviewSpaces& spaces) const {
        tintora_cli::ColourSpaceNames names;
        names.in = spaces.image.toStdString();
        names.look = spaces.look.toStdString();
        const tintora_cli::LookConversions conversions = tintora_cli::ChooseConversions(names);
        const studio::qt::PreviewGraph copy(*window->Session().Edited(), nullptr);
        RenderSettings render;
        render.width = kWidth;
        render.height = kHeight;
        render.threads = 1;
        const studio::UndoStack::Unrecorded unrecorded;
        tintora_cli::ConvertAround(*copy.Texture(), conversions, render);
        return RenderTexture(*copy.Texture(), 0, render);
    }
    /// The edited texture's own colour at the centre of pixel (x, y).
    QRgb TextureAt(int x, int y) const {
        return TextureColourAt(*window->Session().Edited(), QSize(kWidth, kHeight), x, y);
    }
    /// Rests the pointer on pixel (x, y) of the picture; the readout's text.
    QString ReadoutAt(int x, int y) const {
        const QRect picture = Panel().View()->PictureRect();
        const QPoint at(picture.left() + (2 * x + 1) * picture.width() / (2 * kWidth),
                        picture.top() + (2 * y + 1) * picture.height() / (2 * kHeight));
        EXPECT_EQ(Panel().View()->PixelAt(at), QPoint(x, y));
        QTest::mouseMove(Panel().View(), at);
        return Panel().Readout()->text();
    }
    studio::qt::ImagePreviewPanel& Panel() const { return window->ImagePreview(); }

    test_support::TempDir folder;
    ImageBuffer onDisk;
    std::optional<TextureChoice> choice;
    std::vector<QString> warnings;
};

// Each pair of spaces grades the plate as the command line does, to the
// bit, and shows it and the plate as an sRGB screen shows them: converted
// from the image's space to srgb, as `--out-space srgb` would write them.
// The histogram and the readout count what is shown.
TEST_F(StudioWindowImageColourTest, PlateIsGradedInTheLookSpaceAndShownOnTheDisplay) {
    window->resize(1100, 720);
    ChoosePlate();
    TypeIntoEdit(IDC_BASIC_SAT_EDIT, "140");
    TypeIntoEdit(IDC_BRIGHTNESS_EDIT, "12");
    const PreviewSpaces cases[] = {
        {"lin_rec709", "srgb"}, {"acescg", "srgb"}, {"lin_rec709", "acescg"}, {"srgb", "srgb"}};
    const studio::ColourConfig config = studio::ColourConfig::BuiltIn();
    for (const PreviewSpaces& spaces : cases) {
        const std::string name = (spaces.image + " in " + spaces.look).toStdString();
        ChooseSpaces(spaces);
        const studio::qt::ImagePreview& shown = Panel().Image();
        ASSERT_EQ(shown.corrected.size(), QSize(kWidth, kHeight)) << name;
        EXPECT_EQ(shown.display.toStdString(), "sRGB / Standard") << name;
        const ImageBuffer applied = Applied(spaces);
        const auto onScreen = config.Conversion(spaces.image.toStdString(), "srgb");
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                ColorRGBA after = applied.At(x, y), before = onDisk.At(x, y);
                onScreen->Apply(&after, 1);
                onScreen->Apply(&before, 1);
                EXPECT_EQ(Text(shown.corrected.pixel(x, y)), Text(Bytes(after))) << name << " at " << x << "," << y;
                EXPECT_EQ(Text(shown.original.pixel(x, y)), Text(Bytes(before))) << name << " at " << x << "," << y;
            }
        EXPECT_EQ(Panel().Histogram()->Histogram().counts, CountsOf(shown.corrected).counts) << name;
        const QRgb after = shown.corrected.pixel(3, 2), before = shown.original.pixel(3, 2);
        const QString readout = ReadoutAt(3, 2);
        for (const QString& part :
             {QStringLiteral("x 3, y 2"),
              QStringLiteral("After %1 %2 %3").arg(qRed(after)).arg(qGreen(after)).arg(qBlue(after)),
              QStringLiteral("Before %1 %2 %3").arg(qRed(before)).arg(qGreen(before)).arg(qBlue(before)),
              QStringLiteral("8-bit, as shown on sRGB / Standard")})
            EXPECT_TRUE(readout.contains(part)) << name << ": " << readout.toStdString();
        EXPECT_TRUE(Panel().Caption().contains(QStringLiteral("Shown on sRGB / Standard"))) << name;
    }
}

// What the readout says never widens the window: a long line is cut at the
// panel's edge (its tooltip tells what it holds) rather than pushing the
// window wider at every move of the pointer.
TEST_F(StudioWindowImageColourTest, TheReadoutNeverWidensTheWindow) {
    window->resize(600, 900);
    ChoosePlate();
    ChooseSpaces({"lin_rec709", "srgb"});
    const int width = window->width(), narrowest = Panel().minimumSizeHint().width();
    const QString readout = ReadoutAt(3, 2);
    QApplication::processEvents();
    EXPECT_TRUE(readout.contains(QStringLiteral("as shown on sRGB / Standard"))) << readout.toStdString();
    EXPECT_EQ(Panel().minimumSizeHint().width(), narrowest);
    EXPECT_EQ(window->width(), width);
}

// None, the first choice, grades the plate's values themselves and shows
// them unconverted: the texture's own colours and the file's, clamped, as
// the preview always showed them; and so again after a round through a
// colour space. The look's space waits, greyed, until the image has one.
TEST_F(StudioWindowImageColourTest, NoneShowsThePicturesAsTheyWere) {
    ChoosePlate();
    TypeIntoEdit(IDC_BRIGHTNESS_EDIT, "12");
    WaitForPreview();
    EXPECT_EQ(Panel().ColourSpaces(), (PreviewSpaces{"", "srgb"}));
    EXPECT_FALSE(Panel().LookSpaceBox()->isEnabled());
    const QImage corrected = Panel().Image().corrected, original = Panel().Image().original;
    EXPECT_TRUE(Panel().Image().display.isEmpty());
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            EXPECT_EQ(Text(corrected.pixel(x, y)), Text(TextureAt(x, y))) << x << "," << y;
            EXPECT_EQ(Text(original.pixel(x, y)), Text(Bytes(onDisk.At(x, y)))) << x << "," << y;
        }
    EXPECT_TRUE(ReadoutAt(1, 1).contains(QStringLiteral("(8-bit, as shown)")));
    EXPECT_TRUE(Panel().Caption().contains(QStringLiteral("Shown as is"))) << Panel().Caption().toStdString();

    ChooseSpaces({"lin_rec709", "srgb"});
    EXPECT_TRUE(Panel().LookSpaceBox()->isEnabled());
    EXPECT_FALSE(Panel().Image().corrected == corrected) << "the spaces change the picture";
    ChooseSpaces({"", ""});
    EXPECT_FALSE(Panel().LookSpaceBox()->isEnabled());
    EXPECT_TRUE(Panel().Image().corrected == corrected) << "None after a colour space: the same picture";
    EXPECT_TRUE(Panel().Image().original == original);
    EXPECT_TRUE(Panel().Image().display.isEmpty());
}

// The spaces chosen come back in the next run; names are taken as the
// config takes them (aliases, any case), and one it lacks falls back: the
// image to None, the look to srgb.
TEST_F(StudioWindowImageColourTest, TheChoiceComesBackInTheNextRun) {
    const QString settings = QString::fromStdString(Path("settings.ini"));
    window->RememberSettings(settings);
    EXPECT_EQ(Panel().ColourSpaces(), (PreviewSpaces{"", "srgb"})) << "nothing remembered yet: None";
    ChooseSpaces({"acescg", "lin_rec709"});
    Reopen();
    EXPECT_EQ(Panel().ColourSpaces(), (PreviewSpaces{"", "srgb"})) << "a window not told to remember starts afresh";
    window->RememberSettings(settings);
    EXPECT_EQ(Panel().ColourSpaces(), (PreviewSpaces{"acescg", "lin_rec709"}));
    EXPECT_TRUE(Panel().LookSpaceBox()->isEnabled());
    ChoosePlate();
    EXPECT_EQ(Panel().Image().display.toStdString(), "sRGB / Standard") << "the pictures follow the choice";

    const struct {
        const char *storedImage, *storedLook;
        PreviewSpaces restored;
    } cases[] = {
        {"ACEScg", "lin_srgb", {"acescg", "lin_rec709"}},
        {"no_such_space", "acescg", {"", "acescg"}},
        {"lin_rec709", "no_such_space", {"lin_rec709", "srgb"}},
        {"", "", {"", "srgb"}},
    };
    for (const auto& c : cases) {
        window.reset();  // the window writes its settings as it closes
        {
            QSettings stored(settings, QSettings::IniFormat);
            stored.setValue("imagePreview/imageSpace", c.storedImage);
            stored.setValue("imagePreview/lookSpace", c.storedLook);
        }
        Reopen();
        window->RememberSettings(settings);
        EXPECT_EQ(Panel().ColourSpaces(), c.restored) << c.storedImage << " in " << c.storedLook;
    }
}

// The names are those of the config $OCIO names, as on the command line,
// else the built-in config's; a config that cannot be read leaves None
// alone, saying why, and a space the config cannot convert is refused with
// a message and the image shown as it is.
TEST_F(StudioWindowImageColourTest, SpacesComeFromOcioElseTheBuiltInConfig) {
    std::string own = studio::BuiltInConfigText();
    own.replace(own.find("name: srgb"), 10, "name: srgb_own");
    std::ofstream(Path("own.ocio")) << own;
    // A space whose transform reads a LUT that is not there.
    std::string broken = studio::BuiltInConfigText();
    broken +=
        "\n  - !<ColorSpace>\n    name: lost_lut\n"
        "    to_scene_reference: !<FileTransform> {src: missing.cube, interpolation: linear}\n";
    std::ofstream(Path("broken.ocio")) << broken;

    const struct {
        std::optional<std::string> ocio;
        QStringList names;  // offered for the image after None
        QString look;       // the look's space offered first
    } cases[] = {
        {std::nullopt, {"lin_rec709", "srgb", "acescg"}, "srgb"},
        {Path("own.ocio"), {"lin_rec709", "srgb_own", "acescg"}, "srgb_own"},
        {Path("missing.ocio"), {}, ""},
    };
    for (const auto& c : cases) {
        Reopen(c.ocio);
        QComboBox* image = Panel().ImageSpaceBox();
        QStringList offered;
        for (int i = 1; i < image->count(); ++i) offered << image->itemText(i);
        EXPECT_EQ(offered.join(',').toStdString(), c.names.join(',').toStdString()) << c.ocio.value_or("no $OCIO");
        EXPECT_TRUE(image->itemData(0).toString().isEmpty()) << "None comes first";
        EXPECT_EQ(image->isEnabled(), !c.names.isEmpty());
        EXPECT_EQ(Panel().ColourSpaces(), (PreviewSpaces{"", c.look}));
        if (c.names.isEmpty()) {
            EXPECT_TRUE(image->toolTip().contains(QString::fromStdString(*c.ocio))) << image->toolTip().toStdString();
        }
    }

    Reopen(Path("broken.ocio"));
    ChoosePlate();
    const QImage asIs = Panel().Image().corrected;
    ChooseSpaces({"lost_lut", "srgb"});
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings[0].contains("missing.cube")) << warnings[0].toStdString();
    EXPECT_EQ(Panel().ColourSpaces(), (PreviewSpaces{"", "srgb"}));
    EXPECT_TRUE(Panel().Image().corrected == asIs) << "shown as is";
    EXPECT_TRUE(Panel().Image().display.isEmpty());
}

}  // namespace
