// A study's plan and measuring by it: the plan's file read (damage refused with its line and
// reason) and written, the next test number proposed from the folder's tests, a number already
// saved asked about, a person the plan does not know, the quiet warnings in English and German,
// and what is left of the plan as the Plan tab's table shows it.
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <string>

#include "study/next_test.h"
#include "study/plan_progress.h"
#include "study/study_comparison.h"
#include "study/study_folder.h"
#include "study/study_plan.h"
#include "study/study_plan_csv.h"
#include "study/study_plan_model.h"

// Checks the plan's functions as values in and values out: file bytes go into the reader, plans
// into the writer and its check, and folder tests built in memory into the functions that propose,
// look up and count test numbers. A slot whose name has a partner ending in _data runs once per
// row of that table and takes the columns by name. English counted texts are translated for as
// long as the test object lives, and German cases put a second translation over that for their own
// duration. The last test alone writes files. The declarations here let these types be columns of
// a table.
Q_DECLARE_METATYPE(PlanProblem::Kind)
Q_DECLARE_METATYPE(StudyPlan)
Q_DECLARE_METATYPE(PlanStanding)
Q_DECLARE_METATYPE(std::vector<StudyTest>)

namespace {

// Matched by the reader letter for letter. It has no line end, so that each case can add its own:
// LF, CR LF, a lone CR or none.
constexpr std::string_view heading =
    "Person Type,Study ID Part 1,Study ID Part 2,Study ID Part 3,Study ID Part 4,Lesional "
    "Tests,Non-Lesional Tests";

// The plan of the example: a patient with three tests of each skin type, a volunteer with three
// of the non-lesional skin alone.
const std::string example = std::string(heading) +
                            "\n"
                            "Patient,01,AB,123,01,3,3\n"
                            "Volunteer,02,CD,456,02,0,3\n";

// Nothing is checked here, so cases can also build persons that a plan's file may not hold, such
// as -1 tests or a translated person type. The texts are taken as UTF-8, which the parts that are
// not ASCII need.
PlannedPerson person(const char* type, std::array<const char*, 4> parts, int lesional,
                     int non_lesional) {
    // Filled by position. The two counts are both int, so swapping them would compile and show
    // only as failing comparisons.
    return {QString::fromUtf8(type),
            {QString::fromUtf8(parts[0]), QString::fromUtf8(parts[1]), QString::fromUtf8(parts[2]),
             QString::fromUtf8(parts[3])},
            lesional,
            non_lesional};
}

const StudyPlan example_plan{{person("Patient", {"01", "AB", "123", "01"}, 3, 3),
                              person("Volunteer", {"02", "CD", "456", "02"}, 0, 3)}};

// The id is the four parts joined by hyphens, without the "S-" that shown texts put before it. The
// number is text, not an int, so that "01" and " 1" can be told from "1".
RecordStudy study(const char* type, const char* id, const QString& skin, const char* number) {
    return {QString::fromUtf8(type), QString::fromUtf8(id), skin, QString::fromUtf8(number),
            QStringLiteral("Anna")};
}

// A test of the folder as the study reads it, saved at minute of the morning.
StudyTest test(const char* name, RecordStudy of, int minute, RecordState state = RecordState::ok) {
    // This local hides the function of the same name for the rest of the body.
    StudyTest test;
    test.name = QString::fromUtf8(name);
    test.csv_sha256 = test.name;  // each its own bytes
    test.record_state = state;
    // A record that is not ok leaves the study and the time at their defaults, whatever was passed
    // in. A test made with volunteer("4") and RecordState::changed therefore holds no person and
    // no number 4.
    if (state == RecordState::ok) {
        test.study = std::move(of);
        // The date is the same for every test, so the minute alone decides which was saved later.
        // It must be from 0 to 59, or the time is invalid.
        test.saved = QDateTime(QDate(2026, 3, 2), QTime(9, minute));
    }
    // The minute also moves the level's value, so tests differ in what they measured: minute 30
    // gives 130.0.
    test.levels = {{"Level 1", 100.0 + minute, 3}};
    return test;
}

// Copies nothing, so the bytes must outlive the view. A temporary may be passed within one call,
// as it lives until that full expression ends. The length is taken from the array, so a zero byte
// would not end the text.
std::string_view view(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// A translation as the build makes it, installed for as long as the object lives.
class Translation {
  public:
    // Qt needs the application object before it installs a translator, so no Translation can be
    // made at namespace scope.
    explicit Translation(const char* file) {
        if (!translator_.load(QString::fromUtf8(file)) ||
            !QCoreApplication::installTranslator(&translator_)) {
            // Ends the whole run. Going on would compare untranslated texts and report many
            // failures that hide the one cause.
            qFatal("%s cannot be installed", file);
        }
    }
    // Runs before the member is destroyed, so Qt lets go of the translator while it still exists.
    // From here on texts come from whatever was installed before.
    ~Translation() { QCoreApplication::removeTranslator(&translator_); }
    // Qt keeps the address of translator_, so the object has to stay where it was built.
    Translation(const Translation&) = delete;
    Translation& operator=(const Translation&) = delete;

  private:
    QTranslator translator_;
};

// The program's German.
class German : public Translation {
  public:
    // Qt asks the translator installed last first, so German wins over the English forms while
    // both are installed. A text it does not hold falls through to them, and then to the source
    // text.
    German() : Translation(GERMAN_TRANSLATION) {}
};

}  // namespace

// QtTest runs the slots one after another on a single object, so the member translation below is
// in force in each of them. A German translation must therefore be local to its test, or it would
// leak into the ones that follow.
class TestStudyPlan : public QObject {
    Q_OBJECT
    // English's forms of counted texts, installed as the program installs them at its start.
    Translation english_plurals_{ENGLISH_PLURALS};

