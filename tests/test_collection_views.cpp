// The views of a collection take its changes by themselves: the readings table, the plot, the
// summary by pressure level and the notes, fed by nothing but the collection's publish(), as both
// windows feed them. An adopted collection shows whole, from what its reader worked out ahead
// where it handed that over; a cleared one shows empty; a view gone is never called again.
#include <QTest>
#include <memory>
#include <optional>
#include <vector>

#include "collection/collection.h"
#include "measure/level_summary.h"
#include "ui/capacitance_plot.h"
#include "ui/min_max_pyramid.h"
#include "ui/notes_model.h"
#include "ui/readings_table_model.h"
#include "ui/summary_table_model.h"

namespace {

constexpr WallMillis t0 = 1'765'966'500'000;

// Sets of ten readings of three levels, each level's capacitance apart from the others'.
std::vector<ReadingRecord> readings(int count, int first = 0) {
    std::vector<ReadingRecord> made;
    for (int n = first; n < first + count; ++n) {
        const int level = (n / 10) % 3;
        made.push_back({"Level " + std::to_string(level + 1), 100 + n, 6'700'000 + n,
                        7.0 + level + 0.01 * (n % 10)});
    }
    return made;
}

std::vector<CollectionEvent> story() {
    return {{EventKind::note, 10, t0 + 500, QStringLiteral("patient moved")},
            {EventKind::sensor_removal, 30, t0 + 1500, {}},
            {EventKind::link_lost, 50, t0 + 2500, {}}};
}

// The four views of one collection, as a window holds them.
struct Views {
    explicit Views(const Collection& collection)
        : table(collection), plot(collection), summary(collection), notes(collection) {
        plot.resize(600, 240);
    }
    ReadingsTableModel table;
    CapacitancePlot plot;
    SummaryTableModel summary;
    NotesModel notes;
};

// The summary's cells as shown, row by row.
QStringList summary_cells(const SummaryTableModel& summary) {
    QStringList cells;
    for (int row = 0; row < summary.rowCount(); ++row) {
        for (int column = 0; column < summary.columnCount(); ++column) {
            cells << summary.cell_text(row, column);
        }
    }
    return cells;
}

}  // namespace

class CollectionViewsTest : public QObject {
    Q_OBJECT

