/*
 * Turns what a study stood at into a printed report in two stages, so that they can run on
 * different threads. The first fills the window's own table models with the input and reads their
 * cells back as plain strings, together with every heading and template in the operator's
 * language. The second lays those strings and the plots out as PDF bytes without looking up a
 * translation itself. One entry point runs both stages and the write on the calling thread; the
 * other runs the first stage there, hands its result to a task, and posts the outcome back to the
 * event loop.
 */
#include "report/study_report.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <exception>
#include <numeric>
#include <utility>

#include "files/whole_file.h"
#include "report/report_layout.h"
#include "report/report_pdf.h"
#include "study/repeatability_model.h"
#include "study/study_answer_model.h"
#include "study/study_comparison_model.h"
#include "study/study_tests_model.h"

namespace {

// Callers mark the literal with QT_TRANSLATE_NOOP in this same context: Qt's extraction tool
// collects literals from the macro, not through a helper like this one.
QString text(const char* source) {
    return QCoreApplication::translate("StudyReport", source);
}

// The heads and every row of model, in columns, as the window's table shows them.
std::vector<std::vector<QString>> rows_of(const QAbstractItemModel& model,
                                          const std::vector<int>& columns,
                                          const std::vector<int>& rows) {
    // Rows come out in the order the list gives them, so a caller sorts a table by passing sorted
    // indices and the model stays as it is. The heads are always the first entry, even when no
    // rows follow.
    std::vector<std::vector<QString>> shown;
    std::vector<QString> heads;
    for (const int column : columns) {
        heads.push_back(model.headerData(column, Qt::Horizontal).toString());
    }
    shown.push_back(std::move(heads));
    for (const int row : rows) {
        std::vector<QString> cells;
        for (const int column : columns) {
            cells.push_back(model.index(row, column).data().toString());
        }
        shown.push_back(std::move(cells));
    }
    return shown;
}

// The indices from 0 up: every(3) is {0, 1, 2}, and a count of zero or less gives an empty list.
std::vector<int> every(int count) {
    std::vector<int> all(static_cast<std::size_t>(std::max(count, 0)));
    std::iota(all.begin(), all.end(), 0);
    return all;
}

}  // namespace

