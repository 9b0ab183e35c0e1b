// The study window through the program: File > Open Study on a folder of saved tests, its tables
// and plot, a test opened for review from it, the overview and the answer saved, the study's
// report on paper, rows copied, and Cancel.
#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QSplitter>
#include <QSplitterHandle>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <QWindow>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "report/report_pdf.h"
#include "review/review_window.h"
#include "study/answer_csv.h"
#include "study/overview_csv.h"
#include "study/repeatability.h"
#include "study/repeatability_model.h"
#include "study/study_answer.h"
#include "study/study_answer_model.h"
#include "study/study_comparison_model.h"
#include "study/study_plan_csv.h"
#include "study/study_plan_model.h"
#include "study/study_tests_model.h"
#include "study_window/study_plan_dialog.h"
#include "study_window/study_plot.h"
#include "study_window/study_window.h"
#include "support/app_harness.h"
#include "support/file_bytes.h"
#include "support/pdf_pictures.h"
#include "support/pdf_text.h"
#include "support/sample_study.h"

namespace {

// Opens folder as the operator does, through the File menu, and waits for it to be read, the
// main window's passes running meanwhile.
QPointer<StudyWindow> open_study(AppHarness& harness, const QString& folder) {
    // The answer must be in place before the action is triggered, because the harness's dialogs
    // answer with it instead of asking, and the study windows are read straight after the trigger
    // without any wait.
    harness.dialogs->folder_answer = folder;
    harness.app->window().open_study_action()->trigger();
    const std::vector<StudyWindow*> windows = harness.app->study_windows();
    // Exactly one study window is accepted, so a harness that has already opened another study
    // gets a null pointer here. Callers check the result with QVERIFY, which turns each early
    // return into a failed test.
    if (windows.size() != 1) {
        return nullptr;
    }
    // The window can be destroyed while the event loop runs in the wait below. QPointer then turns
    // null, which ends the wait at once rather than reading is_loading() from a dead object, and
    // the caller receives the null pointer.
    QPointer<StudyWindow> window = windows.front();
    if (!QTest::qWaitFor([&window] { return !window || !window->is_loading(); }, 10000)) {
        return nullptr;
    }
    return window;
}

// The row of the tests table (as sorted) that shows the file name.
int row_of(const QTableView* view, const QString& name) {
    // The row counts in the view's own model, so it holds only for the sort order at the time of
    // the call; look it up again after sorting. The whole cell must match, subfolder included, as
    // in copies/P_L2.csv, and -1 means no row shows the name.
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        if (view->model()->index(row, StudyTestsModel::file).data() == name) {
            return row;
        }
    }
    return -1;
}

// What a tooltip of text reads, as Qt draws it: as markup where Qt takes it for markup.
QString tooltip_reads(const QString& tooltip) {
    // Qt applies this same test to a tooltip whose text format is automatic. A raw path ending in
    // <b>bold</b>.csv would go through the document and come back as bold.csv, while a properly
    // escaped one comes back with its tags readable, so comparing the result with the path tells
    // the two apart.
    if (!Qt::mightBeRichText(tooltip)) {
        return tooltip;
    }
    QTextDocument document;
    document.setHtml(tooltip);
    return document.toPlainText();
}

// Ends the test program when a step has not ended within its bound: an endless loop in a paint
// would otherwise hold the whole suite, saying nothing of where.
class Deadline {
  public:
    // The watching thread starts in the initialiser list and waits until either the destructor
    // sets done_ or the bound passes. It has to be a thread of its own: the step it guards keeps
    // the test's thread busy, so no timer there would fire.
    Deadline(std::chrono::seconds bound, const char* step)
        : watch_([this, bound, step] {
              std::unique_lock lock(mutex_);
              // The predicate form returns the value of done_, so a spurious wakeup does not end
              // the wait, and a step that finished before this thread got the lock is seen at once
              // without needing the notification.
              if (!ended_.wait_for(lock, bound, [this] { return done_; })) {
                  qFatal("%s did not end within %lld s", step,
                         static_cast<long long>(bound.count()));
              }
          }) {}
    // Runs when the guarded scope is left, early returns from a failed QVERIFY included, and so
    // ends the watch in each of those cases.
    ~Deadline() {
        {
            // The lock covers only the change of done_ and is released by the inner scope. Joining
            // while still holding it would deadlock, since the watching thread must take the mutex
            // again before its wait can return.
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        ended_.notify_one();
        // A std::thread that is still joinable when destroyed terminates the program, and the
        // thread uses this object's members, so it must have ended before they go.
        watch_.join();
    }

  private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    // Declared last on purpose of construction order: members are built in the order of
    // declaration, and the thread uses the mutex, the condition and done_ as soon as it starts.
    // Moving it above them would let it touch members not yet constructed.
    std::thread watch_;
};

// How many columns of image hold a pixel of colour, give or take the antialiasing of a thin line.
int columns_with(const QImage& image, const QColor& colour) {
    // Each column is counted once at most, since the inner loop stops at its first match. The
    // count therefore measures how far a line stretches from left to right, not how thick or steep
    // it is.
    int count = 0;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            const QColor here = image.pixelColor(x, y);
            // The differences of red, green and blue are added and must stay below 90. Against a
            // colour of 200, 0, 0 a pixel of 220, 30, 30 differs by 80 and counts; one of 230, 40,
            // 40 differs by 110 and does not.
            if (std::abs(here.red() - colour.red()) + std::abs(here.green() - colour.green()) +
                    std::abs(here.blue() - colour.blue()) <
                90) {
                ++count;
                break;
            }
        }
    }
    return count;
}

// Three patients and three volunteers, both skin types, their readings a person apart: a mean over
// the persons of each type with an interval wide enough to be seen.
void write_persons_apart(const QString& folder) {
    // Counts through all the loops, so the twelve tests (two types, three persons, two skin types)
    // get saved minutes 1 to 12 and no two share one.
    int minute = 0;
    for (const char* type : {"Patient", "Volunteer"}) {
        for (int person = 0; person < 3; ++person) {
            for (const bool lesional : {true, false}) {
                // Patients and volunteers get the same three study IDs, 01-AB-001-01 to
                // 03-AB-001-01, so a person is told apart by type and ID together. Grouping by the
                // ID alone would merge a patient with a volunteer.
                const RecordStudy study{QString::fromLatin1(type),
                                        QStringLiteral("0%1-AB-001-01").arg(person + 1),
                                        lesional ? lesional_skin : non_lesional_skin,
                                        QStringLiteral("1"), QStringLiteral("Anna")};
                // The base value steps by 400,000 per person, which gives the mean over persons
                // its wide spread, with smaller steps for skin and type. The second volunteer's
                // non-lesional test is V_2_N.csv and starts from 6,000,000 + 400,000 + 0 + 1,000 =
                // 6,401,000.
                SavedTest test{
                    QStringLiteral("%1_%2_%3.csv")
                        .arg(QString::fromLatin1(type).left(1))
                        .arg(person + 1)
                        .arg(lesional ? QLatin1Char('L') : QLatin1Char('N')),
                    study,
                    level_readings(sample_levels, 4,
                                   6'000'000 + 400'000 * person + (lesional ? 150'000 : 0) +
                                       (type[0] == 'V' ? 1'000 : 0))};
                test.saved_minute = ++minute;
                // QVERIFY in a helper returns from the helper only. The test is marked as failed,
                // but its function goes on with whatever files were written so far.
                QVERIFY(write_saved_test(folder, test));
            }
        }
    }
}

// Whether image holds a pixel near colour within a few pixels of at.
bool colour_near(const QImage& image, QPointF at, const QColor& colour) {
    // Looks at a square of three by three pixels around the point, so a line that is antialiased
    // or rounded to the neighbouring pixel is still found.
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            // The point is in the widget's logical coordinates and the image in device pixels, so
            // it is scaled first and the offsets are then added in device pixels. At a ratio of 2
            // the point 100, 50 is looked for around 200, 100.
            const QPoint here = (at * image.devicePixelRatio()).toPoint() + QPoint(dx, dy);
            // A point near the edge may have neighbours outside the picture. They are passed over,
            // because pixelColor is valid only for coordinates within the image.
            if (!image.rect().contains(here)) {
                continue;
            }
            const QColor c = image.pixelColor(here);
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                    std::abs(c.blue() - colour.blue()) <
                90) {
                return true;
            }
        }
    }
    return false;
}

// Every cell of model as shown, row by row.
QStringList cells_of(const QAbstractItemModel& model) {
    // The cells come out as one flat list without row boundaries, which suits a search for each
    // figure on its own; rows_of keeps the rows apart where their order and grouping matter.
    QStringList cells;
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int column = 0; column < model.columnCount(); ++column) {
            cells << model.index(row, column).data().toString();
        }
    }
    return cells;
}

// Ends in a line break so that rows can be appended directly. It must stand above example_plan,
// which is built from it: globals of one source file are initialised in the order they are
// written.
const QByteArray plan_heading =
    "Person Type,Study ID Part 1,Study ID Part 2,Study ID Part 3,"
    "Study ID Part 4,Lesional Tests,Non-Lesional Tests\n";
// A patient with three tests of each skin type, a volunteer with three of non-lesional skin.
const QByteArray example_plan =
    plan_heading + "Patient,01,AB,123,01,3,3\nVolunteer,02,CD,456,02,0,3\n";

