/*
 * Draws a colour swatch from the state GetSwatchState reports for the control's handle and lets
 * the user change it with a Qt colour dialog. Colours travel as words with red in the low byte,
 * turned into QColor and back by ColorFromWord and WordFromColor. A left-button release inside the
 * widget opens the dialog, and a right-button release opens the menu. A pick runs as
 * BeginColorPick, then PickColor at each colour the dialog shows, then EndColorPick on accept or
 * CancelColorPick otherwise, each call made through Act.
 */
#include "studio/qt/swatch_widget.h"

#include <QColorDialog>
#include <QMouseEvent>
#include <QPainter>

#include "studio/ui/custom_controls.h"

namespace studio::qt {

// Byte 0 is red, byte 1 green and byte 2 blue; the top byte is dropped, so 0x00FF0000 reads as
// pure blue.
QColor ColorFromWord(DWORD word) { return QColor(int(word & 0xff), int((word >> 8) & 0xff), int((word >> 16) & 0xff)); }

// The top byte stays zero, so a word read by ColorFromWord comes back with the same three colour
// bytes.
DWORD WordFromColor(const QColor& color) {
    return DWORD(color.red()) | DWORD(color.green()) << 8 | DWORD(color.blue()) << 16;
}

SwatchWidget::SwatchWidget(HWND window, ActionRunner& runner, QWidget* parent) : ControlWidget(window, runner, parent) {
    setCursor(Qt::PointingHandCursor);
}

void SwatchWidget::paintEvent(QPaintEvent*) {
    SwatchState state{};
    // Without a state nothing is painted, not even the border.
    if (!GetSwatchState(Handle(), state)) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(palette().color(QPalette::Dark));
    painter.setBrush(ColorFromWord(state.color));
    // The half-pixel inset puts the border on pixel centres, so antialiasing does not smear it
    // over two pixels.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    PaintKeyMark(painter);
    setToolTip(QString::fromStdString(state.title));
}

void SwatchWidget::mouseReleaseEvent(QMouseEvent* event) {
    // A release after the pointer left the widget does nothing.
    if (!rect().contains(event->position().toPoint())) return;
    if (event->button() == Qt::LeftButton) PickInDialog();
    if (event->button() == Qt::RightButton) ShowMenu(event->globalPosition().toPoint());
}

void SwatchWidget::PickInDialog() {
    SwatchState state{};
    if (!GetSwatchState(Handle(), state)) return;
    bool began = false;
    Act([&] { began = BeginColorPick(Handle()); });
    // No dialog opens unless BeginColorPick agreed.
    if (!began) return;
    QColorDialog dialog(ColorFromWord(state.color), window());
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    dialog.setWindowTitle(QString::fromStdString(state.title));
    // Each colour the user moves to in the dialog is applied at once, so the texture follows the
    // pick live.
    connect(&dialog, &QColorDialog::currentColorChanged, this,
            [this](const QColor& c) { Act([this, c] { PickColor(Handle(), WordFromColor(c)); }); });
    // The dialog is modal; on accept the final colour is applied once more and the pick ends in
    // the same Act.
    if (dialog.exec() == QDialog::Accepted) {
        const DWORD chosen = WordFromColor(dialog.selectedColor());
        Act([this, chosen] {
            PickColor(Handle(), chosen);
            EndColorPick(Handle());
        });
    } else {
        // Any other result cancels the pick begun above.
        Act([this] { CancelColorPick(Handle()); });
    }
}

}  // namespace studio::qt
