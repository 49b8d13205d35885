// The image preview: the texture over its source bitmap either side of a
// split line the user drags, the histogram of the corrected picture, kept
// up to date with every edit, and one line saying why when there is no
// image to show.

#include <QAction>
#include <QDockWidget>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include "resources/tintora_ids.h"
#include "studio/qt/texture_chooser.h"
#include "studio/render/image_file.h"
#include "tests/support/temp_dir.h"
#include "preview_pictures.h"
#include "window_fixture.h"

namespace {

using preview_pictures::CountsOf;
using preview_pictures::Text;
using preview_pictures::TextureColourAt;
using studio::qt::RgbHistogram;
using studio::qt::TextureChoice;
using studio::qt::TextureKind;

constexpr int kSourceButton = IDC_SOURCE_MAP, kInvert = IDC_INVERT, kBrightnessEdit = IDC_BRIGHTNESS_EDIT;

// The 8-bit red, green and blue of pixel (x, y) of the test images.
QRgb Pattern(int x, int y) { return qRgb(10 + 60 * x, 20 + 60 * y, 128); }
QRgb Flat(int, int) { return qRgb(51, 102, 204); }
QRgb Wide(int x, int y) { return qRgb(x, 2 * y, (x + y) % 256); }

QRgb Inverted(QRgb c) { return qRgb(255 - qRed(c), 255 - qGreen(c), 255 - qBlue(c)); }

// Channels within a few steps of each other: the correction goes through an
// 8-bit colour model, so an inverted colour is near its complement only.
bool Near(QRgb a, QRgb b) {
    constexpr int steps = 4;
    return std::abs(qRed(a) - qRed(b)) <= steps && std::abs(qGreen(a) - qGreen(b)) <= steps &&
           std::abs(qBlue(a) - qBlue(b)) <= steps;
}

class StudioWindowImageTest : public StudioWindowTest {
protected:
    void SetUp() override {
        StudioWindowTest::SetUp();
        window->Hooks().chooseTexture = [this](const QString&) { return choice; };
        Write("pattern.png", Pattern);
        Write("flat.png", Flat);
    }
    void Write(const char* name, QRgb (*colour)(int, int), int width = 4, int height = 4) {
        ImageBuffer image(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const QRgb c = colour(x, y);
                image.At(x, y) = {float(qRed(c)) / 255.0f, float(qGreen(c)) / 255.0f, float(qBlue(c)) / 255.0f, 1.0f};
            }
        ASSERT_EQ(WriteImage(Path(name), image), "");
    }
    std::string Path(const char* name) const { return (folder.path / name).string(); }
    void ChooseSource(TextureKind kind, const char* file = "") {
        choice = TextureChoice{kind, file[0] ? Path(file) : std::string()};
        ClickButton(kSourceButton);
        WaitForImages();
        WaitForPreview();
    }
    /// `file` as the source, inverted, and the preview of it shown.
    void ShowInverted(const char* file) {
        ChooseSource(TextureKind::Bitmap, file);
        ClickCheckBox(kInvert);
        WaitForPreview();
    }
    /// The edited texture's own colour at the centre of pixel (x, y) of a
    /// 4 × 4 picture of the unit square.
    QRgb TextureAt(int x, int y) const {
        return TextureColourAt(*window->Session().Edited(), QSize(4, 4), x, y);
    }
    studio::qt::ImagePreviewPanel& Panel() const { return window->ImagePreview(); }
    studio::qt::SplitView* View() const { return Panel().View(); }
    /// The colour on screen at `x` (widget pixels), halfway down the picture.
    QRgb ShownAt(int x) const {
        const QImage shot = View()->grab().toImage();
        return shot.pixel(x, View()->PictureRect().center().y());
    }
    /// The image pixel under widget column `x`, on the picture's middle row.
    QPoint TexelAt(int x) const {
        const QRect picture = View()->PictureRect();
        const QSize size = Panel().Image().corrected.size();
        return {(x - picture.left()) * size.width() / picture.width(),
                (picture.center().y() - picture.top()) * size.height() / picture.height()};
    }
    void Drag(QWidget* widget, QPoint from, QPoint to) {
        QTest::mousePress(widget, Qt::LeftButton, {}, from);
        for (int step = 1; step <= 4; ++step) {
            const QPoint at = from + (to - from) * step / 4;
            QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
            QApplication::sendEvent(widget, &move);
        }
        QTest::mouseRelease(widget, Qt::LeftButton, {}, to);
    }

