/*
 * Draws capacitance means per pressure level, either a line for each test or a mean line with
 * intervals for each group. set_data() and set_view() store their input and ask for a repaint;
 * paintEvent() turns the view's data into Series and legend entries, and paint_plot() lays them
 * out and draws them. It gives back the paths it drew, which are kept beside their names so that
 * the tooltip handler can find the line near the pointer. These two lists share one index and are
 * renewed at each paint. group_picture_for_paper() uses the same drawing for an image and leaves
 * the widget's state alone.
 */
#include "study_window/study_plot.h"

#include <QCoreApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "study/study_tests_model.h"
#include "ui/axis_ticks.h"

StudyPlot::StudyPlot(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("study_plot"));
    setAccessibleName(tr("Study plot"));
    setAccessibleDescription(tr("Each compared test's mean capacitance per pressure level"));
    setAutoFillBackground(true);
    QPalette shade = palette();
    shade.setColor(QPalette::Window, Qt::white);
    setPalette(shade);
}

// The two skin types differ in dash as well as in colour, so they can be told apart without
// colour.
QPen StudyPlot::pen_for(bool lesional) {
    QPen pen(lesional ? QColor(200, 40, 40) : QColor(30, 90, 200));
    pen.setWidthF(1.5);
    pen.setStyle(lesional ? Qt::SolidLine : Qt::DashLine);
    return pen;
}

// The numbers are the cases of draw_marker(): 0 a circle, 1 a square, 2 a triangle for any other
// type. The comparison is with the untranslated name.
int StudyPlot::marker_of(const QString& person_type) {
    if (person_type == QStringLiteral("Patient")) {
        return 0;
    }
    return person_type == QStringLiteral("Volunteer") ? 1 : 2;
}

QString StudyPlot::group_text(const AcrossPersonsGroup& group) {
    return tr("%1, %2").arg(shown_selection(group.person_type), shown_selection(group.skin_type));
}

// The five texts go into one arg() call, which fills all places at once: a "%2" within a file's
// name is not taken for a place.
QString StudyPlot::line_text(const StudyPlotLine& line) {
    return tr("%1: %2 S-%3, %4, test %5")
        .arg(line.name, shown_selection(line.study.person_type), line.study.study_id,
             shown_selection(line.study.skin_type), line.study.test_number);
}

namespace {

// How far the pointer may be from a line and still name it, in pixels.
constexpr double line_reach = 5.0;

// t is how far along the segment the closest point lies, held to 0 to 1 so that it stays between
// the ends. From (0, 0) to (10, 0), the point (13, 4) gives 130 / 100, cut to 1, so the distance
// is to the end: 5. length is the square of the length; at 0 both ends are one point.
double distance_to_segment(QPointF point, QPointF from, QPointF to) {
    const QPointF along = to - from;
    const double length = QPointF::dotProduct(along, along);
    const double t =
        length > 0 ? std::clamp(QPointF::dotProduct(point - from, along) / length, 0.0, 1.0) : 0.0;
    const QPointF nearest = from + t * along;
    return std::hypot(point.x() - nearest.x(), point.y() - nearest.y());
}

// How near point is to what path draws: its segments, and its lone points.
double distance_to_path(QPointF point, const QPainterPath& path) {
    // A path without elements stays at infinity and so is never within reach.
    double nearest = std::numeric_limits<double>::infinity();
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        const QPointF here(element.x, element.y);
        // An element that starts a new stretch is measured as a point, so the gap before it is not
        // taken for a segment.
        nearest = std::min(nearest, element.isLineTo() && i > 0
                                        ? distance_to_segment(point, path.elementAt(i - 1), here)
                                        : distance_to_segment(point, here, here));
    }
    return nearest;
}

}  // namespace

