/*
 * Drives a real main window, offscreen, the way a person would, for the window tests. SetUp
 * creates the single shared QApplication and then opens a window on a new scene. OpenWindow can be
 * called again to replace that window. The readers look up controls by id and read the edited root
 * texture's parameter block. The actions send mouse and key events through QTest. The spinner
 * press, move and release calls share spinnerMouse, so they must run in that order. The waits poll
 * with a cap.
 */
#include "window_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "resources/tintora_ids.h"
#include "studio/core/module_loader.h"
#include "studio/core/param_block.h"
#include "studio/core/undo_stack.h"
#include "studio/qt/edit_widget.h"
#include "studio/ui/custom_controls.h"
#include "studio/ui/window_system.h"
#include "tests/support/plugin_folder.h"

namespace {

// One application for all tests, on the offscreen platform.
void EnsureApplication() {
    // QApplication keeps references to argc and argv, so they are statics that outlive it.
    static int argc = 1;
    static char name[] = "studio_window_tests";
    static char* argv[] = {name, nullptr};
    // The lambda runs only once, and the application is never deleted, so every test in the
    // process reuses it.
    static QApplication* app = [] {
        // The platform is read when QApplication is constructed, so it must be set before the
        // constructor runs.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    (void)app;
}

}  // namespace

void StudioWindowTest::SetUp() {
    EnsureApplication();
    OpenWindow();
}

void StudioWindowTest::OpenWindow() {
    // The old window is destroyed before a new session loads its modules.
    window.reset();
    auto session = std::make_unique<studio::qt::StudioSession>();
    // An empty string means success; a failed ASSERT returns from OpenWindow only, not from the
    // test.
    ASSERT_EQ(session->LoadModules(test_support::PluginFolder()), "");
    ASSERT_EQ(session->NewScene(), "");
    window = std::make_unique<studio::qt::MainWindow>(std::move(session));
    // No test may block on a dialog.
    window->Hooks().locateImages = [this](const QString& text) {
        // The text is recorded and an empty path is returned, so no images are located and no
        // dialog appears.
        missingListed.push_back(text);
        return QString();
    };
    window->show();
    // Waits for the window to be exposed so widget geometry is valid for the clicks that follow.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_NE(Widget(IDC_BASIC_HUE_SPIN), nullptr);
}

void StudioWindowTest::TearDown() {
    window.reset();
    // Auto key is global state that tests switch on, so it is cleared here to keep it from leaking
    // into the next test.
    studio::SetAutoKey(false);
    studio::Windows().Pump();
}

studio::qt::ControlWidget* StudioWindowTest::Widget(int id) const { return window->Control(id); }

IParamBlock* StudioWindowTest::Params(Texmap* map) const {
    // A null map means the session's root texture.
    if (!map) map = window->Session().Root();
    return dynamic_cast<IParamBlock*>(map->GetReference(0));
}

float StudioWindowTest::FloatParam(int param, TimeValue t, Texmap* map) const {
    float v = 0;
    Interval valid = WHOLE_INTERVAL;
    Params(map)->GetValue(param, t, v, valid);
    return v;
}

int StudioWindowTest::IntParam(int param, Texmap* map) const {
    int v = 0;
    Interval valid = WHOLE_INTERVAL;
    // Integer parameters are always read at time 0.
    Params(map)->GetValue(param, 0, v, valid);
    return v;
}

Color StudioWindowTest::ColorParam(TimeValue t) const {
    Color v;
    Interval valid = WHOLE_INTERVAL;
    Params()->GetValue(PB_SOURCE_COLOR, t, v, valid);
    return v;
}

float StudioWindowTest::SpinnerValue(int spinnerId) const {
    studio::SpinnerState state{};
    // EXPECT rather than ASSERT, so a failed read still returns the zero-initialised value.
    EXPECT_TRUE(studio::GetSpinnerState(Widget(spinnerId)->Handle(), state));
    return state.value;
}

std::string StudioWindowTest::EditText(int editId) const {
    auto* edit = dynamic_cast<studio::qt::EditWidget*>(Widget(editId));
    return edit ? edit->Line()->text().toStdString() : std::string("<no edit>");
}

std::string StudioWindowTest::ButtonText(int buttonId) const {
    auto* button = Widget(buttonId)->findChild<QPushButton*>();
    return button ? button->text().toStdString() : std::string("<no button>");
}

std::vector<std::string> StudioWindowTest::UndoNames() const { return studio::TheUndoStack().UndoNames(); }
std::vector<std::string> StudioWindowTest::RedoNames() const { return studio::TheUndoStack().RedoNames(); }

void StudioWindowTest::PressSpinner(int spinnerId) {
    QWidget* spinner = Widget(spinnerId);
    // The press lands at the centre, and the position is kept so the moves and the release
    // continue from there.
    spinnerMouse = QPoint(spinner->width() / 2, spinner->height() / 2);
    QTest::mousePress(spinner, Qt::LeftButton, {}, spinnerMouse);
}

void StudioWindowTest::MoveSpinner(int spinnerId, int pixels, Qt::KeyboardModifiers modifiers) {
    QWidget* spinner = Widget(spinnerId);
    // A pixel at a time, as a hand moves the mouse.
    for (int i = 0; i < std::abs(pixels); ++i) {
        // Screen y grows downward, so a positive count moves up one pixel per event; pixels=3 ends
        // 3 px above the centre.
        spinnerMouse.ry() += pixels > 0 ? -1 : 1;
        // No button changes during the move, but the left button stays held.
        QMouseEvent move(QEvent::MouseMove, spinnerMouse, spinner->mapToGlobal(spinnerMouse), Qt::NoButton,
                         Qt::LeftButton, modifiers);
        QApplication::sendEvent(spinner, &move);
    }
}

void StudioWindowTest::ReleaseSpinner(int spinnerId) {
    QTest::mouseRelease(Widget(spinnerId), Qt::LeftButton, {}, spinnerMouse);
}

void StudioWindowTest::DragSpinner(int spinnerId, int pixels, Qt::KeyboardModifiers modifiers) {
    PressSpinner(spinnerId);
    MoveSpinner(spinnerId, pixels, modifiers);
    ReleaseSpinner(spinnerId);
}

void StudioWindowTest::PickInColorDialog(QWidget* swatch, const QColor& colour, bool accept,
                                         const std::function<void(QColorDialog&)>& whileOpen) {
    bool opened = false;
    // The timer fires inside the modal loop that the click starts, so the by-reference captures
    // are still alive; with no colour dialog open, opened stays false.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        opened = true;
        dialog->setCurrentColor(colour);
        whileOpen(*dialog);
        if (accept)
            dialog->accept();
        else
            dialog->reject();
    });
    QTest::mouseClick(swatch, Qt::LeftButton);
    EXPECT_TRUE(opened) << "no colour dialog opened";
}

