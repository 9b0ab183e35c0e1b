#include "ui/capacitance_plot.h"

#include <QChart>
#include <QContextMenuEvent>
#include <QLineSeries>
#include <QMenu>
#include <QMouseEvent>
#include <QValueAxis>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// A minimum and a maximum every second pixel column: every spike shows, and the line costs the
// same however many readings it stands for.
constexpr int points_per_pixel = 1;
constexpr double zoom_step = 0.8;  // one wheel notch shows this much of the range
constexpr double smallest_span = 10;

// The smallest of 1, 2 and 5 times a power of ten that is at least value: the axis that follows
// the readings changes its scale now and then, not with every pass.
double nice_ceiling(double value) {
    if (value <= smallest_span) {
        return smallest_span;
    }
    const double power = std::pow(10.0, std::floor(std::log10(value)));
    for (const double mantissa : {1.0, 2.0, 5.0}) {
        if (mantissa * power >= value) {
            return mantissa * power;
        }
    }
    return 10.0 * power;
}

}  // namespace

CapacitancePlot::CapacitancePlot(ValueAt value_at, QWidget* parent)
    // Made with its chart: a chart set later would leave the view's own first one unowned.
    : QChartView(new QChart, parent),
      value_at_(std::move(value_at)),
      series_(new QLineSeries),
      x_axis_(new QValueAxis),
      y_axis_(new QValueAxis) {
    setObjectName(QStringLiteral("capacitance_plot"));
    setAccessibleName(QStringLiteral("Capacitance plot"));
    setRenderHint(QPainter::Antialiasing, false);
    QChart* plot = chart();
    plot->legend()->hide();
    plot->setBackgroundRoundness(0);
    plot->setDropShadowEnabled(false);
    plot->setMargins(QMargins(4, 4, 4, 4));
    plot->addSeries(series_);
    x_axis_->setTitleText(QStringLiteral("Reading number"));
    x_axis_->setLabelFormat(QStringLiteral("%.0f"));
    // The full name sits over the plot, where it always fits; the axis says only the unit.
    plot->setTitle(QStringLiteral("Sensor Capacitance (pF)"));
    QFont title_font = plot->titleFont();
    title_font.setBold(true);
    plot->setTitleFont(title_font);
    y_axis_->setTitleText(QStringLiteral("pF"));
    plot->addAxis(x_axis_, Qt::AlignBottom);
    plot->addAxis(y_axis_, Qt::AlignLeft);
    series_->attachAxis(x_axis_);
    series_->attachAxis(y_axis_);
    series_->setPointsVisible(false);
    redraw();
}

QSize CapacitancePlot::sizeHint() const {
    return {550, 220};
}

void CapacitancePlot::readings_added(std::size_t count) {
    if (count == pyramid_.size()) {
        return;
    }
    const std::size_t before = pyramid_.size();
    for (std::size_t i = before; i < count; ++i) {
        pyramid_.append(value_at_(i));
    }
    // A view that the operator placed is only redrawn when the new readings fall into it.
    if (following_ || static_cast<double>(before) < last_) {
        redraw();
    }
}

void CapacitancePlot::clear() {
    pyramid_.clear();
    follow_newest();
}

void CapacitancePlot::follow_newest() {
    following_ = true;
    redraw();
}

void CapacitancePlot::show_range(double first, double last) {
    const double count = static_cast<double>(std::max<std::size_t>(pyramid_.size(), 1));
    double span = std::clamp(last - first, smallest_span, std::max(count, smallest_span));
    first = std::clamp(first, 0.0, std::max(0.0, count - span));
    following_ = false;
    first_ = first;
    last_ = first + span;
    redraw();
}

std::size_t CapacitancePlot::point_budget() const {
    const auto width = static_cast<std::size_t>(std::max(100.0, chart()->plotArea().width()));
    return points_per_pixel * width;
}

double CapacitancePlot::values_per_pixel() const {
    return (last_ - first_) / std::max(1.0, chart()->plotArea().width());
}

void CapacitancePlot::redraw() {
    const std::size_t count = pyramid_.size();
    if (following_) {
        first_ = 0;
        last_ = nice_ceiling(static_cast<double>(count));
    }
    const auto first = static_cast<std::size_t>(std::max(0.0, std::floor(first_)));
    const auto last = static_cast<std::size_t>(std::max(0.0, std::ceil(last_)) + 1);
    const std::vector<MinMaxPyramid::Point> points =
        pyramid_.points(first, std::min(last, count), point_budget(), value_at_);
    QList<QPointF> line;
    line.reserve(static_cast<qsizetype>(points.size()));
    double low = 0;
    double high = 1;
    if (!points.empty()) {
        low = high = points.front().y;
    }
    for (const MinMaxPyramid::Point& point : points) {
        line.append({point.x, point.y});
        low = std::min(low, point.y);
        high = std::max(high, point.y);
    }
    series_->replace(line);
    // Moving an axis lays the whole chart out again; it is done only when the view changed or
    // the line left the values shown, or fills too little of them.
    if (x_axis_->min() != first_ || x_axis_->max() != last_) {
        x_axis_->setRange(first_, last_);
    }
    const double shown = y_axis_->max() - y_axis_->min();
    if (low < y_axis_->min() || high > y_axis_->max() || (high - low) < shown / 4) {
        const double margin = std::max((high - low) * 0.1, 0.01);
        const double step = nice_ceiling((high - low + 2 * margin) * 100) / 1000;
        y_axis_->setRange(std::floor((low - margin) / step) * step,
                          std::ceil((high + margin) / step) * step);
    }
}

QList<QPointF> CapacitancePlot::drawn_points() const {
    return series_->points();
}

bool CapacitancePlot::save_png(const QString& path) {
    return grab().save(path, "PNG");
}

void CapacitancePlot::wheelEvent(QWheelEvent* event) {
    const double steps = event->angleDelta().y() / 120.0;
    if (steps == 0) {
        return;
    }
    const double at = chart()->mapToValue(event->position(), series_).x();
    const double factor = std::pow(zoom_step, steps);
    show_range(at - (at - first_) * factor, at + (last_ - at) * factor);
    event->accept();
}

void CapacitancePlot::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        drag_from_ = event->position();
        drag_first_ = first_;
        event->accept();
        return;
    }
    QChartView::mousePressEvent(event);
}

void CapacitancePlot::mouseMoveEvent(QMouseEvent* event) {
    if (drag_from_) {
        const double shift = (event->position().x() - drag_from_->x()) * values_per_pixel();
        show_range(drag_first_ - shift, drag_first_ - shift + (last_ - first_));
        event->accept();
        return;
    }
    QChartView::mouseMoveEvent(event);
}

void CapacitancePlot::mouseReleaseEvent(QMouseEvent* event) {
    drag_from_.reset();
    QChartView::mouseReleaseEvent(event);
}

void CapacitancePlot::mouseDoubleClickEvent(QMouseEvent* event) {
    follow_newest();
    event->accept();
}

void CapacitancePlot::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* follow = menu.addAction(QStringLiteral("Follow the newest readings"));
    follow->setEnabled(!following_);
    QAction* save = menu.addAction(QStringLiteral("Save plot as PNG image..."));
    QAction* chosen = menu.exec(event->globalPos());
    if (chosen == follow) {
        follow_newest();
    } else if (chosen == save) {
        emit save_requested();
    }
}
