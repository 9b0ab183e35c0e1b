#include "ui/capacitance_plot.h"

#include <QBuffer>
#include <QChart>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGraphicsLayout>
#include <QImage>
#include <QLineSeries>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QToolTip>
#include <QValueAxis>
#include <QWheelEvent>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <tuple>
#include <utility>

#include "measure/reading.h"
#include "ui/axis_ticks.h"
#include "ui/plain_text.h"

namespace {

// A minimum and a maximum every second pixel column: every spike shows, and the line costs the
// same however many readings it stands for.
constexpr int points_per_pixel = 1;
constexpr double zoom_step = 0.8;  // one wheel notch shows this much of the range
constexpr double smallest_span = 10;
// Room per tick label: wide enough for "1000000" across, a line of text and a gap up the side.
constexpr double pixels_per_reading_step = 70;
constexpr double pixels_per_capacitance_step = 30;
// Markers are drawn while they stand at least this many pixels apart on average.
constexpr double min_marker_spacing = 4;
// More new markers than this in one pass are drawn with the whole view.
constexpr std::size_t few_new_markers = 8;

int steps_for(double pixels, double pixels_per_step) {
    // A plot not laid out yet may report any size; a few steps are right for all of them.
    if (!(pixels > 0) || pixels > 100000) {
        return 5;
    }
    return std::clamp(static_cast<int>(pixels / pixels_per_step), 2, most_ticks - 1);
}

// Sets only what changed: each change lays the whole chart out again. Of the range and the step,
// the one that keeps the ticks few goes first: a small step over the old wide range would make
// a tick for every reading for a moment.
// True when anything changed.
bool show_axis(QValueAxis* axis, double low, double high, const AxisTicks& ticks) {
    const bool range_changes = axis->min() != low || axis->max() != high;
    const bool step_changes = axis->tickInterval() != ticks.step;
    if (step_changes && ticks.step > axis->tickInterval()) {
        axis->setTickInterval(ticks.step);
    }
    if (range_changes) {
        axis->setRange(low, high);
    }
    if (step_changes && ticks.step < axis->tickInterval()) {
        axis->setTickInterval(ticks.step);
    }
    const QString format = QStringLiteral("%.%1f").arg(ticks.decimals);
    const bool format_changes = axis->labelFormat() != format;
    if (format_changes) {
        axis->setLabelFormat(format);
    }
    return range_changes || step_changes || format_changes;
}

}  // namespace

CapacitancePlot::CapacitancePlot(ValueAt value_at, QWidget* parent, qsizetype stretch_length)
    // Made with its chart: a chart set later would leave the view's own first one unowned.
    : QChartView(new QChart, parent),
      value_at_(std::move(value_at)),
      x_axis_(new QValueAxis),
      y_axis_(new QValueAxis),
      stretch_length_(std::max<qsizetype>(1, stretch_length)) {
    setObjectName(QStringLiteral("capacitance_plot"));
    setAccessibleName(tr("Capacitance plot"));
    setRenderHint(QPainter::Antialiasing, false);
    QChart* plot = chart();
    plot->legend()->hide();
    plot->setBackgroundRoundness(0);
    plot->setDropShadowEnabled(false);
    plot->setMargins(QMargins(4, 4, 4, 4));
    x_axis_->setTitleText(tr("Reading number"));
    for (QValueAxis* axis : {x_axis_, y_axis_}) {
        axis->setTickInterval(1);
        axis->setTickType(QValueAxis::TicksDynamic);
        axis->setTickAnchor(0);
        axis->setMinorTickCount(0);
    }
    // The full name sits over the plot, where it always fits; the axis says only the unit.
    plot->setTitle(QCoreApplication::translate("ReadingField", reading_fields[3].heading));
    QFont title_font = plot->titleFont();
    title_font.setBold(true);
    plot->setTitleFont(title_font);
    y_axis_->setTitleText(QStringLiteral("pF"));
    plot->addAxis(x_axis_, Qt::AlignBottom);
    plot->addAxis(y_axis_, Qt::AlignLeft);
    add_stretch();
    QObject::connect(plot, &QChart::plotAreaChanged, this, [this] {
        // Everything in the plot area moved: none of it is drawn as it was.
        pending_ = Pending::everything;
        viewport()->update();
        place_ticks();
    });
    // The view draws again only what changed, told by the scene: a pass that adds a few readings
    // changes the line's newest stretch alone, and the rest of the plot stays as it was drawn.
    setViewportUpdateMode(QGraphicsView::NoViewportUpdate);
    QObject::connect(scene(), &QGraphicsScene::changed, this, &CapacitancePlot::draw_changes);
    redraw();
}

