#pragma once

// Spin boxes and lists inside the scrolled rollups take the mouse wheel only
// when they have the focus; otherwise the wheel goes on to the rollups and
// scrolls them, instead of changing whichever field passes under the pointer.

#include <QObject>

class QWidget;

namespace studio::qt {

class WheelNeedsFocus : public QObject {
public:
    /// `field` takes the focus by click or tab (not by wheel), and the wheel with it.
    static void Apply(QWidget* field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WheelNeedsFocus(QObject* parent) : QObject(parent) {}
};

}  // namespace studio::qt