  private slots:
    // A file's readings adopted and published once: every view shows all of them, the same
    // whether it counted them itself or took what the reader worked out ahead; the parts handed
    // over are taken by the views, none left for a listener after them. More readings then join
    // them, and a clear empties every view.
    void views_show_an_adopted_collection_then_a_cleared_one_data() {
        QTest::addColumn<bool>("worked_out_ahead");
        QTest::newRow("counted by the views") << false;
        QTest::newRow("worked out ahead by the reader") << true;
    }
    void views_show_an_adopted_collection_then_a_cleared_one() {
        QFETCH(bool, worked_out_ahead);
        Collection collection;
        Views views(collection);
        bool parts_left = false;
        const Collection::Listening after =
            collection.listen([&](const Collection&, const Collection::Changes& changes) {
                parts_left = parts_left || (changes.precomputed && !changes.precomputed->empty());
            });
        // What the same readings show when counted one pass at a time, as the live window does.
        Collection counted;
        const Views reference(counted);
        for (ReadingRecord& record : readings(100)) {
            counted.add_reading(std::move(record), t0);
        }

        std::vector<ReadingRecord> file = readings(100);
        Precomputed ahead;
        if (worked_out_ahead) {
            LevelSummary summary;
            summary.take_in(file);
            MinMaxPyramid capacitances;
            for (const ReadingRecord& record : file) {
                capacitances.append(record.total_capacitance_pf);
            }
            ahead.put(std::move(capacitances));
            ahead.put(std::move(summary));
        }
        collection.adopt(std::move(file), {}, story(), {}, 100, {}, std::nullopt, std::move(ahead));
        QCOMPARE(views.table.rowCount(), 0);  // nothing shows before the publish
        collection.publish();
        counted.publish();
        QVERIFY(!parts_left);
        QCOMPARE(views.table.rowCount(), 100);
        QCOMPARE(views.table.cell_text(99, 1), QStringLiteral("199"));
        QCOMPARE(views.summary.summary().counted(), std::size_t{100});
        QCOMPARE(summary_cells(views.summary), summary_cells(reference.summary));
        QCOMPARE(views.summary.rowCount(), 4);  // three levels and all readings
        QCOMPARE(views.plot.drawn_points(), reference.plot.drawn_points());
        QCOMPARE(views.plot.note_markers(), std::vector<std::size_t>{10});
        QCOMPARE(views.plot.removal_markers(), std::vector<std::size_t>{30});
        QCOMPARE(views.plot.link_losses(), std::vector<std::size_t>{50});
        QCOMPARE(views.notes.rowCount(), 1);
        QVERIFY(views.notes.index(0).data().toString().endsWith(QStringLiteral("patient moved")));

        for (ReadingRecord& record : readings(5, 100)) {
            collection.add_reading(std::move(record), t0 + 5000);
        }
        collection.add_event(EventKind::note, t0 + 5100, QStringLiteral("cuff slipped"));
        collection.publish();
        QCOMPARE(views.table.rowCount(), 105);
        QCOMPARE(views.summary.summary().counted(), std::size_t{105});
        QCOMPARE(views.plot.note_markers(), (std::vector<std::size_t>{10, 105}));
        QCOMPARE(views.notes.rowCount(), 2);

        collection.clear();
        collection.publish();
        QCOMPARE(views.table.rowCount(), 0);
        QCOMPARE(views.summary.rowCount(), 0);
        QCOMPARE(views.notes.rowCount(), 0);
        QCOMPARE(views.plot.drawn_points(), QList<QPointF>{});
        QCOMPARE(views.plot.note_markers(), std::vector<std::size_t>{});
        QCOMPARE(views.plot.removal_markers(), std::vector<std::size_t>{});
        collection.add_reading(readings(1).front(), t0 + 9000);
        collection.publish();
        QCOMPARE(views.table.rowCount(), 1);
        QCOMPARE(views.summary.summary().counted(), std::size_t{1});
        QCOMPARE(views.plot.drawn_points().size(), 1);
    }

    // What was handed over for more readings than the collection holds is no summary of them:
    // the views count the readings themselves.
    void views_count_for_themselves_what_does_not_fit() {
        Collection collection;
        const Views views(collection);
        std::vector<ReadingRecord> more = readings(20);
        LevelSummary summary;
        summary.take_in(more);
        MinMaxPyramid capacitances;
        for (const ReadingRecord& record : more) {
            capacitances.append(record.total_capacitance_pf);
        }
        Precomputed ahead;
        ahead.put(std::move(capacitances));
        ahead.put(std::move(summary));
        collection.adopt(readings(10), {}, {}, {}, 10, {}, std::nullopt, std::move(ahead));
        collection.publish();
        QCOMPARE(views.summary.summary().counted(), std::size_t{10});
        QCOMPARE(views.summary.rowCount(), 2);  // one level and all readings
        QCOMPARE(views.plot.drawn_points().size(), 10);
    }

    // A view that goes, before a pass or during one (its window closed by what an earlier
    // listener did), is never called again; the listeners after it still are.
    void a_view_gone_is_never_called_again_data() {
        QTest::addColumn<bool>("during_the_pass");
        QTest::newRow("before the pass") << false;
        QTest::newRow("during the pass") << true;
    }
    void a_view_gone_is_never_called_again() {
        QFETCH(bool, during_the_pass);
        Collection collection;
        std::unique_ptr<Views> views;
        const Collection::Listening closing =
            collection.listen([&](const Collection&, const Collection::Changes&) {
                if (during_the_pass) {
                    views.reset();
                }
            });
        views = std::make_unique<Views>(collection);
        int heard_after = 0;
        const Collection::Listening after = collection.listen(
            [&](const Collection&, const Collection::Changes&) { ++heard_after; });
        if (!during_the_pass) {
            views.reset();
        }
        for (ReadingRecord& record : readings(40)) {
            collection.add_reading(std::move(record), t0);
        }
        collection.add_event(EventKind::note, t0, QStringLiteral("gone"));
        collection.publish();
        collection.clear();
        collection.publish();
        QVERIFY(!views);
        QCOMPARE(heard_after, 2);
    }
};

QTEST_MAIN(CollectionViewsTest)
#include "test_collection_views.moc"
