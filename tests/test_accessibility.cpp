// The window as assistive technology sees it, through the same QAccessible interfaces that Qt
// serves to AT-SPI and UI Automation.
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <limits>

#include "support/app_harness.h"
#include "ui/readings_accessibility.h"

namespace {

// Null when the view has no accessible interface or that interface offers no table. The interfaces
// belong to Qt's accessibility cache, so callers must not delete them.
QAccessibleTableInterface* table_of(const AppHarness& harness) {
    QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(harness.tree());
    return tree ? tree->tableInterface() : nullptr;
}

// The marker text keeps a missing cell apart from a cell whose text is empty, which a reading
// without a level has.
QString cell_text(QAccessibleTableInterface* table, int row, int column) {
    QAccessibleInterface* cell = table->cellAt(row, column);
    return cell ? cell->text(QAccessible::Name) : QStringLiteral("(no cell)");
}

}  // namespace

// Each test builds its own AppHarness, so no rows, selection or cached cells carry over from one
// to the next. Most go in through queryAccessibleInterface, as a screen reader would, and compare
// the answer with the widget or with the text expected on screen.
class AccessibilityTest : public QObject {
    Q_OBJECT

  private slots:
    void the_table_is_a_table_with_headers() {
        AppHarness harness;
        QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(harness.tree());
        QVERIFY(tree);
        QCOMPARE(tree->role(), QAccessible::Table);
        QCOMPARE(tree->text(QAccessible::Name), QStringLiteral("Readings"));
        QAccessibleTableInterface* table = tree->tableInterface();
        QVERIFY(table);
        QCOMPARE(table->rowCount(), 0);
        QCOMPARE(table->columnCount(), 4);
        QStringList headings;
        for (int column = 0; column < 4; ++column) {
            headings << table->columnDescription(column);
            // The headers are the first children of the table, ahead of the cells, so
            // child(column) reaches them even while there are no rows.
            QAccessibleInterface* header = tree->child(column);
            QCOMPARE(header->role(), QAccessible::ColumnHeader);
            QCOMPARE(header->text(QAccessible::Name), headings.last());
        }
        QCOMPARE(headings, (QStringList{"Pressure Level:", "Pressure Value", "Raw Data",
                                        "Sensor Capacitance (pF)"}));
    }