  private slots:
    // The example plan, and the same persons as another program may have written them: after a
    // byte-order mark, with CR LF, with fields quoted that need no quotes.
    void a_plan_is_read_data() {
        // Each row streams its values in the order the columns are added, with exactly these
        // types. The test slot fetches them by these names.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<StudyPlan>("plan");
        const QByteArray plain = QByteArray::fromStdString(example);
        QTest::newRow("as written") << plain << example_plan;
        // The three bytes have to be dropped before the headings are compared, or the first
        // heading would not match.
        QTest::newRow("byte-order mark") << "\xEF\xBB\xBF" + plain << example_plan;
        QByteArray crlf = plain;
        // Changes the headings' line end as well as those of the persons.
        crlf.replace("\n", "\r\n");
        QTest::newRow("CR LF") << crlf << example_plan;
        QByteArray mixed = plain;
        // The searched text occurs in the patient's line alone, as the volunteer's ends in
        // "02,0,3". The headings and the volunteer keep LF, so each line's end has to be judged by
        // itself.
        mixed.replace("01,3,3\n", "01,3,3\r\n");
        QTest::newRow("CR LF and LF mixed") << mixed << example_plan;
        QTest::newRow("quoted without need")
            << QByteArray::fromStdString(std::string(heading) +
                                         "\n\"Patient\",\"01\",AB,123,01,\"3\",3\n"
                                         "Volunteer,02,CD,456,02,0,\"3\"\n")
            << example_plan;
        // A plan without persons is a valid plan. It is not the same as an empty file, which is
        // refused.
        QTest::newRow("headings alone")
            << QByteArray::fromStdString(std::string(heading) + "\n") << StudyPlan{};
        // "07" is read as the number 7, so the leading zero is not kept in the plan.
        QTest::newRow("tests of one digit and two, leading zero")
            << QByteArray::fromStdString(std::string(heading) + "\nControl,1,2,3,4,99,07\n")
            << StudyPlan{{person("Control", {"1", "2", "3", "4"}, 99, 7)}};
        // Study ID parts are taken as they stand: empty ones are allowed and spaces are not
        // trimmed. The counts are stricter, as the refused rows of the damage table show.
        QTest::newRow("empty parts, spaces kept")
            << QByteArray::fromStdString(std::string(heading) + "\nPatient,, 01 ,,x,0,0\n")
            << StudyPlan{{person("Patient", {"", " 01 ", "", "x"}, 0, 0)}};
        // Inside quotes a comma and line ends belong to the field and a doubled quote stands for
        // one, so "A""B" gives A"B. The CR LF in the last part stays CR LF and is not turned into
        // LF.
        QTest::newRow("quoted comma, quote and line ends")
            << QByteArray::fromStdString(std::string(heading) +
                                         "\nPatient,\"0,1\",\"A\"\"B\",\"1\n2\",\"3\r\n4\",1,2\n")
            << StudyPlan{{person("Patient", {"0,1", "A\"B", "1\n2", "3\r\n4"}, 1, 2)}};
        // The letters take two bytes each in UTF-8 and the emoji four, which a QString holds as
        // two units.
        QTest::newRow("not ASCII")
            << QByteArray::fromStdString(std::string(heading) + "\nVolunteer,Ä1,ß,Ωμ,😀,2,2\n")
            << StudyPlan{{person("Volunteer", {"Ä1", "ß", "Ωμ", "😀"}, 2, 2)}};
    }
    void a_plan_is_read() {
        QFETCH(QByteArray, bytes);
        QFETCH(StudyPlan, plan);
        const StudyPlanRead read = read_study_plan(view(bytes));
        // Returns from the test on failure, so the plan below is dereferenced only when there is
        // one, and the reader's reason appears in the log.
        QVERIFY2(read.plan, qPrintable(plan_problem_text(read.problem)));
        QCOMPARE(*read.plan, plan);
    }

