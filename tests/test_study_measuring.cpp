// Measuring for a study from the main window, driven as the operator would: the study's folder
// chosen, a person of its plan picked, the test number proposed from the tests saved there, a
// number already saved asked about before Save Data, a person the plan does not list, and the
// quiet warnings that are shown in a study or not.
#include <QAction>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "app/study_measuring.h"
#include "support/app_harness.h"
#include "ui/text_variable.h"
#include "ui/warning_line.h"

namespace {

const QByteArray issue_plan =
    "Person Type,Study ID Part 1,Study ID Part 2,Study ID Part 3,Study ID Part 4,Lesional Tests,"
    "Non-Lesional Tests\n"
    "Patient,01,AB,123,01,3,3\n"
    "Volunteer,02,CD,456,02,0,3\n";

bool write_plan(const QString& folder, const QByteArray& bytes) {
    QFile file(QDir(folder).filePath(QStringLiteral("study plan.csv")));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Passes until the folder's tests are read as they stand, within a generous bound.
bool settle_study(AppHarness& harness) {
    for (int i = 0; i < 500 && !harness.app->study_measuring().tests_read(); ++i) {
        harness.pass();
        QTest::qWait(10);
    }
    return harness.app->study_measuring().tests_read();
}

void choose_skin(AppHarness& harness, const QString& skin) {
    QComboBox* skins = harness.app->window().skin_type_dropdown();
    skins->setCurrentIndex(skins->findData(skin));
}

// A few readings of the sensor, stopped and saved as name in folder.
void collect_and_save(AppHarness& harness, const QString& folder, const QString& name) {
    harness.collect(3);
    harness.click_and_settle("stop_button");
    harness.dialogs->save_answer = QDir(folder).filePath(name);
    harness.click("save_button");
}

}  // namespace

class TestStudyMeasuring : public QObject {
    Q_OBJECT

  private slots:
    // The issue's plan: the volunteer chosen, Non-Lesional, test 1 proposed and saved, then 2;
    // test 1 typed again is asked about, and the answer decides the number saved.
    void a_study_is_measured_from_its_plan() {
        QTemporaryDir study;
        QVERIFY(write_plan(study.path(), issue_plan));
        AppHarness harness;
        MainWindow& window = harness.app->window();
        window.test_number_var()->set_value(QStringLiteral("7"));
        harness.dialogs->folder_answer = study.path();
        window.measure_study_action()->trigger();
        QVERIFY(settle_study(harness));

        StudyMeasuring& measuring = harness.app->study_measuring();
        QComboBox* persons = measuring.planned_person_dropdown();
        QVERIFY(persons->isVisible());
        QCOMPARE(measuring.study_label()->text(), "Study: " + QDir(study.path()).dirName());
        QVERIFY(measuring.leave_button()->isVisible());
        QStringList listed;
        for (int i = 0; i < persons->count(); ++i) {
            listed << persons->itemText(i);
        }
        QCOMPARE(listed, (QStringList{"Patient S-01-AB-123-01", "Volunteer S-02-CD-456-02"}));
        // Typed into, the drop-down offers the persons that hold what was typed.
        persons->completer()->setCompletionPrefix(QStringLiteral("456"));
        QCOMPARE(persons->completer()->currentCompletion(), "Volunteer S-02-CD-456-02");

        persons->setCurrentIndex(1);
        QCOMPARE(window.person_var()->value(), "Volunteer");
        QCOMPARE(window.study_part1_var()->value(), "02");
        QCOMPARE(window.study_part2_var()->value(), "CD");
        QCOMPARE(window.study_part3_var()->value(), "456");
        QCOMPARE(window.study_part4_var()->value(), "02");
        QVERIFY(window.study_part4_entry()->isEnabled() &&
                !window.study_part4_entry()->isReadOnly());
        choose_skin(harness, QStringLiteral("Non-Lesional"));
        QCOMPARE(window.test_number_var()->value(), "1");
        QVERIFY(measuring.plan_warning()->isHidden());

        collect_and_save(harness, study.path(), QStringLiteral("v1.csv"));
        QCOMPARE(harness.dialogs->save_requests.back().start_folder, study.path());
        QVERIFY(harness.dialogs->choice_questions.empty());
        QVERIFY(settle_study(harness));
        QCOMPARE(window.test_number_var()->value(), "2");

        // A number typed stays until the person or the skin type changes.
        window.test_number_entry()->setText(QStringLiteral("1"));
        harness.pass(3);
        QCOMPARE(window.test_number_var()->value(), "1");

        // Cancel saves nothing, and leaves the number as typed.
        const std::size_t dialogs_before = harness.dialogs->save_requests.size();
        harness.dialogs->choice_answer = Dialogs::Choice::cancel;
        collect_and_save(harness, study.path(), QStringLiteral("v2.csv"));
        QCOMPARE(harness.dialogs->save_requests.size(), dialogs_before);
        QCOMPARE(harness.dialogs->choice_questions.size(), std::size_t(1));
        const auto& asked = harness.dialogs->choice_questions.back();
        QCOMPARE(asked.message,
                 "Test 1 of this person's non-lesional skin is already saved "
                 "(v1.csv). Save it as test 2 instead?");
        QCOMPARE(asked.buttons, (QStringList{"Save as Test 2", "Save as Test 1", "Cancel"}));
        QCOMPARE(window.test_number_var()->value(), "1");

        harness.dialogs->choice_answer = Dialogs::Choice::first;
        harness.click("save_button");
        QCOMPARE(harness.dialogs->save_requests.size(), dialogs_before + 1);
        QCOMPARE(harness.dialogs->choice_questions.size(), std::size_t(2));
        QVERIFY(settle_study(harness));
        // Saved as test 2: the next free one is 3.
        QCOMPARE(window.test_number_var()->value(), "3");

        // The same person's other skin has none yet.
        choose_skin(harness, QStringLiteral("Lesional"));
        QCOMPARE(window.test_number_var()->value(), "1");
    }

