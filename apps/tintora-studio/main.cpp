// tintora-studio [SCENE]: the material editor window for Tintora textures.

#include <QApplication>
#include <QBuffer>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QStyleFactory>
#include <cstdio>
#include <cstring>
#include <memory>

#include "studio/core/exit_signals.h"
#include "studio/core/file_replacement.h"
#include "studio/core/plugin_folder.h"
#include "studio/qt/main_window.h"
#include "studio/qt/plain_words.h"

namespace {

// Checks every argument, including any after "--", for --screenshot either alone or as
// --screenshot=FILE; the 13 compared characters are exactly "--screenshot=". It runs before any Qt
// application exists, so main can still pick the offscreen platform in time.
bool WantsScreenshot(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--screenshot") == 0 || std::strncmp(argv[i], "--screenshot=", 13) == 0) return true;
    return false;
}

// --help and --version (before any "--") ask only about the program.
bool AsksAboutTheProgram(int argc, char** argv) {
    // The scan stops at the first "--", so an argument after it, such as a scene file literally
    // named --version, is not taken as a question about the program.
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
        for (const char* option : {"-h", "-?", "--help", "--help-all", "-v", "--version"})
            if (std::strcmp(argv[i], option) == 0) return true;
    return false;
}

// Both parsers in this file share this one description, so the help text and the real parse know
// the same options. Application name and version are set first because the help header and the
// version option print them.
void DescribeOptions(QCommandLineParser& options) {
    QCoreApplication::setApplicationName(QStringLiteral("Tintora Studio"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TINTORA_VERSION));
    options.setApplicationDescription(QStringLiteral("The material editor for Tintora textures."));
    options.addHelpOption();
    options.addVersionOption();
    options.addPositionalArgument(QStringLiteral("scene"), QStringLiteral("Scene file to open."),
                                  QStringLiteral("[SCENE]"));
    options.addOption(
        {QStringLiteral("plugins"), QStringLiteral("Folder of the plug-in modules."), QStringLiteral("DIR")});
    options.addOption({QStringLiteral("screenshot"),
                       QStringLiteral("Render the window offscreen after loading, write it as a PNG and quit."),
                       QStringLiteral("FILE")});
}

// Answers --help and --version without a display: the window system is
// never started. Qt prints the text and ends the program.
int AnswerAboutTheProgram(int argc, char** argv) {
    // A QCoreApplication connects to no window system, unlike QApplication, so --help works on a
    // machine without a display.
    QCoreApplication app(argc, argv);
    QCommandLineParser options;
    DescribeOptions(options);
    options.process(app);
    return 0;
}

// Only writes the message with the program's prefix and never exits, so each caller picks its own
// status: 1 for failed work, 2 for a usage error.
void Fail(const std::string& message) { std::fprintf(stderr, "tintora-studio: %s\n", message.c_str()); }

// Whether the window has nowhere to open: on X11 and Wayland desktops, no
// platform named and no display to connect to. Qt would abort there.
bool NoDisplay() {
#if defined(__linux__)
    // Any one of the three variables being set counts as somewhere to open. Naming a platform, as
    // main does with "offscreen" for screenshots, passes the check.
    return qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
           qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    return false;
#endif
}

// Renders the window once every preview picture is on show and writes it as a PNG.
int WriteScreenshot(studio::qt::MainWindow& window, const QString& file) {
    // Each PreviewShown signal ends one exec() round, and the condition is then checked again. A
    // signal from a stale preview, or one arriving before anything has rendered, therefore only
    // starts another wait.
    QEventLoop loop;
    QObject::connect(&window, &studio::qt::MainWindow::PreviewShown, &loop, &QEventLoop::quit);
    while (window.Preview().RenderedCount() == 0 || !window.Preview().UpToDate()) loop.exec();
    // The PNG is encoded into memory first, so a failed encode leaves the target file untouched.
    // Either failure returns 1, and main passes that back as the exit status.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!window.grab().save(&buffer, "PNG")) {
        Fail("cannot write " + file.toStdString());
        return 1;
    }
    if (const std::string problem = studio::ReplaceFileContents(file.toStdString(), png.constData(),
                                                                std::size_t(png.size()));
        !problem.empty()) {
        Fail(problem);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    studio::InstallExitSignalHandlers();
    // Help and version are answered before the display check, so they need no DISPLAY.
    if (AsksAboutTheProgram(argc, argv)) return AnswerAboutTheProgram(argc, argv);
    // A screenshot needs no display.
    if (WantsScreenshot(argc, argv) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // For screenshots QT_QPA_PLATFORM has just been set, so this check fails only for windowed
    // runs. A platform the user set is left as it is.
    if (NoDisplay()) {
        Fail("no display to open the window on (DISPLAY is not set); --screenshot FILE renders it without one");
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    QCommandLineParser options;
    DescribeOptions(options);
    // process() handles unknown options itself. A second positional scene is a usage error, which
    // exits with 2 rather than 1.
    options.process(app);
    if (options.positionalArguments().size() > 1) {
        Fail("give at most one scene file");
        return 2;
    }

    std::string loadProblem;
    const std::string plugins = studio::PluginFolder(options.value(QStringLiteral("plugins")).toStdString(),
                                                     loadProblem);
    auto session = std::make_unique<studio::qt::StudioSession>();
    // Modules are loaded only when the plug-in folder resolved without a problem. Either problem
    // ends the program with 1 before any window exists.
    if (loadProblem.empty()) loadProblem = session->LoadModules(plugins);
    if (!loadProblem.empty()) {
        Fail(loadProblem);
        return 1;
    }
    const QString screenshot = options.value(QStringLiteral("screenshot"));
    std::string openProblem;
    if (!options.positionalArguments().isEmpty())
        openProblem = session->OpenScene(options.positionalArguments().front().toStdString());
    // A scene that fails to open is fatal only for a screenshot. Otherwise the problem is kept for
    // a dialog once the window is up, and the editor goes on below.
    if (!openProblem.empty()) {
        Fail(openProblem);
        if (!screenshot.isEmpty()) return 1;
    }
    // With no root texture, because no scene was given or none loaded, a new scene is made.
    // Failing that is fatal in both modes.
    if (session->Root() == nullptr) {
        if (const std::string problem = session->NewScene(); !problem.empty()) {
            Fail(problem);
            return 1;
        }
    }

    // The window takes the session; `session` is not used after this line.
    studio::qt::MainWindow window(std::move(session));
    window.show();
    // A screenshot run returns straight from here. It skips RememberSettings and the dialogs, and
    // ends once the image is written, without the application's event loop.
    if (!screenshot.isEmpty()) {
        // No one to answer a dialog: what the scene lacks goes to standard error.
        for (const std::string& warning : window.Session().Warnings()) Fail(warning);
        return WriteScreenshot(window, screenshot);
    }
    window.RememberSettings();
    // The open error and the load warnings are exclusive. A failed open is shown in plain words
    // instead of the load warnings.
    if (!openProblem.empty())
        QMessageBox::warning(&window, QStringLiteral("Open"),
                             QString::fromStdString(studio::qt::InPlainWords(openProblem, studio::qt::FileKind::Scene)));
    else
        window.ReportLoadWarnings();
    return QApplication::exec();
}
