// The main window's image preview: the edited texture over the image of its
// source bitmap, with a before/after split and a histogram, in a dock.

#include <QDockWidget>
#include <QFileInfo>

#include "studio/qt/main_window.h"

#include <algorithm>

#include <QResizeEvent>
#include <QTimer>
#include "studio/textures/bitmap_texture.h"
#include "texture/param_table.h"

namespace studio::qt {
namespace {

// The longest side the image preview renders: images up to it are shown at
// their own resolution, to be inspected pixel by pixel; larger ones are
// reduced to it, which keeps the two pictures within 128 MB.
constexpr int ImagePreviewSide = 4096;

}  // namespace

void MainWindow::BuildImagePreview() {
    imageDock = new QDockWidget(tr("Image Preview"), this);
    imageDock->setObjectName(QStringLiteral("imagePreview"));
    imagePanel = new ImagePreviewPanel(imageDock);
    imageDock->setWidget(imagePanel);
    // Below the editor: beside it the window would no longer fit a small screen.
    addDockWidget(Qt::BottomDockWidgetArea, imageDock);
    BuildColourSpaces();
    // Nothing is rendered for a closed dock: it catches up as it opens.
    connect(imageDock, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (visible && !imageWanted) RequestPreview();
    });
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // A press and release on the window itself, not on a widget in it, is a
    // drag of a dock's separator: the height it leaves is the user's wish.
    if (watched == this && event->type() == QEvent::MouseButtonRelease)
        QTimer::singleShot(0, this, [this] { imageDockWanted = imageDock->height(); });
    return QMainWindow::eventFilter(watched, event);
}

// The dock, not the editor, takes what the window grows or shrinks by: the
// rollups scroll, the picture wants the room. What a small window cannot
// give it, it gets back when the window grows again.
void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    const int change = event->size().height() - event->oldSize().height();
    if (!event->oldSize().isValid() || !change || !imageDock->isVisible() || imageDock->isFloating()) return;
    imageDockWanted = std::max(imageDock->minimumSizeHint().height(), imageDockWanted + change);
    resizeDocks({imageDock}, {imageDockWanted}, Qt::Vertical);
}

ImageRequest MainWindow::ImageToPreview() {
    imageWanted = false;
    if (!imageDock->isVisible()) return {};
    Texmap* edited = session->Edited();
    auto* bitmap = IsTintora(edited) ? dynamic_cast<BitmapTex*>(edited->GetSubTexmap(MAP_SOURCE)) : nullptr;
    if (!bitmap) {
        imagePanel->ShowMessage(tr("The Source map is not a bitmap: there is no image to show."));
        return {};
    }
    const SharedImage& image = bitmap->Image();
    const QString file = QFileInfo(QString::fromStdString(bitmap->FileName())).fileName();
    if (!image || image->Empty()) {
        imagePanel->ShowMessage(tr("The source bitmap's image cannot be read: %1").arg(file));
        return {};
    }
    imageWanted = true;
    const QSize size = FitWithin(image->Width(), image->Height(), ImagePreviewSide);
    imageCaption = tr("%1, %2 × %3").arg(file).arg(image->Width()).arg(image->Height());
    if (size != QSize(image->Width(), image->Height()))
        imageCaption += tr(" (previewed at %1 × %2)").arg(size.width()).arg(size.height());
    if (const QString colour = ColourCaption(bitmap->FileName()); !colour.isEmpty())
        imageCaption += QStringLiteral("\n") + colour;
    return {bitmap, size, imageColour};
}

void MainWindow::ShowImagePreview(const studio::qt::ImagePreview& image) {
    // An image asked for before the source stopped being a bitmap is old news.
    if (!imageWanted) return;
    imagePanel->ShowImage(image, imageCaption);
    Q_EMIT PreviewShown();
}

}  // namespace studio::qt
