#include "ui/steady_scroll_bar.h"

#include <QStyleOptionSlider>

SteadyScrollBar::SteadyScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent) {}

SteadyScrollBar::Look SteadyScrollBar::look() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return {
        style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
        option.sliderPosition <= option.minimum, option.sliderPosition >= option.maximum};
}

void SteadyScrollBar::sliderChange(SliderChange change) {
    // A new page step or orientation is drawn at once; it is never part of a pass.
    if (change != SliderValueChange && change != SliderRangeChange) {
        QScrollBar::sliderChange(change);
        return;
    }
    // Posted at the normal priority, the look is taken before the window's drawing, which waits
    // at a low one.
    if (!look_pending_) {
        look_pending_ = true;
        QMetaObject::invokeMethod(this, &SteadyScrollBar::draw_if_changed, Qt::QueuedConnection);
    }
}

void SteadyScrollBar::draw_if_changed() {
    look_pending_ = false;
    if (look() != drawn_) {
        update();
    }
}

void SteadyScrollBar::paintEvent(QPaintEvent* event) {
    drawn_ = look();
    QScrollBar::paintEvent(event);
}