// Handles only tooltips itself. The pointer's position and the paths kept by the last paint are
// both in the widget's coordinates.
bool StudyPlot::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip) {
        return QWidget::event(event);
    }
    const auto* help = static_cast<QHelpEvent*>(event);
    std::optional<std::size_t> nearest;
    double best = line_reach;
    for (std::size_t i = 0; i < drawn_.size() && i < drawn_names_.size(); ++i) {
        const double distance = distance_to_path(help->pos(), drawn_[i]);
        // At equal distance the later line wins, which is the one painted on top.
        if (distance <= best) {
            best = distance;
            nearest = i;
        }
    }
    if (nearest) {
        QToolTip::showText(help->globalPos(), drawn_names_[*nearest], this);
    } else {
        QToolTip::hideText();
        event->ignore();
    }
    return true;
}

namespace {

// What one line of the plot draws: a value per level, and an interval about it where known.
struct Series {
    QPen pen;
    std::vector<std::optional<double>> values;
    std::vector<std::optional<Interval>> bars;  // by level, or none at all
    int marker = -1;   // of the person type (StudyPlot::marker_of), or a small dot
    double shift = 0;  // sideways within the level's column, as a share of it
    QString name;      // what its tooltip says
};

struct LegendEntry {
    QPen pen;
    int marker = -1;
    QString text;
};

// size is the radius or half width; the default case, for a series without a marker, is a dot of
// fixed radius 2.
void draw_marker(QPainter& painter, QPointF at, int marker, double size) {
    switch (marker) {
        case 0:
            painter.drawEllipse(at, size, size);
            break;
        case 1:
            painter.drawRect(QRectF(at.x() - size, at.y() - size, 2 * size, 2 * size));
            break;
        case 2: {
            const QPointF corners[] = {at + QPointF(0, -size * 1.2), at + QPointF(size, size),
                                       at + QPointF(-size, size)};
            painter.drawPolygon(corners, 3);
            break;
        }
        default:
            painter.drawEllipse(at, 2.0, 2.0);
    }
}

// The plot in bounds: its axes, its series and its legend, the legend's entries in as many rows
// as they need. The paths drawn, one per series, in the painter's coordinates.
std::vector<QPainterPath> paint_plot(QPainter& painter, QRect bounds, const QFontMetrics& metrics,
                                     const QColor& text, const std::vector<std::string>& levels,
                                     const std::vector<Series>& series,
                                     const std::vector<LegendEntry>& legend,
                                     const QString& nothing) {
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    const auto take = [&low, &high](double value) {
        if (std::isfinite(value)) {
            low = std::min(low, value);
            high = std::max(high, value);
        }
    };
    for (const Series& line : series) {
        for (const std::optional<double>& value : line.values) {
            if (value) {
                take(*value);
            }
        }
        // The interval's ends count as well, or a bar could run past the axis.
        for (const std::optional<Interval>& bar : line.bars) {
            if (bar) {
                take(bar->low);
                take(bar->high);
            }
        }
    }
    // True when no finite value was found, as low then still lies above high. The empty list of
    // paths leaves the tooltips nothing to match.
    if (!(low <= high) || levels.empty()) {
        painter.setPen(text);
        painter.drawText(bounds, Qt::AlignCenter, nothing);
        return {};
    }
    // One value, or equal ones, would give a range of no height to divide by in y_of(): 12 becomes
    // 11.5 to 12.5.
    if (high - low < 1e-9) {
        low -= 0.5;
        high += 0.5;
    }
    // The legend's entries in rows as wide as the plot.
    std::vector<std::vector<std::pair<const LegendEntry*, int>>> legend_rows(1);
    {
        int x = 0;
        for (const LegendEntry& entry : legend) {
            const int wide = 34 + metrics.horizontalAdvance(entry.text) + 20;
            // x > 0 keeps an entry too wide for any row from leaving an empty row before it. In a
            // plot 400 wide the limit is 384: entries of 154 start at 0 and 154, and the third,
            // which would end at 462, opens a new row.
            if (x > 0 && x + wide > bounds.width() - 16) {
                legend_rows.emplace_back();
                x = 0;
            }
            legend_rows.back().emplace_back(&entry, x);
            x += wide;
        }
    }
    const AxisScale scale = axis_scale(low, high, 6);
    const AxisRange& range = scale.range;
    QStringList labels;
    int widest_label = metrics.horizontalAdvance(QStringLiteral("0000.000"));
    for (int i = 0; i < scale.count; ++i) {
        labels << QString::number(scale.tick(i), 'f', scale.ticks.decimals);
        widest_label = std::max(widest_label, metrics.horizontalAdvance(labels.back()));
    }
    // Room for the widest label, up to half the plot: petafarads take sixteen digits.
    const int left = std::min(widest_label, bounds.width() / 2) + 12;
    const int legend_height = static_cast<int>(legend_rows.size()) * metrics.height() + 8;
    // What is left after the legend above, the labels at the left and two lines of text below, for
    // the level names and the title. At 400 high, with text 16 high and one legend row, the area
    // is 400 - 24 - 6 - 32 - 10 = 328 high. The 10 in max() keeps the sizes positive in a tiny
    // widget.
    const QRect area(bounds.left() + left, bounds.top() + legend_height + 6,
                     std::max(10, bounds.width() - left - 16),
                     std::max(10, bounds.height() - legend_height - 6 - 2 * metrics.height() - 10));
    const double column_width = area.width() / static_cast<double>(levels.size());
    // The middle of the level's column, moved by shift: with columns 100 wide, level 2 is 250 from
    // the area's left, and a shift of 0.2 makes it 270.
    const auto x_of = [&](std::size_t level, double shift) {
        return area.left() + column_width * (static_cast<double>(level) + 0.5 + shift);
    };
    const auto y_of = [&](double value) {
        value = std::clamp(value, -largest_drawn, largest_drawn);  // as the axis took it
        return area.bottom() - area.height() * (value - range.low) / (range.high - range.low);
    };
    for (int i = 0; i < scale.count; ++i) {
        const double y = y_of(scale.tick(i));
        painter.setPen(QColor(225, 225, 225));
        painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        painter.setPen(text);
        painter.drawText(
            QRectF(bounds.left(), y - metrics.height() / 2.0, left - 6, metrics.height()),
            Qt::AlignRight | Qt::AlignVCenter, labels[i]);
    }
    painter.setPen(text);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(area);
    // As many level names as have room, evenly spread.
    int widest = 1;
    for (const std::string& level : levels) {
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(level)) + 8);
    }
    // Names 90 wide over columns 40 wide give 2.25, rounded up: every third level is named.
    const std::size_t every = static_cast<std::size_t>(std::ceil(widest / column_width));
    for (std::size_t level = 0; level < levels.size(); level += std::max<std::size_t>(every, 1)) {
        painter.drawText(
            QRectF(x_of(level, 0) - widest / 2.0, area.bottom() + 4, widest, metrics.height()),
            Qt::AlignCenter, QString::fromStdString(levels[level]));
    }
    painter.drawText(
        QRect(area.left(), area.bottom() + 4 + metrics.height(), area.width(), metrics.height()),
        Qt::AlignCenter,
        QCoreApplication::translate("StudyPlot", "Mean capacitance (pF) per pressure level"));
    // The clip set below must not reach the legend, which lies outside the area; restore() lifts
    // it.
    painter.save();
    painter.setClipRect(area.adjusted(1, 1, 0, 0));
    std::vector<QPainterPath> drawn;
    // Half the width of a bar's end strokes: 6 pixels, or less where columns are narrow, as 3 in a
    // column of 24.
    const double cap = std::min(6.0, column_width / 8);
    for (const Series& line : series) {
        painter.setPen(line.pen);
        QPainterPath path;
        // False after a gap, so that the next point starts a new stretch: values 1, none, 3, 4
        // give a lone point and one segment.
        bool drawing = false;
        for (std::size_t level = 0; level < line.values.size(); ++level) {
            // A mean that overflowed has no place on the axis, as one not taken has none.
            if (!line.values[level] || !std::isfinite(*line.values[level])) {
                drawing = false;
                continue;
            }
            const QPointF point(x_of(level, line.shift), y_of(*line.values[level]));
            if (drawing) {
                path.lineTo(point);
            } else {
                path.moveTo(point);
            }
            drawing = true;
            if (level < line.bars.size() && line.bars[level]) {
                // The interval in a solid line whatever the series' style: its ends are read.
                QPen bar = line.pen;
                bar.setStyle(Qt::SolidLine);
                painter.setPen(bar);
                const double top = y_of(line.bars[level]->high);
                const double bottom = y_of(line.bars[level]->low);
                painter.drawLine(QPointF(point.x(), top), QPointF(point.x(), bottom));
                painter.drawLine(QPointF(point.x() - cap, top), QPointF(point.x() + cap, top));
                painter.drawLine(QPointF(point.x() - cap, bottom),
                                 QPointF(point.x() + cap, bottom));
                painter.setPen(line.pen);
            }
            painter.setBrush(line.marker >= 0 ? QBrush(line.pen.color()) : QBrush());
            QPen outline = line.pen;
            outline.setStyle(Qt::SolidLine);
            painter.setPen(outline);
            draw_marker(painter, point, line.marker, 3.5);
            // The path drawn after the loop would be filled if the marker's brush were still set.
            painter.setBrush(Qt::NoBrush);
            painter.setPen(line.pen);
        }
        painter.drawPath(path);
        // Added even when it is empty, because the caller matches paths to names by index.
        drawn.push_back(path);
    }
    painter.restore();
    // The legend: which line is which.
    for (std::size_t row = 0; row < legend_rows.size(); ++row) {
        const int top = bounds.top() + 4 + static_cast<int>(row) * metrics.height();
        for (const auto& [entry, offset] : legend_rows[row]) {
            const int x = area.left() + offset;
            const double y = top + metrics.height() / 2.0;
            painter.setPen(entry->pen);
            painter.drawLine(QPointF(x, y), QPointF(x + 28, y));
            if (entry->marker >= 0) {
                QPen outline = entry->pen;
                outline.setStyle(Qt::SolidLine);
                painter.setPen(outline);
                painter.setBrush(entry->pen.color());
                draw_marker(painter, QPointF(x + 14, y), entry->marker, 3.5);
                painter.setBrush(Qt::NoBrush);
            }
            painter.setPen(text);
            painter.drawText(QPoint(x + 34, top + metrics.ascent()), entry->text);
        }
    }
    return drawn;
}