    // A person type and study ID the plan does not list are said so beside the entries.
    void a_person_not_in_the_plan_is_said_so_data() {
        QTest::addColumn<QString>("person_type");
        QTest::addColumn<QString>("part4");
        QTest::addColumn<QString>("line");
        QTest::newRow("planned") << "Volunteer"
                                 << "02"
                                 << "";
        QTest::newRow("mistyped ID") << "Volunteer"
                                     << "O2"
                                     << "S-02-CD-456-O2 is not in the study plan.";
        QTest::newRow("other person type") << "Patient"
                                           << "02"
                                           << "Patient S-02-CD-456-02 is not in the study plan.";
    }
    void a_person_not_in_the_plan_is_said_so() {
        QFETCH(QString, person_type);
        QFETCH(QString, part4);
        QFETCH(QString, line);
        QTemporaryDir study;
        QVERIFY(write_plan(study.path(), issue_plan));
        AppHarness harness;
        MainWindow& window = harness.app->window();
        harness.dialogs->folder_answer = study.path();
        window.measure_study_action()->trigger();
        QVERIFY(settle_study(harness));
        harness.app->study_measuring().planned_person_dropdown()->setCurrentIndex(1);
        window.person_var()->set_value(person_type);
        window.study_part4_entry()->setText(part4);
        const WarningLine* shown = harness.app->study_measuring().plan_warning();
        QCOMPARE(shown->text(), line);
        QCOMPARE(shown->isVisible(), !line.isEmpty());

        // Out of the study, nothing is said of the plan, and the number is the operator's.
        window.test_number_entry()->setText(QStringLiteral("5"));
        harness.app->study_measuring().leave_button()->click();
        QVERIFY(shown->isHidden());
        QVERIFY(harness.app->study_measuring().planned_person_dropdown()->isVisible() == false);
        QVERIFY(window.person_label()->isVisible());
        choose_skin(harness, QStringLiteral("Non-Lesional"));
        window.study_part4_entry()->setText(QStringLiteral("77"));
        QCOMPARE(window.test_number_var()->value(), "5");
    }

    // Without a study, Save Data is as ever: no question, the dialog where the last save went.
    void without_a_study_save_data_is_as_ever() {
        QTemporaryDir folder;
        AppHarness harness;
        collect_and_save(harness, folder.path(), QStringLiteral("a.csv"));
        collect_and_save(harness, folder.path(), QStringLiteral("b.csv"));
        QVERIFY(harness.dialogs->choice_questions.empty());
        QCOMPARE(harness.dialogs->save_requests.size(), std::size_t(2));
        QCOMPARE(harness.dialogs->save_requests[0].start_folder, QString());
        QCOMPARE(harness.dialogs->save_requests[1].start_folder, folder.path());
        QVERIFY(harness.app->study_measuring().planned_person_dropdown()->isVisible() == false);
    }

    // The signs before a save that would name a test wrongly: shown, never a block.
    void the_quiet_warnings_data() {
        QTest::addColumn<QString>("part1");
        QTest::addColumn<QString>("operator_name");
        QTest::addColumn<QString>("study_id_line");
        QTest::addColumn<QString>("operator_line");
        const QString placeholder = QStringLiteral("The study ID is still 00-XX-000-00.");
        const QString no_operator = QStringLiteral("No operator is entered.");
        QTest::newRow("as the window starts") << "00"
                                              << "" << placeholder << no_operator;
        QTest::newRow("spaces alone") << "00"
                                      << "   " << placeholder << no_operator;
        QTest::newRow("an operator") << "00"
                                     << "AB" << placeholder << "";
        QTest::newRow("a study ID") << "01"
                                    << ""
                                    << "" << no_operator;
        QTest::newRow("both") << "01"
                              << "AB"
                              << ""
                              << "";
    }
    void the_quiet_warnings() {
        QFETCH(QString, part1);
        QFETCH(QString, operator_name);
        QFETCH(QString, study_id_line);
        QFETCH(QString, operator_line);
        AppHarness harness;
        MainWindow& window = harness.app->window();
        window.study_part1_entry()->setText(part1);
        window.operator_entry()->setText(operator_name);
        const StudyMeasuring& measuring = harness.app->study_measuring();
        QCOMPARE(measuring.study_id_warning()->text(), study_id_line);
        QCOMPARE(measuring.study_id_warning()->isVisible(), !study_id_line.isEmpty());
        QCOMPARE(measuring.operator_warning()->text(), operator_line);
        QCOMPARE(measuring.operator_warning()->isVisible(), !operator_line.isEmpty());
        // Never a block: Save Data saves with them shown.
        QTemporaryDir folder;
        collect_and_save(harness, folder.path(), QStringLiteral("a.csv"));
        QVERIFY(QFile::exists(folder.filePath(QStringLiteral("a.csv"))));
    }
};

QTEST_MAIN(TestStudyMeasuring)
#include "test_study_measuring.moc"