// Replaces whatever the file held. The bytes are flushed when the QFile goes out of scope at the
// end, so the file is complete for a reader only once this function has returned.
void write_file(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The example plan's folder part-way: the patient's lesional tests all saved, two of the
// non-lesional ones (1 and 3), the volunteer's first non-lesional test, and a control the plan
// does not list.
void write_planned_study(const QString& folder) {
    // The plan is written into the study's folder itself, beside the tests, under the name the
    // study looks for.
    write_file(QDir(folder).filePath(study_plan_file_name), example_plan);
    int minute = 0;
    // Captures minute by reference, so each call advances it and no two saved tests share a file
    // name or a saved minute, even where type and test number are the same.
    const auto save = [&](const char* type, const char* id, const QString& skin, int number) {
        const RecordStudy study{QString::fromLatin1(type), QString::fromLatin1(id), skin,
                                QString::number(number), QStringLiteral("Anna")};
        // A braced initialiser is evaluated from left to right, so ++minute in the file name
        // happens before minute is used for the readings. The first call gives P_1_1.csv with
        // readings from 6,010,000, the sixth V_6_1.csv from 6,060,000. With parentheses that order
        // would not be guaranteed.
        SavedTest test{
            QStringLiteral("%1_%2_%3.csv").arg(QLatin1Char(type[0])).arg(++minute).arg(number),
            study, level_readings(sample_levels, 2, 6'000'000 + 10'000 * minute)};
        test.saved_minute = minute;
        QVERIFY(write_saved_test(folder, test));
    };
    for (int number : {1, 2, 3}) {
        save("Patient", "01-AB-123-01", lesional_skin, number);
    }
    // Test 2 is left out in the middle, so the plan table has to name the missing number rather
    // than count on from the last one saved.
    for (int number : {1, 3}) {
        save("Patient", "01-AB-123-01", non_lesional_skin, number);
    }
    save("Volunteer", "02-CD-456-02", non_lesional_skin, 1);
    save("Control", "03-EF-789-03", lesional_skin, 1);
}

// The rows of a table's model, each its cells as shown joined by " | ".
QStringList rows_of(const QAbstractItemModel& model) {
    // One string per row lets a whole table be compared with a list of literals, and a failure
    // then shows the row that differs. Only the display text is taken, so sorting keys and
    // tooltips do not enter.
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model.columnCount(); ++column) {
            cells << model.index(row, column).data().toString();
        }
        rows << cells.join(QStringLiteral(" | "));
    }
    return rows;
}

// The controls of widget that assistive technology cannot name.
QStringList unnamed_controls(const QWidget* window) {
    // Gathers the offenders instead of stopping at the first, so one failing run lists all of them
    // by class and object name. An empty list means that each control found has both names.
    QStringList unnamed;
    // The search goes through children at every depth and takes hidden ones too, so controls on
    // tabs that are not in view are checked as well.
    for (const QWidget* widget : window->findChildren<QWidget*>()) {
        // Qt's own parts of a table and of the menu bar are named by Qt.
        if (qobject_cast<const QHeaderView*>(widget) ||
            widget->objectName().startsWith(QStringLiteral("qt_")) ||
            widget->inherits("QTableCornerButton")) {
            continue;
        }
        // A spin box's text is its own part.
        if (qobject_cast<const QLineEdit*>(widget) &&
            qobject_cast<const QAbstractSpinBox*>(widget->parentWidget())) {
            continue;
        }
        // Labels, frames and plain containers are left out. A new kind of control is checked only
        // if its class, or a base of it, is in this list; StudyPlot is there by name because no Qt
        // class in the list covers it.
        const bool control =
            qobject_cast<const QAbstractButton*>(widget) ||
            qobject_cast<const QAbstractItemView*>(widget) ||
            qobject_cast<const QProgressBar*>(widget) || qobject_cast<const QComboBox*>(widget) ||
            qobject_cast<const QTabWidget*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
            qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const StudyPlot*>(widget);
        // Both names are required: the accessible name for the screen reader, the object name so
        // that tests and tools can find the control. Either one empty puts the control on the
        // list.
        if (control && (widget->accessibleName().isEmpty() || widget->objectName().isEmpty())) {
            unnamed << QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') +
                           widget->objectName();
        }
    }
    return unnamed;
}

// Edit > Edit Study Plan, and the dialog it opens.
QPointer<StudyPlanDialog> open_plan_dialog(StudyWindow& window) {
    // Triggering a disabled action does nothing, so this is checked first and a null pointer tells
    // the caller that the plan cannot be edited just now.
    if (!window.edit_plan_action()->isEnabled()) {
        return nullptr;
    }
    window.edit_plan_action()->trigger();
    // The dialog is read straight after the trigger, which works because opening it does not block
    // in an event loop of its own.
    StudyPlanDialog* dialog = window.plan_dialog();
    // As the desktop gives a new window the focus.
    if (dialog) {
        // Focus checks and typed keys depend on the dialog being the active window;
        // QApplication::focusWidget() is otherwise not one of its entries. The native window
        // exists by now because the dialog has been shown.
        dialog->windowHandle()->requestActivate();
        // The window system's activation and Qt's own view of it can arrive at different moments,
        // so both are waited for. Without the second wait a test could type before the dialog
        // counts as active.
        if (!QTest::qWaitForWindowActive(dialog->windowHandle()) ||
            !QTest::qWaitFor([dialog] { return dialog->isActiveWindow(); })) {
            return nullptr;
        }
    }
    return dialog;
}

}  // namespace

