// The summary by pressure level: its figures against ones worked out here another way, and the
// summary in the window as readings come, are cleared and are read by a screen reader.
#include <QAccessible>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "support/app_harness.h"
#include "support/model_lines.h"
#include "ui/summary_table_model.h"
#include "ui/summary_view.h"

namespace {

struct Sample {
    const char* level;
    double value;
    bool excluded = false;
};
using Samples = std::vector<Sample>;

std::vector<ReadingRecord> records_of(const Samples& samples) {
    std::vector<ReadingRecord> records;
    for (const Sample& sample : samples) {
        records.push_back({sample.level, 1, 2, sample.value});
    }
    return records;
}

// Two passes in long double over the values: the mean first, then the squared distances from it.
QStringList expected_row(const QString& level, const std::vector<double>& values,
                         std::size_t excluded) {
    const QString none = QStringLiteral("\u2014");
    if (values.empty()) {
        return {level, QStringLiteral("0"), none, none, none, none, QString::number(excluded)};
    }
    long double sum = 0;
    for (const double value : values) {
        sum += value;
    }
    const long double mean = sum / static_cast<long double>(values.size());
    long double squares = 0;
    for (const double value : values) {
        squares += (value - mean) * (value - mean);
    }
    auto figure = [](long double value) {
        return QString::number(static_cast<double>(value), 'f', 3);
    };
    const QString deviation =
        values.size() < 2
            ? QStringLiteral("\u2014")
            : figure(std::sqrt(squares / static_cast<long double>(values.size() - 1)));
    return {level,
            QString::number(values.size()),
            figure(mean),
            deviation,
            figure(*std::min_element(values.begin(), values.end())),
            figure(*std::max_element(values.begin(), values.end())),
            QString::number(excluded)};
}

// A row per level in the order the levels first came, then all readings.
QList<QStringList> expected_rows(const Samples& samples) {
    QStringList order;
    std::map<QString, std::vector<double>> values;
    std::map<QString, std::size_t> excluded;
    std::vector<double> all;
    std::size_t all_excluded = 0;
    for (const Sample& sample : samples) {
        const QString level = QString::fromUtf8(sample.level);
        if (!order.contains(level)) {
            order << level;
        }
        if (sample.excluded) {
            ++excluded[level];
            ++all_excluded;
        } else {
            values[level].push_back(sample.value);
            all.push_back(sample.value);
        }
    }
    QList<QStringList> rows;
    for (const QString& level : order) {
        rows << expected_row(level, values[level], excluded[level]);
    }
    if (!samples.empty()) {
        rows << expected_row(QStringLiteral("All readings"), all, all_excluded);
    }
    return rows;
}

SummaryTableModel* summary_of(const AppHarness& harness) {
    return harness.root.findChild<SummaryTableModel*>(QStringLiteral("summary_model"));
}

}  // namespace

class LevelSummaryTest : public QObject {
    Q_OBJECT
  private slots:
    void figures_data() {
        QTest::addColumn<Samples>("samples");
        QTest::newRow("one level") << Samples{{"Level 1", 1.5}, {"Level 1", 2.25}, {"Level 1", 4}};
        QTest::newRow("levels arriving interleaved")
            << Samples{{"A", 10}, {"B", 20}, {"A", 11}, {"C", 5}, {"B", 22}, {"A", 12.5}, {"C", 5}};
        QTest::newRow("a single reading has no deviation") << Samples{{"Level 3", 7.123456}};
        QTest::newRow("levels differing only in spaces or case")
            << Samples{{"Level 1", 1}, {" Level 1", 2}, {"Level 1 ", 3},
                       {"level 1", 4}, {"LEVEL 1", 5},  {"Level 1", 6}};
        // A sum of squares at 1e9 keeps no digit of a spread of a tenth.
        QTest::newRow("values whose sum of squares loses digits")
            << Samples{{"L", 1e9 + 0.1}, {"L", 1e9 + 0.2},  {"L", 1e9 + 0.3},
                       {"L", 1e9 + 0.4}, {"M", 1e9 - 0.25}, {"M", 1e9 + 0.25}};
        QTest::newRow("negative and rounding figures")
            << Samples{{"N", -0.0004}, {"N", -0.0001}, {"N", 0.0015}, {"N", 2.0005}};
    }
    void figures() {
        QFETCH(Samples, samples);
        const std::vector<ReadingRecord> records = records_of(samples);
        SummaryTableModel model;
        // Taken in as the window does, a pass at a time.
        std::vector<ReadingRecord> so_far;
        for (const ReadingRecord& record : records) {
            so_far.push_back(record);
            if (so_far.size() % 2 == 0) {
                model.take_in(so_far);
            }
        }
        model.take_in(so_far);
        QList<QStringList> expected = expected_rows(samples);
        // A figure that rounds to zero is written without a sign.
        for (QStringList& row : expected) {
            for (QString& cell : row) {
                if (cell == QStringLiteral("-0.000")) {
                    cell = QStringLiteral("0.000");
                }
            }
        }
        QCOMPARE(model_rows(model), expected);
        QCOMPARE(model.summary().counted(), records.size());
    }

