// The window on the most common laptop screen, 1366 x 768 less a panel and a title bar, in
// English and in German: every part in view and none of the program's own texts cut, the table
// with its rows and the plot with room to judge a set; lines that come and go take their room from
// the table.
#include <QAbstractButton>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMenuBar>
#include <QPointer>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>

#include "app/study_measuring.h"
#include "app/translations.h"
#include "files/whole_file.h"
#include "review/review_window.h"
#include "study/study_plan.h"
#include "study_window/study_plan_dialog.h"
#include "study_window/study_plot.h"
#include "study_window/study_window.h"
#include "support/app_harness.h"
#include "support/sample_study.h"
#include "ui/capacitance_plot.h"
#include "ui/summary_table_model.h"
#include "ui/summary_view.h"
#include "ui/warning_line.h"

namespace {

// Of the 768 pixels of height, 70 are left to the panel and the title bar: 768 - 70 = 698. The
// full width of 1366 is the window's. The tests resize to this and then compare the size they got,
// since a window whose layout needs more keeps its larger minimum instead.
constexpr QSize laptop_content(1366, 698);

// Whether widget is shown whole: inside each of its ancestors up to the window, none cutting it.
QString cut_by(const QWidget* widget, const QWidget* window) {
    if (!widget->isVisible()) {
        return QStringLiteral("%1 is hidden").arg(widget->objectName());
    }
    for (const QWidget* ancestor = widget->parentWidget(); ancestor;
         ancestor = ancestor->parentWidget()) {
        // The place is worked out anew in each ancestor's own coordinates, where rect() starts at
        // (0, 0). A widget 100 wide at x = 1300 in a parent 1366 wide would end at 1400 and is
        // reported. Checking only the direct parent would miss a parent that is itself cut further
        // up.
        const QRect placed(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
        if (!ancestor->rect().contains(placed)) {
            return QStringLiteral("%1 is cut by %2")
                .arg(widget->objectName(), ancestor->objectName());
        }
        // The window is compared before the walk stops, so running over the window's own edge
        // counts too.
        if (ancestor == window) {
            break;
        }
    }
    return {};
}

// A label, button or box whose text is narrower than it needs: elided or cut.
QString short_of_its_text(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        // A label that wraps can show its text in a narrower shape than its size hint, so the
        // comparison below would report it wrongly. An empty label has no text to cut.
        if (label->wordWrap() || label->text().isEmpty()) {
            return {};
        }
    } else if (!qobject_cast<const QAbstractButton*>(widget)) {
        return {};
    }
    // Being short in one direction is enough: a label 80 x 14 whose hint is 75 x 17 is wide enough
    // but still cut in height.
    return widget->width() < widget->sizeHint().width() ||
                   widget->height() < widget->sizeHint().height()
               ? QStringLiteral("%1 is %2 x %3, its text needs %4 x %5")
                     .arg(widget->objectName())
                     .arg(widget->width())
                     .arg(widget->height())
                     .arg(widget->sizeHint().width())
                     .arg(widget->sizeHint().height())
               : QString();
}

// Columns of a header too narrow for their headings.
QString headings_cut(const QHeaderView* header) {
    for (int section = 0; section < header->count(); ++section) {
        const QString text =
            header->model()->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
        // The 8 pixels are room around the text: a heading 60 pixels wide needs a section of at
        // least 68. The width is measured in the header's own font, which is why the check follows
        // the language and the font in use.
        if (header->sectionSize(section) < header->fontMetrics().horizontalAdvance(text) + 8) {
            return QStringLiteral("%1: \"%2\" in %3 px")
                .arg(header->objectName(), text)
                .arg(header->sectionSize(section));
        }
    }
    return {};
}

}  // namespace