// Each group's mean across its persons, the groups side by side within a level's column so that
// their intervals stand apart.
std::vector<Series> across_series(const AcrossPersonsData& across) {
    std::vector<Series> series;
    const double groups = static_cast<double>(across.groups.size());
    for (std::size_t i = 0; i < across.groups.size(); ++i) {
        const AcrossPersonsGroup& group = across.groups[i];
        // The shift spreads the groups over 0.4 of the column around its middle: three groups get
        // -0.2, 0 and 0.2. A single group stays in the middle, which also avoids dividing by zero.
        Series line{StudyPlot::pen_for(group.skin_type == lesional_skin),
                    {},
                    {},
                    StudyPlot::marker_of(group.person_type),
                    groups > 1 ? 0.4 * (static_cast<double>(i) / (groups - 1) - 0.5) : 0.0,
                    StudyPlot::group_text(group)};
        line.pen.setWidthF(2.0);
        for (const std::optional<AcrossPersonsPoint>& point : group.points) {
            // A level without a point still adds an entry to both lists, since their index is the
            // level.
            line.values.push_back(point ? std::optional<double>(point->mean) : std::nullopt);
            line.bars.push_back(point ? point->interval : std::nullopt);
        }
        series.push_back(std::move(line));
    }
    return series;
}

}  // namespace

