// Opening a study of 200 saved tests of 2 000 readings each: the time from Open Study to every
// test shown, compared and plotted; the longest pass of the program's loop meanwhile (what the
// main window waits at most, since the study's results are taken in within passes) and the
// longest the Qt event loop was held at once outside a pass (the study window drawn); and the
// memory the study keeps above an empty window, which holds the tests' figures, not their
// readings. And the study's answer and repeatability of 1 000 persons, both skin types, three
// tests each at ten levels, which must take at most 50 ms: from the comparison's rows, and with
// the standings and the comparison before them, as a study taken in anew works them out.
#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "async/background_work.h"
#include "async/event_loop.h"
#include "bench_main.h"
#include "report/report_pdf.h"
#include "report/study_report.h"
#include "resident_memory.h"
#include "study/repeatability.h"
#include "study/study_answer.h"
#include "study/study_comparison.h"
#include "study/study_plot_data.h"
#include "study/study_tests_model.h"
#include "study_window/study_plot.h"
#include "study_window/study_window.h"
#include "support/study_files.h"
#include "ui/root_window.h"

namespace {

using Clock = std::chrono::steady_clock;

double milliseconds_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// tests saved tests of readings readings each, of ten persons in both skin types, into folder.
bool write_study(const QString& folder, int tests, std::size_t readings) {
    const std::vector<std::string> levels{"Level 1", "Level 2", "Level 3", "Level 4", "Level 5",
                                          "Level 6", "Level 7", "Level 8", "Level 9", "Level 10"};
    for (int i = 0; i < tests; ++i) {
        const int person = i % 10;
        const bool lesional = (i / 10) % 2 == 0;
        SavedTest test{QStringLiteral("P%1_%2%3.csv")
                           .arg(person)
                           .arg(lesional ? QLatin1Char('L') : QLatin1Char('N'))
                           .arg(i / 20 + 1),
                       {QStringLiteral("Patient"),
                        QStringLiteral("%1-AB-001-01").arg(person, 2, 10, QLatin1Char('0')),
                        lesional ? QStringLiteral("Lesional") : QStringLiteral("Non-Lesional"),
                        QString::number(i / 20 + 1), QStringLiteral("Anna")},
                       level_readings(levels, std::max<std::size_t>(readings / levels.size(), 1),
                                      6'000'000 + 7'919 * i)};
        test.saved_minute = i;
        if (i % 7 == 0) {
            test.excluded_first = 10;
            test.excluded_last = 39;
        }
        if (!write_saved_test(folder, test)) {
            return false;
        }
    }
    return true;
}

void BM_OpenStudy(benchmark::State& state) {
    const auto tests = static_cast<int>(state.range(0));
    const auto readings = static_cast<std::size_t>(state.range(1));
    QTemporaryDir folder;
    if (!write_study(folder.path(), tests, readings)) {
        state.SkipWithError("the study could not be written");
        return;
    }
    const auto loop = EventLoop::current();
    const auto readers = std::make_shared<BackgroundWork>();
    // The empty window the study's memory is counted above.
    RootWindow empty;
    empty.resize(1280, 720);
    empty.show();
    QCoreApplication::processEvents();
    double longest_pass_ms = 0;
    double longest_event_ms = 0;
    double mib_above_empty = 0;
    for (auto _ : state) {
        const std::size_t before = resident_bytes();
        const Clock::time_point start = Clock::now();
        auto* window = new StudyWindow(folder.path(), loop->poster(), readers);
        window->show();
        while (window->is_loading()) {
            const Clock::time_point pass_start = Clock::now();
            loop->run_one_pass();
            longest_pass_ms = std::max(longest_pass_ms, milliseconds_since(pass_start));
            const Clock::time_point events_start = Clock::now();
            QCoreApplication::processEvents();
            longest_event_ms = std::max(longest_event_ms, milliseconds_since(events_start));
        }
        // Drawn once, as the operator first sees it.
        const Clock::time_point drawn = Clock::now();
        window->repaint();
        QCoreApplication::processEvents();
        longest_event_ms = std::max(longest_event_ms, milliseconds_since(drawn));
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (window->tests_model()->rowCount() != tests) {
            state.SkipWithError("the study does not hold every test");
            delete window;
            return;
        }
        // The readers' threads are gone by now; what stays is the window's.
        readers->wait(std::chrono::seconds(5));
        // The most of the runs: the first one pays for what Qt sets up for a table once too.
        const std::size_t after = resident_bytes();
        mib_above_empty =
            std::max(mib_above_empty,
                     static_cast<double>(after - std::min(after, before)) / (1024.0 * 1024.0));
        delete window;
        QCoreApplication::processEvents();
    }
    state.counters["longest_pass_ms"] = longest_pass_ms;
    state.counters["longest_event_ms"] = longest_event_ms;
    state.counters["MiB_above_empty"] = mib_above_empty;
}
BENCHMARK(BM_OpenStudy)
    ->ArgNames({"tests", "readings"})
    ->Args({quick_run() ? 4 : 200, quick_run() ? 20 : 2000})
    ->UseManualTime()
    ->Iterations(repetitions(3))
    ->Unit(benchmark::kMillisecond);

// persons persons of the three types, both skin types, three tests each at ten levels, as the
// study holds them once read: each test's mean per level, a lesional test a little above its
// non-lesional one, every test a little off its person's mean.
std::vector<StudyTest> compared_tests(int persons) {
    static const char* const types[] = {"Patient", "Volunteer", "Control"};
    std::vector<StudyTest> tests;
    tests.reserve(static_cast<std::size_t>(persons) * 6);
    for (int person = 0; person < persons; ++person) {
        for (const bool lesional : {true, false}) {
            for (int number = 1; number <= 3; ++number) {
                StudyTest test;
                test.name = QStringLiteral("P%1_%2%3.csv")
                                .arg(person)
                                .arg(lesional ? QLatin1Char('L') : QLatin1Char('N'))
                                .arg(number);
                test.csv_sha256 = test.name;
                test.record_state = RecordState::ok;
                test.study = RecordStudy{
                    QString::fromLatin1(types[person % 3]),
                    QStringLiteral("%1-AB-001-01").arg(person, 4, 10, QLatin1Char('0')),
                    lesional ? QStringLiteral("Lesional") : QStringLiteral("Non-Lesional"),
                    QString::number(number), QStringLiteral("Anna")};
                test.saved = QDateTime::fromSecsSinceEpoch(1'800'000'000 +
                                                           60 * static_cast<qint64>(tests.size()));
                for (int level = 1; level <= 10; ++level) {
                    const double mean = 10 + 0.4 * level + 0.003 * (person % 97) +
                                        (lesional ? 0.7 : 0) +
                                        0.01 * ((person * 7 + number * 3 + level) % 11);
                    test.levels.push_back({"Level " + std::to_string(level), mean, 200});
                }
                tests.push_back(std::move(test));
            }
        }
    }
    return tests;
}

void BM_StudyAnswer(benchmark::State& state) {
    const auto persons = static_cast<int>(state.range(0));
    const bool with_comparison = state.range(1) != 0;
    const std::vector<StudyTest> tests = compared_tests(persons);
    const std::vector<ComparisonRow> rows = compare(tests, standings_of(tests));
    std::size_t answer_rows = 0;
    std::size_t repeatability_rows = 0;
    for (auto _ : state) {
        if (with_comparison) {
            const std::vector<ComparisonRow> again = compare(tests, standings_of(tests));
            answer_rows = study_answer(again).size();
            repeatability_rows = repeatability(again).size();
        } else {
            answer_rows = study_answer(rows).size();
            repeatability_rows = repeatability(rows).size();
        }
    }
    // Three person types at ten levels; and each with both skin types.
    if (answer_rows != 30 || repeatability_rows != 60) {
        state.SkipWithError("the answer or the repeatability lacks rows");
    }
}
BENCHMARK(BM_StudyAnswer)
    ->ArgNames({"persons", "with_comparison"})
    ->Args({quick_run() ? 10 : 1000, 0})
    ->Args({quick_run() ? 10 : 1000, 1})
    ->Unit(benchmark::kMillisecond);

// The study's report of tests tests of 100 persons, as Export Study Report writes it on its
// thread: its content from the study's figures, laid out on A4 with a plot per person type and
// skin type, and written whole.
void BM_StudyReport(benchmark::State& state) {
    const int persons = std::max(1, (static_cast<int>(state.range(0)) + 5) / 6);
    std::vector<StudyTest> tests = compared_tests(persons);
    for (StudyTest& test : tests) {
        test.csv_sha256 = QString(64, QLatin1Char('a'));
        test.readings = 2000;
        test.excluded = 0;
    }
    const std::vector<TestStanding> standings = standings_of(tests);
    std::vector<ComparisonRow> rows = compare(tests, standings);
    StudyPlot plot;
    plot.set_data(plot_data(tests, standings), across_persons(rows));
    StudyReportInput input{QStringLiteral("/studies/Trial"),
                           QDateTime::currentDateTime(),
                           QStringLiteral("BLE Device Interface 0.1"),
                           tests,
                           standings,
                           rows,
                           study_answer(rows),
                           repeatability(rows),
                           {}};
    for (const AcrossPersonsGroup& group : plot.across().groups) {
        input.plots.emplace_back(
            StudyPlot::group_text(group),
            plot.group_picture_for_paper(group, QSizeF(plot_width_mm, plot_height_mm),
                                         plot_dots_per_inch));
    }
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Trial_study.pdf"));
    for (auto _ : state) {
        if (const std::optional<QString> problem = write_study_report(path, input)) {
            state.SkipWithError(qPrintable(*problem));
            return;
        }
    }
    state.counters["tests"] = static_cast<double>(tests.size());
    state.counters["KiB"] = static_cast<double>(QFileInfo(path).size()) / 1024.0;
}
BENCHMARK(BM_StudyReport)
    ->ArgNames({"tests"})
    ->Arg(quick_run() ? 12 : 200)
    ->Iterations(repetitions(3))
    ->Unit(benchmark::kMillisecond);

}  // namespace

QT_BENCHMARK_MAIN();
