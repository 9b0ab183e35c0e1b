#include "study_window/study_plot.h"

#include <QCoreApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <limits>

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

QPen StudyPlot::pen_for(bool lesional) {
    QPen pen(lesional ? QColor(200, 40, 40) : QColor(30, 90, 200));
    pen.setWidthF(1.5);
    pen.setStyle(lesional ? Qt::SolidLine : Qt::DashLine);
    return pen;
}

QString StudyPlot::line_text(const StudyPlotLine& line) {
    return tr("%1: %2 S-%3, %4, test %5")
        .arg(line.name, shown_selection(line.study.person_type), line.study.study_id,
             shown_selection(line.study.skin_type), line.study.test_number);
}

namespace {

// How far the pointer may be from a line and still name it, in pixels.
constexpr double line_reach = 5.0;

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
    double nearest = std::numeric_limits<double>::infinity();
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        const QPointF here(element.x, element.y);
        nearest = std::min(nearest, element.isLineTo() && i > 0
                                        ? distance_to_segment(point, path.elementAt(i - 1), here)
                                        : distance_to_segment(point, here, here));
    }
    return nearest;
}

}  // namespace

bool StudyPlot::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip) {
        return QWidget::event(event);
    }
    const auto* help = static_cast<QHelpEvent*>(event);
    std::optional<std::size_t> nearest;
    double best = line_reach;
    for (std::size_t i = 0; i < drawn_.size() && i < data_.lines.size(); ++i) {
        const double distance = distance_to_path(help->pos(), drawn_[i]);
        if (distance <= best) {
            best = distance;
            nearest = i;
        }
    }
    if (nearest) {
        QToolTip::showText(help->globalPos(), line_text(data_.lines[*nearest]), this);
    } else {
        QToolTip::hideText();
        event->ignore();
    }
    return true;
}

void StudyPlot::set_data(StudyPlotData data) {
    data_ = std::move(data);
    setAccessibleDescription(
        tr("%Ln compared test(s)", nullptr, static_cast<int>(data_.lines.size())));
    update();
}

void StudyPlot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics = fontMetrics();
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    for (const StudyPlotLine& line : data_.lines) {
        for (const std::optional<double>& mean : line.means) {
            if (mean && std::isfinite(*mean)) {
                low = std::min(low, *mean);
                high = std::max(high, *mean);
            }
        }
    }
    if (!(low <= high)) {
        painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
        painter.drawText(rect(), Qt::AlignCenter, tr("No test to compare"));
        return;
    }
    if (high - low < 1e-9) {
        low -= 0.5;
        high += 0.5;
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
    const int left = std::min(widest_label, width() / 2) + 12;
    const int legend_height = metrics.height() + 8;
    const QRect area(left, legend_height + 6, std::max(10, width() - left - 16),
                     std::max(10, height() - legend_height - 6 - 2 * metrics.height() - 10));
    const auto x_of = [&](std::size_t level) {
        const double columns = static_cast<double>(data_.levels.size());
        return area.left() + area.width() * (static_cast<double>(level) + 0.5) / columns;
    };
    const auto y_of = [&](double value) {
        value = std::clamp(value, -largest_drawn, largest_drawn);  // as the axis took it
        return area.bottom() - area.height() * (value - range.low) / (range.high - range.low);
    };
    const QColor text = palette().color(QPalette::Text);
    painter.setPen(QColor(220, 220, 220));
    for (int i = 0; i < scale.count; ++i) {
        const double y = y_of(scale.tick(i));
        painter.setPen(QColor(225, 225, 225));
        painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        painter.setPen(text);
        painter.drawText(QRectF(0, y - metrics.height() / 2.0, left - 6, metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, labels[i]);
    }
    painter.setPen(text);
    painter.drawRect(area);
    // As many level names as have room, evenly spread.
    const double column_width = area.width() / static_cast<double>(data_.levels.size());
    int widest = 1;
    for (const std::string& level : data_.levels) {
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(level)) + 8);
    }
    const std::size_t every = static_cast<std::size_t>(std::ceil(widest / column_width));
    for (std::size_t level = 0; level < data_.levels.size();
         level += std::max<std::size_t>(every, 1)) {
        painter.drawText(
            QRectF(x_of(level) - widest / 2.0, area.bottom() + 4, widest, metrics.height()),
            Qt::AlignCenter, QString::fromStdString(data_.levels[level]));
    }
    painter.drawText(
        QRect(area.left(), area.bottom() + 4 + metrics.height(), area.width(), metrics.height()),
        Qt::AlignCenter, tr("Mean capacitance (pF) per pressure level"));
    painter.setClipRect(area.adjusted(1, 1, 0, 0));
    drawn_.clear();
    for (const StudyPlotLine& line : data_.lines) {
        painter.setPen(pen_for(line.lesional));
        QPainterPath path;
        bool drawing = false;
        for (std::size_t level = 0; level < line.means.size(); ++level) {
            // A mean that overflowed has no place on the axis, as one not taken has none.
            if (!line.means[level] || !std::isfinite(*line.means[level])) {
                drawing = false;
                continue;
            }
            const QPointF point(x_of(level), y_of(*line.means[level]));
            if (drawing) {
                path.lineTo(point);
            } else {
                path.moveTo(point);
            }
            drawing = true;
            painter.drawEllipse(point, 2.0, 2.0);
        }
        painter.drawPath(path);
        drawn_.push_back(path);
    }
    painter.setClipping(false);
    // The legend: which line is which skin.
    int x = area.left();
    for (const bool lesional : {true, false}) {
        const QString name = shown_selection(lesional ? lesional_skin : non_lesional_skin);
        const double y = 4 + metrics.height() / 2.0;
        painter.setPen(pen_for(lesional));
        painter.drawLine(QPointF(x, y), QPointF(x + 28, y));
        painter.setPen(text);
        painter.drawText(QPoint(x + 34, 4 + metrics.ascent()), name);
        x += 34 + metrics.horizontalAdvance(name) + 20;
    }
}