    // Readings set apart are in none of the figures and counted apart, however they came: with
    // the readings, after them, or taken back again.
    void figures_leave_out_what_is_set_apart_data() {
        QTest::addColumn<Samples>("samples");
        QTest::newRow("one reading of a level")
            << Samples{{"A", 1}, {"A", 2, true}, {"A", 4}, {"B", 3}};
        QTest::newRow("a whole level")
            << Samples{{"A", 1}, {"B", 2, true}, {"B", 5, true}, {"A", 4}};
        QTest::newRow("everything") << Samples{{"A", 1, true}, {"B", 2, true}};
        QTest::newRow("the extremes")
            << Samples{{"A", 100, true}, {"A", 2}, {"A", 3}, {"A", -50, true}, {"A", 4}};
        QTest::newRow("nothing") << Samples{{"A", 1}, {"A", 2}};
    }
    void figures_leave_out_what_is_set_apart() {
        QFETCH(Samples, samples);
        const std::vector<ReadingRecord> records = records_of(samples);
        Collection collection;
        for (const ReadingRecord& record : records) {
            collection.add_reading(record, 0);
        }
        SummaryTableModel model;
        model.take_in(collection.records(), collection.excluded());
        // Set apart after the figures were shown; something set apart and taken back first.
        collection.add_span_event(EventKind::excluded, 0, records.size() - 1, 0,
                                  QStringLiteral("Patient moved"));
        collection.add_span_event(EventKind::included, 0, records.size() - 1, 0);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            if (samples[i].excluded) {
                collection.add_span_event(EventKind::excluded, i, i, 0,
                                          QStringLiteral("Sensor slipped"));
            }
        }
        model.take_in(collection.records(), collection.excluded());
        QCOMPARE(model_rows(model), expected_rows(samples));
        // Taken back: the figures of every reading again.
        collection.add_span_event(EventKind::included, 0, records.size() - 1, 0);
        model.take_in(collection.records(), collection.excluded());
        Samples kept = samples;
        for (Sample& sample : kept) {
            sample.excluded = false;
        }
        QCOMPARE(model_rows(model), expected_rows(kept));
    }

    // A view paints again the cells it is told of: every cell whose text changed in a pass must
    // be announced, and a cell that reads as it did is not, so that it is not painted again.
    void a_pass_announces_exactly_the_cells_that_changed() {
        SummaryTableModel model;
        std::vector<ReadingRecord> records;
        QList<QStringList> before;
        QSignalSpy announced(&model, &QAbstractItemModel::dataChanged);
        const std::vector<Samples> passes{
            {{"A", 5}, {"B", 7}},
            {{"A", 5}},              // the same value: A's deviation appears, its mean stays
            {{"A", 6}},              // A's mean, deviation and maximum
            {{"B", 7}, {"A", 5.5}},  // B's count and deviation, nothing of B's mean
            {{"C", 1}},              // a new level, and the minimum of all readings
            {{"C", 1}, {"C", 1}},
        };
        for (const Samples& pass : passes) {
            for (const ReadingRecord& record : records_of(pass)) {
                records.push_back(record);
            }
            announced.clear();
            model.take_in(records);
            const QList<QStringList> after = model_rows(model);
            std::set<std::pair<int, int>> changed;
            for (int row = 0; row < before.size(); ++row) {
                // The last row, all readings, moves down when a level is added.
                const int now = row == before.size() - 1 ? int(after.size()) - 1 : row;
                for (int column = 0; column < after[now].size(); ++column) {
                    if (after[now][column] != before[row][column]) {
                        changed.insert({now, column});
                    }
                }
            }
            std::set<std::pair<int, int>> cells;
            for (const QList<QVariant>& signal : announced) {
                const auto first = signal[0].value<QModelIndex>();
                const auto last = signal[1].value<QModelIndex>();
                QCOMPARE(first, last);
                cells.insert({first.row(), first.column()});
            }
            QCOMPARE(cells, changed);
            before = after;
        }
        QVERIFY(!before.isEmpty());
    }

    void a_cleared_list_starts_the_figures_over() {
        SummaryTableModel model;
        std::vector<ReadingRecord> records = records_of({{"A", 1}, {"B", 2}, {"A", 3}});
        model.take_in(records);
        records = records_of({{"C", 4}});
        model.take_in(records);
        QCOMPARE(model_rows(model), expected_rows({{"C", 4}}));
    }

    void the_window_summarises_the_table_once_per_pass_and_clears_with_it() {
        AppHarness harness;
        SummaryTableModel* summary = summary_of(harness);
        QVERIFY(summary);
        QCOMPARE(summary->rowCount(), 0);
        harness.connect_and_start();
        harness.link()->deliver("Level 1,10,6700000");
        harness.link()->deliver("Level 2,20,6600000");
        harness.link()->deliver("30 readings! Remove sensor");
        harness.link()->deliver("Level 1,11,6500000");
        harness.link()->deliver("not a reading");
        QCOMPARE(summary->rowCount(), 0);  // nothing before the pass
        harness.pass();
        // The figures of exactly the readings in the table, levels as the table shows them.
        Samples table;
        QList<std::string> levels;
        for (int row = 0; row < harness.rows(); ++row) {
            levels << harness.cell(row, 0).toStdString();
        }
        for (int row = 0; row < harness.rows(); ++row) {
            table.push_back(
                {levels[row].c_str(), harness.app->data[std::size_t(row)].total_capacitance_pf});
        }
        QCOMPARE(table.size(), std::size_t(3));
        QCOMPARE(model_rows(*summary), expected_rows(table));

        harness.click("clear_button");
        QCOMPARE(summary->rowCount(), 0);
        harness.link()->deliver("Level 9,1,6700000");
        harness.pass();
        QCOMPARE(summary->rowCount(), 2);
        QCOMPARE(summary->index(0, 0).data().toString(), QStringLiteral("Level 9"));
        QCOMPARE(summary->index(1, 1).data().toString(), QStringLiteral("1"));
    }

    // The summary paints again only the cells that changed: what it shows must be what painting
    // it whole shows, pass after pass, as levels come and figures change or stay.
    void the_summary_drawn_pass_by_pass_is_the_summary_drawn_whole() {
        AppHarness harness;
        harness.connect_and_start();
        QWidget* viewport =
            harness.root.findChild<SummaryView*>(QStringLiteral("summary_view"))->viewport();
        int reading = 0;
        for (const int per_pass : {1, 3, 5, 1, 12, 40, 5, 0, 5}) {
            for (int i = 0; i < per_pass; ++i, ++reading) {
                // Levels that come and go, values that now and then set a new minimum or maximum.
                harness.link()->deliver("Level " + QByteArray::number(reading / 7 % 3) + "," +
                                        QByteArray::number(100 + reading) + "," +
                                        QByteArray::number(6700000 + (reading * 7919) % 90001));
            }
            harness.pass();
            const QImage drawn = harness.shown_in_window(viewport);
            const QImage whole = drawn_whole(viewport);
            QCOMPARE(drawn.size(), whole.size());
            QVERIFY2(drawn == whole, qPrintable(QStringLiteral("after %1 readings").arg(reading)));
        }
        QCOMPARE(summary_of(harness)->rowCount(), 4);
    }

    void a_screen_reader_finds_the_summary_by_its_name_and_headings() {
        AppHarness harness;
        harness.connect_and_start();
        harness.link()->deliver("Level 1,10,6700000");
        harness.pass();
        auto* view = harness.root.findChild<SummaryView*>(QStringLiteral("summary_view"));
        QVERIFY(view);
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(view);
        QVERIFY(table);
        QCOMPARE(table->role(), QAccessible::Table);
        QCOMPARE(table->text(QAccessible::Name), QStringLiteral("Summary by pressure level"));
        QAccessibleTableInterface* cells = table->tableInterface();
        QVERIFY(cells);
        QStringList headings;
        for (int column = 0; column < cells->columnCount(); ++column) {
            headings << cells->columnDescription(column);
        }
        QCOMPARE(headings, (QStringList{"Pressure Level", "Readings", "Mean (pF)", "SD (pF)",
                                        "Min (pF)", "Max (pF)", "Excluded"}));
        QCOMPARE(cells->rowCount(), 2);
        QCOMPARE(cells->cellAt(1, 0)->text(QAccessible::Name), QStringLiteral("All readings"));
        QCOMPARE(cells->cellAt(0, 3)->text(QAccessible::Name),
                 QStringLiteral("no deviation from a single reading"));
        QCOMPARE(cells->cellAt(0, 2)->text(QAccessible::Name),
                 summary_of(harness)->cell_text(0, 2));
    }
};

QTEST_MAIN(LevelSummaryTest)
#include "test_level_summary.moc"