    // Every kind of damage, refused with the line a text editor shows it on; a quoted field's
    // line ends count as lines.
    void a_damaged_plan_is_refused_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<PlanProblem::Kind>("kind");
        QTest::addColumn<int>("line");
        // Left empty where another row already fixes the wording for the same kind; then the kind
        // and the line alone are compared.
        QTest::addColumn<QString>("reason");
        using Kind = PlanProblem::Kind;
        const auto plan = [](const char* lines) {
            return QByteArray::fromStdString(std::string(heading) + "\n" + lines);
        };
        QTest::newRow("nothing") << QByteArray() << Kind::empty << 0 << "the file is empty";
        // The mark counts for nothing: the file is judged empty by what follows it.
        QTest::newRow("a byte-order mark alone")
            << QByteArray("\xEF\xBB\xBF") << Kind::empty << 0 << "the file is empty";
        QTest::newRow("beyond the bound")
            << plan("") + QByteArray(int(most_plan_bytes), '\n') << Kind::too_large << 0
            << "the file is larger than a study plan may be (1048576 bytes)";
        QTest::newRow("a readings file")
            << QByteArray("PressureLevel,PressureValue,SensorData,Total Capacitance (pF)\n")
            << Kind::not_the_heading << 1
            << "line 1 is not the column headings of a study plan (Person Type,Study ID Part "
               "1,Study ID Part 2,Study ID Part 3,Study ID Part 4,Lesional Tests,Non-Lesional "
               "Tests)";
        QTest::newRow("a heading more")
            << QByteArray::fromStdString(std::string(heading) + ",Notes\n") << Kind::not_the_heading
            << 1 << "";
        // The last heading becomes "Non-Lesional Testss". Comparing only the start of the line
        // would let it through.
        QTest::newRow("a heading's letters longer")
            << QByteArray::fromStdString(std::string(heading) + "s\n") << Kind::not_the_heading << 1
            << "";
        // The first 40 characters end in "Study ID Par", without a line end. What is there is not
        // the headings, and that is reported before the missing end.
        QTest::newRow("headings cut short")
            << QByteArray::fromStdString(std::string(heading).substr(0, 40))
            << Kind::not_the_heading << 1 << "";
        // All the headings are right and only the line end is missing, so this is cut short and
        // not a wrong heading.
        QTest::newRow("headings never ended")
            << QByteArray::fromStdString(std::string(heading)) << Kind::cut_short << 1
            << "line 1 is cut short: the file ends inside it";
        QTest::newRow("an old Mac file")
            << QByteArray::fromStdString(std::string(heading) + "\rPatient,01,AB,123,01,3,3\r")
            << Kind::carriage_return_alone << 1
            << "line 1 ends with a carriage return alone, as in an old Mac file; the lines of a "
               "study plan end with a line feed, or a carriage return and a line feed";
        QTest::newRow("a carriage return inside a field")
            << plan("Patient,01,A\rB,123,01,3,3\n") << Kind::carriage_return_alone << 2 << "";
        // With no byte after it, the CR cannot be half of a CR LF. It is told as a lone CR, not as
        // a line cut short.
        QTest::newRow("a carriage return last")
            << plan("Patient,01,AB,123,01,3,3\r") << Kind::carriage_return_alone << 2 << "";
        // The line has all seven fields, yet it is refused: a count of 30 cut after its first
        // digit would look just like this 3. The final line end is what shows that the file is
        // whole.
        QTest::newRow("the last line cut short")
            << plan("Patient,01,AB,123,01,3,3\nVolunteer,02,CD,456,02,0,3") << Kind::cut_short << 3
            << "line 3 is cut short: the file ends inside it";
        // The open quote takes in the rest of the file, line end included. The line reported is
        // the one where the person starts.
        QTest::newRow("a quote never closed")
            << plan("Patient,\"01,AB,123,01,3,3\n") << Kind::cut_short << 2 << "";
        // After a closing quote only a comma or the line's end may follow.
        QTest::newRow("after a quoted field")
            << plan("Patient,\"01\"x,AB,123,01,3,3\n") << Kind::quote_out_of_place << 2
            << "line 2 has a quoted field that goes on after its closing quote";
        QTest::newRow("a quote inside a field")
            << plan("Patient,0\"1,AB,123,01,3,3\n") << Kind::quote_inside << 2
            << "line 2 has a double quote inside a field that is not quoted";
        QTest::newRow("an empty line")
            << plan("Patient,01,AB,123,01,3,3\n\n") << Kind::empty_line << 3 << "line 3 is empty";
        // "1 field" here and "6 fields" in the next row come from one counted text, which needs
        // the English plural forms installed by the test object.
        QTest::newRow("one field") << plan("Patient\n") << Kind::wrong_field_count << 2
                                   << "line 2 has 1 field, not the 7 of a planned person";
        QTest::newRow("six fields") << plan("Patient,01,AB,123,01,3\n") << Kind::wrong_field_count
                                    << 2 << "line 2 has 6 fields, not the 7 of a planned person";
        QTest::newRow("eight fields, after a quoted line end")
            << plan("Patient,\"0\n1\",AB,123,01,3,3\nPatient,02,AB,123,01,3,3,\n")
            << Kind::wrong_field_count << 4 << "line 4 has 8 fields, not the 7 of a planned person";
        // The byte 0xFF occurs nowhere in valid UTF-8. The comma right after it also ends the hex
        // escape in the literal.
        QTest::newRow("not UTF-8") << plan("Patient,01,A\xff,123,01,3,3\n") << Kind::not_utf8 << 2
                                   << "line 2 is not UTF-8 text";
        // The file holds the English person types whatever language the program runs in, so a
        // translated one is refused.
        QTest::newRow("a person type translated")
            << plan("Proband(in),01,AB,123,01,3,3\n") << Kind::unknown_person_type << 2
            << "line 2: its person type \"Proband(in)\" is not one of Patient, Volunteer, Control";
        QTest::newRow("a person type in other letters")
            << plan("patient,01,AB,123,01,3,3\n") << Kind::unknown_person_type << 2 << "";
        QTest::newRow("a person type with a space")
            << plan("Patient ,01,AB,123,01,3,3\n") << Kind::unknown_person_type << 2 << "";
        // The message shows the first 24 of the 31 characters and then three dots, with the tab as
        // a question mark, so damaged text can neither flood nor break up the line.
        QTest::newRow("a long person type, a control character in it")
            << plan("Patient\tPatient Patient Patient,01,AB,123,01,3,3\n")
            << Kind::unknown_person_type << 2
            << "line 2: its person type \"Patient?Patient Patient ...\" is not one of "
               "Patient, Volunteer, Control";
        QTest::newRow("lesional tests above 99")
            << plan("Patient,01,AB,123,01,100,3\n") << Kind::tests_not_whole << 2
            << "line 2: its lesional tests \"100\" are not a whole number from 0 to 99";
        // The message names the column at fault, here the second count; the row before has the
        // first.
        QTest::newRow("non-lesional tests below 0")
            << plan("Patient,01,AB,123,01,3,-1\n") << Kind::tests_not_whole << 2
            << "line 2: its non-lesional tests \"-1\" are not a whole number from 0 to 99";
        QTest::newRow("tests not whole")
            << plan("Patient,01,AB,123,01,1.5,3\n") << Kind::tests_not_whole << 2 << "";
        // Common number parsers accept a sign or spaces around the digits. The reader takes digits
        // alone, and an empty count is not read as 0.
        QTest::newRow("tests with a sign")
            << plan("Patient,01,AB,123,01,+3,3\n") << Kind::tests_not_whole << 2 << "";
        QTest::newRow("tests with a space")
            << plan("Patient,01,AB,123,01,3, 3\n") << Kind::tests_not_whole << 2 << "";
        QTest::newRow("tests empty")
            << plan("Patient,01,AB,123,01,,3\n") << Kind::tests_not_whole << 2 << "";
        QTest::newRow("a person twice")
            << plan(
                   "Patient,01,AB,123,01,3,3\nVolunteer,01,AB,123,01,3,3\n"
                   "Patient,01,AB,123,01,1,1\n")
            << Kind::person_twice << 4
            << "line 4 plans Patient S-01-AB-123-01 a second time, after line 2";
        // Split differently, both lines still join to 01-AB-123-01- with an empty last part.
        // Records hold the joined ID, so the two could not be told apart there.
        QTest::newRow("a person twice, the parts split elsewhere")
            << plan("Patient,01-AB,123,01,,3,3\nPatient,01,AB-123,01,,1,1\n") << Kind::person_twice
            << 3 << "";
    }
    void a_damaged_plan_is_refused() {
        QFETCH(QByteArray, bytes);
        QFETCH(PlanProblem::Kind, kind);
        QFETCH(int, line);
        QFETCH(QString, reason);
        const StudyPlanRead read = read_study_plan(view(bytes));
        // A damaged file gives no plan at all, not the persons read up to the damage.
        QVERIFY(!read.plan);
        QCOMPARE(read.problem.kind, kind);
        QCOMPARE(read.problem.line, std::size_t(line));
        if (!reason.isEmpty()) {
            QCOMPARE(plan_problem_text(read.problem), reason);
        }
    }

