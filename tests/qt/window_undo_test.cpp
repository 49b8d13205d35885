// Every edit on the rollups is an undo step named after its control, Reset
// included; Ctrl+Z and Ctrl+Y work wherever the focus is; Edit ▸ Undo
// History lists the steps.

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QTest>

#include "studio/qt/combo_widget.h"
#include "studio/qt/edit_widget.h"
#include "studio/textures/standard_class_ids.h"
#include "window_fixture.h"

namespace {

using studio::qt::TextureChoice;
using studio::qt::TextureKind;

constexpr int kBrightnessEdit = 1029, kInvert = 1031, kMono = 1032, kReset = 1065, kSatGainMap = 1023;
constexpr int kYes = 6, kNo = 7;

class StudioWindowUndoTest : public StudioWindowTest {
protected:
    QLineEdit* Line(int editId) const { return dynamic_cast<studio::qt::EditWidget*>(Widget(editId))->Line(); }
    QComboBox* List(int id) const { return dynamic_cast<studio::qt::ComboWidget*>(Widget(id))->Box(); }
    void Key(QWidget* focused, Qt::Key key) { QTest::keyClick(focused, key, Qt::ControlModifier); }
    /// What a check box or list shows: ticked as 1, or the item chosen.
    int Shown(int id, bool list) const {
        return list ? List(id)->currentIndex() : int(Widget(id)->findChild<QCheckBox*>()->isChecked());
    }
    void AnswerReset(int answer) {
        window->Hooks().messageBox = [answer](std::string_view, std::string_view, UINT) { return answer; };
    }
};

struct ControlCase {
    const char* step;
    int id;
    int param;
    bool list;  // a drop-down list, else a check box
};

// Each check box and channel list: one step named after it; Ctrl+Z takes it
// back, Ctrl+Y makes it again, and the widget shows the value each time.
TEST_F(StudioWindowUndoTest, ChecksAndListsAreNamedUndoSteps) {
    const ControlCase cases[] = {{"Invert", kInvert, PB_INVERT, false},
                                 {"Mono", kMono, PB_MONO, false},
                                 {"Red Source", 1033, PB_R_SOURCE, true},
                                 {"Green Source", 1034, PB_G_SOURCE, true},
                                 {"Blue Source", 1035, PB_B_SOURCE, true}};
    for (const ControlCase& c : cases) {
        const int before = IntParam(c.param);
        const int after = c.list ? (before + 1) % 3 : 1;
        QWidget* focused = c.list ? static_cast<QWidget*>(List(c.id)) : Widget(c.id);
        if (c.list) {
            List(c.id)->setFocus();
            QTest::keyClick(List(c.id), before == 2 ? Qt::Key_Home : Qt::Key_Down);
        } else {
            ClickCheckBox(c.id);
        }
        ASSERT_EQ(IntParam(c.param), after) << c.step;
        EXPECT_EQ(UndoNames().front(), c.step);
        EXPECT_EQ(window->UndoAction()->text(), QString("&Undo ") + c.step);

        Key(focused, Qt::Key_Z);
        EXPECT_EQ(IntParam(c.param), before) << c.step;
        EXPECT_EQ(RedoNames().front(), c.step);
        EXPECT_EQ(Shown(c.id, c.list), before) << c.step;

        Key(focused, Qt::Key_Y);
        EXPECT_EQ(IntParam(c.param), after) << c.step;
        EXPECT_EQ(Shown(c.id, c.list), after) << c.step;
    }
    EXPECT_EQ(UndoNames(), (std::vector<std::string>{"Blue Source", "Green Source", "Red Source", "Mono", "Invert"}));
    // Choosing the item already chosen from the open list changes nothing
    // and makes no step.
    QComboBox* red = List(1033);
    red->showPopup();
    QAbstractItemView* items = red->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(items->window()));
    const QModelIndex chosen = items->model()->index(red->currentIndex(), 0);
    QTest::mouseClick(items->viewport(), Qt::LeftButton, {}, items->visualRect(chosen).center());
    EXPECT_FALSE(items->isVisible());
    EXPECT_EQ(UndoNames().size(), 5u);
}