// Qt Test calls each private slot as a test, once for each row its _data slot adds. The tests
// share no state: each builds its own AppHarness, and a German run installs its translations
// first. They then fill the window, give it the laptop's size, let the events run so the layouts
// settle, and only then measure. Measuring before processEvents() could read the geometry from
// before the resize. Most checks collect sentences in a list, so one failing run names several cut
// parts at once.
class LaptopScreenTest : public QObject {
    Q_OBJECT
  private slots:
    // Five states of the window, each in both languages. The rows within a study are also
    // reconnecting, so that the lines which come and go compete for the same height; the last two
    // rows add the room warning and are the tightest.
    void everything_is_in_view_data() {
        QTest::addColumn<bool>("german");
        QTest::addColumn<bool>("reconnecting");
        QTest::addColumn<bool>("in_a_study");
        QTest::addColumn<bool>("room_warned");
        QTest::newRow("English") << false << false << false << false;
        QTest::newRow("German") << true << false << false << false;
        QTest::newRow("English, reconnecting") << false << true << false << false;
        QTest::newRow("German, reconnecting") << true << true << false << false;
        // The Person drop-down, the study's line, and every warning line at once.
        QTest::newRow("English, in a study") << false << true << true << false;
        QTest::newRow("German, in a study") << true << true << true << false;
        QTest::newRow("English, reconnecting, a room warning") << false << true << false << true;
        QTest::newRow("German, reconnecting, a room warning") << true << true << false << true;
        QTest::newRow("English, in a study, a room warning") << false << true << true << true;
        QTest::newRow("German, in a study, a room warning") << true << true << true << true;
    }
    // Brings the window into the state of the row first and resizes it last, so that the optional
    // lines already claim their room when the layout is fitted to the laptop. Then it looks at the
    // named parts, and after them at the room left for the table, the plot and the summary.
    void everything_is_in_view() {
        QFETCH(bool, german);
        QFETCH(bool, reconnecting);
        QFETCH(bool, in_a_study);
        QFETCH(bool, room_warned);
        // Stays empty in an English run. It is filled before the harness is built, so the
        // translations are in place when the window makes its texts, and being declared first it
        // is destroyed after the harness.
        std::optional<Translations> translations;
        if (german) {
            translations.emplace(QLocale(QLocale::German, QLocale::Germany));
            QVERIFY(translations->translated());
        }
        AppHarness harness;
        harness.connect_and_start();
        // Six levels and the row for all readings, a notice, a note.
        for (int i = 0; i < 60; ++i) {
            harness.link()->deliver("Level " + QByteArray::number(1 + i % 6) + "," +
                                    QByteArray::number(100 + i) + "," +
                                    QByteArray::number(6300000 + 7919 * i));
        }
        harness.link()->deliver("30 readings! Remove sensor");
        harness.pass();
        harness.app->window().note_entry()->setText(QStringLiteral("patient moved"));
        harness.click("note_button");
        // The label is filled and shown by hand, with no link really lost; what counts here is a
        // text of realistic length and the height its line takes.
        if (reconnecting) {
            harness.app->window().reconnect_label()->setText(
                QStringLiteral("The link to the sensor was lost at 10:15:02. Reconnecting to "
                               "C0:FF:EE:00:12:34: attempt 3."));
            harness.app->window().reconnect_label()->setVisible(true);
        }
        QTemporaryDir study;
        // Looked up only in the rows within a study. The three warnings among them must be visible
        // too, since cut_by reports a hidden widget.
        const QStringList study_parts = {"planned_person_label", "planned_person_dropdown",
                                         "study_label",          "leave_study_button",
                                         "plan_warning",         "study_id_warning",
                                         "operator_warning"};
        // The order matters: the plan has to be on disk and the folder dialog's answer set before
        // the action is triggered. write_whole_file returns std::nullopt on success, so a failed
        // write ends the test here and not later as a missing line in the window.
        if (in_a_study) {
            QVERIFY(write_whole_file(study.filePath(QStringLiteral("study plan.csv")),
                                     "Person Type,Study ID Part 1,Study ID Part 2,Study ID Part "
                                     "3,Study ID Part 4,Lesional Tests,Non-Lesional Tests\n"
                                     "Volunteer,02,CD,456,02,0,3\n") == std::nullopt);
            harness.dialogs->folder_answer = study.path();
            harness.app->window().measure_study_action()->trigger();
            // Lets the application work in up to 500 passes with 10 ms between them, about five
            // seconds, and leaves as soon as the tests are read. The check after the loop tells a
            // timeout from success.
            for (int i = 0; i < 500 && !harness.app->study_measuring().tests_read(); ++i) {
                harness.pass();
                QTest::qWait(10);
            }
            QVERIFY(harness.app->study_measuring().tests_read());
            // The entries as the window starts: the placeholder study ID, which the plan does
            // not hold, and no operator; every warning line shows.
        }
        // "damp" is no number, which is what brings up the humidity warning. It is entered before
        // the resize, so the warning's line is part of the layout that has to fit.
        if (room_warned) {
            // The longest of the room's warnings.
            harness.app->window()
                .room_entry_field(RoomQuantity::humidity)
                ->setText(QStringLiteral("damp"));
        }
        harness.root.resize(laptop_content);
        QApplication::processEvents();
        // If the contents needed more than 1366 x 698, the window would not have taken this size,
        // and the measurements below would describe a screen larger than the laptop's.
        QCOMPARE(harness.root.size(), laptop_content);

        // Faults are gathered and verified once at the end. A QVERIFY inside the lambda below
        // would only return from the lambda, and the test would go on.
        QStringList faults;
        // Runs both checks on one widget, which can add two sentences: one for being cut by an
        // ancestor, one for being smaller than its text.
        const auto look_at = [&](const QWidget* widget) {
            if (const QString cut = cut_by(widget, &harness.root); !cut.isEmpty()) {
                faults << cut;
            }
            if (const QString short_text = short_of_its_text(widget); !short_text.isEmpty()) {
                faults << short_text;
            }
        };
        // These are object names, found at any depth below the root. A widget renamed in the
        // application is reported as missing until its name is changed here too.
        for (const char* name : {"connect_button",
                                 "status_label",
                                 "sensor_label",
                                 "start_button",
                                 "stop_button",
                                 "disconnect_button",
                                 "save_button",
                                 "clear_button",
                                 "reconnect_checkbox",
                                 "person_label",
                                 "person_dropdown",
                                 "study_id_label",
                                 "study_id_frame",
                                 "skin_type_label",
                                 "skin_type_dropdown",
                                 "test_number_label",
                                 "test_number_entry",
                                 "operator_label",
                                 "operator_entry",
                                 "room_celsius_label",
                                 "room_celsius_entry",
                                 "humidity_percent_label",
                                 "humidity_percent_entry",
                                 "acclimatised_min_label",
                                 "acclimatised_min_entry",
                                 "note_label",
                                 "note_entry",
                                 "note_button",
                                 "notes_label",
                                 "notes_list",
                                 "notification_label",
                                 "reading_count_label",
                                 "summary_label",
                                 "summary_view",
                                 "tree",
                                 "capacitance_plot",
                                 "menu_bar"}) {
            const auto* widget = harness.root.findChild<QWidget*>(QString::fromLatin1(name));
            if (!widget) {
                faults << QStringLiteral("%1 is missing").arg(name);
                continue;
            }
            // In a study the Person drop-down stands in the person type's label's place.
            if (in_a_study && widget == harness.app->window().person_label()) {
                // What stands in its place, planned_person_label and planned_person_dropdown, is
                // looked at with study_parts below.
                continue;
            }
            look_at(widget);
        }
        if (reconnecting) {
            look_at(harness.app->window().reconnect_label());
        }
        if (in_a_study) {
            for (const QString& name : study_parts) {
                const auto* widget = harness.root.findChild<QWidget*>(name);
                if (!widget) {
                    faults << QStringLiteral("%1 is missing").arg(name);
                    continue;
                }
                look_at(widget);
            }
        }
        // The warning line and the label inside it are looked at separately, because
        // short_of_its_text measures just the widget it is given and not its children.
        if (room_warned) {
            look_at(harness.app->window().room_warning());
            look_at(harness.app->window().room_warning()->text_label());
        }
        const QMenuBar* menu = harness.root.findChild<QMenuBar*>(QStringLiteral("menu_bar"));
        // A menu bar is neither a label nor a button, so short_of_its_text passes it by. When it
        // is narrower than its hint, Qt moves the menus that do not fit behind an extension
        // button.
        if (menu->width() < menu->sizeHint().width()) {
            faults << QStringLiteral("the menu bar is cut");
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));