StudyReportContent study_report_content(const StudyReportInput& input) {
    StudyReportContent report;
    // The last part of the path: /data/skin gives skin, while a path that ends in a slash gives an
    // empty name.
    report.folder_name = QFileInfo(input.folder).fileName();
    report.title =
        text(QT_TRANSLATE_NOOP("StudyReport", "Study report of %1")).arg(report.folder_name);
    report.program = input.program;
    report.fields = {
        {text(QT_TRANSLATE_NOOP("StudyReport", "Folder")), input.folder},
        {text(QT_TRANSLATE_NOOP("StudyReport", "Read")),
         input.read_at.isValid()
             ? QLocale().toString(input.read_at.toLocalTime(), QLocale::LongFormat)
             : QCoreApplication::translate("Report", "not known")},
        {QCoreApplication::translate("Report", "Program"), input.program},
        {text(QT_TRANSLATE_NOOP("StudyReport", "Tests")), QString::number(input.tests.size())},
    };

    StudyTestsModel tests;
    tests.add(input.tests);
    tests.set_standings(input.standings);
    // By file name, as the window sorts them to begin with.
    std::vector<int> by_name = every(tests.rowCount());
    // What is sorted is indices, used both for input.tests and for the model's rows, so the model
    // must keep the tests in the order they were added. Files named b, A, a give {1, 2, 0}: names
    // that differ only in case count as equal and keep their input order.
    std::stable_sort(by_name.begin(), by_name.end(), [&input](int a, int b) {
        return input.tests[std::size_t(a)].name.compare(input.tests[std::size_t(b)].name,
                                                        Qt::CaseInsensitive) < 0;
    });
    // Two tables of the tests, the file first in each: the page has no room for all their
    // columns in one.
    report.tables.push_back(
        {text(QT_TRANSLATE_NOOP("StudyReport", "Tests")),
         rows_of(tests,
                 {StudyTestsModel::file, StudyTestsModel::person_type, StudyTestsModel::study_id,
                  StudyTestsModel::skin_type, StudyTestsModel::test_number,
                  StudyTestsModel::operator_name, StudyTestsModel::started},
                 by_name),
         {0}});
    // Kept in a variable before it joins the others, because its last column is not the model's
    // and is added by hand below. Columns 0 and 4, the file and what it was compared with, hold
    // the names that may wrap.
    StudyReportContent::Table files{
        text(QT_TRANSLATE_NOOP("StudyReport", "Tests: their readings, records and files")),
        rows_of(tests,
                {StudyTestsModel::file, StudyTestsModel::readings, StudyTestsModel::excluded,
                 StudyTestsModel::record, StudyTestsModel::compared},
                by_name),
        {0, 4}};
    files.rows.front().push_back(QCoreApplication::translate("Report", "SHA-256"));
    // Row 0 of the table is the heads, so the test at place row in the sorted order fills row + 1.
    // The appendix is filled in the same pass and so lists the tests in the table's order.
    for (std::size_t row = 0; row < by_name.size(); ++row) {
        const StudyTest& test = input.tests[std::size_t(by_name[row])];
        files.rows[row + 1].push_back(test.csv_sha256.left(shown_digest_digits));
        report.digests.push_back({test.name, test.csv_sha256, true});
    }
    report.tables.push_back(std::move(files));
    // The room's three in a table of their own: beside a name as long as Save Data proposes,
    // the page has no room for them in either of the others.
    report.tables.push_back(
        {text(QT_TRANSLATE_NOOP("StudyReport", "Tests: the room they were measured in")),
         rows_of(tests,
                 {StudyTestsModel::file, StudyTestsModel::room_temperature,
                  StudyTestsModel::relative_humidity, StudyTestsModel::acclimatisation},
                 by_name),
         {0}});

    StudyComparisonModel comparison;
    comparison.set_rows(input.comparison);
    report.tables.push_back(
        {text(QT_TRANSLATE_NOOP("StudyReport", "Study comparison")),
         rows_of(comparison, every(comparison.columnCount()), every(comparison.rowCount())),
         {}});
    StudyAnswerModel answer;
    answer.set_rows(input.answer);
    report.tables.push_back({text(QT_TRANSLATE_NOOP("StudyReport", "Study answer")),
                             rows_of(answer, every(answer.columnCount()), every(answer.rowCount())),
                             {}});
    RepeatabilityModel repeatability;
    repeatability.set_rows(input.repeatability);
    report.tables.push_back({text(QT_TRANSLATE_NOOP("StudyReport", "Repeatability")),
                             rows_of(repeatability, every(repeatability.columnCount()),
                                     every(repeatability.rowCount())),
                             {}});

    // Still a template: its %1 is filled for each plot when the pages are laid out.
    report.plots_heading =
        text(QT_TRANSLATE_NOOP("StudyReport", "Mean capacitance (pF) across persons: %1"));
    report.appendix_heading =
        text(QT_TRANSLATE_NOOP("StudyReport", "Appendix: SHA-256 of each test's file"));
    // Its three places stay open too, since the number of pages is known only once the layout is
    // done.
    report.page_footer = QCoreApplication::translate("Report", "%1 \u2014 page %2 of %3");
    report.none = QCoreApplication::translate("Report", "None.");
    return report;
}