CapacitancePlot::CapacitancePlot(const Collection& collection, QWidget* parent,
                                 qsizetype stretch_length)
    : CapacitancePlot([&records = collection.records()](
                          std::size_t reading) { return records[reading].total_capacitance_pf; },
                      parent, stretch_length) {
    show_events_of(&collection);
    listening_ =
        collection.listen([this](const Collection& shown, const Collection::Changes& changes) {
            take_in(shown, changes);
            take_exclusions();
        });
}

void CapacitancePlot::take_in(const Collection& shown, const Collection::Changes& changes) {
    if (!changes.any) {
        return;
    }
    const std::size_t count = shown.records().size();
    if (changes.cleared) {
        clear();
    } else if (changes.adopted) {
        std::optional<MinMaxPyramid> ahead =
            changes.precomputed ? changes.precomputed->take<MinMaxPyramid>() : std::nullopt;
        // Nothing of what was drawn before belongs to the adopted readings.
        const bool drawn_before =
            pyramid_.size() > 0 || std::any_of(places_drawn_.begin(), places_drawn_.end(),
                                               [](std::size_t drawn) { return drawn > 0; });
        if (drawn_before) {
            clear();
        }
        // A summary of more readings than the collection holds is not of these readings.
        if (ahead && ahead->size() <= count) {
            adopt(std::move(*ahead));
        }
    }
    readings_added(count);
    events_added();
}

