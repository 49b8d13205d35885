/*
 * Builds a panel that is in one of two states: a wrapped message label, or the SplitView of
 * corrected and original pictures with zoom buttons, a zoom label and a pixel readout, beside a
 * histogram, two colour-space boxes and a caption. ShowImage and ShowMessage switch between the
 * states; ShowImage keeps the ImagePreview that ShowPixel later checks and reads from. The view's
 * Zoomed and Hovered signals drive the zoom label and the readout. OfferColourSpaces fills the
 * boxes, ShowColourSpaces sets them without signalling, and ColourSpacesChosen is emitted only
 * when the user picks an entry.
 */
#include "studio/qt/image_preview_panel.h"

#include <cmath>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "studio/qt/wheel_focus.h"

namespace studio::qt {
namespace {

// Formats a colour as its three 8-bit components separated by spaces, e.g. 255 128 0.
QString Rgb(QRgb c) { return QStringLiteral("%1 %2 %3").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c)); }

}  // namespace

// The view, buttons and labels are children of pictures, so hiding pictures hides them all at
// once.
ImagePreviewPanel::ImagePreviewPanel(QWidget* parent)
    : QWidget(parent),
      message(new QLabel(this)),
      pictures(new QWidget(this)),
      view(new SplitView(pictures)),
      fitButton(new QToolButton(pictures)),
      actualSizeButton(new QToolButton(pictures)),
      zoomLabel(new QLabel(pictures)),
      readout(new QLabel(pictures)),
      histogram(new HistogramView(this)),
      imageSpace(new QComboBox(this)),
      lookSpace(new QComboBox(this)),
      caption(new QLabel(this)) {
    fitButton->setText(tr("Fit"));
    fitButton->setToolTip(tr("Show the whole image (the wheel zooms about the pointer, the middle button pans)"));
    actualSizeButton->setText(tr("100%"));
    actualSizeButton->setToolTip(tr("One image pixel to one screen pixel"));
    readout->setTextFormat(Qt::PlainText);
    // The line changes at every move of the pointer: it is cut at the
    // panel's edge rather than making the dock, and the window, wider.
    readout->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    readout->setToolTip(
        tr("The pixel under the pointer: its place, and its red, green and blue after and before "
           "as the screen shows them (8-bit, after any conversion onto the display)"));
    connect(fitButton, &QToolButton::clicked, view, &SplitView::Fit);
    // Actual size is a zoom of exactly 1.0; the view's Zoomed signal then updates the label.
    connect(actualSizeButton, &QToolButton::clicked, view, [this] { view->SetZoom(1.0); });
    connect(view, &SplitView::Zoomed, this, &ImagePreviewPanel::ShowZoom);
    connect(view, &SplitView::Hovered, this, &ImagePreviewPanel::ShowPixel);

    auto* bar = new QHBoxLayout;
    bar->addWidget(fitButton);
    bar->addWidget(actualSizeButton);
    bar->addWidget(zoomLabel);
    bar->addSpacing(8);
    bar->addWidget(readout, 1);
    // The column belongs to pictures, which is what ShowMessage hides and ShowImage shows.
    auto* column = new QVBoxLayout(pictures);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(view, 1);
    column->addLayout(bar);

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
    // Matching the histogram's preferred width makes a long caption wrap under it instead of
    // widening the side column.
    caption->setMaximumWidth(histogram->sizeHint().width());
    layout->addWidget(message, 1);
    layout->addWidget(pictures, 1);
    side->addWidget(histogram);
    side->addLayout(BuildColourSpaces());
    side->addWidget(caption);
    side->addStretch();
    layout->addLayout(side);
    // Starts in the message state with empty text until the first ShowImage, and fills the zoom
    // label from the view's initial zoom.
    ShowMessage({});
    ShowZoom();
}

