// The plot under the table: its min/max summary, what it draws as readings come and go, zooming
// and following, and saving it as a picture.
#include <QApplication>
#include <QImage>
#include <QLineSeries>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QValueAxis>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <limits>

#include "measure/level_summary.h"
#include "measure/reading.h"
#include "support/app_harness.h"
#include "ui/axis_ticks.h"
#include "ui/capacitance_plot.h"
#include "ui/min_max_pyramid.h"
#include "ui/summary_table_model.h"

namespace {

// A collection of readings readings, their values and times no matter: where its markers stand.
void grow_to(Collection& collection, std::size_t readings) {
    while (collection.records().size() < readings) {
        collection.add_reading({"L", 1, 2, 3.0}, Collection::unknown_time);
    }
}

std::vector<double> noise(std::size_t count, quint32 seed) {
    QRandomGenerator random(seed);
    std::vector<double> values(count);
    for (double& value : values) {
        value = 5.0 + random.generateDouble();
    }
    return values;
}

MinMaxPyramid summary_of(const std::vector<double>& values) {
    MinMaxPyramid pyramid;
    for (const double value : values) {
        pyramid.append(value);
    }
    return pyramid;
}

CapacitancePlot* plot_of(const AppHarness& harness) {
    return harness.root.findChild<CapacitancePlot*>(QStringLiteral("capacitance_plot"));
}

// 1, 2 or 5 times a power of ten, up to rounding.
bool is_round(double step) {
    const double mantissa = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
    return std::any_of(std::begin({1.0, 2.0, 5.0}), std::end({1.0, 2.0, 5.0}),
                       [&](double round) { return std::abs(mantissa - round) < 1e-9; });
}

// What an axis reads: round ticks, labels with the decimals of the step, ends on ticks.
void verify_reads_like_a_lab_chart(const QValueAxis* axis, bool whole_numbers) {
    QCOMPARE(axis->tickType(), QValueAxis::TicksDynamic);
    QCOMPARE(axis->tickAnchor(), 0.0);
    const double step = axis->tickInterval();
    QVERIFY2(is_round(step), qPrintable(QString::number(step)));
    const int decimals = std::max(0, -static_cast<int>(std::floor(std::log10(step) + 1e-9)));
    QCOMPARE(axis->labelFormat(), QStringLiteral("%.%1f").arg(decimals));
    if (whole_numbers) {
        QVERIFY(step >= 1);
    }
    const double intervals = (axis->max() - axis->min()) / step;
    QVERIFY2(intervals >= 1 && intervals <= 20, qPrintable(QString::number(intervals)));
    // At least two labelled ticks, from 0 a step at a time, within what the axis shows: one
    // label alone gives no scale to read a value against.
    const double first = std::ceil(axis->min() / step - 1e-9);
    const double last = std::floor(axis->max() / step + 1e-9);
    QVERIFY2(
        last - first >= 1,
        qPrintable(QStringLiteral("%1 to %2 by %3").arg(axis->min()).arg(axis->max()).arg(step)));
}

// Whether the column of the plot at x holds a line from top to bottom of the plot area: the
// pixels there darker than the background around them all the way down.
bool has_vertical_line_at(const CapacitancePlot* plot, double reading_place) {
    const QImage image = const_cast<CapacitancePlot*>(plot)->grab().toImage();
    const QRectF area = plot->chart()->plotArea();
    const QPointF at = plot->chart()->mapToPosition({reading_place, 0});
    const int x = static_cast<int>(std::round(at.x()));
    int dark = 0;
    int rows = 0;
    for (int y = static_cast<int>(area.top()) + 2; y < static_cast<int>(area.bottom()) - 2;
         y += 3) {
        ++rows;
        const int here = std::min(
            {qGray(image.pixel(x, y)), qGray(image.pixel(x - 1, y)), qGray(image.pixel(x + 1, y))});
        if (here < 200) {
            ++dark;
        }
    }
    return rows > 10 && dark >= rows * 9 / 10;
}

// The share of the plot's height that a reddish line covers at a reading's place.
double reddish_share_at(const CapacitancePlot* plot, double reading_place) {
    const QImage image = const_cast<CapacitancePlot*>(plot)->grab().toImage();
    const QRectF area = plot->chart()->plotArea();
    const int x =
        static_cast<int>(std::round(plot->chart()->mapToPosition({reading_place, 0}).x()));
    int reddish = 0;
    int rows = 0;
    for (int y = static_cast<int>(area.top()) + 2; y < static_cast<int>(area.bottom()) - 2; ++y) {
        ++rows;
        for (const int column : {x - 1, x, x + 1}) {
            const QColor colour = image.pixelColor(column, y);
            if (colour.red() - colour.blue() > 60) {
                ++reddish;
                break;
            }
        }
    }
    return rows > 0 ? double(reddish) / rows : 0.0;
}

// The share of the plot's height at reading_place drawn in the recovery's purple.
double purple_share_at(const CapacitancePlot* plot, double reading_place) {
    const QImage image = const_cast<CapacitancePlot*>(plot)->grab().toImage();
    const QRectF area = plot->chart()->plotArea();
    const int x =
        static_cast<int>(std::round(plot->chart()->mapToPosition({reading_place, 0}).x()));
    int purple = 0;
    int rows = 0;
    for (int y = static_cast<int>(area.top()) + 2; y < static_cast<int>(area.bottom()) - 2; ++y) {
        ++rows;
        for (const int column : {x - 1, x, x + 1}) {
            const QColor colour = image.pixelColor(column, y);
            if (colour.blue() - colour.green() > 60 && colour.red() - colour.green() > 40) {
                ++purple;
                break;
            }
        }
    }
    return rows > 0 ? double(purple) / rows : 0.0;
}

// How many pixels of the plot area in picture are drawn in the line's colour.
int line_pixels(CapacitancePlot* plot, const QImage& picture) {
    const QColor line =
        static_cast<const QLineSeries*>(plot->chart()->series().front())->pen().color();
    const QRect area = plot->chart()->plotArea().toAlignedRect() & picture.rect();
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor here = picture.pixelColor(x, y);
            if (std::abs(here.red() - line.red()) + std::abs(here.green() - line.green()) +
                    std::abs(here.blue() - line.blue()) <
                60) {
                ++count;
            }
        }
    }
    return count;
}

}  // namespace