    test_support::TempDir folder;
    std::optional<TextureChoice> choice;
};

// The preview shows each pixel of the bitmap, and the texture at the same
// place: near the pixel's complement, exactly the texture's own colour there.
TEST_F(StudioWindowImageTest, PreviewShowsTheImageAndTheTextureOverIt) {
    ShowInverted("pattern.png");
    ASSERT_FALSE(Panel().ShowsMessage());
    const QImage& original = Panel().Image().original;
    const QImage& corrected = Panel().Image().corrected;
    ASSERT_EQ(original.size(), QSize(4, 4));
    ASSERT_EQ(corrected.size(), QSize(4, 4));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(Text(original.pixel(x, y)), Text(Pattern(x, y))) << x << "," << y;
            EXPECT_EQ(Text(corrected.pixel(x, y)), Text(TextureAt(x, y))) << x << "," << y;
            EXPECT_TRUE(Near(corrected.pixel(x, y), Inverted(Pattern(x, y))))
                << x << "," << y << ": " << Text(corrected.pixel(x, y));
        }
}

// The picture is fitted, shown at 100 %, or zoomed with the wheel about the
// pointer (the pixel under it stays there) and panned with the middle
// button; the pixel under the pointer is read out after and before.
TEST_F(StudioWindowImageTest, ZoomPanAndPixelReadout) {
    Write("wide.png", Wide, 200, 100);
    window->resize(1100, 720);
    ShowInverted("wide.png");
    studio::qt::SplitView* view = View();
    ASSERT_TRUE(view->Fitted());
    const double fitted = view->Zoom();

    Panel().ActualSizeButton()->click();
    EXPECT_DOUBLE_EQ(view->Zoom(), 1.0);
    EXPECT_EQ(view->PictureRect().size(), QSize(200, 100));
    Panel().FitButton()->click();
    EXPECT_TRUE(view->Fitted());

    const QPointF at = view->PictureRect().topLeft() + QPointF(view->PictureRect().width() * 0.3, 20.5);
    const std::optional<QPoint> under = view->PixelAt(at);
    ASSERT_TRUE(under);
    QWheelEvent wheel(at, view->mapToGlobal(at), {}, {0, 3 * 120}, Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &wheel);
    EXPECT_FALSE(view->Fitted());
    EXPECT_NEAR(view->Zoom(), fitted * 1.25 * 1.25 * 1.25, 1e-9);
    EXPECT_EQ(view->PixelAt(at), under) << "the pixel under the pointer stays under it";

    QTest::mouseMove(view, at.toPoint());
    const QPoint pixel = *view->PixelAt(at.toPoint());
    const QString text = Panel().Readout()->text();
    EXPECT_TRUE(text.contains(QStringLiteral("x %1, y %2").arg(pixel.x()).arg(pixel.y()))) << text.toStdString();
    const QRgb before = Wide(pixel.x(), pixel.y());
    const QRgb after = Panel().Image().corrected.pixel(pixel);
    EXPECT_TRUE(Near(after, Inverted(before))) << Text(after);
    EXPECT_TRUE(text.contains(QStringLiteral("Before %1 %2 %3").arg(qRed(before)).arg(qGreen(before)).arg(qBlue(before))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("After %1 %2 %3").arg(qRed(after)).arg(qGreen(after)).arg(qBlue(after))))
        << text.toStdString();

    // The middle button drags the picture 40 pixels to the left.
    const QPoint from = at.toPoint();
    QTest::mousePress(view, Qt::MiddleButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, from - QPoint(40, 0), view->mapToGlobal(from - QPoint(40, 0)), Qt::NoButton,
                     Qt::MiddleButton, {});
    QApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::MiddleButton, {}, from - QPoint(40, 0));
    EXPECT_EQ(view->PixelAt(QPointF(from - QPoint(40, 0))), under) << "the pixel moved with the pointer";
}