    // The bytes of a plan: the headings, a line per person in order, a field quoted only when it
    // must be, lines ending in LF, no byte-order mark.
    void the_writer_writes_the_plans_bytes() {
        QCOMPARE(study_plan_csv(example_plan), QByteArray::fromStdString(example));
        // An empty plan still writes its headings and their line end, which the reader accepts as
        // a plan without persons.
        QCOMPARE(study_plan_csv(StudyPlan{}),
                 QByteArray::fromStdString(std::string(heading)) + '\n');
        // The first three parts need quotes, for a comma, a quote and a line end. The last one is
        // not ASCII, which alone is no reason to quote it.
        const StudyPlan awkward{{person("Control", {"0,1", "A\"B", "1\n2", "Ä"}, 10, 0)}};
        QCOMPARE(study_plan_csv(awkward),
                 QByteArray::fromStdString(std::string(heading)) +
                     "\nControl,\"0,1\",\"A\"\"B\",\"1\n2\",\xC3\x84,10,0\n");
    }

    // What is written reads back as the same plan, and a plan read and written again gives the
    // bytes written.
    void a_plan_round_trips_data() {
        QTest::addColumn<StudyPlan>("plan");
        QTest::newRow("the example") << example_plan;
        QTest::newRow("none") << StudyPlan{};
        // Both ends of the range, 0 and 99, in both columns. The three share one study ID and are
        // still different persons.
        QTest::newRow("every person type, the bounds of the tests")
            << StudyPlan{{person("Patient", {"1", "2", "3", "4"}, 0, 99),
                          person("Volunteer", {"1", "2", "3", "4"}, 99, 0),
                          person("Control", {"1", "2", "3", "4"}, 1, 1)}};
        // Each part is made of characters that the file format itself uses. A part that is one
        // quote is written as four: two around it and the quote doubled.
        QTest::newRow("awkward parts")
            << StudyPlan{{person("Patient", {"", "\"", ",", "\r\n"}, 5, 6),
                          person("Patient", {"\"\"", " ", "a,\"b\"", "\n"}, 7, 8)}};
    }
    void a_plan_round_trips() {
        QFETCH(StudyPlan, plan);
        // The plan has to be one that can be written, or a failure further down would be blamed on
        // the writer or the reader.
        QVERIFY(!plan_problem(plan));
        const QByteArray bytes = study_plan_csv(plan);
        const StudyPlanRead read = read_study_plan(view(bytes));
        QVERIFY2(read.plan, qPrintable(plan_problem_text(read.problem)));
        QCOMPARE(*read.plan, plan);
        // Holds for bytes in the writer's own form. A file with needless quotes or a count of "07"
        // reads well but is written back differently.
        QCOMPARE(study_plan_csv(*read.plan), bytes);
    }

