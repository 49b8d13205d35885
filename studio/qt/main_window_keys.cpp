// The main window's animation: keys marked on the time bar and on the
// animated controls, the key menu of a spinner, the scene's frame range.

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

#include "studio/core/undo_stack.h"
#include "studio/qt/animation_keys.h"
#include "studio/qt/main_window.h"
#include "studio/qt/step_name.h"
#include "studio/render/renderer.h"
#include "texture/param_table.h"

namespace studio::qt {

void MainWindow::ShowAnimationMarks() {
    ParamBlock* block = ParamsOf(session->Edited());
    timeBar->SetKeyFrames(block ? FramesOf(KeyTimes(*block)) : std::vector<int>());
    const TimeValue now = session->Time();
    for (RollupPanel* panel : rollups->Panels())
        for (ControlWidget* control : panel->Controls()) {
            const int param = TintoraParamOfControl(control->Id());
            control->SetKeyMark(block && param >= 0 ? MarkOf(*block, param, now) : KeyMark::None);
        }
}

void MainWindow::ShowSceneRange() {
    shownRange = session->AnimationRange();
    if (const std::optional<Interval> range = shownRange)
        timeBar->SetRange(FrameOf(range->Start()), FrameOf(range->End()));
    else
        timeBar->SetRange(TimeBar::DefaultStart, TimeBar::DefaultEnd);
}

void MainWindow::ShowControlMenu(ControlWidget& control, const QPoint& globalPos) {
    int param = TintoraParamOfControl(control.Id());
    if (param < 0) param = TintoraParamOfField(control.Id());  // the field is part of its spinner
    ParamBlock* block = ParamsOf(session->Edited());
    if (param < 0 || !block || !block->IsAnimatable(param)) return;
    const TimeValue now = session->Time();
    const std::vector<TimeValue> keys = KeyTimes(*block, param);
    const std::optional<TimeValue> previous = PreviousKey(keys, now), next = NextKey(keys, now);
    const bool atKey = KeyAt(*block, param, now).has_value();
    if (!keyMenu) keyMenu = new QMenu(this);
    keyMenu->clear();
    keyMenu->addSection(QString::fromUtf8(TintoraParams[param].displayName));
    keyMenu->addAction(tr("Set Key"), this, [this, param] { SetKey(param, true); })->setEnabled(!atKey);
    keyMenu->addAction(tr("Delete Key"), this, [this, param] { SetKey(param, false); })->setEnabled(atKey);
    keyMenu->addSeparator();
    const auto goTo = [this](const QString& text, std::optional<TimeValue> key) {
        QAction* action = keyMenu->addAction(text, this, [this, key] { SetFrame(FrameOf(key.value_or(0))); });
        action->setEnabled(key.has_value());
    };
    goTo(tr("Go to Previous Key"), previous);
    goTo(tr("Go to Next Key"), next);
    if (TintoraParams[param].type != TYPE_RGBA) {
        keyMenu->addSeparator();
        keyMenu->addAction(tr("Reset to Default"), this, [this, param] {
            WriteValue(param, TintoraParams[param].defaultValue, "Reset to Default: " + ParameterName(param));
        });
        // The value as a number, to paste into another field or program.
        const ParamValue current = block->Value(param, now);
        const double value = std::holds_alternative<float>(current) ? double(std::get<float>(current))
                                                                     : double(std::get<int>(current));
        keyMenu->addAction(tr("Copy Value"), this,
                           [value] { QGuiApplication::clipboard()->setText(QString::number(value, 'g', 9)); });
        bool number = false;
        const double pasted = QGuiApplication::clipboard()->text().trimmed().toDouble(&number);
        keyMenu->addAction(tr("Paste Value"), this, [this, param, pasted] {
            WriteValue(param, float(pasted), ParameterName(param));
        })->setEnabled(number);
    }
    keyMenu->popup(globalPos);
}

// Writes `value` to the parameter at the current time as an edit would
// (Auto Key decides whether that is a key), as one undo step.
void MainWindow::WriteValue(int param, float value, const std::string& step) {
    Run([this, param, value, &step] {
        ParamBlock* block = ParamsOf(session->Edited());
        if (!block) return;
        UndoStack& undo = TheUndoStack();
        undo.Begin();
        if (TintoraParams[param].type == TYPE_FLOAT)
            block->SetValue(param, session->Time(), value);
        else
            block->SetValue(param, session->Time(), int(value));
        undo.Accept(step.c_str());
    });
}

// Writes a key of the present value at the current time (on), or deletes
// the key there, as one undo step.
void MainWindow::SetKey(int param, bool on) {
    Run([this, param, on] {
        ParamBlock* block = ParamsOf(session->Edited());
        if (!block) return;
        const TimeValue now = session->Time();
        UndoStack& undo = TheUndoStack();
        undo.Begin();
        if (on)
            block->SetKey(param, now, block->Value(param, now));
        else if (const std::optional<int> k = KeyAt(*block, param, now))
            block->DeleteKey(param, *k);
        const std::string name = (on ? "Key: " : "Delete Key: ") + ParameterName(param) + " at " +
                                 std::to_string(FrameOf(now));
        undo.Accept(name.c_str());
    });
}

}  // namespace studio::qt