QLayout* ImagePreviewPanel::BuildColourSpaces() {
    imageSpace->setToolTip(
        tr("The colour space of the image's values. None: the image is graded and shown as it "
           "is, unconverted"));
    lookSpace->setToolTip(
        tr("The colour space the look was made in: the image is converted into it before the "
           "texture and back after, then shown on the display"));
    for (QComboBox* box : {imageSpace, lookSpace}) {
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(10);
        WheelNeedsFocus::Apply(box);  // a wheel passing over changes no space
        // QComboBox emits activated only for a user's choice, never for setCurrentIndex, which
        // keeps ShowColourSpaces from emitting ColourSpacesChosen. The look box is enabled only
        // while the chosen spaces are not as is.
        connect(box, &QComboBox::activated, this, [this] {
            lookSpace->setEnabled(!ColourSpaces().AsIs());
            Q_EMIT ColourSpacesChosen();
        });
    }
    auto* form = new QFormLayout;
    form->addRow(tr("Image"), imageSpace);
    form->addRow(tr("Look"), lookSpace);
    // Before any names are known, the image box offers only None and both boxes are disabled.
    OfferColourSpaces({}, {});
    return form;
}

void ImagePreviewPanel::OfferColourSpaces(const QStringList& names, const QString& problem) {
    imageSpace->clear();
    imageSpace->addItem(tr("None (as is)"), QString());
    lookSpace->clear();
    for (const QString& name : names) {
        imageSpace->addItem(name, name);
        lookSpace->addItem(name, name);
    }
    // With no names the image box is disabled; the look box stays disabled until a space is chosen
    // for the image.
    imageSpace->setEnabled(!names.isEmpty());
    lookSpace->setEnabled(false);
    // Only a non-empty problem replaces the tooltip set in BuildColourSpaces.
    if (!problem.isEmpty()) imageSpace->setToolTip(tr("No colour spaces: %1").arg(problem));
}

void ImagePreviewPanel::ShowColourSpaces(const PreviewSpaces& spaces) {
    // findData gives -1 for a name not offered; clamping to 0 falls back to None. The look box
    // gets no such fallback and may be left with no entry selected.
    imageSpace->setCurrentIndex(std::max(0, imageSpace->findData(spaces.image)));
    lookSpace->setCurrentIndex(lookSpace->findData(spaces.look));
    lookSpace->setEnabled(!ColourSpaces().AsIs());
}

PreviewSpaces ImagePreviewPanel::ColourSpaces() const {
    return {imageSpace->currentData().toString(), lookSpace->currentData().toString()};
}

void ImagePreviewPanel::ShowImage(const ImagePreview& shown, const QString& text) {
    // Kept so that ShowPixel can tell whether a corrected image is on show and name its display.
    image = shown;
    view->SetImages(image.corrected, image.original, image.size);
    histogram->SetHistogram(image.histogram);
    caption->setText(text);
    message->hide();
    pictures->show();
    histogram->show();
    caption->show();
    ShowZoom();
}

void ImagePreviewPanel::ShowMessage(const QString& text) {
    // Cleared so that a hover arriving after this finds a null corrected image and clears the
    // readout.
    image = {};
    message->setText(text);
    message->show();
    pictures->hide();
    histogram->hide();
    caption->hide();
}

void ImagePreviewPanel::ShowZoom() {
    // A zoom of 0.374 shows as "Fit (37%)" when fitted, and 1.5 as "150%" otherwise.
    zoomLabel->setText(view->Fitted() ? tr("Fit (%1%)").arg(std::lround(view->Zoom() * 100))
                                      : tr("%1%").arg(std::lround(view->Zoom() * 100)));
}

void ImagePreviewPanel::ShowPixel(std::optional<QPoint> pixel) {
    // An empty pixel means the pointer left the pictures.
    if (!pixel || image.corrected.isNull()) {
        readout->clear();
        return;
    }
    const QString shown = image.display.isEmpty() ? tr("(8-bit, as shown)")
                                                  : tr("(8-bit, as shown on %1)").arg(image.display);
    readout->setText(tr("x %1, y %2   After %3   Before %4   %5")
                         .arg(pixel->x())
                         .arg(pixel->y())
                         .arg(Rgb(view->AfterAt(*pixel)), Rgb(view->BeforeAt(*pixel)), shown));
}

}  // namespace studio::qt