QSize CapacitancePlot::sizeHint() const {
    // Never less than a window asked it to keep.
    return QSize(550, 220).expandedTo(minimumSize());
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

void CapacitancePlot::adopt(MinMaxPyramid summarised) {
    pyramid_ = std::move(summarised);
    redraw();
}

const std::vector<std::size_t>& CapacitancePlot::places(EventKind kind) const {
    static const std::vector<std::size_t> none;
    return collection_ ? collection_->places(kind) : none;
}

void CapacitancePlot::show_events_of(const Collection* collection) {
    collection_ = collection;
    places_drawn_ = {};
    events_added();
    viewport()->update();
}

void CapacitancePlot::events_added() {
    for (std::size_t kind = 0; kind < event_kind_count; ++kind) {
        const std::vector<std::size_t>& all = places(static_cast<EventKind>(kind));
        std::size_t& drawn = places_drawn_[kind];
        drawn = std::min(drawn, all.size());  // the collection was emptied meanwhile
        // A file's or a journal's markers all at once: the view is drawn again once, not a strip
        // for each of thousands.
        if (all.size() - drawn > few_new_markers) {
            drawn = all.size();
            viewport()->update();
        }
        for (; drawn < all.size(); ++drawn) {
            draw_new_marker(Markers(all.data(), drawn + 1));
        }
    }
    // A kind's first marker names it in the legend, which its strip does not reach.
    if (legend_texts() != legend_drawn_) {
        viewport()->update();
    }
}

void CapacitancePlot::draw_new_marker(Markers markers) {
    const auto shown_before = shown_markers(markers.first(markers.size() - 1)).size();
    const auto shown = shown_markers(markers).size();
    if (shown == shown_before + 1) {
        // One more line: only its strip of the plot is drawn again.
        const double x = marker_x(markers.back());
        const QRectF area = chart()->mapRectToScene(chart()->plotArea());
        draw_in_plot(
            mapFromScene(QRectF(x - 5, area.top() - 1, 10, area.height() + 2)).boundingRect());
    } else if (shown != shown_before) {
        viewport()->update();  // now too many to tell apart: they all go at once
    }
}

void CapacitancePlot::take_exclusions() {
    const std::uint64_t revision = collection_ ? collection_->excluded().revision() : 0;
    if (revision != exclusions_drawn_) {
        exclusions_drawn_ = revision;
        viewport()->update();
    }
}

void CapacitancePlot::clear() {
    pyramid_.clear();
    places_drawn_ = {};
    follow_newest();
    viewport()->update();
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
    const double pixels = chart()->plotArea().width();
    const auto width = static_cast<std::size_t>(
        std::isfinite(pixels) ? std::clamp(pixels, 100.0, 100000.0) : 100.0);
    return points_per_pixel * width;
}

double CapacitancePlot::values_per_pixel() const {
    return (last_ - first_) / std::max(1.0, chart()->plotArea().width());
}

void CapacitancePlot::redraw() {
    const std::size_t count = pyramid_.size();
    if (following_ && growing_) {
        first_ = 0;
        // The smallest round number of readings that holds them all: the axis that follows the
        // readings changes its scale now and then, not with every pass.
        last_ = round_ticks(static_cast<double>(count), 1, smallest_span).step;
    } else if (following_) {
        // Readings that will not grow: the axis ends at the last of them, or the tick after it.
        first_ = 0;
        const double readings = static_cast<double>(count);
        const double step =
            round_ticks(readings, steps_for(chart()->plotArea().width(), pixels_per_reading_step),
                        1)
                .step;
        last_ = count == 0 ? smallest_span : std::max(std::ceil(readings / step) * step, readings);
    }
    const auto first = static_cast<std::size_t>(std::max(0.0, std::floor(first_)));
    const auto last = static_cast<std::size_t>(std::max(0.0, std::ceil(last_)) + 1);
    const std::vector<MinMaxPyramid::Point> points =
        pyramid_.points(first, std::min(last, count), point_budget(), value_at_, last - first);
    QList<QPointF> line;
    line.reserve(static_cast<qsizetype>(points.size()));
    double low = 0;
    double high = 1;
    for (const MinMaxPyramid::Point& point : points) {
        // A file may hold any number: one that is none has no place on the line, and one beyond
        // what an axis spans is drawn at its edge.
        if (std::isnan(point.y)) {
            continue;
        }
        const double y = std::clamp(point.y, -largest_drawn, largest_drawn);
        if (line.isEmpty()) {
            low = high = y;
        }
        line.append({point.x, y});
        low = std::min(low, y);
        high = std::max(high, y);
    }
    // Where the axes stay, the line before the first point that changed is drawn as it was.
    const auto unchanged = std::mismatch(line_.cbegin(), line_.cend(), line.cbegin(), line.cend());
    const auto kept = static_cast<qsizetype>(unchanged.first - line_.cbegin());
    const qsizetype points_before = line_.size();
    const double end_before = line_.isEmpty() ? 0 : line_.back().x();
    show_line(line, kept);
    line_ = std::move(line);
    // Moving an axis lays the whole chart out again; it is done only when the view changed or
    // the line left the values shown, or fills too little of them.
    const QRectF area = chart()->plotArea();
    bool axes_moved =
        show_axis(x_axis_, first_, last_,
                  round_ticks(last_ - first_, steps_for(area.width(), pixels_per_reading_step), 1));
    const double shown = y_axis_->max() - y_axis_->min();
    if (line_.isEmpty()) {
        // Nothing to show: the capacitance starts at 0, with no band below it.
        capacitances_fitted_ = {0, 1};
        axes_moved =
            show_axis(y_axis_, 0, 1,
                      round_ticks(1, steps_for(area.height(), pixels_per_capacitance_step))) ||
            axes_moved;
    } else if (low < y_axis_->min() || high > y_axis_->max() || (high - low) < shown / 4) {
        const double margin = std::max((high - low) * 0.1, 0.01);
        capacitances_fitted_ = {low - margin, high + margin};
        const AxisScale scale = axis_scale(low - margin, high + margin,
                                           steps_for(area.height(), pixels_per_capacitance_step));
        axes_moved =
            show_axis(y_axis_, scale.range.low, scale.range.high, scale.ticks) || axes_moved;
    }
    if (axes_moved || kept == 0 || pending_ == Pending::everything) {
        pending_ = Pending::everything;
    } else {
        pending_ = Pending::new_stretch;
        if (kept < points_before || kept < line_.size()) {
            // Up to the line's end, or to where it ended before if that lay further right.
            draw_line_between(line_[kept - 1].x(), std::max(line_.back().x(), end_before));
        }
    }
}

void CapacitancePlot::add_stretch() {
    auto* stretch = new QLineSeries;
    chart()->addSeries(stretch);
    stretch->attachAxis(x_axis_);
    stretch->attachAxis(y_axis_);
    stretch->setPointsVisible(false);
    // The chart's theme gives each new series a colour of its own; the line has one.
    if (!stretches_.empty()) {
        stretch->setPen(stretches_.front()->pen());
    }
    stretches_.push_back(stretch);
}

void CapacitancePlot::show_line(const QList<QPointF>& line, qsizetype kept) {
    if (kept == line.size() && kept == line_.size()) {
        return;
    }
    const qsizetype size = line.size();
    // Every segment belongs to one stretch, so that each is drawn once, as a single series
    // draws it; a lone point is a stretch of its own.
    const auto needed =
        static_cast<std::size_t>(size < 2 ? size : (size - 2) / stretch_length_ + 1);
    // The first segment that changed ends at the first point that did.
    const auto first = static_cast<std::size_t>(std::max<qsizetype>(0, kept - 1) / stretch_length_);
    while (stretches_.size() < needed) {
        add_stretch();
    }
    for (std::size_t i = first; i < std::max(needed, stretches_used_); ++i) {
        if (i < needed) {
            const qsizetype from = static_cast<qsizetype>(i) * stretch_length_;
            stretches_[i]->replace(line.mid(from, std::min(stretch_length_ + 1, size - from)));
        } else {
            stretches_[i]->clear();
        }
    }
    stretches_used_ = needed;
}

void CapacitancePlot::draw_line_between(double first, double last) {
    const QRectF area = chart()->mapRectToScene(chart()->plotArea());
    // The line is clipped to the plot area, give or take a pixel; at either end its segments
    // reach out by the pen's cap. The axes' labels outside, and the empty part of the area that
    // the line has not reached yet, stay as drawn.
    constexpr int cap = 8;
    constexpr int edge = 1;
    const QRectF stretch(
        QPointF(std::max(scene_x(first) - cap, area.left() - edge), area.top() - edge),
        QPointF(std::min(scene_x(last) + cap, area.right() + edge), area.bottom() + edge));
    draw_in_plot(mapFromScene(stretch).boundingRect());
}

void CapacitancePlot::draw_in_plot(const QRegion& region) {
    // The painter cuts a segment that crosses the bounds of what it draws at those bounds and
    // draws what is left, which lands a pixel here and there off the segment drawn whole. With the
    // plot area's corners drawn too, which only its background and grid cover, the bounds are
    // those of the whole area, as when the plot is drawn whole, and every segment is drawn as it
    // is then.
    const QRectF area = chart()->mapRectToScene(chart()->plotArea());
    const QPoint top_left = mapFromScene(QPointF(std::floor(area.left()), std::floor(area.top())));
    const QPoint bottom_right =
        mapFromScene(QPointF(std::ceil(area.right()) - 1, std::ceil(area.bottom()) - 1));
    viewport()->update(region + QRect(top_left, QSize(1, 1)) + QRect(bottom_right, QSize(1, 1)));
}

void CapacitancePlot::draw_changes(const QList<QRectF>& rects) {
    if (pending_ == Pending::everything) {
        // The axes moved, and every marker with them, where the scene itself may change little.
        viewport()->update();
        pending_ = Pending::nothing;
        return;
    }
    const QRectF line_area = chart()->mapRectToScene(chart()->plotArea()).adjusted(-3, -3, 3, 3);
    for (const QRectF& rect : rects) {
        if (pending_ == Pending::new_stretch && line_area.contains(rect)) {
            continue;
        }
        draw_in_plot(view_pixels(rect).adjusted(-2, -2, 2, 2));
    }
    pending_ = Pending::nothing;
}

QRect CapacitancePlot::view_pixels(const QRectF& scene_rect) const {
    // Pixels are ints: a rect of the scene is cut to what the view shows before it becomes
    // pixels, whatever an item reported as changed.
    const QRectF shown = mapToScene(viewport()->rect().adjusted(-4, -4, 4, 4)).boundingRect();
    const bool finite = std::isfinite(scene_rect.left()) && std::isfinite(scene_rect.top()) &&
                        std::isfinite(scene_rect.right()) && std::isfinite(scene_rect.bottom());
    return mapFromScene(finite ? scene_rect.intersected(shown) : shown).boundingRect();
}

void CapacitancePlot::place_ticks() {
    const QRectF area = chart()->plotArea();
    // The readings shown stay the same: a step for the room there is now.
    show_axis(x_axis_, x_axis_->min(), x_axis_->max(),
              round_ticks(x_axis_->max() - x_axis_->min(),
                          steps_for(area.width(), pixels_per_reading_step), 1));
    // The capacitance axis runs from a whole step to a whole step: a larger step over the range
    // of a smaller one could leave a single tick, "20" alone on an axis of 16 to 22.
    const int steps = steps_for(area.height(), pixels_per_capacitance_step);
    if (line_.isEmpty()) {
        show_axis(y_axis_, 0, 1, round_ticks(1, steps));
        return;
    }
    const AxisScale scale =
        axis_scale(capacitances_fitted_.first, capacitances_fitted_.second, steps);
    show_axis(y_axis_, scale.range.low, scale.range.high, scale.ticks);
}

void CapacitancePlot::paintEvent(QPaintEvent* event) {
    painting_ = event->region();
    QChartView::paintEvent(event);
    painting_ = QRegion();
}

namespace {

// The markers of the kinds the plot draws, each unlike the others at a glance.
std::optional<QPen> marker_pen(EventKind kind) {
    QPen pen;
    pen.setCosmetic(true);
    switch (kind) {
        case EventKind::sensor_removal:
            pen.setColor(QColor(0, 0, 0, 110));
            pen.setWidth(1);
            return pen;
        case EventKind::link_lost:
            // Unlike a set's end, in colour and dashed.
            pen.setColor(QColor(200, 60, 0, 200));
            pen.setWidth(2);
            pen.setStyle(Qt::DashLine);
            return pen;
        case EventKind::note:
            // A note is the operator's: blue, dotted, and flagged at the top.
            pen.setColor(QColor(20, 90, 200, 220));
            pen.setWidth(1);
            pen.setStyle(Qt::DotLine);
            return pen;
        case EventKind::recovered:
            // Where the program ended without a close: thick, solid and purple, unlike a Stop.
            pen.setColor(QColor(130, 30, 150, 230));
            pen.setWidth(3);
            return pen;
        default:
            return std::nullopt;
    }
}

constexpr std::array<EventKind, 4> drawn_kinds{EventKind::sensor_removal, EventKind::link_lost,
                                               EventKind::note, EventKind::recovered};

QString marker_name(EventKind kind) {
    switch (kind) {
        case EventKind::sensor_removal:
            return CapacitancePlot::tr("Sensor removal notice");
        case EventKind::link_lost:
            return CapacitancePlot::tr("Link lost");
        case EventKind::note:
            return CapacitancePlot::tr("Note");
        case EventKind::recovered:
            return CapacitancePlot::tr("Program ended; recovered");
        default:
            return {};
    }
}

QPen excluded_pen() {
    QPen line(QColor(150, 150, 150));
    line.setCosmetic(true);
    line.setWidth(3);
    return line;
}

}  // namespace

void CapacitancePlot::drawForeground(QPainter* painter, const QRectF& rect) {
    QChartView::drawForeground(painter, rect);
    for (const EventKind kind : drawn_kinds) {
        draw_markers(painter, places(kind), *marker_pen(kind), kind == EventKind::note);
    }
    draw_excluded(painter);
    draw_legend(painter);
}

QStringList CapacitancePlot::legend_texts() const {
    QStringList texts;
    for (const EventKind kind : drawn_kinds) {
        if (!shown_markers(places(kind)).empty()) {
            texts << marker_name(kind);
        }
    }
    if (const QString excluded = excluded_legend(); !excluded.isEmpty()) {
        texts << excluded;
    }
    return texts;
}

void CapacitancePlot::draw_legend(QPainter* painter) {
    std::vector<std::pair<QPen, QString>> entries;
    // The kinds drawn: markers too many to tell apart wait for a zoom, and so does their name.
    for (const EventKind kind : drawn_kinds) {
        if (!shown_markers(places(kind)).empty()) {
            entries.emplace_back(*marker_pen(kind), marker_name(kind));
        }
    }
    if (const QString excluded = excluded_legend(); !excluded.isEmpty()) {
        entries.emplace_back(excluded_pen(), excluded);
    }
    legend_drawn_.clear();
    for (const auto& entry : entries) {
        legend_drawn_ << entry.second;
    }
    if (entries.empty()) {
        return;
    }
    const QRectF area = chart()->mapRectToScene(chart()->plotArea());
    const QFontMetricsF metrics(font());
    const auto entry_width = [&metrics](const QString& text) {
        return metrics.horizontalAdvance(text) + 26;
    };
    double row_width = 0;
    double widest = 0;
    for (const auto& entry : entries) {
        row_width += entry_width(entry.second) + 14;
        widest = std::max(widest, entry_width(entry.second));
    }
    // In the room above the plot area, from its right end leftwards, clear of the title, when it
    // holds them; otherwise one under the other in the plot's top right corner, on a ground that
    // keeps them legible over the curve.
    const QFontMetricsF title_metrics(chart()->titleFont());
    const double title_right = chart()->mapRectToScene(chart()->rect()).center().x() +
                               title_metrics.horizontalAdvance(chart()->title()) / 2;
    const bool one_row = area.right() - row_width >= title_right + 10;
    painter->save();
    painter->setFont(font());
    const auto draw_entry = [&](const std::pair<QPen, QString>& entry, double left,
                                double baseline) {
        const double middle = baseline - metrics.ascent() / 2 + 1;
        painter->setPen(entry.first);
        painter->drawLine(QPointF(left, middle), QPointF(left + 20, middle));
        painter->setPen(palette().color(QPalette::WindowText));
        painter->drawText(QPointF(left + 26, baseline), entry.second);
    };
    if (one_row) {
        double right = area.right();
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            const double left = right - entry_width(it->second);
            draw_entry(*it, left, area.top() - 6);
            right = left - 14;
        }
    } else {
        const double line = metrics.lineSpacing() + 2;
        const QRectF box(area.right() - widest - 14, area.top() + 4, widest + 10,
                         line * static_cast<double>(entries.size()) + 6);
        QColor ground = palette().color(QPalette::Base);
        ground.setAlpha(225);
        painter->setPen(QPen(palette().color(QPalette::Mid), 0));
        painter->setBrush(ground);
        painter->drawRect(box);
        double baseline = box.top() + 3 + metrics.ascent();
        for (const auto& entry : entries) {
            draw_entry(entry, box.left() + 5, baseline);
            baseline += line;
        }
    }
    painter->restore();
}

