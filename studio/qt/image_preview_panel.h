#pragma once

// The texture over its source image: the corrected picture and the original
// either side of a split line the user drags, the histogram of the
// corrected picture below; or one line saying why there is nothing to show.

#include <QLabel>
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

private:
    QLabel* message;
    SplitView* view;
    HistogramView* histogram;
    QLabel* caption;
    ImagePreview image;
};

}  // namespace studio::qt
