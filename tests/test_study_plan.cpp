// A study's plan: its file read (damage refused with its line and reason) and written, and
// a plan its file could not hold told as the reader would tell it.
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <string>

#include "study/study_plan.h"
#include "study/study_plan_csv.h"

Q_DECLARE_METATYPE(PlanProblem::Kind)
Q_DECLARE_METATYPE(StudyPlan)

namespace {

constexpr std::string_view heading =
    "Person Type,Study ID Part 1,Study ID Part 2,Study ID Part 3,Study ID Part 4,Lesional "
    "Tests,Non-Lesional Tests";

// The plan of the example: a patient with three tests of each skin type, a volunteer with three
// of the non-lesional skin alone.
const std::string example = std::string(heading) +
                            "\n"
                            "Patient,01,AB,123,01,3,3\n"
                            "Volunteer,02,CD,456,02,0,3\n";

PlannedPerson person(const char* type, std::array<const char*, 4> parts, int lesional,
                     int non_lesional) {
    return {QString::fromUtf8(type),
            {QString::fromUtf8(parts[0]), QString::fromUtf8(parts[1]), QString::fromUtf8(parts[2]),
             QString::fromUtf8(parts[3])},
            lesional,
            non_lesional};
}

const StudyPlan example_plan{{person("Patient", {"01", "AB", "123", "01"}, 3, 3),
                              person("Volunteer", {"02", "CD", "456", "02"}, 0, 3)}};

std::string_view view(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// A translation as the build makes it, installed for as long as the object lives.
class Translation {
  public:
    explicit Translation(const char* file) {
        if (!translator_.load(QString::fromUtf8(file)) ||
            !QCoreApplication::installTranslator(&translator_)) {
            qFatal("%s cannot be installed", file);
        }
    }
    ~Translation() { QCoreApplication::removeTranslator(&translator_); }
    Translation(const Translation&) = delete;
    Translation& operator=(const Translation&) = delete;

  private:
    QTranslator translator_;
};

}  // namespace

class TestStudyPlan : public QObject {
    Q_OBJECT
    // English's forms of counted texts, installed as the program installs them at its start.
    Translation english_plurals_{ENGLISH_PLURALS};

  private slots:
    // The example plan, and the same persons as another program may have written them: after a
    // byte-order mark, with CR LF, with fields quoted that need no quotes.
    void a_plan_is_read_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<StudyPlan>("plan");
        const QByteArray plain = QByteArray::fromStdString(example);
        QTest::newRow("as written") << plain << example_plan;
        QTest::newRow("byte-order mark") << "\xEF\xBB\xBF" + plain << example_plan;
        QByteArray crlf = plain;
        crlf.replace("\n", "\r\n");
        QTest::newRow("CR LF") << crlf << example_plan;
        QByteArray mixed = plain;
        mixed.replace("01,3,3\n", "01,3,3\r\n");
        QTest::newRow("CR LF and LF mixed") << mixed << example_plan;
        QTest::newRow("quoted without need")
            << QByteArray::fromStdString(std::string(heading) +
                                         "\n\"Patient\",\"01\",AB,123,01,\"3\",3\n"
                                         "Volunteer,02,CD,456,02,0,\"3\"\n")
            << example_plan;
        QTest::newRow("headings alone")
            << QByteArray::fromStdString(std::string(heading) + "\n") << StudyPlan{};
        QTest::newRow("tests of one digit and two, leading zero")
            << QByteArray::fromStdString(std::string(heading) + "\nControl,1,2,3,4,99,07\n")
            << StudyPlan{{person("Control", {"1", "2", "3", "4"}, 99, 7)}};
        QTest::newRow("empty parts, spaces kept")
            << QByteArray::fromStdString(std::string(heading) + "\nPatient,, 01 ,,x,0,0\n")
            << StudyPlan{{person("Patient", {"", " 01 ", "", "x"}, 0, 0)}};
        QTest::newRow("quoted comma, quote and line ends")
            << QByteArray::fromStdString(std::string(heading) +
                                         "\nPatient,\"0,1\",\"A\"\"B\",\"1\n2\",\"3\r\n4\",1,2\n")
            << StudyPlan{{person("Patient", {"0,1", "A\"B", "1\n2", "3\r\n4"}, 1, 2)}};
        QTest::newRow("not ASCII")
            << QByteArray::fromStdString(std::string(heading) + "\nVolunteer,Ä1,ß,Ωμ,😀,2,2\n")
            << StudyPlan{{person("Volunteer", {"Ä1", "ß", "Ωμ", "😀"}, 2, 2)}};
    }
    void a_plan_is_read() {
        QFETCH(QByteArray, bytes);
        QFETCH(StudyPlan, plan);
        const StudyPlanRead read = read_study_plan(view(bytes));
        QVERIFY2(read.plan, qPrintable(plan_problem_text(read.problem)));
        QCOMPARE(*read.plan, plan);
    }

