#pragma once

// The time bar: a slider over the animation range with the edited
// texture's keys marked on it, the current frame, the start and end frames,
// buttons to the previous and next key, and Auto Key.

#include <climits>
#include <vector>

#include <QSlider>
#include <QWidget>

class QSpinBox;
class QToolButton;

namespace studio::qt {

/// A frame slider that marks the frames holding keys.
class KeySlider : public QSlider {
public:
    explicit KeySlider(QWidget* parent);
    /// Frames with keys, sorted.
    void SetKeyFrames(std::vector<int> frames);
    const std::vector<int>& KeyFrames() const { return keyFrames; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<int> keyFrames;
};

class TimeBar : public QWidget {
    Q_OBJECT
public:
    /// The range of a scene that names none.
    static constexpr int DefaultStart = 0;
    static constexpr int DefaultEnd = 100;

    explicit TimeBar(QWidget* parent);

    int Frame() const;
    /// Moves to `frame`, kept inside the range.
    void SetFrame(int frame);
    int Start() const;
    int End() const;
    /// Shows the range start..end (start before end) without telling RangeEdited.
    void SetRange(int start, int end);
    /// Marks the frames with keys; the key buttons go to them.
    void SetKeyFrames(std::vector<int> frames);

    KeySlider* Slider() const { return slider; }
    QSpinBox* FrameField() const { return frameField; }
    QSpinBox* StartField() const { return startField; }
    QSpinBox* EndField() const { return endField; }
    QToolButton* PreviousKeyButton() const { return previousKey; }
    QToolButton* NextKeyButton() const { return nextKey; }
    QToolButton* AutoKeyButton() const { return autoKey; }

Q_SIGNALS:
    /// The user (or SetFrame) moved to another frame.
    void FrameChosen(int frame);
    /// The user changed the start or end frame.
    void RangeEdited(int start, int end);

private:
    void ApplyRange(int start, int end);
    void UpdateKeyButtons();

    KeySlider* slider;
    QSpinBox* frameField;
    QSpinBox* startField;
    QSpinBox* endField;
    QToolButton* previousKey;
    QToolButton* nextKey;
    QToolButton* autoKey;
    int shownFrame = INT_MIN;  // the frame last told, so each move is told once
};

}  // namespace studio::qt