class CapacitancePlotTest : public QObject {
    Q_OBJECT

  private slots:
    void every_block_keeps_its_minimum_and_maximum_data() {
        QTest::addColumn<int>("count");
        QTest::newRow("one partial block") << 7;
        QTest::newRow("blocks and a partial one") << 1000;
        QTest::newRow("three levels") << 70000;
    }
    void every_block_keeps_its_minimum_and_maximum() {
        QFETCH(int, count);
        const std::vector<double> values = noise(std::size_t(count), 7);
        const MinMaxPyramid pyramid = summary_of(values);
        std::size_t block_size = MinMaxPyramid::fan_out;
        for (std::size_t level = 1; level <= pyramid.level_count(); ++level) {
            const auto& blocks = pyramid.level(level);
            QCOMPARE(blocks.size(), (values.size() + block_size - 1) / block_size);
            for (std::size_t b = 0; b < blocks.size(); ++b) {
                const auto begin = values.begin() + std::ptrdiff_t(b * block_size);
                const auto end =
                    values.begin() + std::ptrdiff_t(std::min(values.size(), (b + 1) * block_size));
                const auto [low, high] = std::minmax_element(begin, end);
                QCOMPARE(blocks[b].min, *low);
                QCOMPARE(blocks[b].max, *high);
            }
            block_size *= MinMaxPyramid::fan_out;
        }
    }

    void one_spike_among_a_million_is_drawn() {
        std::vector<double> values = noise(1000000, 11);
        values[654321] = 42.0;
        values[123456] = -3.0;
        const MinMaxPyramid pyramid = summary_of(values);
        const auto points =
            pyramid.points(0, values.size(), 1200, [&](std::size_t i) { return values[i]; });
        QVERIFY(points.size() <= 1200);
        const auto [low, high] = std::minmax_element(points.begin(), points.end(),
                                                     [](auto& a, auto& b) { return a.y < b.y; });
        QCOMPARE(high->y, 42.0);
        QCOMPARE(low->y, -3.0);
        QVERIFY(std::abs(high->x - 654321) < 4096);
        QVERIFY(std::is_sorted(points.begin(), points.end(),
                               [](auto& a, auto& b) { return a.x < b.x; }));
    }

    void zoomed_in_the_plot_draws_the_readings_themselves() {
        const std::vector<double> values = noise(1000000, 13);
        CapacitancePlot plot([&](std::size_t i) { return values[i]; });
        plot.resize(600, 250);
        plot.show();
        plot.readings_added(values.size());
        QVERIFY(plot.following());
        QVERIFY(plot.drawn_points().size() <= 2 * 600);
        plot.show_range(500000, 500100);
        QVERIFY(!plot.following());
        const QList<QPointF> points = plot.drawn_points();
        QVERIFY(points.size() >= 100);
        for (const QPointF& point : points) {
            QCOMPARE(point.x(), std::round(point.x()));
            QCOMPARE(point.y(), values[std::size_t(point.x())]);
        }
    }

