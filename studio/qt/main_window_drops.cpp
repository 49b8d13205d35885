// Files dropped on the window: a scene opens, as File ▸ Open opens it; an
// image dropped on a map button becomes that slot's bitmap, as the
// chooser's Bitmap… makes it (one undo step, the image read off the
// window's thread).

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>

#include "studio/qt/main_window.h"
#include "studio/qt/map_slots.h"
#include "texture/param_table.h"

namespace studio::qt {
namespace {

// The one local file dragged; empty for anything else.
QString DraggedFile(const QMimeData* mime) {
    if (!mime || !mime->hasUrls() || mime->urls().size() != 1 || !mime->urls().front().isLocalFile()) return {};
    return mime->urls().front().toLocalFile();
}

bool IsScene(const QString& path) { return path.endsWith(QStringLiteral(".tnts"), Qt::CaseInsensitive); }

}  // namespace

int MainWindow::MapSlotAt(QPoint position) const {
    const QWidget* under = childAt(position);
    for (int slot = 0; under && slot < TINTORA_NUM_SLOTS; ++slot) {
        const ControlWidget* button = Control(SlotButtonId(slot));
        if (button && (under == button || button->isAncestorOf(under))) return slot;
    }
    return -1;
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!DraggedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
    const QString file = DraggedFile(event->mimeData());
    if (!file.isEmpty() && (IsScene(file) || MapSlotAt(event->position().toPoint()) >= 0))
        event->acceptProposedAction();
    else
        event->ignore();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QString file = DraggedFile(event->mimeData());
    const int slot = MapSlotAt(event->position().toPoint());
    if (file.isEmpty() || (!IsScene(file) && slot < 0)) return event->ignore();
    event->acceptProposedAction();
    // Acted on once the drop is over: the program the file came from waits
    // for it, and opening may ask about unsaved changes.
    QTimer::singleShot(0, this, [this, file, slot] {
        if (IsScene(file)) {
            if (MaybeSave()) OpenScene(file);
            return;
        }
        Texmap* edited = session->Edited();
        if (!edited || slot >= edited->SubTexmapCount()) return;
        imageFolder = QFileInfo(file).absolutePath();
        ReadBitmapThenChoose(*edited, slot, TextureChoice{TextureKind::Bitmap, file.toStdString()});
    });
}

}  // namespace studio::qt