    // Every kind of damage, refused with the line a text editor shows it on; a quoted field's
    // line ends count as lines.
    void a_damaged_plan_is_refused_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<PlanProblem::Kind>("kind");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("reason");
        using Kind = PlanProblem::Kind;
        const auto plan = [](const char* lines) {
            return QByteArray::fromStdString(std::string(heading) + "\n" + lines);
        };
        QTest::newRow("nothing") << QByteArray() << Kind::empty << 0 << "the file is empty";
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
        QTest::newRow("a heading's letters longer")
            << QByteArray::fromStdString(std::string(heading) + "s\n") << Kind::not_the_heading << 1
            << "";
        QTest::newRow("headings cut short")
            << QByteArray::fromStdString(std::string(heading).substr(0, 40))
            << Kind::not_the_heading << 1 << "";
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
        QTest::newRow("a carriage return last")
            << plan("Patient,01,AB,123,01,3,3\r") << Kind::carriage_return_alone << 2 << "";
        QTest::newRow("the last line cut short")
            << plan("Patient,01,AB,123,01,3,3\nVolunteer,02,CD,456,02,0,3") << Kind::cut_short << 3
            << "line 3 is cut short: the file ends inside it";
        QTest::newRow("a quote never closed")
            << plan("Patient,\"01,AB,123,01,3,3\n") << Kind::cut_short << 2 << "";
        QTest::newRow("after a quoted field")
            << plan("Patient,\"01\"x,AB,123,01,3,3\n") << Kind::quote_out_of_place << 2
            << "line 2 has a quoted field that goes on after its closing quote";
        QTest::newRow("a quote inside a field")
            << plan("Patient,0\"1,AB,123,01,3,3\n") << Kind::quote_inside << 2
            << "line 2 has a double quote inside a field that is not quoted";
        QTest::newRow("an empty line")
            << plan("Patient,01,AB,123,01,3,3\n\n") << Kind::empty_line << 3 << "line 3 is empty";
        QTest::newRow("one field") << plan("Patient\n") << Kind::wrong_field_count << 2
                                   << "line 2 has 1 field, not the 7 of a planned person";
        QTest::newRow("six fields") << plan("Patient,01,AB,123,01,3\n") << Kind::wrong_field_count
                                    << 2 << "line 2 has 6 fields, not the 7 of a planned person";
        QTest::newRow("eight fields, after a quoted line end")
            << plan("Patient,\"0\n1\",AB,123,01,3,3\nPatient,02,AB,123,01,3,3,\n")
            << Kind::wrong_field_count << 4 << "line 4 has 8 fields, not the 7 of a planned person";
        QTest::newRow("not UTF-8") << plan("Patient,01,A\xff,123,01,3,3\n") << Kind::not_utf8 << 2
                                   << "line 2 is not UTF-8 text";
        QTest::newRow("a person type translated")
            << plan("Proband(in),01,AB,123,01,3,3\n") << Kind::unknown_person_type << 2
            << "line 2: its person type \"Proband(in)\" is not one of Patient, Volunteer, Control";
        QTest::newRow("a person type in other letters")
            << plan("patient,01,AB,123,01,3,3\n") << Kind::unknown_person_type << 2 << "";
        QTest::newRow("a person type with a space")
            << plan("Patient ,01,AB,123,01,3,3\n") << Kind::unknown_person_type << 2 << "";
        QTest::newRow("a long person type, a control character in it")
            << plan("Patient\tPatient Patient Patient,01,AB,123,01,3,3\n")
            << Kind::unknown_person_type << 2
            << "line 2: its person type \"Patient?Patient Patient ...\" is not one of "
               "Patient, Volunteer, Control";
        QTest::newRow("lesional tests above 99")
            << plan("Patient,01,AB,123,01,100,3\n") << Kind::tests_not_whole << 2
            << "line 2: its lesional tests \"100\" are not a whole number from 0 to 99";
        QTest::newRow("non-lesional tests below 0")
            << plan("Patient,01,AB,123,01,3,-1\n") << Kind::tests_not_whole << 2
            << "line 2: its non-lesional tests \"-1\" are not a whole number from 0 to 99";
        QTest::newRow("tests not whole")
            << plan("Patient,01,AB,123,01,1.5,3\n") << Kind::tests_not_whole << 2 << "";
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
        QCOMPARE(study_plan_csv(StudyPlan{}),
                 QByteArray::fromStdString(std::string(heading)) + '\n');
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
        QTest::newRow("every person type, the bounds of the tests")
            << StudyPlan{{person("Patient", {"1", "2", "3", "4"}, 0, 99),
                          person("Volunteer", {"1", "2", "3", "4"}, 99, 0),
                          person("Control", {"1", "2", "3", "4"}, 1, 1)}};
        QTest::newRow("awkward parts")
            << StudyPlan{{person("Patient", {"", "\"", ",", "\r\n"}, 5, 6),
                          person("Patient", {"\"\"", " ", "a,\"b\"", "\n"}, 7, 8)}};
    }
    void a_plan_round_trips() {
        QFETCH(StudyPlan, plan);
        QVERIFY(!plan_problem(plan));
        const QByteArray bytes = study_plan_csv(plan);
        const StudyPlanRead read = read_study_plan(view(bytes));
        QVERIFY2(read.plan, qPrintable(plan_problem_text(read.problem)));
        QCOMPARE(*read.plan, plan);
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
        if (kind != PlanProblem::Kind::not_utf8) {
            // The reader refuses the same at the same place.
            const StudyPlanRead read = read_study_plan(view(study_plan_csv(plan)));
            QVERIFY(!read.plan);
            QCOMPARE(read.problem, *problem);
        }
    }
};

QTEST_GUILESS_MAIN(TestStudyPlan)
#include "test_study_plan.moc"