// Goes through set_view() with the view unchanged, for its new description and repaint.
void StudyPlot::set_data(StudyPlotData data, AcrossPersonsData across) {
    data_ = std::move(data);
    across_ = std::move(across);
    set_view(view_);
}

void StudyPlot::set_view(View view) {
    view_ = view;
    setAccessibleDescription(
        view_ == View::each_test
            ? tr("%Ln compared test(s)", nullptr, static_cast<int>(data_.lines.size()))
            : tr("The mean over the persons per pressure level with its 95 % interval, for %Ln "
                 "group(s) of person type and skin type",
                 nullptr, static_cast<int>(across_.groups.size())));
    update();
}

void StudyPlot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    std::vector<Series> series;
    std::vector<LegendEntry> legend;
    drawn_names_.clear();
    QString nothing = tr("No test to compare");
    if (view_ == View::each_test) {
        for (const StudyPlotLine& line : data_.lines) {
            series.push_back({pen_for(line.lesional), line.means, {}, -1, 0, line_text(line)});
        }
        for (const bool lesional : {true, false}) {
            legend.push_back({pen_for(lesional), -1,
                              shown_selection(lesional ? lesional_skin : non_lesional_skin)});
        }
    } else {
        series = across_series(across_);
        for (const Series& line : series) {
            legend.push_back({line.pen, line.marker, line.name});
        }
    }
    // Names follow the order of series, and so do the paths that paint_plot() returns.
    for (const Series& line : series) {
        drawn_names_.push_back(line.name);
    }
    // The levels must be those of the view's own data, as each value's index is a level in that
    // list.
    drawn_ = paint_plot(painter, rect(), fontMetrics(), palette().color(QPalette::Text),
                        view_ == View::each_test ? data_.levels : across_.levels, series, legend,
                        nothing);
}

