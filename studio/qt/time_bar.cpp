/*
 * Builds the time bar's row of fields and buttons and keeps the slider, frame field and range
 * fields in agreement. The slider holds the frame and the range: Frame, Start and End read it.
 * SetFrame and ApplyRange write the widgets with their signals blocked, so that setting one does
 * not loop back through the others, and then tell the change themselves: FrameChosen once per new
 * frame, RangeEdited only after the user edits a range field. KeySlider paints the key frames over
 * the slider, and the key buttons move to the previous or next of them.
 */
#include "studio/qt/time_bar.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QPainter>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolButton>

#include "studio/qt/animation_keys.h"
#include "studio/qt/undo_keys.h"

namespace studio::qt {
namespace {

// Frames a range may reach: far beyond any animation, well inside an int of
// ticks, and short enough for narrow fields.
constexpr int FrameLimit = 99999;

// The field reaches ±FrameLimit; the WindowUndoKeys filter is parented to the box, so it goes when
// the box goes, and sends Ctrl+Z and Ctrl+Y on to the window.
QSpinBox* FrameBox(QWidget* parent, const QString& tip) {
    auto* box = new QSpinBox(parent);
    box->setRange(-FrameLimit, FrameLimit);
    box->setToolTip(tip);
    (new WindowUndoKeys(box))->Watch(box);
    return box;
}

QToolButton* KeyButton(QWidget* parent, const QString& text, const QString& tip) {
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(tip);
    return button;
}

}  // namespace

KeySlider::KeySlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setTickPosition(QSlider::TicksBelow);
    // A tick every 10 frames until ApplyRange sets a tenth of the range.
    setTickInterval(10);
}

void KeySlider::SetKeyFrames(std::vector<int> frames) {
    // The same frames again cause no repaint.
    if (frames == keyFrames) return;
    keyFrames = std::move(frames);
    update();
}

void KeySlider::paintEvent(QPaintEvent* event) {
    QSlider::paintEvent(event);
    // The marks are drawn over the slider the style has painted.
    if (keyFrames.empty()) return;
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    // The handle's centre travels over the groove less one handle width.
    const int span = groove.width() - handle.width();
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    for (const int frame : keyFrames) {
        // Keys outside the range have no place on the slider and are not drawn.
        if (frame < minimum() || frame > maximum()) continue;
        const int x = groove.left() + handle.width() / 2 +
                      QStyle::sliderPositionFromValue(minimum(), maximum(), frame, span);
        // The key at the current frame is red, the others orange.
        painter.setBrush(frame == value() ? QColor(0xd0, 0x20, 0x20) : QColor(0xe0, 0x98, 0x10));
        // A 4-pixel bar centred on x, from the top of the groove to the bottom of the widget.
        painter.drawRect(QRect(x - 2, groove.top(), 4, height() - groove.top() - 1));
    }
}

