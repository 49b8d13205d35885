// The main window's image preview: the edited texture over the image of its
// source bitmap, with a before/after split and a histogram, in a dock.

#include <QDockWidget>
#include <QFileInfo>

#include "studio/qt/main_window.h"
#include "studio/textures/bitmap_texture.h"
#include "texture/param_table.h"

namespace studio::qt {
namespace {

// The long side of the image preview: enough to judge a photograph, few
// enough pixels to follow a spinner drag.
constexpr int ImagePreviewSide = 512;

}  // namespace

void MainWindow::BuildImagePreview() {
    imageDock = new QDockWidget(tr("Image Preview"), this);
    imageDock->setObjectName(QStringLiteral("imagePreview"));
    imagePanel = new ImagePreviewPanel(imageDock);
    imageDock->setWidget(imagePanel);
    // Below the editor: beside it the window would no longer fit a small screen.
    addDockWidget(Qt::BottomDockWidgetArea, imageDock);
    // Nothing is rendered for a closed dock: it catches up as it opens.
    connect(imageDock, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (visible && !imageWanted) RequestPreview();
    });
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
    return {bitmap, size};
}

void MainWindow::ShowImagePreview(const studio::qt::ImagePreview& image) {
    // An image asked for before the source stopped being a bitmap is old news.
    if (!imageWanted) return;
    imagePanel->ShowImage(image, imageCaption);
    Q_EMIT PreviewShown();
}

}  // namespace studio::qt
