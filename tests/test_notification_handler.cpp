// Notifications fed through the event loop into the window: records, rows, scrolling, the notice
// line and the parse-failure lines.
#include <QScrollBar>
#include <QTest>

#include "support/app_harness.h"

namespace {

// Only the level text carries n, so reading(99) gives "Level 99,10,6700000" and a row can be
// recognised by its first cell.
QByteArray reading(int n) {
    return QByteArray("Level ") + QByteArray::number(n) + ",10,6700000";
}

// True when the last row overlaps the viewport and its bottom edge lies no lower than the viewport
// height. In an empty table last is -1, which gives an invalid index and an empty rectangle, so
// the answer is false.
bool last_row_visible(ReadingsView* view) {
    const int last = view->model()->rowCount() - 1;
    const QRect rect = view->visualRect(view->model()->index(last, 0));
    return view->viewport()->rect().intersects(rect) && rect.bottom() <= view->viewport()->height();
}

}  // namespace

class NotificationHandlerTest : public QObject {
    Q_OBJECT

  private slots:
    // Four payloads cover three outcomes: two become rows, "not a reading" is reported on the
    // output stream, and "L,1,0" leaves no trace because its raw count is zero.
    void readings_become_records_and_rows_in_arrival_order() {
        AppHarness harness;
        harness.connect_and_start();
        FakeLink* link = harness.link();
        link->deliver("Level 1, 120 , 6700000");
        link->deliver("not a reading");
        link->deliver("L,1,0");
        link->deliver(",-5,-6300000");
        QCOMPARE(harness.rows(), 0);  // nothing before the next pass
        harness.pass();

        QCOMPARE(harness.app->data.size(), std::size_t{2});
        // Records hold parsed integers while the cells compared further down keep the characters
        // sent, so " 120 " is 120 here.
        QCOMPARE(harness.app->data[0], (ReadingRecord{"Level 1", 120, 6700000, 7.069528}));
        QCOMPARE(harness.app->data[1], (ReadingRecord{"", -5, -6300000, 14.153467}));
        QCOMPARE(harness.rows(), 2);
        QStringList row0, row1;
        for (int column = 0; column < 4; ++column) {
            row0 << harness.cell(0, column);
            row1 << harness.cell(1, column);
        }
        QCOMPARE(row0, (QStringList{"Level 1", " 120 ", " 6700000", "7.069528"}));
        QCOMPARE(row1, (QStringList{"", "-5", "-6300000", "14.153467"}));
        // Comparing the whole stream also proves that the two readings and the zero count wrote
        // nothing.
        QCOMPARE(QString::fromStdString(harness.out.str()),
                 QStringLiteral("Error parsing data: not a reading\n"));
    }

    void number_cells_show_the_text_as_sent_data() {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("value_cell");
        QTest::addColumn<QString>("raw_cell");
        QTest::newRow("plain") << QByteArray("A,12,6700000") << "12"
                               << "6700000";
        QTest::newRow("plus signs") << QByteArray("A,+12,+6700000") << "+12"
                                    << "+6700000";
        QTest::newRow("leading zeros") << QByteArray("A,007,06700000") << "007"
                                       << "06700000";
        QTest::newRow("spaces") << QByteArray("A, 12\t,\t6700000") << " 12\t"
                                << "\t6700000";
        // The integer 0 has no sign, so a cell built from the parsed number would show "0" where
        // this row demands "-0".
        QTest::newRow("minus zero") << QByteArray("A,-0,-6700000") << "-0"
                                    << "-6700000";
    }
    void number_cells_show_the_text_as_sent() {
        QFETCH(QByteArray, payload);
        QFETCH(QString, value_cell);
        QFETCH(QString, raw_cell);
        AppHarness harness;
        harness.connect_and_start();
        // Rows around it keep their own texts.
        harness.link()->deliver("B, 1 ,6600000");
        harness.link()->deliver(payload);
        harness.link()->deliver("C,2,+6500000");
        harness.pass();
        QCOMPARE(harness.rows(), 3);
        QCOMPARE(harness.cell(1, 1), value_cell);
        QCOMPARE(harness.cell(1, 2), raw_cell);
        QCOMPARE(harness.cell(0, 1), QStringLiteral(" 1 "));
        QCOMPARE(harness.cell(2, 2), QStringLiteral("+6500000"));
        QCOMPARE(harness.cell(2, 1), QStringLiteral("2"));
    }

