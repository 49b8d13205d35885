#pragma once

// The texture over its source image: the corrected picture and the original
// either side of a split line the user drags, fitted or zoomed, with the
// colours under the pointer read out below and the histogram of the
// corrected picture beside, over the choice of the image's colour space and
// the look's; or one line saying why there is nothing to show.

#include <optional>

#include <QComboBox>
#include <QLabel>
#include <QToolButton>
#include <QWidget>

#include "studio/qt/histogram_view.h"
#include "studio/qt/preview_colour.h"
#include "studio/qt/preview_render.h"
#include "studio/qt/split_view.h"

namespace studio::qt {

class ImagePreviewPanel : public QWidget {
    Q_OBJECT
public:
    explicit ImagePreviewPanel(QWidget* parent);

    /// Shows the pictures and the histogram of `image`, under `caption`.
    void ShowImage(const ImagePreview& image, const QString& caption);
    /// Shows `text` in place of the pictures.
    void ShowMessage(const QString& text);
    bool ShowsMessage() const { return !message->isHidden(); }
    QString Message() const { return message->text(); }
    QString Caption() const { return caption->text(); }
    const ImagePreview& Image() const { return image; }

    SplitView* View() const { return view; }
    HistogramView* Histogram() const { return histogram; }
    QToolButton* FitButton() const { return fitButton; }
    QToolButton* ActualSizeButton() const { return actualSizeButton; }
    /// The colours of the pixel under the pointer, after and before.
    QLabel* Readout() const { return readout; }

    /// Offers the colour spaces `names` for the image and the look, beside
    /// None for the image; with none, only None, and `problem` says why.
    void OfferColourSpaces(const QStringList& names, const QString& problem);
    /// Shows `spaces` as the ones chosen; ColourSpacesChosen tells of the
    /// user's choices only.
    void ShowColourSpaces(const PreviewSpaces& spaces);
    PreviewSpaces ColourSpaces() const;
    QComboBox* ImageSpaceBox() const { return imageSpace; }
    QComboBox* LookSpaceBox() const { return lookSpace; }

Q_SIGNALS:
    /// The user chose another colour space for the image or the look.
    void ColourSpacesChosen();

private:
    QLayout* BuildColourSpaces();
    void ShowZoom();
    void ShowPixel(std::optional<QPoint> pixel);

    QLabel* message;
    QWidget* pictures;  // the view with its zoom buttons and readout
    SplitView* view;
    QToolButton* fitButton;
    QToolButton* actualSizeButton;
    QLabel* zoomLabel;
    QLabel* readout;
    HistogramView* histogram;
    QComboBox* imageSpace;
    QComboBox* lookSpace;
    QLabel* caption;
    ImagePreview image;
};

}  // namespace studio::qt
