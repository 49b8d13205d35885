#pragma once

// A picture and its original, the picture left of a vertical split line and
// the original right of it; the user drags the line with the mouse (a press
// anywhere on the picture moves it there). The pictures are fitted in the
// widget or zoomed: the wheel zooms about the pointer, the middle button
// pans, and the pixel under the pointer is reported.

#include <optional>

#include <QImage>
#include <QPointF>
#include <QWidget>

namespace studio::qt {

class SplitView : public QWidget {
    Q_OBJECT
public:
    explicit SplitView(QWidget* parent);

    /// Shows `after` left of the split and `before` right of it (same size),
    /// standing for a picture of `size` pixels (larger while they are a
    /// coarse first draft of it); an empty size is the pictures' own.
    void SetImages(const QImage& after, const QImage& before, QSize size = {});
    /// Where the line is, as a fraction of the picture's width from its left.
    double Split() const { return split; }
    void SetSplit(double fraction);
    /// Where the picture is drawn, in widget pixels; empty without one.
    QRect PictureRect() const;
    /// The line's x in widget pixels.
    int SplitX() const;

    /// Screen pixels per picture pixel; fitted, the scale that fits it.
    double Zoom() const;
    bool Fitted() const { return !zoom; }
    /// Fits the whole picture in the widget, following the widget's size.
    void Fit();
    /// Sets the scale, keeping the picture point under widget point `at`
    /// (the centre when none) where it is.
    void SetZoom(double scale, std::optional<QPointF> at = {});
    /// The picture pixel under widget point `at`, if any.
    std::optional<QPoint> PixelAt(QPointF at) const;
    /// The colours of picture pixel `pixel` after and before.
    QRgb AfterAt(QPoint pixel) const { return after.pixel(ImagePixel(pixel)); }
    QRgb BeforeAt(QPoint pixel) const { return before.pixel(ImagePixel(pixel)); }

    QSize sizeHint() const override { return {360, 240}; }
    QSize minimumSizeHint() const override { return {64, 48}; }

Q_SIGNALS:
    void SplitMoved(double fraction);
    /// The scale changed (zoomed or fitted).
    void Zoomed();
    /// The pointer moved over picture pixel `pixel`, or off the picture, or
    /// new pictures came under it.
    void Hovered(std::optional<QPoint> pixel);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRectF PictureArea() const;
    double FitScale() const;
    void ClampCentre();
    QPoint ImagePixel(QPoint pixel) const;
    void DragTo(int x);
    void DrawLabel(QPainter& painter, const QString& text, const QRect& picture, bool left) const;

    QImage after, before;
    QSize pictureSize;
    double split = 0.5;
    double zoom = 0;   // screen pixels per picture pixel; 0 while fitted
    QPointF centre;    // the picture point at the widget's centre while zoomed
    bool dragging = false;
    std::optional<QPointF> panFrom;  // where a middle-button pan last was
    std::optional<QPointF> pointer;  // where the pointer rests over the widget
};

}  // namespace studio::qt