QByteArray study_report_pdf(const StudyReportContent& content,
                            const std::vector<std::pair<QString, QImage>>& plots, PdfPaper paper) {
    return paged_pdf(
        content.title, content.program,
        [&content, &plots](ReportLayout& layout, QSizeF) {
            layout.title(content.title);
            layout.fields(content.fields);
            for (const StudyReportContent::Table& table : content.tables) {
                layout.heading(table.heading);
                // The first row is the heads, so fewer than two rows means there is nothing to
                // show.
                if (table.rows.size() < 2) {
                    layout.line(content.none);
                    continue;
                }
                // A copy, since the breaks are for paper only and content is const.
                std::vector<std::vector<QString>> rows = table.rows;
                for (std::size_t row = 1; row < rows.size(); ++row) {
                    for (const std::size_t column : table.name_columns) {
                        // A name column that a shorter row does not reach is passed over.
                        if (column < rows[row].size()) {
                            rows[row][column] = with_name_breaks(rows[row][column]);
                        }
                    }
                }
                layout.table(rows, true, true, false);
            }
            for (std::size_t i = 0; i < plots.size(); ++i) {
                layout.heading(content.plots_heading.arg(plots[i].first));
                // Numbered from 0, so that each image in the document has a name of its own.
                layout.image(plots[i].second, QStringLiteral("study-plot-%1").arg(i));
            }
            layout.heading(content.appendix_heading);
            std::vector<ReportContent::Field> digests = content.digests;
            for (ReportContent::Field& digest : digests) {
                digest.label = with_name_breaks(digest.label);
            }
            layout.fields(digests);
        },
        [&content](int page, int pages) {
            // All three are filled by one call, in one pass: a folder named 50%2 keeps its %2,
            // where chained calls would put the page number into it.
            return content.page_footer.arg(content.folder_name, QString::number(page),
                                           QString::number(pages));
        },
        std::move(paper));
}

std::optional<QString> write_study_report(const QString& path, const StudyReportInput& input) {
    if (const auto failure =
            write_report_bytes(path, study_report_pdf(study_report_content(input), input.plots))) {
        return report_failure_reason(*failure);
    }
    return std::nullopt;
}

void write_study_report_in_background(EventLoop::Poster poster, BackgroundWork& work, QString path,
                                      StudyReportInput input,
                                      std::function<void(std::optional<QString> problem)> done) {
    // Held through a shared pointer: the pool's queue wants a task it can copy. Its words are
    // made here, on the GUI thread, from tables of a few hundred tests at most: a translation
    // looked up on a worker races the application's end.
    struct Handed {
        QString path;
        StudyReportContent content;
        std::vector<std::pair<QString, QImage>> plots;
        std::function<void(std::optional<QString> problem)> done;
        PdfPaper paper;
    };
    StudyReportContent content = study_report_content(input);
    auto handed = std::make_shared<Handed>(
        Handed{std::move(path), std::move(content), std::move(input.plots), std::move(done), {}});
    // A thread of Qt's own, from its pool, as a test's report is written on: the fonts the layout
    // loads are per thread, and Qt lets them go when its thread finishes.
    work.start([poster = std::move(poster), handed] {
        // At most one of the two is set: a failure the write returned, or the words of an
        // exception. Both empty means the report was written.
        std::optional<ReportFailure> failure;
        std::optional<QString> failed;  // what a failure said that left by an exception
        // An exception that left the task here would skip the post below, and done would not hear
        // of the failure.
        try {
            failure = write_report_bytes(
                handed->path,
                study_report_pdf(handed->content, handed->plots, std::move(handed->paper)));
        } catch (const std::exception& thrown) {
            failed = QString::fromLocal8Bit(thrown.what());
        }
        // The failure travels as it is and becomes words only in the loop's pass, for the same
        // reason the report's words were made before the task began.
        poster.post([handed, failure = std::move(failure), failed = std::move(failed)]() mutable {
            // Moved out of the shared state, so that the callback and all it captured end with
            // this pass. Left there, they could be destroyed on the worker, whose task holds the
            // state too and may let go of it last.
            const auto done = std::move(handed->done);
            if (failure) {
                done(report_failure_reason(*failure));
            } else {
                // Empty after a successful write, which is how done learns that the report stands.
                done(std::move(failed));
            }
        });
    });
}