    // A plan the editor holds that its file could not hold is told, on the line it would take,
    // as the reader would tell it.
    void a_plan_that_cannot_be_written_is_told_data() {
        QTest::addColumn<StudyPlan>("plan");
        QTest::addColumn<PlanProblem::Kind>("kind");
        QTest::addColumn<int>("line");
        using Kind = PlanProblem::Kind;
        const PlannedPerson fine = person("Patient", {"01", "AB", "123", "01"}, 3, 3);
        QTest::newRow("a person type translated")
            << StudyPlan{{fine, person("Proband(in)", {"02", "CD", "456", "02"}, 1, 1)}}
            << Kind::unknown_person_type << 3;
        // The plan in memory holds plain ints, so the range has to be checked here too and not
        // just where text is read.
        QTest::newRow("tests above 99")
            << StudyPlan{{person("Patient", {"01", "AB", "123", "01"}, 100, 3)}}
            << Kind::tests_not_whole << 2;
        QTest::newRow("tests below 0")
            << StudyPlan{{person("Patient", {"01", "AB", "123", "01"}, 3, -1)}}
            << Kind::tests_not_whole << 2;
        QTest::newRow("a person twice")
            << StudyPlan{{fine, person("Patient", {"01-AB", "123", "01", ""}, 1, 1),
                          person("Patient", {"01", "AB", "123-01", ""}, 1, 1)}}
            << Kind::person_twice << 4;
        // Half of a surrogate pair: a QString can hold it, but it has no UTF-8 form. The person is
        // built without the helper, which takes UTF-8 and could not express it.
        QTest::newRow("no text")
            << StudyPlan{{person("Patient", {"01", "AB", "123", "01"}, 1, 1),
                          {QStringLiteral("Patient"), {QString(QChar(0xD800)), {}, {}, {}}, 1, 1}}}
            << Kind::not_utf8 << 3;
    }
    void a_plan_that_cannot_be_written_is_told() {
        QFETCH(StudyPlan, plan);
        QFETCH(PlanProblem::Kind, kind);
        QFETCH(int, line);
        const std::optional<PlanProblem> problem = plan_problem(plan);
        QVERIFY(problem);
        QCOMPARE(problem->kind, kind);
        QCOMPARE(problem->line, std::size_t(line));
        // Turning a lone surrogate into UTF-8 puts a substitute character in its place, so the
        // written bytes would be valid text and the reader would have nothing to refuse.
        if (kind != PlanProblem::Kind::not_utf8) {
            // The reader refuses the same at the same place.
            const StudyPlanRead read = read_study_plan(view(study_plan_csv(plan)));
            QVERIFY(!read.plan);
            // Compares the whole problem and not just its kind and line. The writer itself refuses
            // nothing here; it writes the faulty plan as it stands.
            QCOMPARE(read.problem, *problem);
        }
    }

    // The drop-down lists the plan's persons in its order, the person type in the operator's
    // language.
    void the_planned_persons_as_listed() {
        QCOMPARE(planned_person_texts(example_plan),
                 QStringList({QStringLiteral("Patient S-01-AB-123-01"),
                              QStringLiteral("Volunteer S-02-CD-456-02")}));
        // Declared after the English comparison on purpose, as it changes the texts from this line
        // to the end of the test.
        const German german;
        const QString volunteer = QCoreApplication::translate("Selections", "Volunteer");
        // Without this, a German file that lacks the word would let the comparison below pass with
        // English on both sides.
        QVERIFY(volunteer != QStringLiteral("Volunteer"));
        QCOMPARE(planned_person_texts(example_plan),
                 QStringList({QCoreApplication::translate("Selections", "Patient") +
                                  QStringLiteral(" S-01-AB-123-01"),
                              volunteer + QStringLiteral(" S-02-CD-456-02")}));
    }