void StudioWindowTest::TypeIntoEdit(int editId, const QString& text, Qt::Key key) {
    QLineEdit* line = dynamic_cast<studio::qt::EditWidget*>(Widget(editId))->Line();
    QTest::mouseClick(line, Qt::LeftButton);
    line->setFocus();
    // Selecting everything makes the typed text replace what the edit shows.
    line->selectAll();
    QTest::keyClicks(line, text);
    QTest::keyClick(line, key);
}

void StudioWindowTest::ClickButton(int buttonId) {
    QTest::mouseClick(Widget(buttonId)->findChild<QPushButton*>(), Qt::LeftButton);
}

void StudioWindowTest::ClickCheckBox(int id) {
    auto* box = Widget(id)->findChild<QCheckBox*>();
    // The click lands 6 px from the left edge, at half height.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

void StudioWindowTest::WaitForImages() {
    // 600 polls of 20 ms cap the wait at about 12 s.
    for (int i = 0; i < 600 && window->ReadingImages(); ++i) QTest::qWait(20);
    ASSERT_FALSE(window->ReadingImages());
}

void StudioWindowTest::WaitForPreview() {
    // The cap only keeps a broken build from hanging; no test depends on it.
    for (int i = 0; i < 600 && !window->Preview().UpToDate(); ++i) QTest::qWait(50);
    ASSERT_TRUE(window->Preview().UpToDate());
}
