// How the window's preview keeps up with a spinner drag: the real window,
// offscreen, a Tintora over a 1920 x 1080 photograph, the Hue Offset
// spinner dragged by QTest at 60 mouse moves a second. Prints how many
// pictures of the image and of the sphere were shown per second, and how
// long after a move a picture of its value (or a newer one) was on show.
//
//   build/bin/studio_preview_bench [--seconds S] [--moves-per-second N] [PHOTO]

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "resources/tintora_ids.h"
#include "studio/qt/main_window.h"

namespace {

struct Options {
    double seconds = 3.0;
    double movesPerSecond = 60.0;
    QString photo = QStringLiteral(TINTORA_SOURCE_DIR "/examples/coffee.jpg");
};

Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--seconds" && i + 1 < argc)
            options.seconds = std::atof(argv[++i]);
        else if (arg == "--moves-per-second" && i + 1 < argc)
            options.movesPerSecond = std::atof(argv[++i]);
        else
            options.photo = QString::fromLocal8Bit(argv[i]);
    }
    return options;
}

// Runs the window's events until `done` answers true or `seconds` pass.
bool RunUntil(const std::function<bool()>& done, double seconds) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (double(clock.elapsed()) > seconds * 1000.0) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(fraction * double(values.size())))];
}

struct Shown {
    double at;           // milliseconds since the drag began
    unsigned request;    // the request it was rendered for
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const Options options = ParseOptions(argc, argv);

    // The photograph scaled to 1920 x 1080, as a file the bitmap reads.
    QTemporaryDir folder;
    const QString photo = folder.filePath(QStringLiteral("photo.png"));
    const QImage source(options.photo);
    if (source.isNull() || !source.scaled(1920, 1080, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).save(photo)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(options.photo));
        return 1;
    }

    auto session = std::make_unique<studio::qt::StudioSession>();
    if (const std::string error = session->LoadModules(TINTORA_PLUGIN_DIR); !error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    session->NewScene();
    studio::qt::MainWindow window(std::move(session));
    window.resize(1280, 1100);
    window.show();
    window.Hooks().chooseTexture = [&](const QString&) {
        return std::optional(studio::qt::TextureChoice{studio::qt::TextureKind::Bitmap, photo.toStdString()});
    };
    QTest::mouseClick(window.Control(IDC_SOURCE_MAP)->findChild<QPushButton*>(), Qt::LeftButton);
    studio::qt::PreviewWorker& preview = window.Preview();
    if (!RunUntil([&] { return !window.ReadingImages() && preview.UpToDate() && preview.ImageCount() > 0; }, 60)) {
        std::fprintf(stderr, "the photograph was not previewed\n");
        return 1;
    }

    QElapsedTimer clock;
    std::vector<Shown> images, spheres;
    std::vector<Shown> moves;
    QObject::connect(&preview, &studio::qt::PreviewWorker::ImageRendered, [&] {
        images.push_back({double(clock.nsecsElapsed()) / 1e6, preview.ImageShownFor()});
    });
    QObject::connect(&preview, &studio::qt::PreviewWorker::Rendered, [&] {
        spheres.push_back({double(clock.nsecsElapsed()) / 1e6, preview.PicturesShownFor()});
    });

    QWidget* spinner = window.Control(IDC_BASIC_HUE_SPIN);
    QPoint mouse(spinner->width() / 2, spinner->height() / 2);
    QTest::mousePress(spinner, Qt::LeftButton, {}, mouse);
    clock.start();
    const int count = int(options.seconds * options.movesPerSecond);
    const double interval = 1000.0 / options.movesPerSecond;
    for (int i = 0; i < count; ++i) {
        RunUntil([&] { return double(clock.nsecsElapsed()) / 1e6 >= double(i) * interval; }, 10);
        mouse.ry() -= 1;
        QMouseEvent move(QEvent::MouseMove, mouse, spinner->mapToGlobal(mouse), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(spinner, &move);
        moves.push_back({double(clock.nsecsElapsed()) / 1e6, preview.LatestRequest()});
    }
    const double dragEnd = double(clock.nsecsElapsed()) / 1e6;
    QTest::mouseRelease(spinner, Qt::LeftButton, {}, mouse);
    RunUntil([&] { return preview.UpToDate(); }, 60);
    const double settled = double(clock.nsecsElapsed()) / 1e6;

    // For each move, how long until a picture of its value or a newer one showed.
    const auto delays = [&](const std::vector<Shown>& shown) {
        std::vector<double> result;
        for (const Shown& move : moves) {
            const auto it = std::find_if(shown.begin(), shown.end(),
                                         [&](const Shown& s) { return s.request >= move.request && s.at >= move.at; });
            if (it != shown.end()) result.push_back(it->at - move.at);
        }
        return result;
    };
    const auto during = [&](const std::vector<Shown>& shown) {
        return double(std::count_if(shown.begin(), shown.end(), [&](const Shown& s) { return s.at <= dragEnd; })) /
               (dragEnd / 1000.0);
    };
    std::printf("drag: %d moves in %.2f s (%.0f a second), image %dx%d\n", count, dragEnd / 1000.0,
                count / (dragEnd / 1000.0), 1920, 1080);
    for (const auto& [name, shown] : {std::pair{"image", &images}, std::pair{"sphere", &spheres}}) {
        const std::vector<double> d = delays(*shown);
        std::printf("%-6s  %5.1f pictures/s during the drag; move to picture of its value: median %5.1f ms, "
                    "95%% %5.1f ms, max %5.1f ms (%zu of %zu moves)\n",
                    name, during(*shown), Percentile(d, 0.5), Percentile(d, 0.95), Percentile(d, 1.0), d.size(),
                    moves.size());
    }
    std::printf("full-resolution image %.0f ms after the release\n", settled - dragEnd);
    return 0;
}
