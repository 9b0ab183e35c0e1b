// The window as the operator first sees it.
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTest>

#include "support/app_harness.h"
#include "ui/readings_table_model.h"
#include "ui/readings_view.h"
#include "ui/text_variable.h"

// The table, and what its viewport would show if the item delegate drew every cell.
class DelegateDrawnView : public ReadingsView {
  public:
    // Paints each cell of the model through its own delegate into an image the size of the
    // viewport, as the reference that drawn_whole() is compared with. It has to be a method of a
    // subclass because initViewItemOption() is protected in Qt's item views.
    QImage drawn_by_the_delegate() {
        QImage image(viewport()->size(), QImage::Format_RGB32);
        // A new QImage holds uninitialised pixels, so the viewport's background goes in first;
        // whatever a delegate leaves unpainted would otherwise differ from the real viewport at
        // random.
        image.fill(viewport()->palette().color(viewport()->backgroundRole()));
        QPainter painter(&image);
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        for (int row = 0; row < model()->rowCount(); ++row) {
            for (int column = 0; column < model()->columnCount(); ++column) {
                const QModelIndex index = model()->index(row, column);
                // Each cell starts from a fresh copy of the base option, so a selected or focused
                // state set for one cell can't carry over to the next.
                QStyleOptionViewItem cell = option;
                // visualRect() is in viewport coordinates, and the image has the viewport's size,
                // so cells land at the same pixels as on screen.
                cell.rect = visualRect(index);
                if (selectionModel()->isSelected(index)) {
                    cell.state |= QStyle::State_Selected;
                }
                // The focus state goes only to the current cell, and only while the view itself
                // has the focus.
                if (index == currentIndex() && hasFocus()) {
                    cell.state |= QStyle::State_HasFocus;
                }
                itemDelegateForIndex(index)->paint(&painter, cell, index);
            }
        }
        return image;
    }
};

