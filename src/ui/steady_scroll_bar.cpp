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
    // The arrows' look can follow the ends, and the handle its place; a step's size shows in
    // neither, and the bar as drawn stays right.
    if ((change == SliderValueChange || change == SliderRangeChange) && look() == drawn_) {
        return;
    }
    QScrollBar::sliderChange(change);
}

void SteadyScrollBar::paintEvent(QPaintEvent* event) {
    drawn_ = look();
    QScrollBar::paintEvent(event);
}