// Reset is a step of its own: undoing it brings back the values and maps,
// and the history before it stays, every step of it still undoable.
TEST_F(StudioWindowUndoTest, ResetIsUndoableAndKeepsTheHistory) {
    window->Hooks().chooseTexture = [](const QString&) {
        return std::optional(TextureChoice{TextureKind::Checker, {}});
    };
    TypeIntoEdit(kBrightnessEdit, "30");
    ClickCheckBox(kInvert);
    ClickButton(kSatGainMap);
    Texmap* checker = window->Session().Root()->GetSubTexmap(MAP_SAT_GAIN);
    ASSERT_NE(checker, nullptr);
    const std::vector<std::string> history{"Sat Gain Map: Checker", "Invert", "Brightness"};
    ASSERT_EQ(UndoNames(), history);

    AnswerReset(kNo);
    ClickButton(kReset);
    EXPECT_EQ(UndoNames(), history) << "a Reset declined makes no step";

    AnswerReset(kYes);
    ClickButton(kReset);
    EXPECT_EQ(FloatParam(PB_BRIGHTNESS), 0.0f);
    EXPECT_EQ(IntParam(PB_INVERT), 0);
    EXPECT_EQ(window->Session().Root()->GetSubTexmap(MAP_SAT_GAIN), nullptr);
    EXPECT_EQ(ButtonText(kSatGainMap), "");
    std::vector<std::string> withReset = history;
    withReset.insert(withReset.begin(), "Reset");
    EXPECT_EQ(UndoNames(), withReset);

    window->UndoAction()->trigger();
    EXPECT_EQ(FloatParam(PB_BRIGHTNESS), 30.0f);
    EXPECT_EQ(EditText(kBrightnessEdit), "30.0");
    EXPECT_EQ(IntParam(PB_INVERT), 1);
    EXPECT_EQ(Shown(kInvert, false), 1);
    EXPECT_EQ(window->Session().Root()->GetSubTexmap(MAP_SAT_GAIN), checker);
    EXPECT_EQ(ButtonText(kSatGainMap), "M");
    EXPECT_EQ(UndoNames(), history);

    // The steps before the Reset act on the values it brought back.
    for (std::size_t i = 0; i < history.size(); ++i) window->UndoAction()->trigger();
    EXPECT_EQ(FloatParam(PB_BRIGHTNESS), 0.0f);
    EXPECT_EQ(IntParam(PB_INVERT), 0);
    EXPECT_EQ(window->Session().Root()->GetSubTexmap(MAP_SAT_GAIN), nullptr);
    EXPECT_TRUE(UndoNames().empty());

    // And all of it comes again, the Reset last.
    for (std::size_t i = 0; i < withReset.size(); ++i) window->RedoAction()->trigger();
    EXPECT_EQ(UndoNames(), withReset);
    EXPECT_EQ(FloatParam(PB_BRIGHTNESS), 0.0f);
    EXPECT_EQ(window->Session().Root()->GetSubTexmap(MAP_SAT_GAIN), nullptr);
    EXPECT_EQ(EditText(kBrightnessEdit), "0.0");
}

// A value typed and entered is undone with Ctrl+Z while its field still has
// the focus; typing not yet entered is the field's own to undo.
TEST_F(StudioWindowUndoTest, UndoKeysWorkInAFocusedNumberField) {
    TypeIntoEdit(kBrightnessEdit, "42.5");
    QLineEdit* line = Line(kBrightnessEdit);
    ASSERT_TRUE(line->hasFocus());
    Key(line, Qt::Key_Z);
    EXPECT_EQ(FloatParam(PB_BRIGHTNESS), 0.0f);
    EXPECT_EQ(line->text(), "0.0");
    Key(line, Qt::Key_Y);
    EXPECT_EQ(FloatParam(PB_BRIGHTNESS), 42.5f);
    EXPECT_EQ(line->text(), "42.5");

    QTest::keyClicks(line, "7");
    ASSERT_EQ(line->text(), "42.57");
    Key(line, Qt::Key_Z);
    EXPECT_EQ(line->text(), "42.5") << "the field took back the typing";
    EXPECT_EQ(FloatParam(PB_BRIGHTNESS), 42.5f);
    EXPECT_EQ(UndoNames().size(), 1u);

    // The frame field, too, leaves the keys to the window.
    window->FrameField()->setFocus();
    ASSERT_TRUE(window->FrameField()->hasFocus());
    Key(window->FrameField(), Qt::Key_Z);
    EXPECT_EQ(FloatParam(PB_BRIGHTNESS), 0.0f);
}

// Edit ▸ Undo History lists the steps; choosing one undoes back to before it,
// and its redo half goes forward again.
TEST_F(StudioWindowUndoTest, UndoHistoryListsAndWalksTheSteps) {
    TypeIntoEdit(kBrightnessEdit, "10");
    ClickCheckBox(kInvert);
    ClickCheckBox(kMono);
    QMenu* menu = window->UndoHistoryMenu();
    ASSERT_TRUE(menu->isEnabled());
    const auto choose = [menu](const QString& section, const QString& name) {
        menu->popup(QPoint(0, 0));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(menu));
        bool inSection = false;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator()) inSection = action->text() == section;
            if (inSection && !action->isSeparator() && action->text() == name) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                return;
            }
        }
        ADD_FAILURE() << "no " << name.toStdString() << " under " << section.toStdString();
        menu->close();
    };
    const auto entries = [menu] {
        menu->popup(QPoint(0, 0));
        QStringList texts;
        for (QAction* action : menu->actions()) texts << action->text();
        menu->close();
        return texts;
    };
    EXPECT_EQ(entries(), (QStringList{"Undo", "Mono", "Invert", "Brightness", "Redo"}));

    choose("Undo", "Invert");
    EXPECT_EQ(IntParam(PB_MONO), 0);
    EXPECT_EQ(IntParam(PB_INVERT), 0);
    EXPECT_EQ(FloatParam(PB_BRIGHTNESS), 10.0f);
    EXPECT_EQ(entries(), (QStringList{"Undo", "Brightness", "Redo", "Invert", "Mono"}));

    choose("Redo", "Invert");
    EXPECT_EQ(IntParam(PB_INVERT), 1);
    EXPECT_EQ(IntParam(PB_MONO), 0);
    EXPECT_EQ(RedoNames(), std::vector<std::string>{"Mono"});
}

}  // namespace