QString CapacitancePlot::notes_at(QPoint viewport_point) const {
    if (!collection_) {
        return {};
    }
    const double x = mapToScene(viewport_point).x();
    QStringList lines;
    for (const std::size_t place : shown_markers(places(EventKind::note))) {
        if (std::abs(marker_x(place) - x) > 4) {
            continue;
        }
        for (const CollectionEvent* note : collection_->notes_after(place)) {
            lines << note->text;
        }
    }
    return lines.join(QLatin1Char('\n'));
}

bool CapacitancePlot::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = notes_at(help->pos());
        if (text.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), plain_tooltip(text), viewport());
        }
        return true;
    }
    return QChartView::viewportEvent(event);
}

CapacitancePlot::Markers CapacitancePlot::shown_markers(Markers markers) const {
    auto at_or_after = [&](Markers::iterator from, double value) {
        return std::lower_bound(from, markers.end(), value, [&](std::size_t marker, double bound) {
            return marker_place(marker) < bound;
        });
    };
    const auto first = at_or_after(markers.begin(), first_);
    const auto end = at_or_after(first, std::nextafter(last_, last_ + 1));
    // Lines closer than a few pixels would grey the whole plot: a million readings in sets of
    // 30 show as the line alone, and their sets appear once zoomed in.
    if (static_cast<double>(end - first) * min_marker_spacing > chart()->plotArea().width()) {
        return {};
    }
    return Markers(first, end);
}

