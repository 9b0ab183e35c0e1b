// The plot under the table: its min/max summary, what it draws as readings come and go, zooming
// and following, and saving it as a picture.
#include <QApplication>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>

#include "support/app_harness.h"
#include "ui/capacitance_plot.h"
#include "ui/min_max_pyramid.h"

namespace {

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
            harness.app->data.push_back({"L", 1, 2, 3.0 + (i % 10)});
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
        harness.app->data.push_back({"L", 1, 2, 99.0});
        harness.pass();
        QCOMPARE(plot->visible_range().y() - plot->visible_range().x(), span);
        QTest::mouseDClick(plot->viewport(), Qt::LeftButton, {}, center.toPoint());
        QVERIFY(plot->following());
        const QList<QPointF> points = plot->drawn_points();
        QVERIFY(std::any_of(points.begin(), points.end(),
                            [](const QPointF& point) { return point.y() == 99.0; }));
        QVERIFY(plot->visible_range().y() >= 501);
    }

    void the_plot_is_saved_as_a_png_image() {
        AppHarness harness;
        for (int i = 0; i < 50; ++i) {
            harness.app->data.push_back({"L", 1, 2, 3.0 + i});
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
                             "."});
    }
};

QTEST_MAIN(CapacitancePlotTest)
#include "test_capacitance_plot.moc"
