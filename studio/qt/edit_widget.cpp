#include "studio/qt/edit_widget.h"

#include <QKeyEvent>
#include <QStyle>
#include <QVBoxLayout>

#include "studio/qt/typed_arithmetic.h"
#include "studio/qt/undo_keys.h"
#include "studio/ui/custom_controls.h"

namespace studio::qt {
namespace {

// `value` with `digits` significant digits, in exponent form when it is
// large or small, the exponent without sign or leading zeros: "1.2e12".
QString Compact(double value, int digits) {
    QString text = QString::number(value, 'g', digits);
    text.replace(QStringLiteral("e+"), QStringLiteral("e"));
    while (text.contains(QStringLiteral("e0")) || text.contains(QStringLiteral("e-0")))
        text.replace(QStringLiteral("e0"), QStringLiteral("e")).replace(QStringLiteral("e-0"), QStringLiteral("e-"));
    return text;
}

// A number too long for `width` pixels in exponent form, with as many
// significant digits as fit; any other text as it is.
QString Fitted(const QString& text, const QFontMetrics& metrics, int width) {
    bool number = false;
    const double value = text.toDouble(&number);
    if (!number || metrics.horizontalAdvance(text) <= width) return text;
    QString shorter;
    for (int digits = 7; digits >= 1; --digits) {
        shorter = Compact(value, digits);
        if (metrics.horizontalAdvance(shorter) <= width) break;
    }
    return shorter;
}

// Steps a spinner's field takes for a key: Up and Down one, Page Up and Page
// Down ten; none for other keys.
int StepsOfKey(int key) {
    switch (key) {
    case Qt::Key_Up: return 1;
    case Qt::Key_Down: return -1;
    case Qt::Key_PageUp: return 10;
    case Qt::Key_PageDown: return -10;
    default: return 0;
    }
}

}  // namespace

EditWidget::EditWidget(HWND window, ActionRunner& runner, QWidget* parent)
    : ControlWidget(window, runner, parent), line(new QLineEdit(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(line);
    line->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    line->setTextMargins(0, 0, 0, 0);
    line->installEventFilter(this);
    // The field's menu is its control's: keys, Reset to Default, copy and paste of the value.
    line->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(line, &QLineEdit::customContextMenuRequested, this,
            [this](const QPoint& at) { ShowMenu(line->mapToGlobal(at)); });
    (new WindowUndoKeys(this))->Watch(line);
    connect(line, &QLineEdit::editingFinished, this, [this] { Commit(); });
}

void EditWidget::Sync() {
    const Window* w = State();
    if (!w) return;
    // Text the user is still typing stays until it is committed or dropped.
    if (line->hasFocus() && line->isModified()) return;
    const QString text = WindowText(*w);
    // The widest text the field shows whole: its width less frame and margins.
    const int frame = line->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, line);
    const QString shown = Fitted(text, line->fontMetrics(), width() - 2 * frame - 2 * TextMargin);
    if (line->text() != shown) line->setText(shown);
    if (!refused) line->setToolTip(shown == text ? QString() : text);
    line->setModified(false);
    line->setEnabled(!w->HasStyle(window_style::Disabled));
}

void EditWidget::Commit() {
    if (!line->isModified()) return;
    line->setModified(false);
    const QString typed = line->text();
    // A sum ("10+5", "*2") is worked out here; a number, and anything else,
    // goes to the field as typed.
    QString taken = typed;
    bool number = false;
    typed.toDouble(&number);
    const Window* w = State();
    if (!number && w)
        if (const std::optional<double> sum = EvaluateTyped(typed.toStdString(), WindowText(*w).toDouble()))
            taken = QString::number(*sum, 'g', 9);
    bool read = true;
    Act([&] {
        TypeInEdit(Handle(), taken.toStdString());
        read = CommitEdit(Handle());
    });
    ShowRefused(read ? QString() : typed);
}

// Text that is not a number is not taken: the field keeps its value and
// says so with a red frame and its tooltip until a value is taken.
void EditWidget::ShowRefused(const QString& typed) {
    refused = !typed.isEmpty();
    line->setStyleSheet(refused ? QStringLiteral("QLineEdit { border: 1px solid #d02828; }") : QString());
    if (refused)
        line->setToolTip(
            tr("\u201c%1\u201d is not a number, nor a sum such as 10+5 or *2; the value stays as it was").arg(typed));
    else
        Sync();  // the tooltip back to what the value needs
}

bool EditWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched != line || event->type() != QEvent::KeyPress) return ControlWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape && line->isModified()) {
        ShowRefused({});
        line->setModified(false);
        Sync();
        line->selectAll();
        return true;
    }
    if (const int steps = StepsOfKey(key)) {
        Commit();  // a value being typed counts first
        Act([this, steps] { StepSpinnerOfEdit(Handle(), steps); });
        ShowRefused({});  // a value is taken
        line->selectAll();
        return true;
    }
    return ControlWidget::eventFilter(watched, event);
}

void EditWidget::resizeEvent(QResizeEvent* event) {
    ControlWidget::resizeEvent(event);
    Sync();
}

}  // namespace studio::qt