    void cells_read_as_drawn_and_follow_growth_and_clearing() {
        AppHarness harness;
        QAccessibleTableInterface* table = table_of(harness);
        harness.connect_and_start();
        // The payloads cover a space after the comma, an empty level with a negative raw value,
        // and a large raw value. They are checked together after one pass.
        harness.link()->deliver("Level 1, 120, 6700000");
        harness.link()->deliver(",7,-6700000");
        harness.link()->deliver("Level 3,130,268435456");
        harness.pass();
        QCOMPARE(table->rowCount(), 3);
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 4; ++column) {
                QCOMPARE(cell_text(table, row, column), harness.cell(row, column));
            }
        }
        // The space after the comma in "Level 1, 120, 6700000" is part of the value and must be
        // read out as it is drawn.
        QCOMPARE(cell_text(table, 0, 1), QStringLiteral(" 120"));
        // An empty level gives a cell with empty text; cell_text would say "(no cell)" if the cell
        // itself were absent.
        QCOMPARE(cell_text(table, 1, 0), QString());
        QAccessibleTableCellInterface* cell = table->cellAt(2, 3)->tableCellInterface();
        // Cell indexes count from the first reading, so the third reading is row 2 although the
        // header row comes before it among the children.
        QCOMPARE(cell->rowIndex(), 2);
        QCOMPARE(cell->columnIndex(), 3);
        QCOMPARE(cell->columnHeaderCells().constFirst()->text(QAccessible::Name),
                 QStringLiteral("Sensor Capacitance (pF)"));

        // Qt's item view announces appended rows and the reset of Clear Data whenever an
        // assistive tool listens (there is none on this test's platform, so the table is handed
        // the events the way Qt hands them over): appended rows keep the cells, a reset drops them.
        const QAccessible::Id kept = QAccessible::uniqueId(table->cellAt(0, 0));
        harness.link()->deliver("Level 4,140,6700000");
        harness.pass();
        QAccessibleTableModelChangeEvent inserted(harness.tree(),
                                                  QAccessibleTableModelChangeEvent::RowsInserted);
        // First and last row are zero-based and inclusive, so 3 to 3 announces just the fourth
        // reading.
        inserted.setFirstRow(3);
        inserted.setLastRow(3);
        table->modelChange(&inserted);
        QCOMPARE(QAccessible::uniqueId(table->cellAt(0, 0)), kept);
        QCOMPARE(cell_text(table, 3, 0), QStringLiteral("Level 4"));

        harness.click("clear_button");
        QAccessibleTableModelChangeEvent reset(harness.tree(),
                                               QAccessibleTableModelChangeEvent::ModelReset);
        table->modelChange(&reset);
        QCOMPARE(table->rowCount(), 0);
        QVERIFY(!table->cellAt(0, 0));
        // The old id no longer leads to an interface, so the reset has removed the cell from Qt's
        // cache as well as from the table.
        QVERIFY(!QAccessible::accessibleInterface(kept));
    }

    void rows_are_selected_through_the_table() {
        AppHarness harness;
        harness.connect_and_start();
        for (const char* payload : {"A,1,6700000", "B,2,6700000", "C,3,6700000"}) {
            harness.link()->deliver(payload);
        }
        harness.pass();
        QAccessibleTableInterface* table = table_of(harness);
        QVERIFY(table->selectRow(1));
        QVERIFY(table->isRowSelected(1));
        QCOMPARE(table->selectedRows(), QList<int>{1});
        // One selected row of four columns counts as four cells.
        QCOMPARE(table->selectedCellCount(), 4);
        QVERIFY(table->cellAt(1, 0)->state().selected);
        // Asks the view's own selection model too, so the accessible table cannot pass by keeping
        // a selection of its own that the user would not see.
        QVERIFY(harness.tree()->selectionModel()->isRowSelected(1, {}));
        QVERIFY(table->unselectRow(1));
        QCOMPARE(table->selectedRowCount(), 0);
    }

    void a_million_rows_make_no_cells_until_asked_and_keep_few() {
        AppHarness harness;
        for (int i = 0; i < 1000000; ++i) {
            // Readings go straight into the collection, without a million payloads through the
            // link.
            harness.app->collection.add_reading({"L", 1, 2, 3.0}, 0, "1", "2");
        }
        // No pass is run here, so the model is told the new row count directly.
        harness.app->window().tree_model()->show_rows(harness.app->data.size());
        QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(harness.tree());
        QAccessibleTableInterface* table = tree->tableInterface();
        QCOMPARE(table->rowCount(), 1000000);
        // The header row counts as a row of children: (1,000,000 + 1) * 4 = 4,000,004.
        QCOMPARE(tree->childCount(), 1000001 * 4);
        QCOMPARE(cell_text(table, 999999, 2), QStringLiteral("2"));
        // Walking every cell keeps only a bounded number of them alive.
        QAccessibleInterface* first = table->cellAt(0, 0);
        // The id is kept for the check after the walk because the pointer may dangle by then; an
        // id can be looked up even when its interface is gone.
        const QAccessible::Id first_id = QAccessible::uniqueId(first);
        // Asks for 4,999 further cells, rows 1 to 4999, so the check below holds only if the cache
        // drops the first cell within that many.
        for (int row = 1; row < 5000; ++row) {
            table->cellAt(row, 0);
        }
        QVERIFY(!QAccessible::accessibleInterface(first_id));
        QCOMPARE(cell_text(table, 0, 0), QStringLiteral("L"));  // made again on demand
    }

    void the_window_is_a_window_named_by_its_title() {
        AppHarness harness;
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&harness.root);
        QCOMPARE(window->role(), QAccessible::Window);
        QCOMPARE(window->text(QAccessible::Name), QStringLiteral("BLE Device Interface"));
        // Compares addresses: the window the application reports must be the very object that the
        // harness holds as root.
        QCOMPARE(&harness.app->window(), &harness.root);
    }

    void entries_and_drop_downs_are_named_data() {
        // Qt Test pairs this slot with the one of the same name without _data and runs that once
        // per row. The column names must match the QFETCH names there.
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QString>("name");
        QTest::newRow("person") << "person_dropdown"
                                << "Select patient, control or volunteer";
        QTest::newRow("skin type") << "skin_type_dropdown"
                                   << "Select skin type for measurement";
        QTest::newRow("study part 1") << "study_part1_entry"
                                      << "Study ID part 1";
        QTest::newRow("study part 2") << "study_part2_entry"
                                      << "Study ID part 2";
        QTest::newRow("study part 3") << "study_part3_entry"
                                      << "Study ID part 3";
        QTest::newRow("study part 4") << "study_part4_entry"
                                      << "Study ID part 4";
        QTest::newRow("test number") << "test_number_entry"
                                     << "Enter test number";
    }
    void entries_and_drop_downs_are_named() {
        QFETCH(QString, widget);
        QFETCH(QString, name);
        AppHarness harness;
        // Looks the widget up by its object name at any depth below the window, so renaming a
        // widget in the interface breaks its row here.
        QWidget* found = harness.root.findChild<QWidget*>(widget);
        QVERIFY(found);
        QCOMPARE(found->accessibleName(), name);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(found);
        // Drop-downs skip only this check; their accessibleName was compared above and their label
        // is compared below.
        if (!qobject_cast<QComboBox*>(found)) {
            QCOMPARE(accessible->text(QAccessible::Name), name);
        }
        // Where a label stands for the field, the field says it is labelled by it (on Linux Qt
        // names a drop-down by its choice and leaves its label to this relation).
        if (!widget.startsWith("study_part")) {
            const auto labels = accessible->relations(QAccessible::Label);
            QCOMPARE(labels.size(), 1);
            // The visible label carries a colon that the accessible name leaves out: "Enter test
            // number" is labelled by "Enter test number:".
            QCOMPARE(labels.constFirst().first->text(QAccessible::Name), name + ':');
        }
    }

    // The check box by its text and the sensor line by what it says, so that a screen reader tells
    // which sensor the link is to; both reachable with Tab where they take input.
    void the_reconnect_box_and_the_sensor_line_are_named() {
        AppHarness harness;
        QAccessibleInterface* box =
            QAccessible::queryAccessibleInterface(harness.app->window().reconnect_checkbox());
        QCOMPARE(box->role(), QAccessible::CheckBox);
        QCOMPARE(box->text(QAccessible::Name), QStringLiteral("Reconnect automatically"));
        // Tests the Tab bit alone, so a policy that also accepts clicks or the wheel passes too.
        QVERIFY(harness.app->window().reconnect_checkbox()->focusPolicy() & Qt::TabFocus);
        // The device has to be in place before the click, since the address and signal expected on
        // the sensor line come from it.
        harness.ble->devices = {
            {QStringLiteral("Vantrelo"), QStringLiteral("C0:FF:EE:00:12:34"), -52}};
        harness.click_and_settle("connect_button");
        QAccessibleInterface* line =
            QAccessible::queryAccessibleInterface(harness.label("sensor_label"));
        QCOMPARE(line->role(), QAccessible::StaticText);
        // Address and signal are one text with a line break, so a screen reader gets both from a
        // single element.
        QCOMPARE(line->text(QAccessible::Name),
                 QStringLiteral("Sensor C0:FF:EE:00:12:34\nsignal -52 dBm"));
        QCOMPARE(line->text(QAccessible::Description), QStringLiteral("The sensor"));
    }

    void entries_take_text_of_any_length() {
        AppHarness harness;
        // Longer than the 32,767 characters a QLineEdit takes by default, so an entry left at that
        // limit would cut the text and fail the size check.
        const QString long_text(70000, QLatin1Char('7'));
        for (QLineEdit* entry :
             {harness.app->window().study_part1_entry(), harness.app->window().study_part2_entry(),
              harness.app->window().study_part3_entry(), harness.app->window().study_part4_entry(),
              harness.app->window().test_number_entry()}) {
            QCOMPARE(entry->maxLength(), std::numeric_limits<int>::max());
            entry->setText(long_text);
            QCOMPARE(entry->text().size(), long_text.size());
        }
    }
};

// Supplies a main() with a QApplication, which widgets need. The .moc include after it is required
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(AccessibilityTest)
#include "test_accessibility.moc"