    void the_plot_follows_readings_once_per_pass_and_clears_with_the_table() {
        AppHarness harness;
        CapacitancePlot* plot = plot_of(harness);
        QVERIFY(plot);
        QCOMPARE(plot->accessibleName(), QStringLiteral("Capacitance plot"));
        QVERIFY(plot->drawn_points().isEmpty());
        harness.connect_and_start();
        harness.link()->deliver("A,1,6700000");
        harness.link()->deliver("B,2,6600000");
        harness.link()->deliver("C,3,6500000");
        QVERIFY(plot->drawn_points().isEmpty());  // nothing before the pass
        harness.pass();
        const QList<QPointF> points = plot->drawn_points();
        QCOMPARE(points.size(), 3);
        for (int i = 0; i < 3; ++i) {
            // The plot and the saved file show the same, rounded, capacitance.
            QCOMPARE(points[i], QPointF(i, harness.app->data[std::size_t(i)].total_capacitance_pf));
        }
        QVERIFY(plot->following());
        QVERIFY(plot->visible_range().y() >= 3);

        harness.click("clear_button");
        QVERIFY(plot->drawn_points().isEmpty());
        harness.link()->deliver("D,4,6700000");
        harness.pass();
        QCOMPARE(plot->drawn_points().size(), 1);
    }

