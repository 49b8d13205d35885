// The window's layout: number fields that never mislead, and rollups that
// stay reachable in a small window.

#include <QApplication>
#include <QDockWidget>
#include <QLineEdit>
#include <QScrollBar>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QTest>

#include "studio/qt/edit_widget.h"
#include "studio/ui/window_system.h"
#include "window_fixture.h"

namespace {

constexpr int kBrightnessEdit = 1029, kBGainMap = 1044;

// A value too long for its field shows in exponent form, as many digits as
// fit, the whole value in the tooltip; a short one shows as it is.
TEST_F(StudioWindowTest, LongNumbersShowInExponentForm) {
    const struct {
        const char* typed;
        bool shortened;
    } cases[] = {{"1e12", true}, {"-3.5e20", true}, {"123456789", true}, {"42.5", false}};
    QLineEdit* line = dynamic_cast<studio::qt::EditWidget*>(Widget(kBrightnessEdit))->Line();
    for (const auto& c : cases) {
        TypeIntoEdit(kBrightnessEdit, c.typed);
        const float value = FloatParam(PB_BRIGHTNESS);
        EXPECT_EQ(value, std::stof(c.typed)) << c.typed;
        const QString shown = line->text();
        EXPECT_EQ(shown.contains('e'), c.shortened) << shown.toStdString();
        EXPECT_LE(line->fontMetrics().horizontalAdvance(shown), line->contentsRect().width()) << shown.toStdString();
        bool number = false;
        // Two significant digits at least: within 5 % of the value.
        EXPECT_NEAR(shown.toDouble(&number) / double(value), 1.0, 0.05) << shown.toStdString();
        EXPECT_TRUE(number) << shown.toStdString();
        const QString whole = QString::fromStdString(studio::Windows().Find(Widget(kBrightnessEdit)->Handle())->text);
        EXPECT_EQ(line->toolTip(), c.shortened ? whole : QString()) << c.typed;
    }
}

// In a window narrower than the rollups they scroll sideways, so the gain
// column's map buttons can still be reached; at the first size all shows.
TEST_F(StudioWindowTest, NarrowWindowScrollsToEveryControl) {
    studio::qt::RollupView& view = window->Rollups();
    EXPECT_EQ(view.horizontalScrollBar()->maximum(), 0);
    EXPECT_LE(window->minimumSizeHint().width(), 450);
    EXPECT_GE(view.minimumHeight(), studio::qt::RollupView::MinimumHeight);
    window->resize(450, 500);
    QTest::qWait(0);
    ASSERT_LE(window->width(), 450);
    EXPECT_GT(view.horizontalScrollBar()->maximum(), 0);
    QWidget* button = Widget(kBGainMap);
    view.ensureWidgetVisible(button);
    const QRect inView(button->mapTo(view.viewport(), QPoint(0, 0)), button->size());
    EXPECT_TRUE(view.viewport()->rect().contains(inView)) << inView.x() << "," << inView.y();
}

}  // namespace

// The Image Preview dock takes what the window grows by and gives back what
// it shrinks by; shrunk and grown again it is as tall as it was, and a height
// the user gave it by dragging its separator is kept the same way.
TEST_F(StudioWindowTest, ImagePreviewDockFollowsTheWindowHeight) {
    QDockWidget* dock = window->ImagePreviewDock();
    const int width = window->width(), height = window->height();
    const auto resize = [&](int h) {
        window->resize(width, h);
        QTest::qWait(20);
    };
    const int start = dock->height();
    resize(height + 200);
    EXPECT_EQ(dock->height(), start + 200);
    resize(height - 150);
    EXPECT_LT(dock->height(), start);
    resize(height);
    EXPECT_EQ(dock->height(), start);

    // The separator between the editor and the dock, dragged 60 pixels up.
    const QPoint separator(width / 2, (window->centralWidget()->geometry().bottom() + dock->geometry().top()) / 2);
    QHoverEvent hover(QEvent::HoverMove, separator, window->mapToGlobal(separator), separator);
    QApplication::sendEvent(window.get(), &hover);  // the window notices the separator under the pointer
    QTest::mousePress(window.get(), Qt::LeftButton, {}, separator);
    for (int step = 1; step <= 3; ++step) {
        const QPoint at = separator - QPoint(0, 20 * step);
        QMouseEvent move(QEvent::MouseMove, at, window->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(window.get(), &move);
        QTest::qWait(5);  // the window lays out the move
    }
    const QPoint end = separator - QPoint(0, 60);
    QMouseEvent release(QEvent::MouseButtonRelease, end, window->mapToGlobal(end), Qt::LeftButton, {}, {});
    QApplication::sendEvent(window.get(), &release);
    QTest::qWait(20);
    ASSERT_EQ(dock->height(), start + 60);
    resize(height + 100);
    EXPECT_EQ(dock->height(), start + 160);
}