    // The lowest number from 1 up that no test with a record that is ok holds for the person and
    // skin type, the numbers as the records hold them.
    void the_next_test_number_is_proposed_data() {
        QTest::addColumn<std::vector<StudyTest>>("tests");
        QTest::addColumn<int>("proposed");
        const auto volunteer = [](const char* number) {
            return study("Volunteer", "02-CD-456-02", non_lesional_skin, number);
        };
        QTest::newRow("none saved") << std::vector<StudyTest>{} << 1;
        QTest::newRow("test 1 saved") << std::vector{test("V_N1.csv", volunteer("1"), 1)} << 2;
        // Test 2 comes first in the list, so the proposal may not rely on the order of the tests.
        QTest::newRow("tests 1 and 2")
            << std::vector{test("V_N2.csv", volunteer("2"), 2), test("V_N1.csv", volunteer("1"), 1)}
            << 3;
        // The gap is filled: with 1 and 3 saved the proposal is 2, not one more than the highest.
        QTest::newRow("a gap") << std::vector{test("V_N1.csv", volunteer("1"), 1),
                                              test("V_N3.csv", volunteer("3"), 3)}
                               << 2;
        QTest::newRow("test 1 twice") << std::vector{test("V_N1.csv", volunteer("1"), 1),
                                                     test("V_N1b.csv", volunteer("1"), 2)}
                                      << 2;
        // Each test differs from the person asked for in a single respect. In the last it is a
        // letter O for the digit 0 in the final part.
        QTest::newRow("the other skin type, person type, study ID")
            << std::vector{test("a.csv", study("Volunteer", "02-CD-456-02", lesional_skin, "1"), 1),
                           test("b.csv", study("Patient", "02-CD-456-02", non_lesional_skin, "1"),
                                2),
                           test("c.csv", study("Volunteer", "02-CD-456-O2", non_lesional_skin, "1"),
                                3)}
            << 1;
        QTest::newRow("a record not ok")
            << std::vector{test("V_N1.csv", volunteer("1"), 1, RecordState::changed),
                           test("V_N2.csv", volunteer("2"), 2, RecordState::unreadable)}
            << 1;
        // Numbers are compared as text, so neither "01" nor " 1" takes up "1". Number 2 is taken,
        // but 1 is lower and free.
        QTest::newRow("numbers not as the proposal writes them")
            << std::vector{test("a.csv", volunteer("01"), 1), test("b.csv", volunteer(" 1"), 2),
                           test("c.csv", volunteer("2"), 3)}
            << 1;
    }
    void the_next_test_number_is_proposed() {
        QFETCH(std::vector<StudyTest>, tests);
        QFETCH(int, proposed);
        QCOMPARE(proposed_test_number(tests, QStringLiteral("Volunteer"),
                                      QStringLiteral("02-CD-456-02"), non_lesional_skin),
                 proposed);
    }

