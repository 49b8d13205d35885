#pragma once

// The texture over its source image: the corrected picture and the original
// either side of a split line the user drags, fitted or zoomed, with the
// colours under the pointer read out below and the histogram of the
// corrected picture beside; or one line saying why there is nothing to show.

#include <optional>

#include <QLabel>
#include <QToolButton>
#include <QWidget>

#include "studio/qt/histogram_view.h"
#include "studio/qt/preview_render.h"
#include "studio/qt/split_view.h"

namespace studio::qt {

class ImagePreviewPanel : public QWidget {
public:
    explicit ImagePreviewPanel(QWidget* parent);

    /// Shows the pictures and the histogram of `image`, under `caption`.
    void ShowImage(const ImagePreview& image, const QString& caption);
    /// Shows `text` in place of the pictures.
    void ShowMessage(const QString& text);
    bool ShowsMessage() const { return !message->isHidden(); }
    QString Message() const { return message->text(); }
    const ImagePreview& Image() const { return image; }

    SplitView* View() const { return view; }
    HistogramView* Histogram() const { return histogram; }
    QToolButton* FitButton() const { return fitButton; }
    QToolButton* ActualSizeButton() const { return actualSizeButton; }
    /// The colours of the pixel under the pointer, after and before.
    QLabel* Readout() const { return readout; }

private:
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
    QLabel* caption;
    ImagePreview image;
};

}  // namespace studio::qt
