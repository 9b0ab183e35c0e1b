// What the operator at the keyboard relies on: the focus goes where the work goes, Enter presses
// the focused button, a lost link draws the eye without a box, nothing shifts, and the readings
// are counted.
#include <QAccessible>
#include <QApplication>
#include <QLocale>
#include <QTest>
#include <thread>

#include "support/app_harness.h"

namespace {

// QWidget::focusWidget() on the root gives the child that holds the focus within that window,
// whether or not the window is active, so the checks do not hang on the desktop handing the test
// the keyboard. "(none)" makes a failed comparison readable when no child has had the focus.
QString focused_button(const AppHarness& harness) {
    QWidget* focused = harness.root.focusWidget();
    return focused ? focused->objectName() : QStringLiteral("(none)");
}

// Puts the focus on the button and presses it with the key, as the operator would.
void press(AppHarness& harness, const char* name, Qt::Key key) {
    // The focus is set before the key is sent, so each check starts from the pressed button: a
    // focus found elsewhere afterwards was moved by the program.
    QPushButton* button = harness.button(name);
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, key);
}

}  // namespace

class OperatorErgonomicsTest : public QObject {
    Q_OBJECT

  private slots:
    // The reading count test expects "1,234 readings", whose comma comes from this locale; under
    // the machine's own locale the separator could differ.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Each row is added twice, once for Space and once for Return, with tags such as "start,
    // enter". The before column holds button names without their "_button" ending, split by
    // commas; pressed and focus hold full object names.
    void focus_follows_the_work_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("pressed");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("focus");
        for (const auto& [key, name] :
             {std::pair{Qt::Key_Space, "space"}, std::pair{Qt::Key_Return, "enter"}}) {
            auto row = [&](const char* what, const char* before, const char* pressed,
                           const char* focus) {
                QTest::addRow("%s, %s", what, name) << before << pressed << int(key) << focus;
            };
            row("connect", "", "connect_button", "start_button");
            row("start", "connect", "start_button", "stop_button");
            row("stop", "connect,start", "stop_button", "start_button");
            row("disconnect", "connect", "disconnect_button", "connect_button");
            row("disconnect while collecting", "connect,start", "disconnect_button",
                "connect_button");
            row("clear while collecting", "connect,start", "clear_button", "stop_button");
            row("clear when idle", "connect,start,stop", "clear_button", "start_button");
            row("save keeps its focus", "connect,start,stop", "save_button", "save_button");
        }
    }
    // Clicks through the steps of before, then presses the button under test with the key. For
    // "connect,start" that means connect_button, then start_button, each settled before the next.
    void focus_follows_the_work() {
        QFETCH(QString, before);
        QFETCH(QString, pressed);
        QFETCH(int, key);
        QFETCH(QString, focus);
        AppHarness harness;
        harness.ble->devices = {{QStringLiteral("Vantrelo"), QStringLiteral("C0:FF:EE:00:12:34")}};
        harness.dialogs->save_answer = std::nullopt;  // the save dialog is cancelled
        // Without SkipEmptyParts an empty before would still give one empty step, and a button
        // named "_button" would be looked up.
        for (const QString& step : before.split(',', Qt::SkipEmptyParts)) {
            harness.click_and_settle(qPrintable(step + "_button"));
        }
        press(harness, qPrintable(pressed), Qt::Key(key));
        harness.pass(6);
        QCOMPARE(focused_button(harness), focus);
        QCOMPARE(harness.dialogs->summary(), QStringList{});
    }

    void a_link_loss_puts_the_focus_on_connect_and_alerts_once() {
        AppHarness harness;
        harness.connect_and_start();
        // The focus starts on another button, so finding it on connect_button later proves that
        // the loss moved it.
        harness.button("stop_button")->setFocus(Qt::TabFocusReason);
        // The link is dropped from a second thread. It is joined before the passes, so the harness
        // it holds by reference is not used by both threads at once.
        std::thread ble_thread([&] { harness.link()->drop(); });
        ble_thread.join();
        harness.pass(3);
        QCOMPARE(focused_button(harness), QStringLiteral("connect_button"));
        QCOMPARE(harness.dialogs->alerts, 1);
        QCOMPARE(harness.dialogs->summary(), QStringList{});
    }

    void an_operator_disconnect_makes_no_alert_data() {
        QTest::addColumn<bool>("close_reported_as_loss");
        QTest::newRow("close not reported") << false;
        QTest::newRow("close reported as a loss") << true;
    }
    void an_operator_disconnect_makes_no_alert() {
        QFETCH(bool, close_reported_as_loss);
        AppHarness harness;
        harness.ble->close_reports_link_lost = close_reported_as_loss;
        harness.connect_and_start();
        harness.click_and_settle("disconnect_button");
        QCOMPARE(harness.status(), QStringLiteral("Status: Disconnected"));
        // The count runs on through the test: 0 here and 1 at the end show that the alert belongs
        // to the second connection.
        QCOMPARE(harness.dialogs->alerts, 0);
        // A real loss on the next connection still alerts.
        harness.connect_to_sensor();
        harness.link(1)->drop();
        harness.pass(2);
        QCOMPARE(harness.dialogs->alerts, 1);
    }

    void enter_on_a_disabled_button_does_nothing() {
        AppHarness harness;
        QTest::keyClick(harness.button("start_button"), Qt::Key_Return);
        harness.pass(3);
        QCOMPARE(harness.dialogs->summary(), QStringList{});
        QCOMPARE(harness.buttons(), QStringLiteral("on off off off off off"));
    }

    void the_notice_line_keeps_its_height() {
        AppHarness harness;
        // Lets pending events run, so the layout has placed the widgets before they are measured.
        QTest::qWait(0);
        const int empty_height = harness.app->window().notification_label()->height();
        const int table_top = harness.tree()->y();
        // A label of no height would let the later comparison hold for a line that takes no room
        // at all.
        QVERIFY(empty_height > 0);
        harness.connect_and_start();
        harness.link()->deliver("30 readings! Remove sensor");
        harness.pass();
        QVERIFY(!harness.app->window().notification_label()->text().isEmpty());
        // A change of layout is a posted event. Until it is handled the old geometry would still
        // be read, and a shift would go unnoticed.
        QApplication::processEvents();
        QCOMPARE(harness.app->window().notification_label()->height(), empty_height);
        QCOMPARE(harness.tree()->y(), table_top);
    }

    void the_reading_count_follows_the_table() {
        AppHarness harness;
        QLabel* count = harness.label("reading_count_label");
        QCOMPARE(count->text(), QStringLiteral("0 readings"));
        QCOMPARE(count->accessibleDescription(), QStringLiteral("Readings in the table"));
        harness.connect_and_start();
        harness.link()->deliver("A,1,6700000");
        harness.pass();
        QCOMPARE(count->text(), QStringLiteral("1 reading"));
        QCOMPARE(QAccessible::queryAccessibleInterface(count)->text(QAccessible::Name),
                 QStringLiteral("1 reading"));
        // The one reading above and these 1233 make 1234, enough to need a thousands separator.
        // The malformed line after them must not raise the count to 1235.
        for (int i = 0; i < 1233; ++i) {
            harness.link()->deliver("B,1,6700000");
        }
        harness.link()->deliver("not a reading");
        harness.pass();
        QCOMPARE(count->text(), QStringLiteral("1,234 readings"));
        harness.click("clear_button");
        QCOMPARE(count->text(), QStringLiteral("0 readings"));
    }
};

QTEST_MAIN(OperatorErgonomicsTest)
#include "test_operator_ergonomics.moc"