// Draws the group's persons and, over them, its mean, at a size given in millimetres: 127 mm at
// 300 dots per inch is 1500 pixels. A size of no pixels gives a null image.
QImage StudyPlot::group_picture_for_paper(const AcrossPersonsGroup& group, QSizeF millimetres,
                                          int dots_per_inch) const {
    constexpr double mm_per_inch = 25.4;
    const QSize pixels(qRound(millimetres.width() / mm_per_inch * dots_per_inch),
                       qRound(millimetres.height() / mm_per_inch * dots_per_inch));
    if (pixels.isEmpty()) {
        return {};
    }
    // Laid out in the window's own pixels, so that its text comes out on paper at the size it
    // has on the screen.
    const qreal scale = qreal(dots_per_inch) / std::max(1, logicalDpiX());
    QImage image(pixels, QImage::Format_RGB32);
    // From here the painter counts in screen units: at 300 dots per inch against a screen's 96 the
    // ratio is 3.125, so 1500 pixels are 480 units, and pens, text and markers grow by the same
    // factor.
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    const bool lesional = group.skin_type == lesional_skin;
    std::vector<Series> series;
    QPen person = pen_for(lesional);
    // Paler and thinner than the mean's pen, which has to stand out among the persons.
    person.setColor(lesional ? QColor(230, 150, 150) : QColor(140, 170, 230));
    person.setWidthF(1.0);
    for (const auto& [study_id, means] : group.persons) {
        series.push_back({person, means, {}, -1, 0, study_id});
    }
    // A single group gives exactly one series, so front() is there, and a shift of 0, in line with
    // the persons' points.
    AcrossPersonsData one{across_.levels, {group}};
    std::vector<Series> mean = across_series(one);
    mean.front().pen.setStyle(Qt::SolidLine);
    series.push_back(mean.front());
    const std::vector<LegendEntry> legend{{person, -1, tr("Each person's mean")},
                                          {mean.front().pen, mean.front().marker,
                                           tr("Mean over the persons, with its 95 % interval")}};
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font());
    painter.setPen(Qt::black);
    // The bounds are in the units after scaling, not in pixels. The paths are not kept, since no
    // tooltip works on an image.
    paint_plot(painter, QRect(QPoint(0, 0), (QSizeF(pixels) / scale).toSize()),
               QFontMetrics(font(), &image), palette().color(QPalette::Text), across_.levels,
               series, legend, tr("No test to compare"));
    return image;
}
