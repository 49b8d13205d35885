#pragma once

// A picture and its original fitted in the widget, the picture left of a
// vertical split line and the original right of it; the user drags the
// line with the mouse (a press anywhere on the picture moves it there).

#include <QImage>
#include <QWidget>

namespace studio::qt {

class SplitView : public QWidget {
    Q_OBJECT
public:
    explicit SplitView(QWidget* parent);

    /// Shows `after` left of the split and `before` right of it (same size).
    void SetImages(const QImage& after, const QImage& before);
    /// Where the line is, as a fraction of the picture's width from its left.
    double Split() const { return split; }
    void SetSplit(double fraction);
    /// Where the picture is drawn, in widget pixels; empty without one.
    QRect PictureRect() const;
    /// The line's x in widget pixels.
    int SplitX() const;

    QSize sizeHint() const override { return {360, 240}; }
    QSize minimumSizeHint() const override { return {64, 48}; }

Q_SIGNALS:
    void SplitMoved(double fraction);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void DragTo(int x);
    void DrawLabel(QPainter& painter, const QString& text, const QRect& picture, bool left) const;

    QImage after, before;
    double split = 0.5;
    bool dragging = false;
};

}  // namespace studio::qt
