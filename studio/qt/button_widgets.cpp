/*
 * Builds the Qt widgets for BUTTON windows. Push buttons and check boxes wrap a Qt control that
 * fills the widget, while group boxes paint their own frame. Clicks go through ActAsStep to the
 * layer's ClickButton. Sync copies the window's text, enabled state and check state back, so what
 * is shown follows the window, not the Qt control's own toggling.
 */
#include "studio/qt/button_widgets.h"

#include <QPainter>
#include <QTextDocument>
#include <QVBoxLayout>

#include "studio/ui/standard_controls.h"

namespace studio::qt {
namespace {

// Lays `inner` over the whole of `outer`.
void Fill(QWidget* outer, QWidget* inner) {
    // Zero margins let the inner control cover the whole of the outer widget.
    auto* layout = new QVBoxLayout(outer);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(inner);
}

bool Enabled(const Window& w) { return !w.HasStyle(window_style::Disabled); }

}  // namespace

PushButtonWidget::PushButtonWidget(HWND window, ActionRunner& runner, QWidget* parent)
    : ControlWidget(window, runner, parent), button(new QPushButton(this)) {
    Fill(this, button);
    // Not auto-default, so the button does not become a dialog's default button just by taking
    // focus.
    button->setAutoDefault(false);
    // Each click becomes one undo step named after the control, sent to the window this widget
    // stands for.
    connect(button, &QPushButton::clicked, this, [this] { ActAsStep([this] { ClickButton(Handle()); }); });
}

void PushButtonWidget::Sync() {
    const Window* w = State();
    if (!w) return;
    button->setText(WindowText(*w));
    // Plain text: a file name must not be read as markup.
    button->setToolTip(Qt::convertFromPlainText(note.isEmpty() ? WindowText(*w) : note, Qt::WhiteSpaceNormal));
    button->setEnabled(Enabled(*w));
}

void PushButtonWidget::SetNote(const QString& text, bool warn) {
    // When neither the note nor the flag changed, both the restyle and the Sync are skipped.
    if (text == note && warn == warning) return;
    note = text;
    // The style sheet is replaced only when the warning flag flips; an empty sheet brings back the
    // default look.
    if (warn != warning)
        button->setStyleSheet(warn ? QStringLiteral("QPushButton { color: #d02020; border: 2px solid #d02020; }")
                                   : QString());
    warning = warn;
    Sync();
}

CheckBoxWidget::CheckBoxWidget(HWND window, ActionRunner& runner, QWidget* parent)
    : ControlWidget(window, runner, parent), box(new QCheckBox(this)) {
    Fill(this, box);
    // The widget listens to clicked, not toggled: toggled would also fire when Sync calls
    // setChecked and send a click back to the layer.
    connect(box, &QCheckBox::clicked, this, [this] { ActAsStep([this] { ClickButton(Handle()); }); });
}

void CheckBoxWidget::Sync() {
    const Window* w = State();
    if (!w) return;
    box->setText(WindowText(*w));
    box->setEnabled(Enabled(*w));
    // Any nonzero check state shows as a tick.
    box->setChecked(w->checkState != 0);
}

GroupBoxWidget::GroupBoxWidget(HWND window, ActionRunner& runner, QWidget* parent)
    : ControlWidget(window, runner, parent) {
    // Mouse events pass through the frame to whatever lies under it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GroupBoxWidget::paintEvent(QPaintEvent*) {
    const Window* w = State();
    if (!w) return;
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const QString title = WindowText(*w);
    // The frame's top edge runs through the middle of the title line. The half-pixel offsets put
    // the 1-pixel pen on pixel centres.
    const int lineY = metrics.height() / 2;
    const QRectF frame = QRectF(rect()).adjusted(0.5, lineY + 0.5, -0.5, -0.5);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRoundedRect(frame, 3, 3);
    const int textLeft = 8;
    const QRect textRect(textLeft - 3, 0, metrics.horizontalAdvance(title) + 6, metrics.height());
    // Filling the title's rect with the window colour hides the frame line behind the text; the
    // rect reaches 3 pixels beyond the text on each side.
    painter.fillRect(textRect, palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(textRect, Qt::AlignCenter, title);
}

}  // namespace studio::qt