    // A number already saved names the file the study counts for it: of two, the one saved last.
    void a_number_saved_names_its_file_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("file");
        QTest::newRow("free") << "3"
                              << "";
        QTest::newRow("saved once") << "2"
                                    << "V_N2.csv";
        // The later file, saved at minute 30, is listed before the one of minute 10, so taking the
        // last match in the list would name the wrong one.
        QTest::newRow("saved twice: the later") << "1"
                                                << "V_N1_again.csv";
        QTest::newRow("as the record holds it") << "01"
                                                << "";
        QTest::newRow("its record changed") << "4"
                                            << "";
    }
    void a_number_saved_names_its_file() {
        QFETCH(QString, typed);
        QFETCH(QString, file);
        const auto volunteer = [](const char* number) {
            return study("Volunteer", "02-CD-456-02", non_lesional_skin, number);
        };
        // The patient's test 3 has the volunteer's study ID and skin type. It must not make the
        // volunteer's number 3 count as saved.
        const std::vector<StudyTest> tests{
            test("V_N1_again.csv", volunteer("1"), 30), test("V_N1.csv", volunteer("1"), 10),
            test("V_N2.csv", volunteer("2"), 20),
            test("V_N4.csv", volunteer("4"), 40, RecordState::changed),
            test("P_N3.csv", study("Patient", "02-CD-456-02", non_lesional_skin, "3"), 5)};
        const std::optional<QString> saved =
            saved_test_file(tests, QStringLiteral("Volunteer"), QStringLiteral("02-CD-456-02"),
                            non_lesional_skin, typed);
        // No saved file becomes an empty text, which is what the rows for free numbers expect.
        QCOMPARE(saved.value_or(QString()), file);
    }

    // The question before Save Data and its buttons, for either skin type, in English and German.
    void a_repeated_number_is_asked_about_data() {
        QTest::addColumn<bool>("german");
        QTest::addColumn<QString>("skin_type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("cancel");
        QTest::newRow("lesional") << false << lesional_skin
                                  << "Test 2 of this person's lesional skin is already saved "
                                     "(P_L2.csv). Save it as test 3 instead?"
                                  << "Save as Test 3"
                                  << "Save as Test 2"
                                  << "Cancel";
        QTest::newRow("non-lesional") << false << non_lesional_skin
                                      << "Test 2 of this person's non-lesional skin is already "
                                         "saved (P_L2.csv). Save it as test 3 instead?"
                                      << "Save as Test 3"
                                      << "Save as Test 2"
                                      << "Cancel";
        // German inflects the skin type within the sentence, so the expected text is not the
        // drop-down's word set into a frame.
        QTest::newRow("German, lesional")
            << true << lesional_skin
            << "Test 2 der läsionalen Haut dieser Person ist schon gespeichert (P_L2.csv). "
               "Stattdessen als Test 3 speichern?"
            << "Als Test 3 speichern"
            << "Als Test 2 speichern"
            << "Abbrechen";
        QTest::newRow("German, non-lesional")
            << true << non_lesional_skin
            << "Test 2 der nicht läsionalen Haut dieser Person ist schon gespeichert (P_L2.csv). "
               "Stattdessen als Test 3 speichern?"
            << "Als Test 3 speichern"
            << "Als Test 2 speichern"
            << "Abbrechen";
    }
    void a_repeated_number_is_asked_about() {
        QFETCH(bool, german);
        QFETCH(QString, skin_type);
        // Holds the translation until the end of the test. A plain local inside the if would be
        // removed again at its closing brace.
        std::optional<German> translation;
        if (german) {
            translation.emplace();
        }
        // Has to follow the translation, as the texts are put together in the language installed
        // at the time of the call. The typed number goes in as text and the proposed one as an
        // int.
        const RepeatedTestQuestion question =
            repeated_test_question(skin_type, QStringLiteral("2"), 3, QStringLiteral("P_L2.csv"));
        // QTEST compares with the column of the given name directly, so the expected texts are not
        // fetched beforehand.
        QTEST(question.text, "text");
        QTEST(question.save_as_proposed, "proposed");
        QTEST(question.save_as_typed, "typed");
        QTEST(question.cancel, "cancel");
    }

    // A person type and study ID the plan lists give no line; one it does not, a line naming
    // what is wrong.
    void a_person_not_in_the_plan_is_told_data() {
        QTest::addColumn<bool>("german");
        QTest::addColumn<QString>("person_type");
        QTest::addColumn<QString>("study_id");
        QTest::addColumn<PlanStanding>("standing");
        QTest::addColumn<QString>("text");
        QTest::newRow("planned") << false << "Patient"
                                 << "01-AB-123-01" << PlanStanding::planned << "";
        QTest::newRow("a letter for a digit") << false << "Patient"
                                              << "01-AB-123-O1" << PlanStanding::not_planned
                                              << "S-01-AB-123-O1 is not in the study plan.";
        // IDs are compared exactly, so the closing space counts. It shows as two spaces in the
        // line.
        QTest::newRow("a space more") << false << "Patient"
                                      << "01-AB-123-01 " << PlanStanding::not_planned
                                      << "S-01-AB-123-01  is not in the study plan.";
        // The ID is planned, but for a patient. The line therefore names the person type as well,
        // which it leaves out when the ID itself is unknown.
        QTest::newRow("planned as another person type")
            << false << "Volunteer"
            << "01-AB-123-01" << PlanStanding::other_person_type
            << "Volunteer S-01-AB-123-01 is not in the study plan.";
        QTest::newRow("German") << true << "Patient"
                                << "01-AB-123-O1" << PlanStanding::not_planned
                                << "S-01-AB-123-O1 steht nicht im Studienplan.";
        // The table is filled before any German is installed, so the person type is left as a
        // marker that the test replaces later.
        QTest::newRow("German, another person type")
            << true << "Volunteer"
            << "01-AB-123-01" << PlanStanding::other_person_type
            << "%1 S-01-AB-123-01 steht nicht im Studienplan.";
    }
    void a_person_not_in_the_plan_is_told() {
        QFETCH(bool, german);
        QFETCH(QString, person_type);
        QFETCH(QString, study_id);
        QFETCH(PlanStanding, standing);
        std::optional<German> translation;
        if (german) {
            translation.emplace();
        }
        QFETCH(QString, text);
        // Runs with German already installed, so the word put in is the one the program shows.
        if (text.contains(QStringLiteral("%1"))) {
            // The person type as the drop-down shows it in the language.
            text = text.arg(QCoreApplication::translate("Selections", qPrintable(person_type)));
        }
        // The person type passed in is the English one in German too; only the text for the
        // operator is translated.
        QCOMPARE(plan_standing(example_plan, person_type, study_id), standing);
        QCOMPARE(plan_standing_text(standing, person_type, study_id), text);
    }

    // The quiet warnings: the study ID the window starts with, an Operator entry empty or spaces
    // alone; in English and German.
    void the_quiet_warnings_data() {
        QTest::addColumn<bool>("german");
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<QString>("operator_name");
        QTest::addColumn<QStringList>("warnings");
        const QStringList placeholder{"00", "XX", "000", "00"};
        const QStringList typed{"01", "AB", "123", "01"};
        QTest::newRow("none") << false << typed << "Anna" << QStringList{};
        // The order counts, as the whole lists are compared: the study ID first, then the
        // operator.
        QTest::newRow("both") << false << placeholder << ""
                              << QStringList{"The study ID is still 00-XX-000-00.",
                                             "No operator is entered."};
        QTest::newRow("spaces alone are no operator")
            << false << typed << "  \t" << QStringList{"No operator is entered."};
        // The warning needs all four parts to be as at the start. One changed part is enough to
        // silence it.
        QTest::newRow("one part changed")
            << false << QStringList{"00", "XX", "000", "01"} << "Anna" << QStringList{};
        QTest::newRow("a lower-case placeholder is typed")
            << false << QStringList{"00", "xx", "000", "00"} << "Anna" << QStringList{};
        QTest::newRow("German") << true << placeholder << ""
                                << QStringList{"Die Studien-ID ist noch 00-XX-000-00.",
                                               "Keine messende Person eingetragen."};
    }
    void the_quiet_warnings() {
        QFETCH(bool, german);
        QFETCH(QStringList, parts);
        QFETCH(QString, operator_name);
        std::optional<German> translation;
        if (german) {
            translation.emplace();
        }
        QStringList texts;
        for (QuietWarning warning :
             quiet_warnings({parts[0], parts[1], parts[2], parts[3]}, operator_name)) {
            texts << quiet_warning_text(warning);
        }
        QTEST(texts, "warnings");
    }

    // The Plan tab after the volunteer's first non-lesional test: what was planned, how many of
    // tests 1 to N the study compares, what is left; tests that do not count leave their number
    // to measure; a person not in the plan is listed as such.
    void the_plan_tab_shows_what_is_left() {
        const auto volunteer = [](const char* number) {
            return study("Volunteer", "02-CD-456-02", non_lesional_skin, number);
        };
        const auto patient = [](const QString& skin, const char* number) {
            return study("Patient", "01-AB-123-01", skin, number);
        };
        std::vector<StudyTest> tests{
            test("V_N1.csv", volunteer("1"), 1),
            test("V_N4.csv", volunteer("4"), 2),  // beyond the plan
            test("P_L1.csv", patient(lesional_skin, "1"), 3),
            test("P_L2.csv", patient(lesional_skin, "2"), 4, RecordState::changed),
            test("P_L3.csv", patient(lesional_skin, "3"), 5),
            test("P_N1.csv", patient(non_lesional_skin, "1"), 6),
            test("P_N2.csv", patient(non_lesional_skin, "2"), 7),
            test("P_N3.csv", patient(non_lesional_skin, "3"), 8),
            test("O_L1.csv", study("Patient", "01-AB-123-O1", lesional_skin, "1"), 9),
            test("O_L2.csv", study("Patient", "01-AB-123-O1", lesional_skin, "2"), 10),
        };
        // Found by its position, so a test put in above P_L1 would move the mark to another file.
        // It must be set before the standings are worked out from the list.
        tests[2].capacitance_not_a_number = true;  // P_L1 is not compared
        StudyPlanModel model;
        // The standings are worked out from the very same list, unchanged in between, so that they
        // match its tests.
        model.set_rows(plan_rows(example_plan, tests, standings_of(tests)));
        QStringList lines;
        for (int row = 0; row < model.rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < model.columnCount(); ++column) {
                cells << model.index(row, column).data().toString();
            }
            lines << cells.join(QStringLiteral(" | "));
        }
        QStringList headings;
        for (int column = 0; column < model.columnCount(); ++column) {
            headings << model.headerData(column, Qt::Horizontal).toString();
        }
        QCOMPARE(headings, QStringList({"Person Type", "Study ID", "Skin Type", "Planned", "Saved",
                                        "Still to Measure"}));
        // Of the patient's lesional tests, 1 is not compared and 2 has a changed record, so 3
        // alone is saved and "1, 2" are left. The volunteer's test 4 lies beyond the three planned
        // and is not counted, which leaves 2 and 3. The person with the letter O gets a row for
        // the lesional skin alone, where both tests are, and has nothing left to measure.
        QCOMPARE(lines, QStringList({
                            "Patient | 01-AB-123-01 | Lesional | 3 | 1 | 1, 2",
                            "Patient | 01-AB-123-01 | Non-Lesional | 3 | 3 | \u2014",
                            "Volunteer | 02-CD-456-02 | Lesional | 0 | 0 | \u2014",
                            "Volunteer | 02-CD-456-02 | Non-Lesional | 3 | 1 | 2, 3",
                            "Patient | 01-AB-123-O1 | Lesional | not in the plan | 2 | \u2014",
                        }));
        QCOMPARE(model.index(0, StudyPlanModel::saved).data(Qt::TextAlignmentRole),
                 QVariant(Qt::AlignRight | Qt::AlignVCenter));
    }

    // The study lists the plan among its skipped files, never as a test that failed to read;
    // a file of that name in a subfolder is no plan.
    void the_study_skips_its_plan() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
        // Only the first is the plan. The second has its name but lies in a subfolder, and the
        // third differs in its capitals.
        for (const QString& name : {study_plan_file_name, QStringLiteral("sub/study plan.csv"),
                                    QStringLiteral("Study Plan.csv")}) {
            // Closed at the end of each pass, so the bytes are on disk before the folder is
            // listed.
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(study_plan_csv(example_plan));
        }
        const StudyListing listing = list_study_folder(dir.path());
        QVERIFY(!listing.unreadable);
        QStringList entries;
        for (const StudyEntry& entry : listing.entries) {
            // An entry without a path is one the study skips, and only then is there a reason to
            // ask for.
            entries << entry.name + QStringLiteral(": ") +
                           (entry.path.isEmpty() ? skipped_reason(entry) : QStringLiteral("read"));
        }
        // The order is part of what is checked: the capital S sorts before the small one, and "st"
        // before "su".
        QCOMPARE(entries, QStringList({"Study Plan.csv: read", "study plan.csv: the study plan",
                                       "sub/study plan.csv: read"}));
    }
};

// Makes a QCoreApplication first and the test object after it, which the translation held by that
// object relies on. No window system is needed: the table model works without one.
QTEST_GUILESS_MAIN(TestStudyPlan)
#include "test_study_plan.moc"