// Qt Test runs each private slot as a test and calls a slot of the same name ending in _data first
// for its rows. The tests share no members: each builds its own folder and its own AppHarness. The
// folder is declared before the harness, so the application is gone before the folder is deleted.
// A failed QVERIFY or QCOMPARE returns from the slot at once, and these destructors still clean
// up.
class StudyWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void open_study_lists_compares_and_plots_the_folder() {
        SampleStudy study;
        AppHarness harness;
        const QPointer<StudyWindow> window = open_study(harness, study.dir.path());
        QVERIFY(window);
        // The operator is asked for the folder once; a second request would mean that the action
        // opened the dialog twice.
        QCOMPARE(harness.dialogs->folder_requests.size(), 1);
        QCOMPARE(window->windowTitle(),
                 QStringLiteral("Study: ") + QFileInfo(study.dir.path()).fileName());
        // Both belong to the reading, which open_study has waited out, so neither may still be in
        // view.
        QVERIFY(!window->progress_bar()->isVisible());
        QVERIFY(!window->cancel_button()->isVisible());
        QTableView* tests = window->tests_view();
        QCOMPARE(tests->accessibleName(), QStringLiteral("Study tests"));
        QStringList headings;
        for (int column = 0; column < tests->model()->columnCount(); ++column) {
            headings << tests->model()->headerData(column, Qt::Horizontal).toString();
        }
        // The order matters as much as the words, since columns are addressed by number here and
        // through StudyTestsModel elsewhere. Compare the whole list when a column is added or
        // moved.
        QCOMPARE(headings,
                 (QStringList{"File", "Record", "Compared", "Person Type", "Study ID", "Skin Type",
                              "Test", "Operator", "Room (°C)", "Humidity (%)", "Acclimatised (min)",
                              "Started", "Readings", "Excluded", "Sensor"}));
        QCOMPARE(tests->model()->rowCount(), 15);
        // A long name shows shortened in its middle; the model, and so copying and sorting, keep
        // it whole.
        const auto* names =
            qobject_cast<QStyledItemDelegate*>(tests->itemDelegateForColumn(StudyTestsModel::file));
        QVERIFY(names);
        const QString long_name = QStringLiteral("subfolder/") + QString(40, u'x') + ".csv";
        QCOMPARE(names->displayText(long_name, QLocale()), shown_file_name(long_name));
        // Sorted by file name to begin with, whatever the letters' case, and by the number of
        // readings when asked.
        QCOMPARE(tests->model()->index(0, 0).data().toString(), QStringLiteral("copies/P_L2.csv"));
        QCOMPARE(tests->model()->index(1, 0).data().toString(),
                 QStringLiteral("old/V_N1_first.csv"));
        QCOMPARE(tests->model()->index(2, 0).data().toString(), QStringLiteral("P_L1.csv"));
        // Ascending by the number of readings, the test with the fewest comes first. This also
        // shows that the view sorts on a column other than the one it starts with.
        tests->sortByColumn(StudyTestsModel::readings, Qt::AscendingOrder);
        QCOMPARE(tests->model()->index(0, 0).data().toString(), QStringLiteral("P_N2.csv"));
        QCOMPARE(window->skipped_model()->stringList().size(), 1);
        // Only the file name and the colon are checked, so the wording of the reason can change
        // without breaking this test.
        QVERIFY(window->skipped_model()->stringList()[0].startsWith(QStringLiteral("notes.csv: ")));
        QCOMPARE(window->comparison_view()->accessibleName(), QStringLiteral("Study comparison"));
        // The figures are worked out again from the tests and standings the window holds and must
        // equal what its table shows, so the table cannot drift from compare() or show an earlier
        // state.
        QCOMPARE(window->comparison_model()->rows(),
                 compare(window->tests_model()->tests(), window->tests_model()->standings()));
        // Two persons with two skin types each at three levels make 2 x 2 x 3 = 12 rows.
        QCOMPARE(window->comparison_model()->rowCount(), 12);
        QCOMPARE(window->plot()->accessibleName(), QStringLiteral("Study plot"));
        // Compared with the tests the sample counts, not with the 15 rows of the table: a test
        // that is listed but not compared must not get a line.
        QCOMPARE(window->plot()->data().lines.size(), study.counted.size());
        QVERIFY(window->save_overview_action()->isEnabled());
    }

    // A file's name is outside text: its tooltip reads as the characters it holds, markup and all.
    void a_files_tooltip_reads_as_its_path_data() {
        QTest::addColumn<QString>("name");
        // If the name went into the tooltip as it is, Qt would draw bold.csv and swallow the tags.
        QTest::newRow("bold") << QStringLiteral("<b>bold</b>.csv");
        QTest::newRow("image") << QStringLiteral("<img src=x.png> pic.csv");
        // The reverse danger: the name itself holds an entity. It must be neither decoded to a
        // bare ampersand nor escaped once too often, in which case the reader would see more than
        // the name holds.
        QTest::newRow("entity") << QStringLiteral("a &amp; b.csv");
        // Markup folds a run of spaces into one, so escaping the angle brackets alone would still
        // lose two of the three spaces in this name.
        QTest::newRow("spaces") << QStringLiteral("<i>a</i>   b.csv");
    }
    void a_files_tooltip_reads_as_its_path() {
        QFETCH(QString, name);
        QTemporaryDir dir;
        QVERIFY(write_saved_test(dir.path(), {name, volunteer("Lesional", "1"),
                                              level_readings(sample_levels, 2, 6'000'000)}));
        AppHarness harness;
        const QPointer<StudyWindow> window = open_study(harness, dir.path());
        QVERIFY(window);
        QTableView* tests = window->tests_view();
        const int row = row_of(tests, name);
        QVERIFY(row >= 0);
        const QString tooltip =
            tests->model()->index(row, StudyTestsModel::file).data(Qt::ToolTipRole).toString();
        // The whole path is compared, not just the name, so the part before the name must come
        // through unchanged too.
        QCOMPARE(tooltip_reads(tooltip), dir.filePath(name));
    }

    // The sensor's smallest counts give petafarads, which a step of a tenth no longer changes:
    // a study of such tests opens, and its plot is drawn, each line in the plot area, in a
    // moment.
    void a_study_of_the_smallest_counts_is_drawn_data() {
        QTest::addColumn<QList<qint64>>("counts");  // one test of each, lesional and then not
        QTest::newRow("a count of 1") << QList<qint64>{1};
        QTest::newRow("a count of 2") << QList<qint64>{2};
        QTest::newRow("a count of 3") << QList<qint64>{3};
        QTest::newRow("a count of -1") << QList<qint64>{-1};
        // Two tests, so both skins' lines have to share one scale: the first count goes to a
        // lesional test, the second to a non-lesional one.
        QTest::newRow("counts of 1 and 3") << QList<qint64>{1, 3};
    }
    void a_study_of_the_smallest_counts_is_drawn() {
        QFETCH(QList<qint64>, counts);
        QTemporaryDir dir;
        for (qsizetype i = 0; i < counts.size(); ++i) {
            std::vector<ReadingRecord> readings;
            for (const std::string& level : sample_levels) {
                for (int reading = 0; reading < 3; ++reading) {
                    // All readings of a test hold the same count, three per level, so each line is
                    // flat and its value is as extreme as a single reading. The capacitance is
                    // derived with skin_capacitance so that the saved file agrees with itself.
                    readings.push_back({level, 100, counts[i], skin_capacitance(counts[i])});
                }
            }
            // Even positions are lesional, odd ones not. For the counts 1 and 3 this gives
            // P_0.csv, lesional with 1, and P_1.csv, non-lesional with 3. The colour check at the
            // end relies on the same rule.
            const bool lesional = i % 2 == 0;
            SavedTest test{QStringLiteral("P_%1.csv").arg(i),
                           patient(lesional ? "Lesional" : "Non-Lesional", "1"), readings};
            QVERIFY(write_saved_test(dir.path(), test));
        }
        AppHarness harness;
        // The elapsed time measured further down can be judged only if the drawing returns; this
        // covers the case where it never does. Declared after the harness, it is also destroyed
        // before it, so the bound covers opening, drawing and the pixel checks but not the
        // application's shutdown.
        const Deadline deadline(std::chrono::seconds(10), "the study of the smallest counts");
        const QPointer<StudyWindow> window = open_study(harness, dir.path());
        QVERIFY(window);
        QCOMPARE(window->plot()->data().lines.size(), std::size_t(counts.size()));
        StudyPlot* plot = window->plot();
        // The plot is given its preferred size so that the margins cut off below do not depend on
        // how the window's layout happened to share out its space.
        plot->resize(plot->sizeHint());
        QImage picture(plot->size(), QImage::Format_RGB32);
        QElapsedTimer drawing;
        drawing.start();
        plot->render(&picture);
        QVERIFY2(drawing.elapsed() < 5000, qPrintable(QString::number(drawing.elapsed())));
        // Each skin's line across the levels, inside the plot's frame, not squeezed to an edge.
        for (qsizetype i = 0; i < counts.size(); ++i) {
            const QColor colour = StudyPlot::pen_for(i % 2 == 0).color();
            // Cuts 40 pixels off the left, 30 off the top, 20 off the right and 40 off the bottom.
            // A picture of 500 by 300 leaves 440 by 230, and more than 146 of its columns must
            // then hold the line's colour. A line pressed against an edge falls outside the cut
            // and fails.
            const QImage inside = picture.copy(picture.rect().adjusted(40, 30, -20, -40));
            QVERIFY2(columns_with(inside, colour) > inside.width() / 3,
                     qPrintable(QString::number(columns_with(inside, colour))));
        }
    }

    void a_test_opens_for_review_data() {
        QTest::addColumn<bool>("with_enter");
        QTest::newRow("double-click") << false;
        QTest::newRow("Enter") << true;
    }
    void a_test_opens_for_review() {
        QFETCH(bool, with_enter);
        SampleStudy study;
        AppHarness harness;
        const QPointer<StudyWindow> window = open_study(harness, study.dir.path());
        QVERIFY(window);
        QTableView* tests = window->tests_view();
        const int row = row_of(tests, QStringLiteral("copies/P_L2.csv"));
        QVERIFY(row >= 0);
        const QModelIndex index = tests->model()->index(row, 0);
        // A row out of view has no place in the viewport that could be clicked, so it is scrolled
        // into view before its rectangle is asked for.
        tests->scrollTo(index);
        if (with_enter) {
            tests->setFocus();
            tests->setCurrentIndex(index);
            QTest::keyClick(tests, Qt::Key_Return);
        } else {
            const QPoint centre = tests->visualRect(index).center();
            // Mouse events go to the viewport, the child that receives them in an item view, and
            // visualRect is given in its coordinates. A single click comes first, as it does under
            // a real hand.
            QTest::mouseClick(tests->viewport(), Qt::LeftButton, {}, centre);
            QTest::mouseDClick(tests->viewport(), Qt::LeftButton, {}, centre);
        }
        const std::vector<ReviewWindow*> reviews = harness.app->review_windows();
        // One gesture must open one review. If both the click and the double-click opened the
        // test, there would be two here.
        QCOMPARE(reviews.size(), std::size_t(1));
        // The full path is checked because the file lies in a subfolder: opening it by its bare
        // name would look in the study's top folder.
        QCOMPARE(reviews[0]->path(), study.dir.filePath(QStringLiteral("copies/P_L2.csv")));
        QPointer<ReviewWindow> review = reviews[0];
        // The review reads its file in the background. As in open_study, the null check ends the
        // wait if the window closes itself, and the QVERIFY after it reports that.
        QVERIFY(QTest::qWaitFor([&review] { return !review || !review->is_reading(); }, 10000));
        QVERIFY(review);
        QCOMPARE(review->readings().size(), std::size_t(18));
    }

    // A line of the plot under the pointer names its test; away from the lines nothing shows.
    // The pointer goes where the picture shows a line of each colour.
    void a_plot_line_under_the_pointer_names_its_test() {
        SampleStudy study;
        AppHarness harness;
        const QPointer<StudyWindow> window = open_study(harness, study.dir.path());
        QVERIFY(window);
        StudyPlot* plot = window->plot();
        plot->resize(500, 300);
        const QImage picture = plot->grab().toImage();
        // The legend shows the same colours as the lines, so the search starts below it. With a
        // font 16 pixels high it starts at row 30.
        const int below_legend = plot->fontMetrics().height() + 14;
        // Goes row by row from the top and returns the first pixel of the wanted hue, or nothing
        // if there is none. Finding the line in the picture keeps the test free of the plot's own
        // geometry, which it would otherwise have to repeat.
        const auto find = [&picture, below_legend](bool red) -> std::optional<QPoint> {
            for (int y = below_legend; y < picture.height(); ++y) {
                for (int x = 0; x < picture.width(); ++x) {
                    const QColor c = picture.pixelColor(x, y);
                    // The bounds take the middle of a line and leave out its paler antialiased
                    // edge. A pixel of 200, 40, 40 passes as red and one of 40, 110, 200 as blue;
                    // an edge pixel of 230, 150, 150 passes as neither.
                    if (red ? c.red() > 150 && c.green() < 90 && c.blue() < 90
                            : c.blue() > 150 && c.red() < 90 && c.green() < 140) {
                        // The picture is in device pixels and events are in logical ones. At a
                        // ratio of 2 the pixel 300, 200 becomes the point 150, 100.
                        return QPoint(x, y) / picture.devicePixelRatio();
                    }
                }
            }
            return std::nullopt;
        };
        const auto tooltip_at = [plot](QPoint at) {
            // A tip hidden fades for a moment: gone before the next is asked.
            QToolTip::hideText();
            if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000)) {
                return QStringLiteral("a tip that would not go");
            }
            // The event is sent directly and handled before sendEvent returns, so the test need
            // not move the pointer or sit out the delay Qt keeps before it shows a tip.
            QHelpEvent help(QEvent::ToolTip, at, plot->mapToGlobal(at));
            QApplication::sendEvent(plot, &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        // Which test lies under the pointer depends on how the lines overlap, so the pattern
        // accepts any line's text but insists on its full form: file, person type, study ID, skin
        // type and test number.
        const QRegularExpression named(QStringLiteral(
            "^[PV]_[LN]\\d\\.csv: (Patient|Volunteer) S-\\d\\d-[A-Z]{2}-\\d{3}-\\d\\d, "
            "(Lesional|Non-Lesional), test \\d$"));
        for (const bool red : {true, false}) {
            const std::optional<QPoint> on_a_line = find(red);
            QVERIFY(on_a_line);
            const QString text = tooltip_at(*on_a_line);
            QVERIFY2(named.match(text).hasMatch(), qPrintable(text));
            // The comma and space in front matter: Non-Lesional also contains the word Lesional,
            // and only the form with the comma tells the two apart. The colour found must agree
            // with the skin type named.
            QCOMPARE(text.contains(QStringLiteral(", Lesional, ")), red);
        }
        // Under the axis, well away from every line.
        QCOMPARE(tooltip_at(QPoint(plot->width() / 2, plot->height() - 3)), QString());
        for (const StudyPlotLine& line : plot->data().lines) {
            if (line.name == QStringLiteral("P_L1.csv")) {
                QCOMPARE(StudyPlot::line_text(line),
                         QStringLiteral("P_L1.csv: Patient S-01-AB-001-01, Lesional, test 1"));
            }
        }
    }

    void save_overview_writes_the_comparison() {
        SampleStudy study;
        AppHarness harness;
        const QPointer<StudyWindow> window = open_study(harness, study.dir.path());
        QVERIFY(window);
        QTemporaryDir out;
        // As with the folder, the answer is set before the trigger. Its folder is a separate
        // temporary one, so the written file never lands among the study's tests.
        harness.dialogs->save_answer = out.filePath(QStringLiteral("overview.csv"));
        window->save_overview_action()->trigger();
        // The save runs in the background: it has begun by the time the trigger returns, and the
        // later wait sees it end. The dialog's details can be checked in between because asking
        // for the path is already over.
        QVERIFY(window->is_saving());
        // Beside the study's folder, not among its tests, and asked over the study's window.
        const QFileInfo folder(study.dir.path());
        // For a study folder named abc the proposed name is abc_overview.csv and the start folder
        // is the one that holds abc. A file saved inside the study would turn up as a skipped file
        // at the next opening.
        QCOMPARE(harness.dialogs->save_requests.back().proposed_name,
                 folder.fileName() + QStringLiteral("_overview.csv"));
        QCOMPARE(harness.dialogs->save_requests.back().start_folder, folder.absolutePath());
        // The cast is there because QCOMPARE needs both sides to have the same type.
        QCOMPARE(harness.dialogs->save_requests_over.back().data(),
                 static_cast<QWidget*>(window.data()));
        QVERIFY(QTest::qWaitFor([&window] { return !window->is_saving(); }, 10000));
        // The file must match overview_csv byte for byte for the rows in view, which covers line
        // ends and encoding as well as the figures.
        QCOMPARE(file_bytes(*harness.dialogs->save_answer),
                 overview_csv(window->comparison_model()->rows()));
        QVERIFY(window->status_label()->text().startsWith(QStringLiteral("Overview saved to ")));
        // A folder that takes no file: the box says why, and nothing stands there.
        harness.dialogs->save_answer = out.filePath(QStringLiteral("gone/overview.csv"));
        window->save_overview_action()->trigger();
        QVERIFY(QTest::qWaitFor([&window] { return !window->is_saving(); }, 10000));
        // A count of one also shows that the successful save before it raised no box.
        QCOMPARE(harness.dialogs->boxes.size(), std::size_t(1));
        QVERIFY(harness.dialogs->boxes[0].message.startsWith(
            QStringLiteral("The overview could not be saved to ")));
        QCOMPARE(harness.dialogs->boxes[0].over.data(), static_cast<QWidget*>(window.data()));
        QVERIFY(!QFileInfo::exists(*harness.dialogs->save_answer));
    }

    // The comparison, the answer and the repeatability stand in tabs, each named as its tab and
    // holding what the study's figures give; Edit > Copy copies the rows of the one in view.
    void the_figures_stand_in_tabs_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("name");
        QTest::newRow("comparison") << 0 << QStringLiteral("Study comparison");
        QTest::newRow("answer") << 1 << QStringLiteral("Study answer");
        QTest::newRow("repeatability") << 2 << QStringLiteral("Repeatability");
    }
    void the_figures_stand_in_tabs() {
        QFETCH(int, tab);
        QFETCH(QString, name);
        SampleStudy study;
        AppHarness harness;
        const QPointer<StudyWindow> window = open_study(harness, study.dir.path());
        QVERIFY(window);
        QTabWidget* tabs = window->figures_tabs();
        QCOMPARE(tabs->count(), 3);
        QCOMPARE(tabs->tabText(tab), name);
        // Listed in the order of the tabs, so the tab number from the data row picks the matching
        // view.
        QTableView* views[] = {window->comparison_view(), window->answer_view(),
                               window->repeatability_view()};
        QTableView* view = views[tab];
        QCOMPARE(view->accessibleName(), name);
        const std::vector<ComparisonRow>& rows = window->comparison_model()->rows();
        // Both tables are derived from the comparison's rows, not from the tests again, so working
        // them out from the same rows must give the same result.
        QCOMPARE(window->answer_model()->rows(), study_answer(rows));
        QCOMPARE(window->repeatability_model()->rows(), repeatability(rows));
        // Both persons with both skin types at three levels; each of the four with three tests
        // but the volunteer's lesional skin, with two.
        QCOMPARE(window->answer_model()->rowCount(), 6);
        QCOMPARE(window->repeatability_model()->rowCount(), 12);
        // The tab has to be brought to the front first, since a table on a hidden tab cannot take
        // the focus that the copy relies on.
        tabs->setCurrentIndex(tab);
        QVERIFY(view->isVisibleTo(window));
        view->setFocus();
        view->selectRow(1);
        window->copy_action()->trigger();
        const QStringList lines = QGuiApplication::clipboard()->text().split(u'\n');
        // One heading line and one row, each ended by a line break, split into three parts, the
        // last of them empty.
        QCOMPARE(lines.size(), 3);
        QStringList headings;
        QStringList shown;
        for (int column = 0; column < view->model()->columnCount(); ++column) {
            headings << view->model()->headerData(column, Qt::Horizontal).toString();
            shown << view->model()->index(1, column).data().toString();
        }
        QCOMPARE(lines[0], headings.join(u'\t'));
        QCOMPARE(lines[1], shown.join(u'\t'));
    }

    // The figures and the plot share the lower half as the figures need, until the operator
    // moves the divide: from then on a resize of the window leaves it where they put it.
    void the_divide_stays_where_the_operator_put_it() {
        SampleStudy study;
        AppHarness harness;
        const QPointer<StudyWindow> window = open_study(harness, study.dir.path());
        QVERIFY(window);
        // A fixed size gives the divide enough room for the drag below, whatever size the window
        // would take on the screen at hand.
        window->resize(1200, 800);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto* divide = window->findChild<QSplitter*>(QStringLiteral("comparison_splitter"));
        QVERIFY(divide);
        const int fitted = divide->sizes().at(0);
        // Handle 1 lies between the first two panes. Handle 0 exists as well, but QSplitter keeps
        // it hidden at the leading edge.
        QSplitterHandle* handle = divide->handle(1);
        const QPoint grip = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, grip);
        // The drag is 80 pixels to the left, which narrows the figures. Press, move and release
        // all go to the handle, as they do when the mouse is held.
        QTest::mouseMove(handle, grip + QPoint(-80, 0));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(-80, 0));
        const int chosen = divide->sizes().at(0);
        // Half of the 80 pixels is enough to count as moved, so a minimum width that stops the
        // divide early does not fail the test, while a drag that had no effect does.
        QVERIFY2(chosen < fitted - 40,
                 qPrintable(QStringLiteral("%1 then %2").arg(fitted).arg(chosen)));
        // Taller only: the divide's own width, and so its share, is unchanged by the resize.
        window->resize(1200, 760);
        // Lets layout requests queued by the resize run before the size is read; without this a
        // divide put back by a late layout would go unnoticed.
        QCoreApplication::processEvents();
        QCOMPARE(divide->sizes().at(0), chosen);
    }

    void save_answer_writes_both_tables() {
        SampleStudy study;
        AppHarness harness;
        const QPointer<StudyWindow> window = open_study(harness, study.dir.path());
        QVERIFY(window);
        QVERIFY(window->save_answer_action()->isEnabled());
        // The ampersand marks the menu's access key and is removed, so the key can move to another
        // letter without breaking the comparison.
        QCOMPARE(window->save_answer_action()->text().remove(u'&'),
                 QStringLiteral("Save Answer\u2026"));
        QTemporaryDir out;
        harness.dialogs->save_answer = out.filePath(QStringLiteral("answer.csv"));
        window->save_answer_action()->trigger();
        QVERIFY(window->is_saving());
        // While one save runs the other is not offered, so the two cannot overlap.
        QVERIFY(!window->save_overview_action()->isEnabled());
        const QFileInfo folder(study.dir.path());
        // The name is checked twice: against answer_file_path, which keeps the window in step with
        // that function, and against the literal form below, which would notice if the function
        // itself changed.
        QCOMPARE(harness.dialogs->save_requests.back().proposed_name,
                 QFileInfo(answer_file_path(study.dir.path())).fileName());
        QCOMPARE(harness.dialogs->save_requests.back().proposed_name,
                 folder.fileName() + QStringLiteral("_answer.csv"));
        QCOMPARE(harness.dialogs->save_requests.back().start_folder, folder.absolutePath());
        QCOMPARE(harness.dialogs->save_requests_over.back().data(),
                 static_cast<QWidget*>(window.data()));
        QVERIFY(QTest::qWaitFor([&window] { return !window->is_saving(); }, 10000));
        const QByteArray bytes = file_bytes(*harness.dialogs->save_answer);
        QCOMPARE(bytes,
                 answer_csv(window->answer_model()->rows(), window->repeatability_model()->rows()));
        // Both tables, as the window shows them: a line of headings, then a line per row.
        QCOMPARE(bytes.count('\n'), 1 + 6 + 12);
        QVERIFY(window->status_label()->text().startsWith(QStringLiteral("Answer saved to ")));
        // The action comes back once the save has ended, which the second save below depends on.
        QVERIFY(window->save_answer_action()->isEnabled());
        harness.dialogs->save_answer = out.filePath(QStringLiteral("gone/answer.csv"));
        window->save_answer_action()->trigger();
        QVERIFY(QTest::qWaitFor([&window] { return !window->is_saving(); }, 10000));
        QCOMPARE(harness.dialogs->boxes.size(), std::size_t(1));
        QCOMPARE(harness.dialogs->boxes[0].title, QStringLiteral("Save Answer"));
        QVERIFY(harness.dialogs->boxes[0].message.startsWith(
            QStringLiteral("The answer could not be saved to ")));
        QVERIFY(!QFileInfo::exists(*harness.dialogs->save_answer));
    }

    // Across persons: a line per person type and skin type through the mean over its persons,
    // and at each mean its interval drawn above and below it in the line's colour, as far as the
    // interval reaches.
    void across_persons_draws_each_mean_with_its_interval() {
        QTemporaryDir dir;
        write_persons_apart(dir.path());
        AppHarness harness;
        const QPointer<StudyWindow> window = open_study(harness, dir.path());
        QVERIFY(window);
        QComboBox* choice = window->plot_view_choice();
        QCOMPARE(choice->accessibleName(), QStringLiteral("What the plot shows"));
        QCOMPARE(choice->count(), 2);
        QCOMPARE(choice->itemText(0), QStringLiteral("Each test"));
        QCOMPARE(choice->itemText(1), QStringLiteral("Across persons"));
        StudyPlot* plot = window->plot();
        QCOMPARE(plot->view(), StudyPlot::View::each_test);
        choice->setCurrentIndex(1);
        QCOMPARE(plot->view(), StudyPlot::View::across_persons);
        const AcrossPersonsData& across = plot->across();
        // Two person types with two skin types each make four groups. The first is the patients'
        // lesional skin, and the scale below is taken from it.
        QCOMPARE(across.groups.size(), std::size_t(4));
        QCOMPARE(across.groups[0].person_type, QStringLiteral("Patient"));
        QCOMPARE(across.groups[0].skin_type, lesional_skin);
        QCOMPARE(across.groups[0].persons.size(), std::size_t(3));
        plot->resize(600, 400);
        QImage picture(plot->size(), QImage::Format_RGB32);
        plot->render(&picture);
        // Read after the render, so the paths belong to the same 600 by 400 drawing as the picture
        // and their coordinates can be looked up in it.
        const std::vector<QPainterPath>& lines = plot->drawn_lines();
        QCOMPARE(lines.size(), across.groups.size());
        // The plot's pixels per pF, from two means of one line.
        const QPainterPath& first = lines[0];
        // One path element per level means that the line runs through every level without a gap;
        // the element number can then stand for the level number from here on.
        QCOMPARE(first.elementCount(), int(across.levels.size()));
        const AcrossPersonsPoint& a = *across.groups[0].points[0];
        const AcrossPersonsPoint& b = *across.groups[0].points[2];
        // The vertical coordinate grows downwards, so the difference is taken from the first point
        // to the third while the means go the other way. With y at 300 and 100 and means of 10 and
        // 60 pF this is 200 / 50 = 4 pixels per pF. It holds because the scale is linear.
        const double per_pf = (first.elementAt(0).y - first.elementAt(2).y) / (b.mean - a.mean);
        QVERIFY(per_pf > 0);
        // Counted and checked after the loops, so that a group or line without points cannot pass
        // by having nothing examined.
        int bars_seen = 0;
        for (std::size_t group = 0; group < across.groups.size(); ++group) {
            const QColor colour =
                StudyPlot::pen_for(across.groups[group].skin_type == lesional_skin).color();
            for (int level = 0; level < lines[group].elementCount(); ++level) {
                const AcrossPersonsPoint& point = *across.groups[group].points[std::size_t(level)];
                QVERIFY(point.interval);
                const QPointF mean(lines[group].elementAt(level).x,
                                   lines[group].elementAt(level).y);
                // How far the interval extends from the mean, in pixels. With 4 pixels per pF, an
                // upper end 5 pF above the mean lies 20 pixels away. The same distance is used
                // below the mean, as the interval is symmetrical about it.
                const double reach = (point.interval->high - point.mean) * per_pf;
                // With at least 12 pixels, the check at half the distance lies more than 6 pixels
                // from the mean and so sees the bar itself, not the marker drawn on the mean.
                QVERIFY2(reach > 12, qPrintable(QString::number(reach)));
                // Past the marker, within the bar, above and below; and nothing past its ends
                // along the bar.
                for (const double along : {0.5, 0.9}) {
                    QVERIFY(colour_near(picture, mean - QPointF(0, reach * along), colour));
                    QVERIFY(colour_near(picture, mean + QPointF(0, reach * along), colour));
                }
                ++bars_seen;
            }
        }
        QCOMPARE(bars_seen, 4 * 3);
        // And back to each test's line.
        choice->setCurrentIndex(0);
        QCOMPARE(plot->view(), StudyPlot::View::each_test);
    }

    // File > Export Study Report: the study on paper, its text as a reader copies it holding
    // every figure of the answer, each test's whole SHA-256 and every page's number; its plots,
    // one per person type and skin type, whole and without loss.
    void export_study_report_writes_the_study_on_paper() {
        // Reading the PDF back needs command-line tools from poppler. Without them the test is
        // skipped rather than failed, since their absence says nothing about the report.
        if (!can_read_pdf_text() || !can_read_pdf_pictures()) {
            QSKIP("pdftotext, pdfimages and pdftoppm (poppler-utils) are not installed");
        }
        SampleStudy study;
        AppHarness harness;
        const QPointer<StudyWindow> window = open_study(harness, study.dir.path());
        QVERIFY(window);
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("study.pdf"));
        harness.dialogs->save_answer = pdf;
        QVERIFY(window->export_report_action()->isEnabled());
        window->export_report_action()->trigger();
        const QFileInfo folder(study.dir.path());
        QCOMPARE(harness.dialogs->save_requests.back().proposed_name,
                 folder.fileName() + QStringLiteral("_study.pdf"));
        QCOMPARE(harness.dialogs->save_requests.back().start_folder, folder.absolutePath());
        QVERIFY(window->is_saving());
        // Allowed longer than the other saves because the whole report is laid out and its plots
        // are drawn at print resolution.
        QVERIFY(QTest::qWaitFor([&window] { return !window->is_saving(); }, 30000));
        // The description may be evaluated even when the check passes, so it guards against
        // reading the first box of an empty list.
        QVERIFY2(harness.dialogs->boxes.empty(),
                 qPrintable(harness.dialogs->boxes.empty() ? QString()
                                                           : harness.dialogs->boxes[0].message));
        QVERIFY(window->status_label()->text().startsWith(QStringLiteral("Report saved to ")));

        const QString text = pdf_text(pdf);
        QVERIFY(!text.isEmpty());
        // Collapses line breaks and runs of spaces into single spaces, so a value or name that was
        // wrapped onto a second line is still found as one piece.
        const QString flat = text.simplified();
        QVERIFY(flat.contains(folder.fileName()));
        QVERIFY(flat.contains(QStringLiteral("BLE Device Interface")));
        for (const QString& cell : cells_of(*window->answer_model())) {
            QVERIFY2(flat.contains(cell), qPrintable(cell));
        }
        for (const QString& cell : cells_of(*window->repeatability_model())) {
            QVERIFY2(flat.contains(cell), qPrintable(cell));
        }
        // In the tests' table the first sixteen digits; in the appendix each whole, on one line.
        const QStringList lines = text.split(QRegularExpression(QStringLiteral("[\n\f]")));
        QCOMPARE(window->tests_model()->tests().size(), std::size_t(15));
        for (const StudyTest& test : window->tests_model()->tests()) {
            // A SHA-256 written in hexadecimal has 64 digits. An empty hash would otherwise be
            // found in any text and prove nothing.
            QCOMPARE(test.csv_sha256.size(), 64);
            bool whole = false;
            for (const QString& line : lines) {
                whole = whole || line.trimmed() == test.csv_sha256;
            }
            QVERIFY2(whole, qPrintable(test.csv_sha256));
            // The whole hash in the appendix contains its own first sixteen digits, which accounts
            // for one occurrence; the second must come from the tests' table.
            QVERIFY(text.count(test.csv_sha256.left(16)) >= 2);
        }
        // The last page ends in a form feed too, which would leave an empty part and make the
        // number of pages one too high.
        const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
        QVERIFY(pages.size() >= 2);
        for (qsizetype page = 0; page < pages.size(); ++page) {
            // Each page states its own number and the total, so for a folder abc with five pages
            // the second must read abc, a dash, page 2 of 5. The count starts at 0 here and at 1
            // on paper.
            QVERIFY2(pages[page].simplified().contains(QStringLiteral("%1 \u2014 page %2 of %3")
                                                           .arg(folder.fileName())
                                                           .arg(page + 1)
                                                           .arg(pages.size())),
                     qPrintable(QString::number(page + 1)));
        }

        // A plot per person type and skin type, lossless at print's resolution.
        const std::vector<AcrossPersonsGroup>& groups = window->plot()->across().groups;
        QCOMPARE(groups.size(), std::size_t(4));
        const std::vector<PdfImage> images = pdf_images(pdf);
        QCOMPARE(images.size(), groups.size());
        for (const PdfImage& image : images) {
            // pdfimages lists a transparency mask as an entry of its own with another type, so
            // this, with the count above, shows that the plots are plain opaque pictures.
            QCOMPARE(image.type, QStringLiteral("image"));
            // JPEG would blur thin lines and small print, and the comparison of pixels below
            // relies on a lossless encoding.
            QVERIFY2(image.encoding != QStringLiteral("jpeg"), qPrintable(image.encoding));
            QVERIFY2(image.x_ppi >= 290 && image.y_ppi >= 290,
                     qPrintable(QStringLiteral("%1 x %2 ppi").arg(image.x_ppi).arg(image.y_ppi)));
        }
        // The first, as the PDF holds it, is the window's picture of the patients' lesional skin,
        // pixel for pixel, and shows the mean's line in its colour.
        const QImage held = first_pdf_image(pdf);
        // Drawn again with the constants for the report's plot size and resolution, so that its
        // dimensions in pixels can be compared exactly with those taken from the PDF.
        const QImage drawn = window->plot()->group_picture_for_paper(
            groups[0], QSizeF(plot_width_mm, plot_height_mm), plot_dots_per_inch);
        QCOMPARE(held.size(), drawn.size());
        const double alike = agreeing_share(held, drawn, 8);
        QVERIFY2(alike >= 0.99, qPrintable(QString::number(alike)));
        // Keeps the middle of the plot, away from axes and legend. A picture of 1600 by 1000 loses
        // 200 on the left, 100 on the right and 200 each at top and bottom, which leaves 1300 by
        // 600; the mean's colour must then appear in more than 650 columns.
        const QImage inside = held.copy(held.rect().adjusted(
            held.width() / 8, held.height() / 5, -held.width() / 16, -held.height() / 5));
        QVERIFY2(
            columns_with(inside, StudyPlot::pen_for(true).color()) > inside.width() / 2,
            qPrintable(QString::number(columns_with(inside, StudyPlot::pen_for(true).color()))));
    }

    void copy_puts_the_selected_rows_on_the_clipboard_as_shown() {
        SampleStudy study;
        AppHarness harness;
        const QPointer<StudyWindow> window = open_study(harness, study.dir.path());
        QVERIFY(window);
        QTableView* comparison = window->comparison_view();
        // Focus and selection are set together, as a click on the row would leave them. The window
        // has several tables, and Copy has to know which one is meant.
        comparison->setFocus();
        comparison->selectRow(1);
        window->copy_action()->trigger();
        const QStringList lines = QGuiApplication::clipboard()->text().split(u'\n');
        QCOMPARE(lines.size(), 3);  // the headings, the row and the last line's end
        // The width is taken from the model's own count, while the heading checked next pins the
        // column at position 5, so a reordering of the columns shows up here.
        QCOMPARE(lines[0].split(u'\t').size(), StudyComparisonModel::column_count);
        QCOMPARE(lines[0].split(u'\t')[5], QStringLiteral("Mean (pF)"));
        QStringList shown;
        for (int column = 0; column < StudyComparisonModel::column_count; ++column) {
            shown << comparison->model()->index(1, column).data().toString();
        }
        QCOMPARE(lines[1], shown.join(u'\t'));
    }

    void cancel_keeps_what_was_read_and_reads_no_more() {
        SampleStudy study;
        AppHarness harness;
        // Opens the folder directly rather than through open_study, which waits for the reading to
        // end and would leave nothing to cancel.
        StudyWindow* window = harness.app->open_study_folder(study.dir.path());
        QVERIFY(window->is_loading());
        QVERIFY(window->cancel_button()->isVisible());
        QTest::mouseClick(window->cancel_button(), Qt::LeftButton);
        // The window leaves its loading state within the click itself. It does not wait for the
        // threads, which may still be busy with a file.
        QVERIFY(!window->is_loading());
        QVERIFY(window->status_label()->text().startsWith(QStringLiteral("Reading stopped: ")));
        // Whatever the threads still finish is never shown.
        QVERIFY(harness.app->background_work()->wait(std::chrono::seconds(10)));
        harness.pass(3);
        QCOMPARE(window->tests_model()->rowCount(), 0);
        // With nothing read the overview can still be saved; stopping leaves a usable study of
        // whatever was in by then, here no tests.
        QVERIFY(window->save_overview_action()->isEnabled());
    }

    void a_folder_that_cannot_be_read_is_said_so() {
        QTemporaryDir dir;
        AppHarness harness;
        // The name lies inside a fresh temporary folder, so it is certain not to exist. The study
        // window opens all the same and carries the message itself.
        const QPointer<StudyWindow> window =
            open_study(harness, dir.filePath(QStringLiteral("gone")));
        QVERIFY(window);
        // The reason after the colon is left unchecked here.
        QVERIFY(window->status_label()->text().startsWith(
            QStringLiteral("The folder cannot be read: ")));
    }

    void every_control_is_named_for_assistive_technology() {
        SampleStudy study;
        AppHarness harness;
        const QPointer<StudyWindow> window = open_study(harness, study.dir.path());
        QVERIFY(window);
        const QStringList unnamed = unnamed_controls(window);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
        for (const QAction* action : window->findChildren<QAction*>()) {
            // A menu's own entry in the bar is named by its menu.
            if (!action->isSeparator() && !action->text().isEmpty() && !action->menu<QMenu*>()) {
                QVERIFY2(!action->objectName().isEmpty(), qPrintable(action->text()));
            }
        }
        // The standard key is used, so the shortcut follows the platform's own convention for Save
        // rather than a fixed key combination.
        QCOMPARE(window->save_overview_action()->shortcut(), QKeySequence(QKeySequence::Save));
        // These object names are relied on by whoever looks the parts up by name; renaming one in
        // the window breaks such lookups without a compile error, and this loop is what reports
        // it.
        for (const char* name :
             {"answer_table", "repeatability_table", "figures_tabs", "plot_view_choice",
              "save_answer_action", "export_study_report_action"}) {
            QVERIFY2(window->findChild<QObject*>(QString::fromLatin1(name)), name);
        }
        QCOMPARE(window->copy_action()->shortcut(), QKeySequence(QKeySequence::Copy));
        QCOMPARE(harness.app->window().open_study_action()->shortcut(),
                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
        QCOMPARE(harness.app->window().open_study_action()->text().remove(u'&'),
                 QStringLiteral("Open Study\u2026"));
    }

    // The Plan tab: a row per planned person and skin type with what is saved and what is still to
    // measure, then the persons the plan does not list; named, and copied as the other tables.
    void the_plan_tab_shows_what_is_left_to_measure() {
        QTemporaryDir dir;
        write_planned_study(dir.path());
        AppHarness harness;
        const QPointer<StudyWindow> window = open_study(harness, dir.path());
        QVERIFY(window);
        QTabWidget* tabs = window->figures_tabs();
        // The plan adds a fourth tab at the end, so the first three keep their numbers; a folder
        // without a plan has three.
        QCOMPARE(tabs->count(), 4);
        QCOMPARE(tabs->tabText(3), QStringLiteral("Plan"));
        QTableView* view = window->plan_view();
        QVERIFY(view);
        QCOMPARE(view->accessibleName(), QStringLiteral("Study plan"));
        QCOMPARE(view->model(), window->plan_model());
        QVERIFY(!window->plan_problem_label()->isVisibleTo(window));
        QStringList headings;
        for (int column = 0; column < view->model()->columnCount(); ++column) {
            headings << view->model()->headerData(column, Qt::Horizontal).toString();
        }
        QCOMPARE(headings, (QStringList{"Person Type", "Study ID", "Skin Type", "Planned", "Saved",
                                        "Still to Measure"}));
        // Planned persons come first in the plan's order, then those only found among the tests.
        // Saved tests 1 and 3 of 3 leave 2; saved test 1 of 3 leaves 2 and 3. A skin type planned
        // with 0 tests still has its row, and a person outside the plan gets a row only for skin
        // that was measured.
        QCOMPARE(rows_of(*window->plan_model()),
                 (QStringList{
                     "Patient | 01-AB-123-01 | Lesional | 3 | 3 | \u2014",
                     "Patient | 01-AB-123-01 | Non-Lesional | 3 | 2 | 2",
                     "Volunteer | 02-CD-456-02 | Lesional | 0 | 0 | \u2014",
                     "Volunteer | 02-CD-456-02 | Non-Lesional | 3 | 1 | 2, 3",
                     "Control | 03-EF-789-03 | Lesional | not in the plan | 1 | \u2014",
                 }));
        // The plan is no test, so it is listed with the files not read as tests, but under its own
        // description and without a refusal.
        QVERIFY(window->skipped_model()->stringList().contains(
            QStringLiteral("study plan.csv: the study plan")));
        tabs->setCurrentIndex(3);
        QVERIFY(view->isVisibleTo(window));
        view->setFocus();
        // Row 3 is the volunteer's non-lesional skin. Its last cell holds a comma and a space,
        // which shows that the tabs alone separate the copied cells.
        view->selectRow(3);
        window->copy_action()->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 headings.join(u'\t') +
                     QStringLiteral("\nVolunteer\t02-CD-456-02\tNon-Lesional\t3\t1\t2, 3\n"));
        // The plan the window holds is compared with a fresh reading of the same bytes, so nothing
        // may be lost or reordered on the way in.
        QCOMPARE(window->plan(), read_study_plan(example_plan.toStdString()).plan);
        QVERIFY(window->edit_plan_action()->isEnabled());
    }

    // A plan that cannot be used is shown as the study shows a file it skips, with its line and
    // reason, on the Plan tab and among the skipped files; it is never edited over.
    void a_refused_plan_says_why_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("link");
        QTest::addColumn<QString>("why");
        QTest::newRow("an unknown person type")
            << plan_heading + "Patient,01,AB,123,01,3,3\nPatiant,02,CD,456,02,0,3\n"
            << false
            << QStringLiteral(
                   "line 3: its person type \"Patiant\" is not one of Patient, "
                   "Volunteer, Control");
        // 100 is one more than the largest number allowed, so it tests the limit itself.
        QTest::newRow("tests beyond 99")
            << plan_heading + "Patient,01,AB,123,01,3,100\n"
            << false
            << QStringLiteral(
                   "line 2: its non-lesional tests \"100\" are not a whole number from 0 to 99");
        QTest::newRow("a person twice")
            << example_plan + "Patient,01,AB,123,01,1,1\n"
            << false
            << QStringLiteral("line 4 plans Patient S-01-AB-123-01 a second time, after line 2");
        QTest::newRow("another file") << QByteArray("Name,Age\nAnna,31\n") << false
                                      << QStringLiteral(
                                             "line 1 is not the column headings of a study plan "
                                             "(Person Type,Study ID Part 1,Study ID Part 2,Study "
                                             "ID Part 3,Study ID Part 4,Lesional Tests,Non-"
                                             "Lesional Tests)");
        // The file holds a UTF-8 byte order mark and nothing else. It has three bytes, yet it must
        // be reported as empty and not as wrong headings.
        QTest::newRow("empty") << QByteArray("\xEF\xBB\xBF") << false
                               << QStringLiteral("the file is empty");
        // The contents are a valid plan, so the link is the only thing that can cause the refusal.
        QTest::newRow("a link") << example_plan << true << QStringLiteral("it is a link");
    }
    void a_refused_plan_says_why() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, link);
        QFETCH(QString, why);
        QTemporaryDir dir;
        QTemporaryDir elsewhere;
        QVERIFY(write_saved_test(dir.path(), {QStringLiteral("P_1.csv"), patient("Lesional", "1"),
                                              level_readings(sample_levels, 2, 6'000'000)}));
        const QString plan_path = dir.filePath(study_plan_file_name);
        if (link) {
            // The link's target lies in a second temporary folder, outside the study, so the
            // study's folder contains nothing but the link and the one test.
            write_file(elsewhere.filePath(QStringLiteral("plan.csv")), bytes);
            QVERIFY(QFile::link(elsewhere.filePath(QStringLiteral("plan.csv")), plan_path));
        } else {
            write_file(plan_path, bytes);
        }
        AppHarness harness;
        const QPointer<StudyWindow> window = open_study(harness, dir.path());
        QVERIFY(window);
        QCOMPARE(window->figures_tabs()->count(), 4);
        QVERIFY(window->plan_problem_label());
        // The reason is kept without its full stop in the data, because the label adds one and the
        // list of skipped files shows the same reason without it.
        QCOMPARE(window->plan_problem_label()->text(),
                 QStringLiteral("The study plan is refused: ") + why + u'.');
        window->figures_tabs()->setCurrentIndex(3);
        QVERIFY(window->plan_problem_label()->isVisibleTo(window));
        QCOMPARE(window->plan_model()->rowCount(), 0);
        // A refused plan leaves no plan at all: not even the lines before the faulty one are used.
        QVERIFY(!window->plan());
        const QStringList skipped = window->skipped_model()->stringList();
        QVERIFY2(
            skipped.contains(QStringLiteral("study plan.csv: the study plan, refused: ") + why),
            qPrintable(skipped.join(u'\n')));
        QCOMPARE(skipped.size(), 1);
        // The tests are read all the same; the plan stays as it is.
        QCOMPARE(window->tests_model()->rowCount(), 1);
        QVERIFY(!window->edit_plan_action()->isEnabled());
        // Triggered although disabled, to show that no dialog appears by this way either.
        window->edit_plan_action()->trigger();
        QVERIFY(!window->plan_dialog());
        // For a link the target's bytes are read, so a write that went through the link would be
        // noticed too.
        QCOMPARE(file_bytes(link ? elsewhere.filePath(QStringLiteral("plan.csv")) : plan_path),
                 bytes);
    }

    // Edit > Edit Study Plan: the plan's persons as rows; a person added and one removed, then
    // Save writes the plan whole as the plan's file holds it, and the Plan tab shows the new plan.
    void edit_study_plan_adds_removes_and_saves() {
        QTemporaryDir dir;
        write_planned_study(dir.path());
        AppHarness harness;
        const QPointer<StudyWindow> window = open_study(harness, dir.path());
        QVERIFY(window);
        QCOMPARE(window->edit_plan_action()->text().remove(u'&'),
                 QStringLiteral("Edit Study Plan\u2026"));
        const QPointer<StudyPlanDialog> dialog = open_plan_dialog(*window);
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        // Modal to its study window only, so the main window and its measurement stay usable while
        // the plan is edited.
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        QCOMPARE(dialog->plan(), *window->plan());
        QTableWidget* table = dialog->persons_table();
        QCOMPARE(table->rowCount(), 2);
        // Rows are counted from 0 and parts of the study ID from 1: row 1 is the second person,
        // the volunteer, and part 3 of 02-CD-456-02 is 456. The flag of tests_box picks the
        // lesional number when true.
        QCOMPARE(dialog->person_type_box(1)->currentText(), QStringLiteral("Volunteer"));
        QCOMPARE(dialog->study_id_entry(1, 3)->text(), QStringLiteral("456"));
        QCOMPARE(dialog->tests_box(1, false)->value(), 3);

        QTest::mouseClick(dialog->add_button(), Qt::LeftButton);
        QCOMPARE(table->rowCount(), 3);
        // The new row takes the person type and the tests of the row above.
        QCOMPARE(dialog->person_type_box(2)->currentData().toString(), QStringLiteral("Volunteer"));
        QCOMPARE(dialog->tests_box(2, true)->value(), 0);
        // The cursor goes to the first part of the new person's ID, so typing can begin at once.
        // This check needs the dialog to be active, which open_plan_dialog has seen to.
        QCOMPARE(QApplication::focusWidget(), dialog->study_id_entry(2, 1));
        // Chosen by the item's data, not by its position or shown text, so the order of the list
        // may change.
        dialog->person_type_box(2)->setCurrentIndex(
            dialog->person_type_box(2)->findData(QStringLiteral("Control")));
        // The text is typed key by key instead of set, so it passes through whatever the entry
        // accepts from a keyboard. The first pair is spelled out because the type of the list is
        // deduced from it.
        for (const auto& [part, text] : {std::pair{1, "03"}, {2, "EF"}, {3, "789"}, {4, "03"}}) {
            QTest::keyClicks(dialog->study_id_entry(2, part), QString::fromLatin1(text));
        }
        // Only the lesional number is changed. The non-lesional one keeps the 3 taken over from
        // the volunteer's row, which is why the expected plan below has 2 and 3 for the control.
        dialog->tests_box(2, true)->setValue(2);
        // The row being edited is the one removed: the patient's.
        dialog->study_id_entry(0, 2)->setFocus();
        QCOMPARE(table->currentRow(), 0);
        QTest::mouseClick(dialog->remove_button(), Qt::LeftButton);
        QCOMPARE(table->rowCount(), 2);
        // The rows below the removed one move up, and their accessible names must follow: what was
        // person 2 is now person 1. Names fixed when a row is made would send a screen reader to
        // the wrong person.
        QCOMPARE(dialog->study_id_entry(0, 1)->text(), QStringLiteral("02"));
        QCOMPARE(dialog->study_id_entry(0, 1)->accessibleName(),
                 QStringLiteral("Study ID part 1 of person 1"));
        QCOMPARE(dialog->tests_box(1, true)->accessibleName(),
                 QStringLiteral("Lesional tests of person 2"));

        const StudyPlan wanted{{{QStringLiteral("Volunteer"), {"02", "CD", "456", "02"}, 0, 3},
                                {QStringLiteral("Control"), {"03", "EF", "789", "03"}, 2, 3}}};
        QCOMPARE(dialog->plan(), wanted);
        QTest::mouseClick(dialog->save_button(), Qt::LeftButton);
        QVERIFY(window->is_saving_plan());
        // Disabled while the file is being written, so a second click cannot start another save of
        // the same plan.
        QVERIFY(!dialog->save_button()->isEnabled());
        QVERIFY(QTest::qWaitFor([&window] { return !window->is_saving_plan(); }, 10000));
        QVERIFY(harness.dialogs->boxes.empty());
        const QString path = dir.filePath(study_plan_file_name);
        // Compared with the writer's own output and then with literal text, so that a mistake in
        // study_plan_csv cannot hide by appearing on both sides.
        QCOMPARE(file_bytes(path), study_plan_csv(wanted));
        QCOMPARE(file_bytes(path),
                 plan_heading + "Volunteer,02,CD,456,02,0,3\nControl,03,EF,789,03,2,3\n");
        QCOMPARE(window->status_label()->text(),
                 QStringLiteral("Study plan saved to %1.").arg(QDir::toNativeSeparators(path)));
        // The dialog's deletion may come some turns of the event loop after the save has ended, so
        // its disappearance is waited for rather than checked at once.
        QTRY_VERIFY(!dialog);
        QCOMPARE(window->plan(), wanted);
        // Worked out anew from the saved tests: the control now has 2 planned and test 1 saved,
        // which leaves 2, and gains a row for its unmeasured skin. The patient, removed from the
        // plan, moves to the end with the tests already saved, and nothing is left to measure
        // there.
        QCOMPARE(rows_of(*window->plan_model()),
                 (QStringList{
                     "Volunteer | 02-CD-456-02 | Lesional | 0 | 0 | \u2014",
                     "Volunteer | 02-CD-456-02 | Non-Lesional | 3 | 1 | 2, 3",
                     "Control | 03-EF-789-03 | Lesional | 2 | 1 | 2",
                     "Control | 03-EF-789-03 | Non-Lesional | 3 | 0 | 1, 2, 3",
                     "Patient | 01-AB-123-01 | Lesional | not in the plan | 3 | \u2014",
                     "Patient | 01-AB-123-01 | Non-Lesional | not in the plan | 2 | \u2014",
                 }));
        QCOMPARE(window->figures_tabs()->count(), 4);
        // Compared as a whole list, so the new plan must take the place of the old entry instead
        // of adding a second one.
        QCOMPARE(window->skipped_model()->stringList(),
                 QStringList{QStringLiteral("study plan.csv: the study plan")});
    }

    // A plan its file would refuse says why in the dialog and is not saved: the dialog stays, with
    // the row to mend current.
    void a_plan_that_would_be_refused_is_not_saved() {
        QTemporaryDir dir;
        write_planned_study(dir.path());
        AppHarness harness;
        const QPointer<StudyWindow> window = open_study(harness, dir.path());
        QVERIFY(window);
        const QPointer<StudyPlanDialog> dialog = open_plan_dialog(*window);
        QVERIFY(dialog);
        QVERIFY(!dialog->problem_label()->isVisibleTo(dialog));
        // The new row takes the person type of the row above, Volunteer, so typing that
        // volunteer's study ID is enough to plan the same person twice.
        QTest::mouseClick(dialog->add_button(), Qt::LeftButton);
        for (const auto& [part, text] : {std::pair{1, "02"}, {2, "CD"}, {3, "456"}, {4, "02"}}) {
            QTest::keyClicks(dialog->study_id_entry(2, part), QString::fromLatin1(text));
        }
        QTest::mouseClick(dialog->save_button(), Qt::LeftButton);
        // The check happens in the dialog before any file is touched, so no save may have begun.
        QVERIFY(!window->is_saving_plan());
        QVERIFY(dialog);
        QVERIFY(dialog->problem_label()->isVisibleTo(dialog));
        // Persons are numbered from 1 for the reader, so rows 1 and 2 are persons 2 and 3. The
        // later of the two becomes the current row, as the next check shows.
        QCOMPARE(dialog->problem_label()->text(),
                 QStringLiteral("Persons 2 and 3 are both Volunteer S-02-CD-456-02: a person is "
                                "planned once."));
        QCOMPARE(dialog->persons_table()->currentRow(), 2);
        // Gives the application a few passes first, so that a save started by mistake would have
        // its chance to reach the file before the bytes are compared.
        harness.pass(3);
        QCOMPARE(file_bytes(dir.filePath(study_plan_file_name)), example_plan);
        // Cancel leaves the plan as it was.
        QTest::mouseClick(dialog->cancel_button(), Qt::LeftButton);
        QTRY_VERIFY(!dialog);
        QCOMPARE(file_bytes(dir.filePath(study_plan_file_name)), example_plan);
        QCOMPARE(window->plan(), read_study_plan(example_plan.toStdString()).plan);
    }

    // A folder without a plan gets one; and a save that fails shows its box and keeps the dialog
    // with every edit in it.
    void a_new_plan_is_made_where_there_was_none() {
        SampleStudy study;
        AppHarness harness;
        const QPointer<StudyWindow> window = open_study(harness, study.dir.path());
        QVERIFY(window);
        QCOMPARE(window->figures_tabs()->count(), 3);
        // Without a plan the table does not exist at all, so code using plan_view() has to allow
        // for null until a plan is there.
        QVERIFY(!window->plan_view());
        QPointer<StudyPlanDialog> dialog = open_plan_dialog(*window);
        QVERIFY(dialog);
        QCOMPARE(dialog->persons_table()->rowCount(), 0);
        QVERIFY(!dialog->remove_button()->isEnabled());
        QTest::mouseClick(dialog->add_button(), Qt::LeftButton);
        // There is no row above to copy from, so the first person starts as a patient with no
        // tests planned; the non-lesional number is left at that 0.
        QCOMPARE(dialog->person_type_box(0)->currentData().toString(), QStringLiteral("Patient"));
        for (const auto& [part, text] : {std::pair{1, "01"}, {2, "AB"}, {3, "001"}, {4, "01"}}) {
            QTest::keyClicks(dialog->study_id_entry(0, part), QString::fromLatin1(text));
        }
        dialog->tests_box(0, true)->setValue(4);
        // A folder in the plan's place: it is never replaced.
        const QString path = study.dir.filePath(study_plan_file_name);
        // The folder is made only after the study was opened, so the window still believes that no
        // plan exists, and the obstacle is met only at the moment of saving.
        QVERIFY(QDir().mkdir(path));
        QTest::mouseClick(dialog->save_button(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&window] { return !window->is_saving_plan(); }, 10000));
        QCOMPARE(harness.dialogs->boxes.size(), std::size_t(1));
        QCOMPARE(harness.dialogs->boxes[0].title, QStringLiteral("Edit Study Plan"));
        QCOMPARE(
            harness.dialogs->boxes[0].message,
            QStringLiteral("The study plan could not be saved to %1: it is not a regular file.")
                .arg(QDir::toNativeSeparators(path)));
        QVERIFY(dialog);
        // Save must be available again after the failure, since the same dialog is used for the
        // second try below.
        QVERIFY(dialog->save_button()->isEnabled());
        QCOMPARE(dialog->study_id_entry(0, 3)->text(), QStringLiteral("001"));
        // The failed plan may not show in the window: neither the tab nor the plan itself appears
        // until the file is really written.
        QCOMPARE(window->figures_tabs()->count(), 3);
        QVERIFY(!window->plan());

        QVERIFY(QDir().rmdir(path));
        QTest::mouseClick(dialog->save_button(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&window] { return !window->is_saving_plan(); }, 10000));
        // Still the one box from the failed attempt; the second save added none.
        QCOMPARE(harness.dialogs->boxes.size(), std::size_t(1));
        const StudyPlan wanted{{{QStringLiteral("Patient"), {"01", "AB", "001", "01"}, 4, 0}}};
        QCOMPARE(file_bytes(path), study_plan_csv(wanted));
        QTRY_VERIFY(!dialog);
        QCOMPARE(window->figures_tabs()->count(), 4);
        QCOMPARE(window->plan(), wanted);
        // Two rows for the planned patient, lesional and not, and two for the volunteer, whose
        // saved tests cover both skin types.
        QCOMPARE(window->plan_model()->rowCount(), 2 + 2);  // the volunteer is not in the plan
        // Four lesional tests are planned and the sample holds tests 1 to 3, which leaves number
        // 4.
        QCOMPARE(window->plan_model()->index(0, StudyPlanModel::still_to_measure).data(),
                 QVariant(QStringLiteral("4")));
        QVERIFY(window->skipped_model()->stringList().contains(
            QStringLiteral("study plan.csv: the study plan")));
    }

    // Every control of the dialog is named for assistive technology, by its row where it has one.
    void the_plan_dialogs_controls_are_named() {
        QTemporaryDir dir;
        write_planned_study(dir.path());
        AppHarness harness;
        const QPointer<StudyWindow> window = open_study(harness, dir.path());
        QVERIFY(window);
        const QPointer<StudyPlanDialog> dialog = open_plan_dialog(*window);
        QVERIFY(dialog);
        QCOMPARE(unnamed_controls(dialog), QStringList());
        // The window is checked again here, now with a plan, because the Plan tab and its table
        // exist only then and the earlier test of the window's names uses a folder without one.
        QCOMPARE(unnamed_controls(window), QStringList());
        QCOMPARE(dialog->persons_table()->accessibleName(), QStringLiteral("Persons of the study"));
        QStringList names;
        for (int column = 0; column < StudyPlanDialog::column_count; ++column) {
            // Each column of a row holds a widget, one for the type, four for the ID and two for
            // the numbers of tests. Row 1 is read, so the names must say person 2.
            names << dialog->persons_table()->cellWidget(1, column)->accessibleName();
        }
        QCOMPARE(names, (QStringList{"Person type of person 2", "Study ID part 1 of person 2",
                                     "Study ID part 2 of person 2", "Study ID part 3 of person 2",
                                     "Study ID part 4 of person 2", "Lesional tests of person 2",
                                     "Non-lesional tests of person 2"}));
        QCOMPARE(dialog->add_button()->accessibleName(), QStringLiteral("Add Person"));
        QCOMPARE(dialog->remove_button()->accessibleName(), QStringLiteral("Remove Person"));
        QCOMPARE(dialog->save_button()->text().remove(u'&'), QStringLiteral("Save"));
        QCOMPARE(dialog->cancel_button()->text().remove(u'&'), QStringLiteral("Cancel"));
    }

    void closing_the_main_window_closes_the_study() {
        SampleStudy study;
        auto harness = std::make_unique<AppHarness>();
        const QPointer<StudyWindow> window = open_study(*harness, study.dir.path());
        QVERIFY(window);
        // Only the main window is closed, and the harness stays alive during the wait. The study
        // window must therefore go because of the close, not because the whole application is
        // being destroyed.
        harness->root.close();
        QTRY_VERIFY(!window);
    }
};

// Provides main() with a QApplication, which the widgets need, and runs the slots of the class.
// The generated file included below must stay at the end, because the class with Q_OBJECT is
// defined in this source file and not in a header.
QTEST_MAIN(StudyWindowTest)
#include "test_study_window.moc"
