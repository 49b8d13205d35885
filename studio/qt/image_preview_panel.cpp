#include "studio/qt/image_preview_panel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace studio::qt {

ImagePreviewPanel::ImagePreviewPanel(QWidget* parent)
    : QWidget(parent),
      message(new QLabel(this)),
      view(new SplitView(this)),
      histogram(new HistogramView(this)),
      caption(new QLabel(this)) {
    // The pictures take the width; the histogram and caption stand beside them.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* side = new QVBoxLayout;
    message->setWordWrap(true);
    message->setTextFormat(Qt::PlainText);  // file names are no markup
    message->setMinimumWidth(64);           // wraps to any width the dock is given
    caption->setTextFormat(Qt::PlainText);
    message->setAlignment(Qt::AlignCenter);
    caption->setWordWrap(true);
    caption->setMaximumWidth(histogram->sizeHint().width());
    layout->addWidget(message, 1);
    layout->addWidget(view, 1);
    side->addWidget(histogram);
    side->addWidget(caption);
    side->addStretch();
    layout->addLayout(side);
    ShowMessage({});
}

void ImagePreviewPanel::ShowImage(const ImagePreview& shown, const QString& text) {
    image = shown;
    view->SetImages(image.corrected, image.original);
    histogram->SetHistogram(image.histogram);
    caption->setText(text);
    message->hide();
    view->show();
    histogram->show();
    caption->show();
}

void ImagePreviewPanel::ShowMessage(const QString& text) {
    image = {};
    message->setText(text);
    message->show();
    view->hide();
    histogram->hide();
    caption->hide();
}

}  // namespace studio::qt
