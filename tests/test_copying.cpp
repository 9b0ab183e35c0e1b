// Copying rows out of the readings table and the summary: selections made with the mouse and the
// keys, Ctrl+C and the context menu's Copy, and the exact tab-separated text they leave.
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QScrollBar>
#include <QStringListModel>
#include <QTest>

#include "support/app_harness.h"
#include "support/model_lines.h"
#include "ui/row_copying.h"
#include "ui/summary_view.h"

namespace {

// Rows get onto the clipboard by way of a selection and a copy, and the text found there is
// compared with text built from the table's own cells, so each expected text starts with a heading
// line. The tests of the views deliver payloads over the harness's link, then call pass() before
// they read the table. The clipboard is shared by the whole run and is reset before each test. The
// last test leaves the window out and checks the merging of selected row ranges alone.
const QString readings_headings =
    QStringLiteral("Pressure Level:\tPressure Value\tRaw Data\tSensor Capacitance (pF)\n");

// Readings whose rows the tests pick out by their level.
void collect(AppHarness& harness, int count) {
    harness.connect_and_start();
    for (int i = 0; i < count; ++i) {
        // Every row differs in each cell sent, so a wrong row shows in the copied text: row 3 is
        // sent as "L3,30,6700003".
        harness.link()->deliver(
            QStringLiteral("L%1,%2,%3").arg(i).arg(i * 10).arg(6700000 + i).toUtf8());
    }
    harness.pass();
}

// Joins the cells without quoting, so it fits only rows whose cells hold no tab or quote.
QString row_text(const AppHarness& harness, int row) {
    QStringList cells;
    for (int column = 0; column < 4; ++column) {
        cells << harness.cell(row, column);
    }
    return cells.join(u'\t') + u'\n';
}

// The point is in the viewport's coordinates, so clicks go to viewport() and the row must be
// scrolled into sight first.
QPoint row_centre(const ReadingsView* view, int row) {
    return view->visualRect(view->model()->index(row, 1)).center();
}

QString clipboard_text() {
    return QGuiApplication::clipboard()->text();
}

}  // namespace

class CopyingTest : public QObject {
    Q_OBJECT
  private slots:
    // Runs before every test, so that text left by an earlier copy cannot pass for this one's. A
    // test can also find "before" still there and know that nothing was copied.
    void init() { QGuiApplication::clipboard()->setText(QStringLiteral("before")); }