    void notice_stays_while_later_readings_are_added() {
        AppHarness harness;
        harness.connect_and_start();
        harness.link()->deliver("30 readings! Remove sensor");
        harness.pass();
        QCOMPARE(harness.label("notification_label")->text(),
                 QStringLiteral("30 readings received! Please remove sensor."));
        // A notice changes the label and adds no row.
        QCOMPARE(harness.rows(), 0);
        harness.link()->deliver(reading(31));
        harness.pass();
        QCOMPARE(harness.rows(), 1);
        QCOMPARE(harness.label("notification_label")->text(),
                 QStringLiteral("30 readings received! Please remove sensor."));
        QVERIFY(harness.out.str().empty());
    }

    void table_is_scrolled_to_its_last_row_after_each_pass() {
        AppHarness harness;
        harness.connect_and_start();
        for (int n = 0; n < 40; ++n) {
            harness.link()->deliver(reading(n));
        }
        harness.pass();
        QCOMPARE(harness.rows(), 40);
        QScrollBar* bar = harness.tree()->verticalScrollBar();
        // Without this check a table that fits its viewport would pass the next comparison
        // trivially, with 0 equal to 0.
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), bar->maximum());
        QVERIFY(last_row_visible(harness.tree()));

        // The operator scrolls up; the next reading brings the end back into view.
        bar->setValue(0);
        harness.link()->deliver(reading(40));
        harness.pass();
        QCOMPARE(bar->value(), bar->maximum());
        QVERIFY(last_row_visible(harness.tree()));
    }

    // Checks the order inside one pass: the queued readings are added and scrolled to first, then
    // the error box opens, and what arrives during the box is left for the following pass.
    void table_is_scrolled_before_a_box_opens_and_held_readings_follow_it() {
        AppHarness harness;
        // Posts straight to the handler because, with the scan held, there is no link to deliver
        // through. The payload is captured by value since the task runs after the caller's
        // temporary is gone.
        auto deliver = [&](const QByteArray& payload) {
            harness.app->loop->post(
                [&, payload] { harness.app->notification_handler(QString(), payload); });
        };
        harness.ble->hold_scans = true;
        harness.click_and_settle("connect_button", 1);  // the scan is held
        for (int n = 0; n < 40; ++n) {
            deliver(reading(n));
        }
        // The rejection comes after the 40 posts, so a single pass has both the readings and the
        // failure to handle.
        harness.ble->held_scans.back().reject(failure<BLELinkError>("Bluetooth is switched off"));

        // These starting values make the checks below fail if no box ever opens.
        bool scrolled_when_box_opened = false;
        int rows_when_box_opened = -1;
        harness.dialogs->while_box_open = [&] {
            QScrollBar* bar = harness.tree()->verticalScrollBar();
            scrolled_when_box_opened = bar->maximum() > 0 && bar->value() == bar->maximum();
            rows_when_box_opened = harness.rows();
            deliver(reading(99));  // arrives while the box is open
        };
        harness.pass();
        QCOMPARE(harness.dialogs->summary(),
                 QStringList{"error: Error: Bluetooth is switched off"});
        QCOMPARE(rows_when_box_opened, 40);
        QVERIFY(scrolled_when_box_opened);
        QCOMPARE(harness.rows(), 40);  // the reading that came during the box waits for a pass
        harness.pass();
        QCOMPARE(harness.rows(), 41);
        // Row 40 is the 41st row, so the late reading landed after the 40 earlier ones.
        QCOMPARE(harness.cell(40, 0), QStringLiteral("Level 99"));
    }

    void readings_after_a_stop_are_still_shown() {
        AppHarness harness;
        harness.connect_and_start();
        // Unsubscribing fails, yet collecting must end. The link can still deliver afterwards, and
        // such a reading is shown, not discarded.
        harness.ble->unsubscribe_failure = failure<BLELinkError>("Not subscribed");
        harness.click_and_settle("stop_button");
        QVERIFY(!harness.app->is_collecting());
        harness.link()->deliver(reading(1));
        harness.pass();
        QCOMPARE(harness.rows(), 1);
    }
};

// Creates the QApplication that the harness's widgets need before the slots run.
QTEST_MAIN(NotificationHandlerTest)
#include "test_notification_handler.moc"