// A new picture under a pointer at rest is read out at once: the line
// never shows the colours of a picture gone.
TEST_F(StudioWindowImageTest, ReadoutFollowsANewPictureUnderAPointerAtRest) {
    window->resize(1100, 720);
    ShowInverted("pattern.png");
    const QRect picture = View()->PictureRect();
    const QPoint at(picture.left() + picture.width() / 8, picture.center().y());
    QTest::mouseMove(View(), at);
    const QPoint pixel = *View()->PixelAt(at);
    const auto readsAfter = [&] {
        const QRgb after = Panel().Image().corrected.pixel(pixel);
        return Panel().Readout()->text().contains(
            QStringLiteral("After %1 %2 %3").arg(qRed(after)).arg(qGreen(after)).arg(qBlue(after)));
    };
    EXPECT_TRUE(readsAfter()) << Panel().Readout()->text().toStdString();
    const QRgb inverted = Panel().Image().corrected.pixel(pixel);

    window->UndoAction()->trigger();  // the pointer stays where it is
    WaitForPreview();
    ASSERT_NE(Text(Panel().Image().corrected.pixel(pixel)), Text(inverted));
    EXPECT_TRUE(readsAfter()) << Panel().Readout()->text().toStdString();
}

// Dragged with the mouse, the split line follows it: left of the line the
// corrected picture shows, right of it the original.
TEST_F(StudioWindowImageTest, DraggingTheSplitMovesIt) {
    window->resize(1100, 720);
    ShowInverted("pattern.png");
    const QRect picture = View()->PictureRect();
    ASSERT_GE(picture.width(), 40);
    EXPECT_DOUBLE_EQ(View()->Split(), 0.5);

    const struct {
        double to;  // where the line is dragged, as a fraction of the picture
    } cases[] = {{0.8}, {0.3}, {0.6}};
    for (const auto& c : cases) {
        const int target = picture.left() + int(c.to * picture.width());
        const int y = picture.center().y();
        Drag(View(), QPoint(View()->SplitX(), y), QPoint(target, y));
        EXPECT_NEAR(View()->Split(), c.to, 1.0 / picture.width()) << c.to;
        EXPECT_NEAR(View()->SplitX(), target, 1) << c.to;
        // A few pixels either side of the line, and at the picture's edges.
        for (const int x : {picture.left() + 1, View()->SplitX() - 3}) {
            const QPoint texel = TexelAt(x);
            EXPECT_EQ(Text(ShownAt(x)), Text(TextureAt(texel.x(), texel.y()))) << c.to << " left at " << x;
        }
        for (const int x : {View()->SplitX() + 3, picture.right() - 1}) {
            const QPoint texel = TexelAt(x);
            EXPECT_EQ(Text(ShownAt(x)), Text(Pattern(texel.x(), texel.y()))) << c.to << " right at " << x;
        }
    }
}

// The histogram counts the corrected picture's values; a picture of one
// colour puts every pixel in one bin of each channel.
TEST_F(StudioWindowImageTest, HistogramCountsTheCorrectedPicture) {
    for (const char* file : {"flat.png", "pattern.png"}) {
        ChooseSource(TextureKind::Bitmap, file);
        EXPECT_EQ(Panel().Histogram()->Histogram().counts, CountsOf(Panel().Image().corrected).counts) << file;
    }

    ShowInverted("flat.png");
    const RgbHistogram& shown = Panel().Histogram()->Histogram();
    const QRgb inverted = TextureAt(0, 0);
    const int expectedBins[3] = {qRed(inverted), qGreen(inverted), qBlue(inverted)};
    for (int channel = 0; channel < 3; ++channel) {
        const auto& bins = shown.counts[std::size_t(channel)];
        int filled = -1, filledCount = 0;
        for (int bin = 0; bin < RgbHistogram::Bins; ++bin)
            if (bins[std::size_t(bin)] != 0) {
                filled = bin;
                ++filledCount;
            }
        EXPECT_EQ(filledCount, 1) << "channel " << channel;
        EXPECT_EQ(filled, expectedBins[channel]) << "channel " << channel;
        ASSERT_GE(filled, 0) << "channel " << channel;
        EXPECT_EQ(bins[std::size_t(filled)], 16u) << "channel " << channel;
    }
}