    void clicked_rows_are_copied_with_the_headings_first() {
        AppHarness harness;
        collect(harness, 6);
        ReadingsView* view = harness.tree();
        view->scrollToTop();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row_centre(view, 1));
        // Row 4 is picked before row 3, so a copy in click order would give rows 1, 4, 3 and fail.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          row_centre(view, 4));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          row_centre(view, 3));
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        // In table order, whatever order they were picked in.
        QCOMPARE(clipboard_text(), readings_headings + row_text(harness, 1) + row_text(harness, 3) +
                                       row_text(harness, 4));
        // The comparison above takes both sides from the table; this one ties row 3 to the payload
        // sent, leaving only the capacitance to be read back.
        QCOMPARE(row_text(harness, 3),
                 QStringLiteral("L3\t30\t6700003\t%1\n").arg(harness.cell(3, 3)));
    }

    void a_shift_click_reaches_back_to_a_row_scrolled_away() {
        AppHarness harness;
        collect(harness, 200);
        ReadingsView* view = harness.tree();
        view->scrollToTop();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row_centre(view, 2));
        view->scrollToBottom();
        // The view must really have moved, or the row clicked first would still be on screen and
        // the test would prove nothing.
        QVERIFY(view->verticalScrollBar()->value() > 2);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          row_centre(view, 197));
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        QString expected = readings_headings;
        // Both ends belong to the selection: rows 2 to 197 make 196 lines.
        for (int row = 2; row <= 197; ++row) {
            expected += row_text(harness, row);
        }
        QCOMPARE(clipboard_text(), expected);
    }

    void shift_and_the_arrow_keys_select_too() {
        AppHarness harness;
        collect(harness, 5);
        ReadingsView* view = harness.tree();
        view->scrollToTop();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row_centre(view, 1));
        // Each press stretches the selection one row down from the clicked row 1, so two presses
        // give rows 1 to 3.
        QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboard_text(), readings_headings + row_text(harness, 1) + row_text(harness, 2) +
                                       row_text(harness, 3));
    }

    void select_all_copies_every_row_as_shown() {
        AppHarness harness;
        harness.connect_and_start();
        // Cells as sent, a quote and a tab among them: the tab must not split the cell.
        for (const char* payload :
             {"Level 1,+007, 6700000", "say \"hi\",5,6600000", "tab\there,6,6500000"}) {
            harness.link()->deliver(payload);
        }
        harness.pass();
        QCOMPARE(harness.rows(), 3);
        ReadingsView* view = harness.tree();
        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        const QString capacitance[] = {harness.cell(0, 3), harness.cell(1, 3), harness.cell(2, 3)};
        QCOMPARE(harness.cell(0, 1), QStringLiteral("+007"));
        // A cell holding a quote or a tab is wrapped in quotes and its own quotes are doubled, so
        // say "hi" becomes "say ""hi""". The other cells stay bare, with the plus sign, the zeros
        // and the leading space as sent.
        QCOMPARE(clipboard_text(),
                 readings_headings +
                     QStringLiteral("Level 1\t+007\t 6700000\t%1\n").arg(capacitance[0]) +
                     QStringLiteral("\"say \"\"hi\"\"\"\t5\t6600000\t%1\n").arg(capacitance[1]) +
                     QStringLiteral("\"tab\there\"\t6\t6500000\t%1\n").arg(capacitance[2]));
    }

    void the_context_menu_copies_what_is_selected() {
        AppHarness harness;
        collect(harness, 3);
        ReadingsView* view = harness.tree();
        std::unique_ptr<QMenu> menu(row_copying_menu(view, nullptr));
        QStringList actions;
        for (QAction* action : menu->actions()) {
            actions << action->text();
        }
        // Then what the window does with rows: setting them apart.
        QCOMPARE(actions.mid(0, 2), (QStringList{"Copy", "Select All"}));
        QVERIFY(!menu->actions()[0]->isEnabled());  // nothing selected yet
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboard_text(), QStringLiteral("before"));  // nor copied

        // The Rows flag widens the one index in column 0 to the whole of row 2.
        view->selectionModel()->select(view->model()->index(2, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // The menu is built again after the selection, because the enabled state is checked on a
        // menu made for what is selected now.
        menu.reset(row_copying_menu(view, nullptr));
        QVERIFY(menu->actions()[0]->isEnabled());
        menu->actions()[0]->trigger();
        QCOMPARE(clipboard_text(), readings_headings + row_text(harness, 2));
    }

    void the_summary_is_copied_as_it_shows() {
        AppHarness harness;
        harness.connect_and_start();
        harness.link()->deliver("A,1,6700000");
        harness.link()->deliver("B,2,6600000");
        harness.link()->deliver("A,3,6500000");
        harness.pass();
        auto* view = harness.root.findChild<SummaryView*>(QStringLiteral("summary_view"));
        QVERIFY(view);
        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        // Level A comes twice and B once, which gives a row for each level and one for all
        // readings.
        QCOMPARE(view->model()->rowCount(), 3);
        const QString expected =
            QStringLiteral(
                "Pressure Level\tReadings\tMean (pF)\tSD (pF)\tMin (pF)\tMax (pF)\tExcluded\n") +
            model_lines(*view->model(), u'\t').join(u'\n') + u'\n';
        QCOMPARE(clipboard_text(), expected);
        // The expected text comes from the model itself, so these two lines pin its counts: one
        // reading for B, three in all.
        QVERIFY(expected.contains(QStringLiteral("\nB\t1\t")));
        QVERIFY(expected.contains(QStringLiteral("\nAll readings\t3\t")));
    }

    void selected_spans_are_merged_in_order_data() {
        QTest::addColumn<QList<QPoint>>("ranges");  // (first, last) rows as selected
        QTest::addColumn<QList<QPoint>>("spans");
        QTest::newRow("none") << QList<QPoint>{} << QList<QPoint>{};
        QTest::newRow("out of order")
            << QList<QPoint>{{5, 6}, {1, 2}} << QList<QPoint>{{1, 2}, {5, 6}};
        // Ranges 1 to 2 and 3 to 4 share no row, but no row lies between them, so they become one
        // span.
        QTest::newRow("touching") << QList<QPoint>{{1, 2}, {3, 4}} << QList<QPoint>{{1, 4}};
        // Range 3 to 4 lies inside 1 to 5 and must not pull the end back to 4; range 4 to 8 then
        // carries it on to 8.
        QTest::newRow("overlapping")
            << QList<QPoint>{{1, 5}, {3, 4}, {4, 8}} << QList<QPoint>{{1, 8}};
    }
    void selected_spans_are_merged_in_order() {
        QFETCH(QList<QPoint>, ranges);
        QFETCH(QList<QPoint>, spans);
        // Ten rows, so that every row number in the data, up to 8, has a valid index.
        QStringListModel model(QStringList(10, QString()));
        QItemSelection selection;
        for (const QPoint& range : ranges) {
            // append() keeps the ranges as given, out of order or overlapping, which leaves the
            // sorting and merging to selected_row_spans().
            selection.append(
                QItemSelectionRange(model.index(range.x(), 0), model.index(range.y(), 0)));
        }
        QList<QPoint> merged;
        for (const RowSpan& span : selected_row_spans(selection)) {
            merged << QPoint(span.first, span.last);
        }
        QCOMPARE(merged, spans);
    }
};

// Creates the application object before any test runs, which the widgets and the clipboard need.
QTEST_MAIN(CopyingTest)
#include "test_copying.moc"