    void the_wheel_zooms_and_a_double_click_follows_again() {
        AppHarness harness;
        CapacitancePlot* plot = plot_of(harness);
        for (int i = 0; i < 500; ++i) {
            harness.app->collection.add_reading({"L", 1, 2, 3.0 + (i % 10)},
                                                Collection::unknown_time);
        }
        harness.pass();
        QVERIFY(plot->following());
        const QPointF center = plot->chart()->plotArea().center();
        QWheelEvent wheel(center, plot->mapToGlobal(center.toPoint()), QPoint(), QPoint(0, 240),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(plot->viewport(), &wheel);
        QVERIFY(!plot->following());
        const double span = plot->visible_range().y() - plot->visible_range().x();
        QVERIFY2(span < 400, qPrintable(QString::number(span)));
        // New readings leave the operator's view where it is.
        harness.app->collection.add_reading({"L", 1, 2, 99.0}, Collection::unknown_time);
        harness.pass();
        QCOMPARE(plot->visible_range().y() - plot->visible_range().x(), span);
        QTest::mouseDClick(plot->viewport(), Qt::LeftButton, {}, center.toPoint());
        QVERIFY(plot->following());
        const QList<QPointF> points = plot->drawn_points();
        QVERIFY(std::any_of(points.begin(), points.end(),
                            [](const QPointF& point) { return point.y() == 99.0; }));
        QVERIFY(plot->visible_range().y() >= 501);
    }

    // The counts whose capacitance lies furthest from a skin's: near zero the resonance formula
    // gives petafarads, at the 64-bit ends a tank of almost nothing. Each is drawn on axes that
    // hold it, in a few round ticks, and summed up digit for digit, alone or after ordinary
    // readings.
    void extreme_counts_are_drawn_and_summed_data() {
        QTest::addColumn<QByteArray>("count");
        QTest::addColumn<bool>("after_ordinary");
        for (const char* count :
             {"1", "2", "3", "-1", "2147483647", "9223372036854775807", "-9223372036854775808"}) {
            QTest::addRow("%s alone", count) << QByteArray(count) << false;
            QTest::addRow("%s after ordinary readings", count) << QByteArray(count) << true;
        }
    }
    void extreme_counts_are_drawn_and_summed() {
        QFETCH(QByteArray, count);
        QFETCH(bool, after_ordinary);
        AppHarness harness;
        harness.connect_and_start();
        CapacitancePlot* plot = plot_of(harness);
        if (after_ordinary) {
            for (int i = 0; i < 20; ++i) {
                harness.link()->deliver("Level 1, 100, " + QByteArray::number(6700000 + 997 * i));
            }
            harness.pass();
        }
        const QByteArray extreme = "Level 2, 120, " + count;
        const double value =
            interpret_notification(extreme.toStdString()).record.total_capacitance_pf;
        for (int i = 0; i < 3; ++i) {
            harness.link()->deliver(extreme);
            harness.pass();
            // Drawn as the window draws a pass, from the parts that changed.
            QVERIFY(!harness.shown_in_window(plot).isNull());
        }
        QCOMPARE(harness.rows(), after_ordinary ? 23 : 3);
        const QValueAxis* axis = plot->capacitance_axis();
        QVERIFY2(axis->min() <= value && value <= axis->max(),
                 qPrintable(QStringLiteral("%1 on %2 to %3")
                                .arg(value, 0, 'g', 17)
                                .arg(axis->min(), 0, 'g', 17)
                                .arg(axis->max(), 0, 'g', 17)));
        verify_reads_like_a_lab_chart(axis, false);
        verify_reads_like_a_lab_chart(plot->reading_axis(), true);
        // The line stands in the plot area, as on paper.
        const QImage picture = plot->picture(1);
        QVERIFY2(line_pixels(plot, picture) > plot->chart()->plotArea().width() / 4,
                 qPrintable(QString::number(line_pixels(plot, picture))));
        const SummaryTableModel* summary =
            harness.root.findChild<SummaryTableModel*>(QStringLiteral("summary_model"));
        const int row = after_ordinary ? 1 : 0;
        QCOMPARE(summary->cell_text(row, 0), QStringLiteral("Level 2"));
        QCOMPARE(summary->cell_text(row, 1), QStringLiteral("3"));
        for (const int column : {2, 4, 5}) {
            QCOMPARE(summary->cell_text(row, column),
                     QString::fromStdString(three_decimals(value)));
        }
        QCOMPARE(summary->cell_text(row, 3), QStringLiteral("0.000"));
    }

    void round_ticks_data() {
        QTest::addColumn<double>("span");
        QTest::addColumn<int>("most_steps");
        QTest::addColumn<double>("smallest_step");
        QTest::addColumn<double>("step");
        QTest::addColumn<int>("decimals");
        QTest::newRow("ten readings in five steps") << 10.0 << 5 << 1.0 << 2.0 << 0;
        QTest::newRow("ten readings in ten steps") << 10.0 << 10 << 1.0 << 1.0 << 0;
        QTest::newRow("readings are whole") << 3.0 << 10 << 1.0 << 1.0 << 0;
        QTest::newRow("a million readings") << 1e6 << 6 << 1.0 << 200000.0 << 0;
        QTest::newRow("2 to 12 pF in four steps") << 10.0 << 4 << 0.0 << 5.0 << 0;
        QTest::newRow("tenths") << 0.9 << 5 << 0.0 << 0.2 << 1;
        QTest::newRow("on a step exactly") << 1.0 << 5 << 0.0 << 0.2 << 1;
        QTest::newRow("hundredths") << 0.07 << 5 << 0.0 << 0.02 << 2;
        QTest::newRow("halves of a thousandth") << 0.001 << 4 << 0.0 << 0.0005 << 4;
        QTest::newRow("tens of pF") << 73.0 << 5 << 0.0 << 20.0 << 0;
        QTest::newRow("no span") << 0.0 << 5 << 0.0 << 0.2 << 1;
        QTest::newRow("no number") << std::nan("") << 5 << 0.0 << 0.2 << 1;
        QTest::newRow("a thousand steps asked, nineteen given") << 1e6 << 1000 << 1.0 << 1e5 << 0;
        // Ten to the power of a subnormal's exponent is not a double: the step would be 0.
        QTest::newRow("a subnormal span") << 1e-320 << 5 << 0.0 << 1e-290 << 290;
    }
    void round_ticks() {
        QFETCH(double, span);
        QFETCH(int, most_steps);
        QFETCH(double, smallest_step);
        QFETCH(double, step);
        QFETCH(int, decimals);
        const AxisTicks ticks = ::round_ticks(span, most_steps, smallest_step);
        QCOMPARE(ticks.step, step);
        QCOMPARE(ticks.decimals, decimals);
    }

    // Whatever the values, an axis holds them in a few ticks that rise: the sensor's smallest
    // counts give petafarads, which a step of a hundredth no longer changes, and a saved file may
    // hold any double at all.
    void axis_scale_is_a_few_rising_ticks_data() {
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<int>("most_steps");
        const double largest = std::numeric_limits<double>::max();
        const double count_1 = 2427181089874261.5;
        QTest::newRow("ordinary") << 2.3 << 11.7 << 6;
        QTest::newRow("a count of 1, flat") << count_1 << count_1 << 6;
        QTest::newRow("a count of 1 with a hundredth of margin")
            << count_1 - 0.01 << count_1 + 0.01 << 6;
        QTest::newRow("a count of 1 beside ordinary readings") << 3.5 << count_1 << 6;
        QTest::newRow("a count of -1 on a tall plot") << count_1 - 0.01 << count_1 + 0.01 << 1000;
        QTest::newRow("the 64-bit ends, flat") << -47.0 << -47.0 << 6;
        QTest::newRow("tiny and flat") << 1e-300 << 1e-300 << 6;
        QTest::newRow("tiny apart") << 1e-300 << 2e-300 << 6;
        QTest::newRow("subnormals") << 5e-324 << 1e-320 << 6;
        QTest::newRow("the largest double, flat") << largest << largest << 6;
        QTest::newRow("the largest doubles either side") << -largest << largest << 6;
        QTest::newRow("near the largest, apart by a step of it") << largest / 2 << largest << 6;
        QTest::newRow("infinities") << -std::numeric_limits<double>::infinity()
                                    << std::numeric_limits<double>::infinity() << 6;
        QTest::newRow("no numbers") << std::nan("") << std::nan("") << 6;
        QTest::newRow("upside down") << 10.0 << -10.0 << 6;
        QTest::newRow("no steps asked") << 0.0 << 1.0 << 0;
        QTest::newRow("steps asked below none") << 0.0 << 1.0 << -5;
    }
    void axis_scale_is_a_few_rising_ticks() {
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(int, most_steps);
        const AxisScale scale = axis_scale(low, high, most_steps);
        QVERIFY2(scale.count >= 2 && scale.count <= most_ticks,
                 qPrintable(QString::number(scale.count)));
        QVERIFY(std::isfinite(scale.ticks.step) && scale.ticks.step > 0);
        QVERIFY(scale.ticks.decimals >= 0 && scale.ticks.decimals <= 290);
        for (int i = 0; i + 1 < scale.count; ++i) {
            QVERIFY2(scale.tick(i) < scale.tick(i + 1), qPrintable(QString::number(i)));
        }
        QVERIFY(scale.range.low < scale.range.high);
        QCOMPARE(scale.tick(0), scale.range.low);
        // Up to the rounding of doubles of the axis's size.
        const double rounding =
            std::max(scale.ticks.step * 1e-6,
                     std::max(std::abs(scale.range.low), std::abs(scale.range.high)) * 1e-14);
        QVERIFY(std::abs(scale.tick(scale.count - 1) - scale.range.high) <= rounding);
        // The values lie on the axis, as far as an axis reaches.
        for (double value : {low, high}) {
            if (std::isnan(value)) {
                continue;
            }
            value = std::clamp(value, -largest_drawn, largest_drawn);
            QVERIFY2(scale.range.low <= value + rounding && value - rounding <= scale.range.high,
                     qPrintable(QStringLiteral("%1 on %2 to %3")
                                    .arg(value, 0, 'g', 17)
                                    .arg(scale.range.low, 0, 'g', 17)
                                    .arg(scale.range.high, 0, 'g', 17)));
        }
        // Added up one step at a time, as Qt Charts places them, the ticks rise as counted.
        int added = 0;
        for (double tick = scale.range.low;
             tick <= scale.range.high + scale.ticks.step / 2 && added <= most_ticks;
             tick += scale.ticks.step) {
            ++added;
        }
        QCOMPARE(added, scale.count);
    }

    void whole_steps_hold_the_range_data() {
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<double>("step");
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::newRow("inside") << 2.3 << 11.7 << 5.0 << 0.0 << 15.0;
        QTest::newRow("on steps") << 0.2 << 0.6 << 0.2 << 0.2 << 0.6;
        QTest::newRow("below zero") << -0.03 << 0.01 << 0.02 << -0.04 << 0.02;
    }
    void whole_steps_hold_the_range() {
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(double, step);
        QFETCH(double, from);
        QFETCH(double, to);
        const AxisRange range = whole_steps(low, high, step);
        QCOMPARE(range.low, from);
        QCOMPARE(range.high, to);
    }

    void the_axes_read_like_a_lab_chart_following_and_zoomed() {
        AppHarness harness;
        CapacitancePlot* plot = plot_of(harness);
        for (int i = 0; i < 95; ++i) {
            harness.app->collection.add_reading({"L", 1, 2, 2.0 + 10.0 * i / 95},
                                                Collection::unknown_time);
        }
        harness.pass();
        QCOMPARE(plot->reading_axis()->min(), 0.0);
        QCOMPARE(plot->reading_axis()->max(), 100.0);
        verify_reads_like_a_lab_chart(plot->reading_axis(), true);
        verify_reads_like_a_lab_chart(plot->capacitance_axis(), false);
        QVERIFY(plot->capacitance_axis()->tickInterval() >= 1);

        plot->show_range(3, 16);
        verify_reads_like_a_lab_chart(plot->reading_axis(), true);
        QVERIFY(plot->reading_axis()->tickInterval() <= 5);

        // Readings that hardly differ: the capacitance axis needs decimals, and shows them.
        harness.app->clear_data();
        for (int i = 0; i < 40; ++i) {
            harness.app->collection.add_reading({"L", 1, 2, 5.0 + 0.001 * (i % 7)},
                                                Collection::unknown_time);
        }
        harness.pass();
        verify_reads_like_a_lab_chart(plot->capacitance_axis(), false);
        QVERIFY(plot->capacitance_axis()->tickInterval() < 0.1);
        QVERIFY(plot->capacitance_axis()->labelFormat() != QStringLiteral("%.0f"));
        // The room for labels changes with the plot's size, and the ticks with it.
        plot->resize(plot->width(), plot->height() * 3);
        QApplication::processEvents();
        verify_reads_like_a_lab_chart(plot->capacitance_axis(), false);
    }

    void a_marker_shows_where_the_sensor_was_to_come_off() {
        AppHarness harness;
        CapacitancePlot* plot = plot_of(harness);
        harness.connect_and_start();
        for (int set = 0; set < 2; ++set) {
            for (int i = 0; i < 4; ++i) {
                harness.link()->deliver("L,1,6700000");
            }
            harness.link()->deliver("30 readings! Remove sensor");
        }
        harness.link()->deliver("30 readings! Remove sensor");  // twice marks one place
        harness.link()->deliver("L,1,6700000");
        harness.pass();
        QCOMPARE(plot->removal_markers(), (std::vector<std::size_t>{4, 8}));
        QVERIFY(has_vertical_line_at(plot, 3.5));
        QVERIFY(has_vertical_line_at(plot, 7.5));
        QVERIFY(!has_vertical_line_at(plot, 5.5));

        harness.click("clear_button");
        QVERIFY(plot->removal_markers().empty());
        QVERIFY(!has_vertical_line_at(plot, 3.5));
    }

    // A loss of the link looks unlike the end of a set: each stretch belongs to one link.
    // Before the first reading and after Clear Data the capacitance axis starts at 0, with no band
    // below it.
    void an_empty_plot_starts_at_zero() {
        AppHarness harness;
        CapacitancePlot* plot = plot_of(harness);
        QCOMPARE(plot->capacitance_axis()->min(), 0.0);
        QCOMPARE(plot->capacitance_axis()->max(), 1.0);
        harness.connect_and_start();
        for (int i = 0; i < 20; ++i) {
            harness.link()->deliver("Level 1,1," + QByteArray::number(6300000 + 20000 * i));
        }
        harness.pass();
        QVERIFY(plot->capacitance_axis()->min() > 1.0);
        harness.click("clear_button");
        harness.pass();
        QCOMPARE(plot->capacitance_axis()->min(), 0.0);
        QCOMPARE(plot->capacitance_axis()->max(), 1.0);
    }

    // Where the program ended has a marker unlike the others, and the legend names each kind of
    // marker the plot holds, in the order they are drawn.
    void a_recovery_has_a_marker_of_its_own_and_the_legend_names_every_kind() {
        AppHarness harness;
        CapacitancePlot* plot = plot_of(harness);
        Collection& collection = harness.app->collection;
        QVERIFY(plot->legend_texts().isEmpty());
        for (int i = 0; i < 8; ++i) {
            collection.add_reading({"L", 1, 2, 5.0 + i % 3}, Collection::unknown_time);
            if (i == 1) {
                collection.add_event(EventKind::note, 0, QStringLiteral("cuff"));
            } else if (i == 5) {
                collection.add_event(EventKind::recovered, 0,
                                     QStringLiteral("2025-12-17T10:20:00.000+00:00"));
            }
        }
        harness.pass();
        QCOMPARE(plot->legend_texts(), (QStringList{"Note", "Program ended; recovered"}));
        const double line = purple_share_at(plot, 5.5);
        QVERIFY2(line > 0.8, qPrintable(QString::number(line)));
        QCOMPARE(purple_share_at(plot, 1.5), 0.0);   // a note's marker is not the recovery's
        QCOMPARE(reddish_share_at(plot, 5.5), 0.0);  // nor a loss of the link
        collection.add_event(EventKind::link_lost, 0);
        harness.pass();
        QCOMPARE(plot->legend_texts(),
                 (QStringList{"Link lost", "Note", "Program ended; recovered"}));
    }

    void a_loss_of_the_link_has_a_marker_of_its_own() {
        AppHarness harness;
        CapacitancePlot* plot = plot_of(harness);
        Collection& collection = harness.app->collection;
        for (int i = 0; i < 8; ++i) {
            harness.app->collection.add_reading({"L", 1, 2, 5.0 + i % 3}, Collection::unknown_time);
            if (i == 1) {
                collection.add_event(EventKind::sensor_removal, 0);
            } else if (i == 3) {
                collection.add_event(EventKind::link_lost, 0);
                collection.add_event(EventKind::link_lost, 0);  // twice marks one place
            }
        }
        harness.pass();
        QCOMPARE(plot->link_losses(), std::vector<std::size_t>{4});
        const double dashes = reddish_share_at(plot, 3.5);
        QVERIFY2(dashes > 0.3 && dashes < 0.9, qPrintable(QString::number(dashes)));
        QCOMPARE(reddish_share_at(plot, 1.5), 0.0);  // the set's end stays grey
        QVERIFY(has_vertical_line_at(plot, 1.5));
        collection.clear();
        harness.pass();
        QVERIFY(plot->link_losses().empty());
    }

    void markers_too_dense_to_tell_apart_wait_for_a_zoom() {
        AppHarness harness;
        CapacitancePlot* plot = plot_of(harness);
        for (int i = 0; i < 3000; ++i) {
            harness.app->collection.add_reading({"L", 1, 2, 5.0}, Collection::unknown_time);
            if (i % 3 == 2) {
                harness.app->collection.add_event(EventKind::sensor_removal, 0);
            }
        }
        harness.pass();
        // A thousand lines across a few hundred pixels: the plot shows the readings alone.
        QVERIFY(!has_vertical_line_at(plot, 1499.5));
        plot->show_range(1480, 1520);
        QVERIFY(has_vertical_line_at(plot, 1499.5));
        QVERIFY(!has_vertical_line_at(plot, 1500.5));
    }

    void the_plot_is_saved_as_a_png_image() {
        AppHarness harness;
        for (int i = 0; i < 50; ++i) {
            harness.app->collection.add_reading({"L", 1, 2, 3.0 + i}, Collection::unknown_time);
        }
        harness.pass();
        QTemporaryDir folder;
        harness.dialogs->save_answer = folder.filePath("plot.png");
        emit plot_of(harness)->save_requested();
        QCOMPARE(harness.dialogs->save_requests.back().filter_pattern, QStringLiteral("*.png"));
        QImage saved(folder.filePath("plot.png"));
        QVERIFY(!saved.isNull());
        QCOMPARE(saved.size(), plot_of(harness)->size());
        QCOMPARE(harness.dialogs->summary(), QStringList{});

        harness.dialogs->save_answer = folder.filePath("no such folder/plot.png");
        emit plot_of(harness)->save_requested();
        QCOMPARE(harness.dialogs->summary(),
                 QStringList{"error: Save Plot: The plot could not be saved to " +
                             QDir::toNativeSeparators(folder.filePath("no such folder/plot.png")) +
                             ": No such file or directory"});
    }

    // The plot draws again only the stretch of line a pass added, where its axes stay: what the
    // window shows must be what drawing the plot whole shows, to the pixel, pass after pass, also
    // when a pass moves an axis, adds a marker, makes the markers too many to show, or brings so
    // many readings that every point of the line changes.
    void the_plot_drawn_pass_by_pass_is_the_plot_drawn_whole() {
        AppHarness harness;
        harness.connect_and_start();
        CapacitancePlot* plot = plot_of(harness);
        QWidget* viewport = plot->viewport();
        QRandomGenerator random(7);
        int reading = 0;
        std::vector<std::size_t> markers;
        // Then passes of a few readings each, as the sensor sends them: each new stretch starts
        // where a segment of its own crosses into it.
        std::vector<int> passes{3, 5, 1, 1, 12, 40, 5, 5, 0, 3000, 5, 1, 5};
        for (int i = 0; i < 40; ++i) {
            passes.push_back(1 + int(random.bounded(6)));
        }
        for (const int per_pass : passes) {
            for (int i = 0; i < per_pass; ++i, ++reading) {
                harness.link()->deliver("Level 1," + QByteArray::number(100 + reading) + "," +
                                        QByteArray::number(6700000 + random.bounded(200000)));
                // A set's end every 30 readings, as the sensor marks them, and many more in the
                // burst, so that the markers become too many to tell apart.
                if (reading > 0 && reading % (per_pass > 1000 ? 7 : 30) == 0) {
                    harness.link()->deliver("30 readings! Remove sensor");
                    markers.push_back(std::size_t(reading) + 1);
                }
            }
            harness.pass();
            const QImage drawn = harness.shown_in_window(viewport);
            const QImage whole = drawn_whole(viewport);
            QCOMPARE(drawn.size(), whole.size());
            QVERIFY2(drawn == whole, qPrintable(QStringLiteral("after %1 readings").arg(reading)));
        }
        QVERIFY(plot->drawn_points().size() > 0);
        QCOMPARE(plot->removal_markers(), markers);
    }

    // A marker arriving in a view the operator placed is drawn where it falls, without the rest
    // of the plot; when they become too many to tell apart they all go at once, and the window
    // shows all of that as drawing the plot whole does.
    void markers_arriving_in_a_placed_view_are_drawn_as_the_whole_plot() {
        const std::vector<double> values = noise(1000, 19);
        CapacitancePlot plot([&](std::size_t i) { return values[i]; });
        Collection events;
        plot.show_events_of(&events);
        plot.resize(600, 250);
        plot.show();
        QVERIFY(QTest::qWaitForWindowExposed(&plot));
        plot.readings_added(1000);
        plot.show_range(0, 400);
        QWidget* viewport = plot.viewport();
        auto shown = [&] { return shown_in_window(&plot, viewport); };
        const QImage without_markers = shown();
        bool were_shown = false;
        QImage drawn;
        for (std::size_t readings = 5; readings < 400; readings += 3) {
            grow_to(events, readings);
            events.add_event(EventKind::sensor_removal, 0);
            plot.events_added();
            drawn = shown();
            const QImage whole = drawn_whole(viewport);
            QVERIFY2(drawn == whole,
                     qPrintable(QStringLiteral("after a marker at %1").arg(readings)));
            were_shown = were_shown || drawn != without_markers;
        }
        QVERIFY(were_shown);
        QVERIFY(drawn == without_markers);  // a marker every 3 readings is too many to show
    }

    // Drawn onto a painter of its own, not for a paint event, the plot is drawn whole, markers
    // and all.
    void the_plot_rendered_onto_a_painter_has_its_markers() {
        const std::vector<double> values = noise(100, 23);
        QRectF area;
        auto rendered = [&](bool with_markers) {
            CapacitancePlot plot([&](std::size_t i) { return values[i]; });
            Collection events;
            plot.show_events_of(&events);
            plot.resize(600, 250);
            plot.show();
            plot.readings_added(100);
            if (with_markers) {
                for (const std::size_t readings : {30, 60}) {
                    grow_to(events, readings);
                    events.add_event(EventKind::sensor_removal, 0);
                }
                plot.events_added();
            }
            QCoreApplication::processEvents();
            QImage image(plot.viewport()->size(), QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            plot.render(&painter, QRectF(image.rect()), plot.viewport()->rect());
            area = plot.chart()->plotArea();
            return image;
        };
        const QImage with_markers = rendered(true);
        const QImage without = rendered(false);
        QCOMPARE(with_markers.size(), without.size());
        // Within the plot, only the two vertical lines tell them apart; above it the legend
        // names them.
        std::vector<int> columns;
        for (int x = 0; x < with_markers.width(); ++x) {
            for (int y = static_cast<int>(area.top()); y < with_markers.height(); ++y) {
                if (with_markers.pixel(x, y) != without.pixel(x, y)) {
                    columns.push_back(x);
                    break;
                }
            }
        }
        QCOMPARE(columns.size(), std::size_t(2));
    }

    // The line is drawn as short stretches, each a series of its own: the plot must look as one
    // line drawn whole would, as stretches are added, refilled from the middle when the summary
    // changes, dropped when the line shrinks, and with a lone point.
    void a_line_drawn_in_stretches_looks_as_one_line() {
        const std::vector<double> values = noise(20000, 17);
        auto value_at = [&](std::size_t i) { return values[i]; };
        CapacitancePlot stretched(value_at, nullptr, 8);
        CapacitancePlot whole(value_at, nullptr, 1 << 30);
        for (CapacitancePlot* plot : {&stretched, &whole}) {
            plot->resize(600, 250);
            plot->show();
        }
        QVERIFY(QTest::qWaitForWindowExposed(&whole));
        auto compare = [&](const char* when) {
            QCOMPARE(stretched.drawn_points(), whole.drawn_points());
            const QImage a = drawn_whole(&stretched);
            const QImage b = drawn_whole(&whole);
            QVERIFY2(a == b, when);
        };
        std::size_t count = 0;
        for (const std::size_t added : {1, 1, 7, 1, 30, 200, 3000, 5, 16000}) {
            count += added;
            stretched.readings_added(count);
            whole.readings_added(count);
            compare(qPrintable(QStringLiteral("after %1 readings").arg(count)));
        }
        // Zoomed in to a few readings near the end the line is far shorter than it was, and the
        // stretches it no longer needs held the points around them.
        stretched.show_range(18000, 18010);
        whole.show_range(18000, 18010);
        compare("zoomed in");
        QVERIFY(stretched.drawn_points().size() < 20);
        stretched.clear();
        whole.clear();
        stretched.readings_added(1);
        whole.readings_added(1);
        compare("a lone point");
    }
};

QTEST_MAIN(CapacitancePlotTest)
#include "test_capacitance_plot.moc"