        // The readings table shows at least 8 rows; only it and the notes list scroll.
        QVERIFY2(harness.tree()->viewport()->height() >= 8 * harness.tree()->row_height(),
                 qPrintable(QString::number(harness.tree()->viewport()->height())));
        const QWidget* plot = harness.app->window().capacitance_plot();
        // The least size at which the plot still serves to judge a set. Lines that come and go
        // should take their height from the table, so a failure in the rows with warnings points
        // to the plot having given way.
        QVERIFY2(plot->width() >= 600 && plot->height() >= 240,
                 qPrintable(QStringLiteral("%1 x %2").arg(plot->width()).arg(plot->height())));
        // Every row of the summary in view, the first column wide enough for "Alle Messwerte".
        const SummaryView* summary = harness.app->window().summary_view();
        // Seven rows: levels 1 to 6 from the readings above and the row for all readings. If the
        // levels delivered change, this number changes with them.
        QCOMPARE(summary->model()->rowCount(), 7);
        // A scroll bar whose maximum is 0 has nowhere to go, so no row lies beyond the view.
        QCOMPARE(summary->verticalScrollBar()->maximum(), 0);
        const int last_row = summary->model()->rowCount() - 1;
        // Compares the lower edge of the last row with the viewport: seven rows of 20 pixels put
        // the last at 120, and its edge at 140 must still lie inside.
        QVERIFY(summary->rowViewportPosition(last_row) + summary->rowHeight(last_row) <=
                summary->viewport()->height());
        QFont bold = summary->font();
        bold.setBold(true);
        const QString all_readings = summary->model()->index(last_row, 0).data().toString();
        // Measured in a bold copy of the view's font, so the column holds the text even when it is
        // drawn bold, with the same 8 pixels of room as the headings.
        QVERIFY2(summary->columnWidth(0) >= QFontMetrics(bold).horizontalAdvance(all_readings) + 8,
                 qPrintable(all_readings));
        QCOMPARE(headings_cut(summary->horizontalHeader()), QString());
        const auto* table_header =
            harness.root.findChild<QHeaderView*>(QStringLiteral("tree_header"));
        QCOMPARE(headings_cut(table_header), QString());
    }

    // A review window, its record's lines and notes shown, fits the same screen.
    void a_review_window_fits_the_laptops_screen() {
        AppHarness harness;
        harness.connect_and_start();
        for (int i = 0; i < 40; ++i) {
            harness.link()->deliver("Level " + QByteArray::number(1 + i % 6) + ",1,6700000");
        }
        harness.pass();
        harness.app->window().note_entry()->setText(QStringLiteral("patient moved"));
        harness.click("note_button");
        harness.click_and_settle("stop_button");
        QTemporaryDir dir;
        harness.dialogs->save_answer = dir.filePath(QStringLiteral("review.csv"));
        harness.click("save_button");
        // A QPointer becomes null when the window is deleted. The wait below therefore also ends
        // if the window goes away while reading, and the check after it fails cleanly instead of
        // following a dangling pointer.
        QPointer<ReviewWindow> window = harness.app->open_review(*harness.dialogs->save_answer);
        QVERIFY(QTest::qWaitFor([&window] { return !window || !window->is_reading(); }, 10000));
        QVERIFY(window && window->record_label()->isVisible());
        window->resize(laptop_content);
        QApplication::processEvents();
        QCOMPARE(window->size(), laptop_content);
        // Asks the layout itself what it needs, in addition to comparing the size: a minimum set
        // by hand below that need would let the window shrink and squeeze its parts.
        const QSize needs = window->minimumSizeHint();
        QVERIFY2(
            needs.width() <= laptop_content.width() && needs.height() <= laptop_content.height(),
            qPrintable(QStringLiteral("%1 x %2").arg(needs.width()).arg(needs.height())));
        // The parts are of different classes, and the casts give the braced list one element type.
        // Only cut_by is asked here, so the parts are checked for their place and not for the
        // length of their texts.
        for (const QWidget* part : {static_cast<const QWidget*>(window->area().table()),
                                    static_cast<const QWidget*>(window->area().plot()),
                                    static_cast<const QWidget*>(window->notes_list()),
                                    static_cast<const QWidget*>(window->record_label())}) {
            QCOMPARE(cut_by(part, window), QString());
        }
        window->close();
    }

    // A study window, its tables full and a test skipped, fits the same screen in both languages.
    void a_study_window_fits_the_laptops_screen_data() {
        QTest::addColumn<bool>("german");
        QTest::newRow("English") << false;
        QTest::newRow("German") << true;
    }
    // Opens the sample study's folder, waits until it is loaded, and checks the parts by name and
    // then the room for reading. The sample is declared before the harness, so it is destroyed
    // after it and outlives the application that reads it.
    void a_study_window_fits_the_laptops_screen() {
        QFETCH(bool, german);
        std::optional<Translations> translations;
        if (german) {
            translations.emplace(QLocale(QLocale::German, QLocale::Germany));
            QVERIFY(translations->translated());
        }
        SampleStudy study;
        AppHarness harness;
        QPointer<StudyWindow> window = harness.app->open_study_folder(study.dir.path());
        // Waits at most ten seconds. The condition is also true when the window is gone, which is
        // why the pointer is verified straight after.
        QVERIFY(QTest::qWaitFor([&window] { return !window || !window->is_loading(); }, 10000));
        QVERIFY(window);
        window->resize(laptop_content);
        QApplication::processEvents();
        QCOMPARE(window->size(), laptop_content);
        const QSize needs = window->minimumSizeHint();
        QVERIFY2(
            needs.width() <= laptop_content.width() && needs.height() <= laptop_content.height(),
            qPrintable(QStringLiteral("%1 x %2").arg(needs.width()).arg(needs.height())));
        QStringList faults;
        // skipped_label and skipped_list have to be visible as well, so this list relies on the
        // sample study holding a test that is skipped.
        for (const char* name :
             {"menu_bar", "status_label", "tests_table_label", "tests_table",
              "comparison_table_label", "comparison_table", "figures_tabs", "plot_label",
              "plot_view_choice", "study_plot", "skipped_label", "skipped_list"}) {
            const auto* part = window->findChild<QWidget*>(QString::fromLatin1(name));
            if (!part) {
                faults << QStringLiteral("%1 is missing").arg(name);
                continue;
            }
            // Both checks are made for each part, and the empty strings of those that pass are
            // dropped.
            for (const QString& fault : {cut_by(part, window), short_of_its_text(part)}) {
                if (!fault.isEmpty()) {
                    faults << fault;
                }
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
        // Room to read: several tests, several rows of figures and a plot to judge them by.
        const QTableView* tests = window->tests_view();
        // The default section size of the vertical header is the height of a row, so six rows fit
        // whether or not the study has that many tests.
        QVERIFY2(tests->viewport()->height() >= 6 * tests->verticalHeader()->defaultSectionSize(),
                 qPrintable(QString::number(tests->viewport()->height())));
        const QTableView* comparison = window->comparison_view();
        QVERIFY(comparison->viewport()->height() >=
                5 * comparison->verticalHeader()->defaultSectionSize());
        QVERIFY2(window->plot()->width() >= 360 && window->plot()->height() >= 180,
                 qPrintable(QStringLiteral("%1 x %2")
                                .arg(window->plot()->width())
                                .arg(window->plot()->height())));
        QCOMPARE(headings_cut(tests->horizontalHeader()), QString());
        QCOMPARE(headings_cut(comparison->horizontalHeader()), QString());
        window->close();
    }

    // A study with its plan: the Plan tab beside the others, every tab's title whole, the plan's
    // columns with their headings; and the Edit Study Plan dialog on the same screen, in both
    // languages.
    void a_study_with_a_plan_fits_the_laptops_screen_data() {
        QTest::addColumn<bool>("german");
        QTest::newRow("English") << false;
        QTest::newRow("German") << true;
    }
    // The plan is written and closed before the folder is opened, so it is complete when the study
    // is loaded. The test then goes through the Plan tab and, from the same window, the dialog
    // that edits the plan; the list of faults is carried on from one to the other.
    void a_study_with_a_plan_fits_the_laptops_screen() {
        QFETCH(bool, german);
        std::optional<Translations> translations;
        if (german) {
            translations.emplace(QLocale(QLocale::German, QLocale::Germany));
            QVERIFY(translations->translated());
        }
        SampleStudy study;
        QFile plan(study.dir.filePath(study_plan_file_name));
        QVERIFY(plan.open(QIODevice::WriteOnly));
        plan.write(
            "Person Type,Study ID Part 1,Study ID Part 2,Study ID Part 3,Study ID Part 4,"
            "Lesional Tests,Non-Lesional Tests\nPatient,01,AB,001,01,3,3\n"
            "Volunteer,02,CD,002,02,0,3\nControl,03,EF,003,03,12,12\n");
        plan.close();
        AppHarness harness;
        QPointer<StudyWindow> window = harness.app->open_study_folder(study.dir.path());
        QVERIFY(QTest::qWaitFor([&window] { return !window || !window->is_loading(); }, 10000));
        QVERIFY(window);
        window->resize(laptop_content);
        window->show();
        QTabWidget* tabs = window->figures_tabs();
        // The count is fixed so that index 3 below is known to be the last tab, the plan's. A tab
        // added or moved in the window needs both numbers looked at again.
        QCOMPARE(tabs->count(), 4);
        // The plan's widgets are hidden until their tab is the current one, and cut_by would
        // report them so. It is selected before the events run, so the page is laid out when it is
        // measured.
        tabs->setCurrentIndex(3);
        QApplication::processEvents();
        QCOMPARE(window->size(), laptop_content);
        // Every tab's title whole, none behind the tab bar's scroll buttons.
        const QTabBar* bar = tabs->tabBar();
        for (int tab = 0; tab < tabs->count(); ++tab) {
            // QRect::right() is the last pixel inside, so in a bar 400 wide it may be at most 399.
            // A bar with too little room can also shorten its titles, so the second half asks for
            // the full text and 8 pixels more.
            QVERIFY2(bar->tabRect(tab).right() < bar->width() &&
                         bar->tabRect(tab).width() >=
                             bar->fontMetrics().horizontalAdvance(tabs->tabText(tab)) + 8,
                     qPrintable(tabs->tabText(tab)));
        }
        QStringList faults;
        for (const QWidget* part :
             {static_cast<const QWidget*>(window->plan_view()),
              window->findChild<const QWidget*>(QStringLiteral("plan_table_label")),
              static_cast<const QWidget*>(window->plot())}) {
            // The label comes from findChild, which gives null when the name is not found; the
            // test has to stop here, before cut_by follows the pointer.
            QVERIFY(part);
            for (const QString& fault : {cut_by(part, window), short_of_its_text(part)}) {
                if (!fault.isEmpty()) {
                    faults << fault;
                }
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
        const QTableView* view = window->plan_view();
        QCOMPARE(headings_cut(view->horizontalHeader()), QString());
        QVERIFY(view->viewport()->height() >= 5 * view->verticalHeader()->defaultSectionSize());
        // Every column of what is left in view, beside the plot.
        QVERIFY2(view->horizontalHeader()->length() <= view->viewport()->width(),
                 qPrintable(QStringLiteral("%1 in %2")
                                .arg(view->horizontalHeader()->length())
                                .arg(view->viewport()->width())));

        // The dialog is fetched right after the trigger, so the action has to return with the
        // dialog open. One that blocked until it was closed would hold the test up here.
        window->edit_plan_action()->trigger();
        StudyPlanDialog* dialog = window->plan_dialog();
        QVERIFY(dialog);
        QApplication::processEvents();
        // The dialog is not resized by the test: the size it opens with has to fit the laptop.
        QVERIFY2(dialog->width() <= laptop_content.width() &&
                     dialog->height() <= laptop_content.height(),
                 qPrintable(QStringLiteral("%1 x %2").arg(dialog->width()).arg(dialog->height())));
        const QTableWidget* persons = dialog->persons_table();
        QCOMPARE(headings_cut(persons->horizontalHeader()), QString());
        QVERIFY2(persons->horizontalHeader()->length() <= persons->viewport()->width(),
                 qPrintable(QStringLiteral("%1 in %2")
                                .arg(persons->horizontalHeader()->length())
                                .arg(persons->viewport()->width())));
        for (const QWidget* part : {static_cast<const QWidget*>(dialog->add_button()),
                                    static_cast<const QWidget*>(dialog->remove_button()),
                                    static_cast<const QWidget*>(dialog->save_button()),
                                    static_cast<const QWidget*>(dialog->cancel_button()),
                                    static_cast<const QWidget*>(dialog->person_type_box(2))}) {
            // The dialog is a window of its own, so the walk through the ancestors ends at it and
            // not at the study window.
            for (const QString& fault : {cut_by(part, dialog), short_of_its_text(part)}) {
                if (!fault.isEmpty()) {
                    faults << fault;
                }
            }
        }
        // The person type as long as the language makes it, whole in its drop-down.
        QVERIFY(dialog->person_type_box(2)->width() >=
                dialog->person_type_box(2)->sizeHint().width());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
        window->close();
    }

    // The study's verdict in view without scrolling, in both languages: "File" to "Test" of the
    // tests, and every column of the comparison.
    void the_studys_verdict_is_in_view_data() {
        QTest::addColumn<bool>("german");
        QTest::newRow("English") << false;
        QTest::newRow("German") << true;
    }
    // Fixes the order of the first seven columns of the tests before it measures them, so that a
    // reordered table cannot pass with other columns in view.
    void the_studys_verdict_is_in_view() {
        QFETCH(bool, german);
        std::optional<Translations> translations;
        if (german) {
            translations.emplace(QLocale(QLocale::German, QLocale::Germany));
            QVERIFY(translations->translated());
        }
        SampleStudy study;
        AppHarness harness;
        QPointer<StudyWindow> window = harness.app->open_study_folder(study.dir.path());
        QVERIFY(QTest::qWaitFor([&window] { return !window || !window->is_loading(); }, 10000));
        QVERIFY(window);
        window->resize(laptop_content);
        window->show();
        QApplication::processEvents();
        // Takes first and last as positions on the screen, both included, and names each column
        // that is not wholly in view; an empty string means they all are.
        const auto outside = [](const QTableView* view, int first, int last) {
            QStringList out;
            const QHeaderView* header = view->horizontalHeader();
            for (int section = first; section <= last; ++section) {
                // The header wants logical indexes, which differ from the positions once columns
                // have been moved, so each position is translated first.
                const int left = header->sectionViewportPosition(header->logicalIndex(section));
                const int right = left + header->sectionSize(header->logicalIndex(section));
                // A negative left edge means scrolled off to the left. right lies one past the
                // last pixel, so it may equal the width: a column from 500 to 600 fits a viewport
                // of 600 but not one of 580.
                if (left < 0 || right > view->viewport()->width()) {
                    out << QStringLiteral("%1 at %2 to %3 of %4")
                               .arg(view->model()
                                        ->headerData(header->logicalIndex(section), Qt::Horizontal)
                                        .toString())
                               .arg(left)
                               .arg(right)
                               .arg(view->viewport()->width());
                }
            }
            return out.join(QStringLiteral("; "));
        };
        const QTableView* tests = window->tests_view();
        QStringList headings;
        // Read in the order shown, not in the model's order, so a moved column changes the list
        // that is compared below.
        for (int section = 0; section <= 6; ++section) {
            headings << tests->model()
                            ->headerData(tests->horizontalHeader()->logicalIndex(section),
                                         Qt::Horizontal)
                            .toString();
        }
        const QStringList wanted =
            german ? QStringList{"Datei",      "Protokoll",   "Verglichen", "Personentyp",
                                 "Studien-ID", "Hautbereich", "Test"}
                   : QStringList{"File",     "Record",    "Compared", "Person Type",
                                 "Study ID", "Skin Type", "Test"};
        // The headings are compared word for word, so a changed translation of one of them has to
        // be changed here too.
        QCOMPARE(headings, wanted);
        QCOMPARE(outside(tests, 0, 6), QString());
        const QTableView* comparison = window->comparison_view();
        // The comparison has no column that may be scrolled to: the range runs to the last one of
        // the model, and a column added there has to fit as well.
        QCOMPARE(outside(comparison, 0, comparison->model()->columnCount() - 1), QString());
        window->close();
    }

    // Where there is room, the table shows the 15 rows it always had.
    void a_large_screen_gives_the_table_its_fifteen_rows() {
        AppHarness harness;
        harness.root.resize(1900, 1000);
        QApplication::processEvents();
        QVERIFY2(harness.tree()->viewport()->height() >= 15 * harness.tree()->row_height(),
                 qPrintable(QString::number(harness.tree()->viewport()->height())));
    }
};

// Makes a main() with a QApplication, which the widgets need, and runs the slots of the class. As
// the class with Q_OBJECT stands in this source file and not in a header, the .moc file has to be
// included after it.
QTEST_MAIN(LaptopScreenTest)
#include "test_laptop_screen.moc"