// A parameter, an undo, a frame of an animated value and a new map each
// bring a new picture: always the texture's colour of the moment.
TEST_F(StudioWindowImageTest, PreviewFollowsEveryEdit) {
    ChooseSource(TextureKind::Bitmap, "flat.png");
    const auto shown = [this] { return Panel().Image().corrected.pixel(1, 1); };
    EXPECT_TRUE(Near(shown(), Flat(1, 1))) << Text(shown());

    ClickCheckBox(kInvert);
    WaitForPreview();
    EXPECT_TRUE(Near(shown(), Inverted(Flat(1, 1)))) << Text(shown());
    const QRgb inverted = shown();

    TypeIntoEdit(kBrightnessEdit, "20");
    WaitForPreview();
    EXPECT_NE(Text(shown()), Text(inverted));
    EXPECT_EQ(Text(shown()), Text(TextureAt(1, 1)));

    window->UndoAction()->trigger();
    WaitForPreview();
    EXPECT_EQ(Text(shown()), Text(inverted));

    // Brightness keyed 30 at frame 10 and 0 at frame 20 (and its old 0 at
    // frame 0): moving between them shows each.
    QTest::mouseClick(window->AutoKeyButton(), Qt::LeftButton);
    window->SetFrame(10);
    TypeIntoEdit(kBrightnessEdit, "30");
    window->SetFrame(20);
    TypeIntoEdit(kBrightnessEdit, "0");
    WaitForPreview();
    EXPECT_EQ(Text(shown()), Text(inverted));
    window->SetFrame(10);
    WaitForPreview();
    EXPECT_NE(Text(shown()), Text(inverted));

    // Back at frame 0, where the pixels below are worked out.
    window->SetFrame(0);
    ChooseSource(TextureKind::Bitmap, "pattern.png");
    EXPECT_EQ(Text(Panel().Image().original.pixel(2, 3)), Text(Pattern(2, 3)));
    EXPECT_EQ(Text(Panel().Image().corrected.pixel(2, 3)), Text(TextureAt(2, 3)));
}

// Without a bitmap as its source the panel says so in one line; a bitmap
// brings the pictures, and its undo the line back.
TEST_F(StudioWindowImageTest, WithoutASourceBitmapThePanelSaysSo) {
    EXPECT_TRUE(Panel().ShowsMessage());
    EXPECT_TRUE(Panel().Message().contains("not a bitmap")) << Panel().Message().toStdString();
    EXPECT_FALSE(View()->isVisibleTo(&Panel()));

    ChooseSource(TextureKind::Checker);
    EXPECT_TRUE(Panel().ShowsMessage());

    ChooseSource(TextureKind::Bitmap, "flat.png");
    EXPECT_FALSE(Panel().ShowsMessage());
    EXPECT_TRUE(View()->isVisibleTo(&Panel()));
    EXPECT_TRUE(Panel().Histogram()->isVisibleTo(&Panel()));

    window->UndoAction()->trigger();
    WaitForPreview();
    EXPECT_TRUE(Panel().ShowsMessage());
    EXPECT_TRUE(Panel().Message().contains("not a bitmap")) << Panel().Message().toStdString();
}

// A closed dock renders nothing; opened again from the View menu it shows
// the texture as it is now.
TEST_F(StudioWindowImageTest, ClosedPreviewCatchesUpWhenOpened) {
    ChooseSource(TextureKind::Bitmap, "flat.png");
    QAction* toggle = window->ImagePreviewDock()->toggleViewAction();
    toggle->trigger();
    ASSERT_FALSE(window->ImagePreviewDock()->isVisible());
    ClickCheckBox(kInvert);
    WaitForPreview();
    EXPECT_TRUE(Near(Panel().Image().corrected.pixel(0, 0), Flat(0, 0)));

    toggle->trigger();
    ASSERT_TRUE(window->ImagePreviewDock()->isVisible());
    WaitForPreview();
    EXPECT_TRUE(Near(Panel().Image().corrected.pixel(0, 0), Inverted(Flat(0, 0))));
    EXPECT_EQ(Text(Panel().Image().corrected.pixel(0, 0)), Text(TextureAt(0, 0)));
}

// The picture of the preview: the image's shape at most so many pixels on
// its long side, never enlarged, never empty.
TEST(ImagePreviewSize, FitsTheLongSideAndNeverEnlarges) {
    const struct {
        int width, height;
        QSize fitted;
    } cases[] = {
        {4096, 2048, {512, 256}}, {100, 50, {100, 50}}, {300, 4000, {38, 512}},
        {512, 512, {512, 512}},   {10000, 1, {512, 1}}, {0, 0, {1, 1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(studio::qt::FitWithin(c.width, c.height, 512), c.fitted) << c.width << "x" << c.height;
}

}  // namespace