double CapacitancePlot::marker_place(std::size_t readings) {
    // A marker sits between the last reading of a set and the first of the next.
    return static_cast<double>(readings) - 0.5;
}

double CapacitancePlot::scene_x(double reading) const {
    return chart()->mapToScene(chart()->mapToPosition({reading, 0}, stretches_.front())).x();
}

double CapacitancePlot::marker_x(std::size_t readings) const {
    return std::round(scene_x(marker_place(readings))) + 0.5;
}

void CapacitancePlot::draw_markers(QPainter* painter, Markers markers, const QPen& pen, bool flag) {
    const Markers shown = shown_markers(markers);
    if (shown.empty()) {
        return;
    }
    const QRectF area = chart()->plotArea();
    const double top = chart()->mapToScene(area.topLeft()).y();
    const double bottom = chart()->mapToScene(area.bottomLeft()).y();
    // A pass draws a few small parts of the view; a marker outside them is not drawn at all, and
    // a pass that draws none of them does not clip the painter for them.
    std::vector<double> drawn;
    for (const std::size_t marker : shown) {
        const double x = marker_x(marker);
        if (painting_.isEmpty() ||
            painting_.intersects(
                mapFromScene(QRectF(x - 2, top, 4, bottom - top)).boundingRect())) {
            drawn.push_back(x);
        }
    }
    if (drawn.empty()) {
        return;
    }
    painter->save();
    painter->setClipRect(chart()->mapRectToScene(area));
    painter->setPen(pen);
    for (const double x : drawn) {
        painter->drawLine(QPointF(x, top), QPointF(x, bottom));
    }
    if (flag) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(pen.color());
        for (const double x : drawn) {
            const QPointF corners[] = {{x, top}, {x + 4, top + 3}, {x, top + 6}};
            painter->drawPolygon(corners, 3);
        }
    }
    painter->restore();
}