TimeBar::TimeBar(QWidget* parent)
    : QWidget(parent),
      slider(new KeySlider(this)),
      frameField(FrameBox(this, tr("Current frame"))),
      startField(FrameBox(this, tr("Start frame of the animation"))),
      endField(FrameBox(this, tr("End frame of the animation"))),
      previousKey(KeyButton(this, QStringLiteral("|◆◀"), tr("Go to the previous key of the texture"))),
      nextKey(KeyButton(this, QStringLiteral("▶◆|"), tr("Go to the next key of the texture"))),
      autoKey(new QToolButton(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(4);
    slider->setMinimumWidth(60);
    // Range fields change when a value is entered, not at every digit typed.
    startField->setKeyboardTracking(false);
    endField->setKeyboardTracking(false);
    autoKey->setText(tr("Auto Key"));
    autoKey->setCheckable(true);
    autoKey->setToolTip(
        tr("When on, a change keys the value at the current frame; a value without keys changed at another "
           "frame than 0 also keeps its old value as a key at frame 0, and at frame 0 it just changes"));
    autoKey->setStyleSheet(QStringLiteral("QToolButton:checked { background: #c0392b; color: white; }"));
    layout->addWidget(startField);
    layout->addWidget(slider, 1);
    layout->addWidget(endField);
    layout->addSpacing(4);
    layout->addWidget(previousKey);
    layout->addWidget(frameField);
    layout->addWidget(nextKey);
    layout->addWidget(autoKey);
    // This runs before the connections below, so no one hears the first FrameChosen it sends.
    ApplyRange(DefaultStart, DefaultEnd);

    // Both the slider and the field go through SetFrame, which clamps the frame and writes both
    // widgets.
    connect(slider, &QSlider::valueChanged, this, [this](int frame) { SetFrame(frame); });
    connect(frameField, &QSpinBox::valueChanged, this, [this](int frame) { SetFrame(frame); });
    connect(startField, &QSpinBox::valueChanged, this, [this](int start) {
        // ApplyRange may move the end as well, so the range is read back before it is reported.
        ApplyRange(start, End());
        Q_EMIT RangeEdited(Start(), End());
    });
    connect(endField, &QSpinBox::valueChanged, this, [this](int end) {
        ApplyRange(Start(), end);
        Q_EMIT RangeEdited(Start(), End());
    });
    connect(previousKey, &QToolButton::clicked, this, [this] {
        // With no earlier key, the button does nothing.
        if (const auto key = PreviousKey(slider->KeyFrames(), Frame())) SetFrame(*key);
    });
    connect(nextKey, &QToolButton::clicked, this, [this] {
        if (const auto key = NextKey(slider->KeyFrames(), Frame())) SetFrame(*key);
    });
}

int TimeBar::Frame() const { return slider->value(); }
int TimeBar::Start() const { return slider->minimum(); }
int TimeBar::End() const { return slider->maximum(); }

void TimeBar::SetFrame(int frame) {
    // Example: in the range 0..100, frame 130 becomes 100.
    frame = std::clamp(frame, Start(), End());
    // ApplyRange calls SetFrame with the frame unchanged; this check keeps that call silent.
    if (frame == shownFrame) return;
    shownFrame = frame;
    {
        // Blocking keeps the valueChanged of either widget from entering SetFrame again.
        const QSignalBlocker blockSlider(slider), blockField(frameField);
        slider->setValue(frame);
        frameField->setValue(frame);
    }
    slider->update();  // the key under the handle shows in another colour
    UpdateKeyButtons();
    Q_EMIT FrameChosen(frame);
}

void TimeBar::SetRange(int start, int end) { ApplyRange(start, end); }

// Keeps start before end: a start typed past the end moves the end, and
// the other way round; the frame stays inside.
void TimeBar::ApplyRange(int start, int end) {
    // The start stops one below the limit so the end always has room above it: a start of 99999
    // becomes 99998 and the end 99999.
    start = std::clamp(start, -FrameLimit, FrameLimit - 1);
    // Example: with the end at 100, a start typed as 150 moves the end to 151.
    end = std::clamp(end, start + 1, FrameLimit);
    {
        const QSignalBlocker blockStart(startField), blockEnd(endField);
        startField->setValue(start);
        endField->setValue(end);
    }
    // Read before setRange, which may clamp the slider's value; SetFrame then clamps the old frame
    // into the new range and tells the change only when the frame moved.
    const int frame = Frame();
    {
        const QSignalBlocker blockSlider(slider), blockField(frameField);
        slider->setRange(start, end);
        frameField->setRange(start, end);
    }
    // A tenth of the range, at least 1: 0..100 gives 10 and 0..5 gives 1.
    slider->setTickInterval(std::max(1, (end - start) / 10));
    SetFrame(frame);
    // Needed even when SetFrame returned early, because a new range can bring keys into or out of
    // reach.
    UpdateKeyButtons();
}

void TimeBar::SetKeyFrames(std::vector<int> frames) {
    slider->SetKeyFrames(std::move(frames));
    UpdateKeyButtons();
}

void TimeBar::UpdateKeyButtons() {
    const auto previous = PreviousKey(slider->KeyFrames(), Frame());
    const auto next = NextKey(slider->KeyFrames(), Frame());
    // A key outside the range disables its button, because SetFrame would stop at the edge of the
    // range instead of reaching the key.
    previousKey->setEnabled(previous && *previous >= Start());
    nextKey->setEnabled(next && *next <= End());
}

}  // namespace studio::qt