// Qt Test runs each private slot as a test of its own, and a slot whose name ends in _data
// supplies the rows for the slot of the same name without the suffix. The tests share no members:
// each run builds its own AppHarness, or its own collection, model and view, so their order
// doesn't matter. A failed QCOMPARE or QVERIFY returns from the slot at once, which is why checks
// that later lines depend on come first.
class MainWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void title() {
        AppHarness harness;
        QCOMPARE(harness.root.windowTitle(), QStringLiteral("BLE Device Interface"));
    }

    void initial_state_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("enabled");
        // The name serves twice, as the tag shown when a row fails and as the object name that
        // initial_state() looks up, so a renamed widget needs its row renamed too.
        auto row = [](const char* name, const char* text, bool bold, bool enabled) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromUtf8(text) << bold
                                << enabled;
        };
        row("connect_button", "Connect", false, true);
        row("status_label", "Status: Disconnected", true, true);
        row("start_button", "Start", false, false);
        row("stop_button", "Stop", false, false);
        row("disconnect_button", "Disconnect", false, false);
        row("save_button", "Save Data", false, false);
        row("clear_button", "Clear Data", false, false);
        row("person_label", "Select patient, control or volunteer:", true, true);
        row("study_id_label", "Enter study ID:", true, true);
        row("skin_type_label", "Select skin type for measurement:", true, true);
        row("test_number_label", "Enter test number:", true, true);
        row("notification_label", "", false, true);
        row("person_dropdown", "Patient", true, true);
        row("skin_type_dropdown", "Lesional", true, true);
        row("test_number_entry", "1", true, true);
    }
    // Runs once for each row above, with a new harness each time, so no row sees a widget changed
    // by another.
    void initial_state() {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(bool, bold);
        QFETCH(bool, enabled);
        AppHarness harness;
        // The rows mix buttons, labels, drop-downs and entries, so the search is by plain QWidget
        // and the casts below find out how to read the text.
        auto* widget = harness.root.findChild<QWidget*>(name);
        QVERIFY2(widget, qPrintable(name));
        QString shown;
        if (auto* button = qobject_cast<QPushButton*>(widget)) {
            shown = button->text();
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            shown = label->text();
        } else if (auto* dropdown = qobject_cast<QComboBox*>(widget)) {
            shown = dropdown->currentText();
        } else if (auto* entry = qobject_cast<QLineEdit*>(widget)) {
            shown = entry->text();
        }
        QCOMPARE(shown, text);
        QCOMPARE(widget->font().bold(), bold);
        // isEnabled() is also false when a parent is disabled, so a row that expects true covers
        // the widget's parents as well.
        QCOMPARE(widget->isEnabled(), enabled);
    }

    void red_status_and_notice_lines() {
        AppHarness harness;
        QCOMPARE(harness.status_colour(), QColor(Qt::red));
        // WindowText is the palette role a QLabel draws its text in.
        QCOMPARE(harness.label("notification_label")->palette().color(QPalette::WindowText),
                 QColor(Qt::red));
    }

    void dropdowns_offer_their_options_in_order_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("options");
        QTest::newRow("person") << "person_dropdown"
                                << QStringList{"Patient", "Volunteer", "Control"};
        QTest::newRow("skin type")
            << "skin_type_dropdown" << QStringList{"Lesional", "Non-Lesional"};
    }
    void dropdowns_offer_their_options_in_order() {
        QFETCH(QString, name);
        QFETCH(QStringList, options);
        AppHarness harness;
        auto* dropdown = harness.root.findChild<QComboBox*>(name);
        // The items are gathered into one list so that a single comparison catches a missing,
        // extra or misplaced option.
        QStringList shown;
        for (int i = 0; i < dropdown->count(); ++i) {
            shown << dropdown->itemText(i);
        }
        QCOMPARE(shown, options);
        QVERIFY(dropdown->view()->font().bold());  // the pop-up menu is bold as well
    }

    // Checks both directions of the start: first the value each variable holds before anything is
    // touched, then that a choice in a drop-down and typing in an entry reach their variables.
    void variables_start_with_their_defaults_and_follow_the_widgets() {
        AppHarness harness;
        const std::vector<std::pair<const char*, const char*>> defaults{
            {"person_var", "Patient"},  {"study_part1_var", "00"}, {"study_part2_var", "XX"},
            {"study_part3_var", "000"}, {"study_part4_var", "00"}, {"skin_type_var", "Lesional"},
            {"test_number_var", "1"}};
        for (const auto& [name, value] : defaults) {
            // The variables are found by object name among the application object's descendants,
            // so both the name and the parentage matter here.
            auto* variable = harness.app->findChild<TextVariable*>(QString::fromLatin1(name));
            QVERIFY2(variable, name);
            QCOMPARE(variable->value(), QString::fromLatin1(value));
        }
        harness.root.findChild<QComboBox*>("person_dropdown")->setCurrentText("Control");
        QCOMPARE(harness.app->window().person_var()->value(), QStringLiteral("Control"));
        auto* entry = harness.root.findChild<QLineEdit*>("study_part2_entry");
        // The entry starts with "XX", and the typed keys would be added to that if it weren't
        // emptied first.
        entry->clear();
        // Real key events are sent instead of calling setText(), so the text takes the path an
        // operator's typing takes; the space in "07 b" must arrive unchanged.
        QTest::keyClicks(entry, "07 b");
        QCOMPARE(harness.app->window().study_part2_var()->value(), QStringLiteral("07 b"));
    }

    // A drop-down keeps its values apart from what its items say: relabelled (as a translation
    // does), an item still gives the value the file name and the journal are made of.
    void a_dropdowns_value_is_not_its_label() {
        AppHarness harness;
        auto* person = harness.root.findChild<QComboBox*>("person_dropdown");
        auto* skin = harness.root.findChild<QComboBox*>("skin_type_dropdown");
        // Item 1 is "Volunteer" in this drop-down and "Non-Lesional" in the other; only the labels
        // are replaced here.
        person->setItemText(1, QStringLiteral("Freiwillige Person"));
        skin->setItemText(1, QStringLiteral("Nicht l\u00e4sional"));
        // The choice is made by the new label, while the checks that follow expect the old value,
        // so a variable fed from the shown text would fail.
        person->setCurrentText(QStringLiteral("Freiwillige Person"));
        skin->setCurrentText(QStringLiteral("Nicht l\u00e4sional"));
        QCOMPARE(harness.app->window().person_var()->value(), QStringLiteral("Volunteer"));
        QCOMPARE(harness.app->window().skin_type_var()->value(), QStringLiteral("Non-Lesional"));
        harness.app->save_data();  // the dialog is cancelled: only its proposed name is read
        const QString proposed = harness.dialogs->save_requests.back().proposed_name;
        // The name must begin with the V of "Volunteer", not the F of the German label.
        QVERIFY2(proposed.startsWith(QLatin1Char('V')), qPrintable(proposed));
        // The skin type's value is followed directly by 1, the default test number.
        QVERIFY2(proposed.contains(QStringLiteral("_Non-Lesional1_")), qPrintable(proposed));
        // And a value set from elsewhere (a recovery) picks its item, whatever its label.
        harness.app->window().person_var()->set_value(QStringLiteral("Control"));
        // Index 2 is "Control", after "Patient" at 0 and "Volunteer" at 1.
        QCOMPARE(person->currentIndex(), 2);
    }

    // Walks the layout in order and demands a strictly growing x, so layout order and screen order
    // must agree. The texts are then compared as one string.
    void study_id_row_reads_left_to_right() {
        AppHarness harness;
        auto* frame = harness.root.findChild<QFrame*>("study_id_frame");
        QVERIFY(frame);
        auto* row = frame->layout();
        QStringList items;
        // Starting at -1 lets the first widget sit at x = 0.
        int previous_x = -1;
        for (int i = 0; i < row->count(); ++i) {
            // The row is taken to hold widgets only: for a stretch or a nested layout, widget()
            // gives null.
            QWidget* widget = row->itemAt(i)->widget();
            QVERIFY(widget->x() > previous_x);
            previous_x = widget->x();
            if (auto* label = qobject_cast<QLabel*>(widget)) {
                // The font weight is folded into the text, so the one comparison at the end also
                // shows that the dashes between the entries are plain while "S -" and the entries
                // are bold.
                items << label->text() + (label->font().bold() ? "(bold)" : "");
            } else if (auto* entry = qobject_cast<QLineEdit*>(widget)) {
                items << entry->text() + (entry->font().bold() ? "(bold)" : "");
            }
        }
        QCOMPARE(items.join(' '),
                 QStringLiteral("S -(bold) 00(bold) - XX(bold) - 000(bold) - 00(bold)"));
    }

    void table_starts_empty_with_its_four_headings() {
        AppHarness harness;
        auto* view = harness.tree();
        QVERIFY(view);
        QCOMPARE(harness.rows(), 0);
        QStringList headings;
        QStringList ids;
        for (int column = 0; column < view->model()->columnCount(); ++column) {
            headings << view->model()->headerData(column, Qt::Horizontal).toString();
            // The id is a separate role from the displayed heading, and the two differ in the
            // first column: "Pressure Level:" is shown, "Pressure Level" is the id.
            ids << view->model()
                       ->headerData(column, Qt::Horizontal, ReadingsTableModel::ColumnIdRole)
                       .toString();
        }
        QCOMPARE(headings, (QStringList{"Pressure Level:", "Pressure Value", "Raw Data",
                                        "Sensor Capacitance (pF)"}));
        QCOMPARE(ids, (QStringList{"Pressure Level", "Pressure Value", "Raw Data",
                                   "Sensor Capacitance (pF)"}));
        // isVisible() is true only if the parents are visible too, so this relies on the harness
        // having shown the window.
        QVERIFY(view->header()->isVisible());
        QCOMPARE(view->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QVERIFY(view->verticalScrollBar()->isVisible());
    }

    void columns_keep_their_proportions() {
        AppHarness harness;
        auto* view = harness.tree();
        harness.root.resize(550 + 200, 600);
        // Lets the pending resize and layout events run, so that the widths read below belong to
        // the new size.
        QTest::qWait(0);
        QApplication::processEvents();
        const int total = view->viewport()->width();
        QVERIFY(total >= 550);
        const std::array<int, 4> base{150, 100, 100, 200};
        int sum = 0;
        for (int column = 0; column < 4; ++column) {
            sum += view->columnWidth(column);
            // Within a pixel of the share the base widths give it.
            QVERIFY2(std::abs(view->columnWidth(column) - base[column] * total / 550) <= 1,
                     qPrintable(QString("column %1: %2 of %3")
                                    .arg(column)
                                    .arg(view->columnWidth(column))
                                    .arg(total)));
        }
        // The tolerance applies to single columns only: together they must fill the viewport
        // exactly, with no gap and no overflow.
        QCOMPARE(sum, total);
    }

    void layout_places_columns_notice_and_table() {
        AppHarness harness;
        QApplication::processEvents();
        auto* left = harness.root.findChild<QFrame*>("left_frame");
        auto* right = harness.root.findChild<QFrame*>("right_frame");
        auto* sidebar = harness.root.findChild<QFrame*>("sidebar_frame");
        auto* notice = harness.label("notification_label");
        // The widgets compared below can have different parents, and geometry() is relative to the
        // parent, so positions are mapped to the main window first.
        const auto placed = [&harness](const QWidget* widget) {
            return QRect(widget->mapTo(&harness.root, QPoint(0, 0)), widget->size());
        };
        QVERIFY(left->geometry().right() < right->geometry().left());
        // The controls, the notes and the summary beside the readings; the notice over the table.
        QVERIFY(placed(sidebar).right() < placed(notice).left());
        const QRect table = placed(harness.tree());
        QVERIFY(placed(sidebar).right() < table.left());
        QVERIFY(placed(notice).bottom() < table.top());
        QVERIFY(placed(harness.root.findChild<QWidget*>("notes_frame")).top() >
                placed(left).bottom());
        QVERIFY(placed(harness.root.findChild<QWidget*>("summary_view")).left() < table.left());
        // At the start size the table shows 15 rows; the plot sits under it.
        QVERIFY(harness.tree()->viewport()->height() >= 15 * harness.tree()->row_height());
        auto* plot = harness.root.findChild<QWidget*>("capacitance_plot");
        QVERIFY(placed(plot).top() > table.bottom());
        QVERIFY(plot->height() >= 240);
        // In the left column the controls are stacked in their order.
        int previous_y = -1;
        for (const char* name : {"connect_button", "status_label", "start_button", "stop_button",
                                 "disconnect_button", "save_button", "clear_button"}) {
            auto* widget = harness.root.findChild<QWidget*>(name);
            QVERIFY2(widget->y() > previous_y, name);
            previous_y = widget->y();
        }
    }

    // The table draws only the rows a pass uncovers and moves the rest, and its scroll bar is
    // drawn again only when its handle moves: what they show must be what drawing them whole
    // shows, pass after pass, whether a pass adds a few rows or many, with a few rows in the
    // table or so many that a pass moves the handle by less than a pixel.
    void the_table_drawn_pass_by_pass_is_the_table_drawn_whole() {
        AppHarness harness;
        // The readings below are delivered over the link, so the connection and the measurement
        // have to be running first.
        harness.connect_and_start();
        QWidget* viewport = harness.tree()->viewport();
        QWidget* scroll_bar = harness.tree()->verticalScrollBar();
        int reading = 0;
        // The number of readings delivered before each pass. Small passes come both before and
        // after the 20000, so a pass of 5 is tried on a short table and on one with over 20000
        // rows.
        for (const int per_pass : {3, 5, 1, 12, 40, 5, 5, 20000, 5, 1, 5, 300, 5}) {
            // The reading number runs on across passes, so the pressure value differs from row to
            // row and a row moved to the wrong place shows up.
            for (int i = 0; i < per_pass; ++i, ++reading) {
                harness.link()->deliver("Level " + QByteArray::number(reading % 4) + "," +
                                        QByteArray::number(100 + reading) + ",6700000");
            }
            harness.pass();
            for (QWidget* widget : {viewport, scroll_bar}) {
                // One picture is what the window shows after its partial updates, the other is the
                // same widget drawn afresh; a strip left stale or moved wrongly makes them differ.
                const QImage drawn = harness.shown_in_window(widget);
                const QImage whole = drawn_whole(widget);
                QCOMPARE(drawn.size(), whole.size());
                QVERIFY2(drawn == whole, qPrintable(QStringLiteral("%1 after %2 readings")
                                                        .arg(widget->objectName())
                                                        .arg(reading)));
            }
        }
        // Two equal pictures could both lack rows, so the last row is checked as well. The passes
        // add up to 20387 readings, and the last value is therefore 100 + 20387 - 1 = 20486.
        QCOMPARE(harness.cell(harness.rows() - 1, 1), QString::number(100 + reading - 1));
    }

    // The table draws most cells itself, laying their text out once: each must look exactly as
    // the item delegate draws it, whatever the text, and the cells it leaves to the delegate too.
    void the_table_draws_its_cells_as_the_delegate_does() {
        Collection collection;
        // The records are picked for texts that are hard to lay out: an empty level, negative
        // numbers, characters outside Latin, a text too long for its column, a line break, and
        // numbers at the ends of their ranges or written with an exponent.
        collection.adopt(
            {
                {"Level 1", 120, 6700000, 7.069528},
                {"", -3, -6300000, -46.966316},
                {"Niveau \u00fc\u00df \u6e2c\u5b9a", 0, 1, 2427181089874261.5},
                {"a level text far too long for its column, which the delegate elides", 5, 7, 0.5},
                {"two\nlines", 7, 7186250, -3.5e-05},
                {"WWWWWWWWWWWWWWWWW", 2147483647, -9223372036854775807, 1e+16},
            },
            {}, {}, {}, 0, {{0, 1, " 120"}, {0, 2, "+6700000"}});
        const std::vector<ReadingRecord>& records = collection.records();
        ReadingsTableModel model(collection);
        // The model is told how many rows to show, so it gets the full count before the view is
        // attached.
        model.show_rows(records.size());
        // Declared after the model, so it is destroyed before it; setModel() doesn't take
        // ownership.
        DelegateDrawnView view;
        view.setModel(&model);
        view.resize(view.sizeHint());
        view.show();
        // The pictures are taken only once the window is on screen, when its layout and cell
        // positions are settled.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // One selected row among unselected ones puts both looks into the comparison;
        // drawn_by_the_delegate() reads the same selection.
        view.selectionModel()->select(model.index(2, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
        const QImage drawn = drawn_whole(view.viewport());
        const QImage expected = view.drawn_by_the_delegate();
        QCOMPARE(drawn.size(), expected.size());
        for (int row = 0; row < model.rowCount(); ++row) {
            for (int column = 0; column < model.columnCount(); ++column) {
                const QRect cell = view.visualRect(model.index(row, column));
                // Comparing cell by cell names the cell that differs, and leaves pixels outside
                // the cells out of the test.
                QVERIFY2(drawn.copy(cell) == expected.copy(cell),
                         qPrintable(QStringLiteral("row %1, column %2: \"%3\"")
                                        .arg(row)
                                        .arg(column)
                                        .arg(model.cell_text(row, column))));
            }
        }
    }

    // Closing the main window asks in the window's own close event, with nothing watching it
    // from outside: unsaved readings bring the question, and Cancel keeps the window open.
    void closing_asks_in_the_windows_own_close_event_data() {
        QTest::addColumn<bool>("readings");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("closes");
        // The prepared answer is Cancel, yet the window must close: if the question were asked
        // here, Cancel would keep it open and the row would fail.
        QTest::newRow("nothing to lose")
            << false << int(Dialogs::CloseAnswer::cancel) << false << true;
        QTest::newRow("unsaved, Cancel")
            << true << int(Dialogs::CloseAnswer::cancel) << true << false;
        QTest::newRow("unsaved, Discard")
            << true << int(Dialogs::CloseAnswer::discard) << true << true;
    }
    void closing_asks_in_the_windows_own_close_event() {
        QFETCH(bool, readings);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, closes);
        AppHarness harness;
        if (readings) {
            // Two readings are collected and the measurement stopped, so the close meets unsaved
            // data and not a running measurement.
            harness.collect(2);
            harness.click_and_settle("stop_button");
        }
        // The answer has to be in place before the event is sent, because the question is asked
        // while the event is being handled.
        harness.dialogs->close_answer = Dialogs::CloseAnswer(answer);
        // Takes the application object off the window as an event filter, so an answer to the
        // close can't come from there.
        harness.root.removeEventFilter(harness.app.get());

        QCloseEvent close;
        // sendEvent() returns after the event has been handled, so the result can be read at once.
        // A QCloseEvent starts out accepted, and a window refuses to close by ignoring it.
        QApplication::sendEvent(&harness.root, &close);
        QCOMPARE(close.isAccepted(), closes);
        QCOMPARE(harness.dialogs->close_questions.size(), asked ? std::size_t(1) : std::size_t(0));
        // A window kept open goes on: its readings stay, and the next close asks again.
        if (!closes) {
            QCOMPARE(harness.app->data.size(), std::size_t(2));
            // close() goes the ordinary way and returns false when the window refuses. It asks
            // again, which brings the count of questions from one to two.
            QVERIFY(!harness.root.close());
            QVERIFY(harness.root.isVisible());
            QCOMPARE(harness.dialogs->close_questions.size(), std::size_t(2));
        }
    }
};

// Supplies main() with a QApplication and runs the slots. The .moc file is included below because
// the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