QByteArray CapacitancePlot::png() {
    // Encoded in memory, so that the file is written whole, beside its name, like every other.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !grab().save(&buffer, "PNG")) {
        return {};
    }
    return bytes;
}

QImage CapacitancePlot::picture(qreal scale) {
    if (size().isEmpty()) {
        return {};
    }
    QImage image(size() * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Without a target the view fills the image's pixels, which the ratio scales once more.
    render(&painter, QRectF(QPointF(), size()), rect());
    painter.end();
    // Its pixels are the picture's size wherever it goes.
    image.setDevicePixelRatio(1);
    return image;
}

QImage CapacitancePlot::picture_for_paper(QSizeF millimetres, int dots_per_inch) {
    constexpr double mm_per_inch = 25.4;
    const QSize pixels(qRound(millimetres.width() / mm_per_inch * dots_per_inch),
                       qRound(millimetres.height() / mm_per_inch * dots_per_inch));
    if (pixels.isEmpty()) {
        return {};
    }
    // Laid out in the window's own pixels, so that its fonts, gaps and ticks come out on paper at
    // the size they have on the screen.
    const qreal scale = qreal(dots_per_inch) / std::max(1, logicalDpiX());
    const QSizeF laid_out = QSizeF(pixels) / scale;
    QChart* plot = chart();
    const QRectF shown = plot->geometry();
    const std::array<std::pair<double, QString>, 2> ticks_shown{
        std::pair{x_axis_->tickInterval(), x_axis_->labelFormat()},
        std::pair{y_axis_->tickInterval(), y_axis_->labelFormat()}};
    // The paper's plot area fits the capacitance axis again, its range with its step.
    const std::pair<double, double> capacitances_shown{y_axis_->min(), y_axis_->max()};
    // The chart lays itself out when its layout is activated, and once more when the ticks that
    // the new plot area asks for change the labels' room.
    const auto lay_out = [plot](const QRectF& place) {
        plot->setGeometry(place);
        for (int pass = 0; pass < 2 && plot->layout(); ++pass) {
            plot->layout()->activate();
        }
    };
    // Its ticks are placed for the paper's plot area, as they would be in a window of that size.
    lay_out(QRectF(shown.topLeft(), laid_out));
    QImage image(pixels, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHints(renderHints());
        const QRectF area(shown.topLeft(), laid_out);
        scene()->render(&painter, QRectF(QPointF(), laid_out), area);
        painter.translate(-area.topLeft());
        drawForeground(&painter, area);
    }
    {
        // The window's plot goes back exactly as it was shown, its ticks included.
        const QSignalBlocker as_shown(plot);
        lay_out(shown);
        y_axis_->setRange(capacitances_shown.first, capacitances_shown.second);
        for (const auto& [axis, ticks] :
             {std::pair{x_axis_, ticks_shown[0]}, std::pair{y_axis_, ticks_shown[1]}}) {
            axis->setTickInterval(ticks.first);
            axis->setLabelFormat(ticks.second);
        }
        lay_out(shown);
    }
    image.setDevicePixelRatio(1);
    const int dots_per_metre = qRound(dots_per_inch / mm_per_inch * 1000);
    image.setDotsPerMeterX(dots_per_metre);
    image.setDotsPerMeterY(dots_per_metre);
    return image;
}

void CapacitancePlot::wheelEvent(QWheelEvent* event) {
    const double steps = event->angleDelta().y() / 120.0;
    if (steps == 0) {
        return;
    }
    const double at = chart()->mapToValue(event->position(), stretches_.front()).x();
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
    QAction* follow = menu.addAction(tr("Follow the newest readings"));
    follow->setEnabled(!following_);
    QAction* save = menu.addAction(tr("Save plot as PNG image..."));
    QAction* chosen = menu.exec(event->globalPos());
    if (chosen == follow) {
        follow_newest();
    } else if (chosen == save) {
        emit save_requested();
    }
}

std::vector<std::pair<qsizetype, qsizetype>> CapacitancePlot::excluded_points() const {
    std::vector<std::pair<qsizetype, qsizetype>> runs;
    if (!collection_ || collection_->excluded().empty() || line_.isEmpty()) {
        return runs;
    }
    // A point summarising a block stands at its middle, and is set apart with the reading there.
    // A look-up a point: the line has a few points a pixel, however many runs there are.
    const ExcludedReadings& excluded = collection_->excluded();
    for (qsizetype i = 0; i < line_.size(); ++i) {
        const auto reading = static_cast<std::size_t>(std::max(0.0, std::round(line_[i].x())));
        if (!excluded.is_excluded(reading)) {
            continue;
        }
        if (!runs.empty() && runs.back().second == i - 1) {
            runs.back().second = i;
        } else {
            runs.emplace_back(i, i);
        }
    }
    return runs;
}

QString CapacitancePlot::excluded_legend() const {
    return collection_ && !collection_->excluded().empty() ? tr("Excluded readings") : QString();
}

void CapacitancePlot::draw_excluded(QPainter* painter) {
    const QString legend = excluded_legend();
    if (legend.isEmpty()) {
        return;
    }
    const QColor grey = excluded_pen().color();
    const QRectF area = chart()->mapRectToScene(chart()->plotArea());
    // A pass that draws part of the plot draws the points there alone.
    const QRectF drawn =
        painting_.isEmpty()
            ? area
            : mapToScene(painting_.boundingRect()).boundingRect().adjusted(-8, 0, 8, 0);
    const QPen line = excluded_pen();
    painter->save();
    painter->setClipRect(area.adjusted(-1, -1, 1, 1));
    // The axes are linear: two points mapped give every other one, at a fraction of the cost of
    // mapping each.
    // Taken from the axis's bottom, not from 0 pF: far from 0 its pixels would be the difference
    // of two huge numbers.
    QLineSeries* series = stretches_.front();
    const double bottom = y_axis_->min();
    const double height = y_axis_->max() - bottom;
    const QPointF origin = chart()->mapToScene(chart()->mapToPosition({0, bottom}, series));
    const QPointF corner = chart()->mapToScene(chart()->mapToPosition({1, y_axis_->max()}, series));
    const QPointF unit(corner.x() - origin.x(), (corner.y() - origin.y()) / height);
    const auto at = [&](qsizetype i) {
        return QPointF(origin.x() + line_[i].x() * unit.x(),
                       origin.y() + (line_[i].y() - bottom) * unit.y());
    };
    // Grey over the line, which still shows its course, all in one go; a lone reading is a
    // hollow ring.
    std::vector<QLineF> segments;
    std::vector<QPointF> rings;
    for (const auto& [first, last] : excluded_points()) {
        if (first == last) {
            const QPointF point = at(first);
            if (point.x() >= drawn.left() && point.x() <= drawn.right()) {
                rings.push_back(point);
            }
            continue;
        }
        for (qsizetype i = first; i < last; ++i) {
            const QPointF from = at(i);
            const QPointF to = at(i + 1);
            if (to.x() >= drawn.left() && from.x() <= drawn.right()) {
                segments.emplace_back(from, to);
            }
        }
    }
    painter->setPen(line);
    painter->setBrush(Qt::NoBrush);
    if (!segments.empty()) {
        painter->drawLines(segments.data(), static_cast<int>(segments.size()));
    }
    QPen ring(grey);
    ring.setCosmetic(true);
    ring.setWidth(2);
    painter->setPen(ring);
    painter->setBrush(Qt::white);
    for (const QPointF& point : rings) {
        painter->drawEllipse(point, 3.5, 3.5);
    }
    painter->restore();
}
