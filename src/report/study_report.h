// The printed report of a study, in the operator's language: which folder, when it was read and by
// which program; its tests, each with the start of its file's SHA-256 (the whole in an appendix);
// the comparison, the answer and the repeatability as the window's tables show them; and a plot
// per person type and skin type of the persons' means per level with the mean over them and its
// 95 % interval. Laid out with every report's pieces, and written on a thread of its own.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "async/background_work.h"
#include "async/event_loop.h"
#include "report/report_content.h"
#include "report/report_layout.h"
#include "study/repeatability.h"
#include "study/study_answer.h"
#include "study/study_comparison.h"
#include "study/study_test.h"

// What the study stood at when its report was asked for: copies, free of the window.
struct StudyReportInput {
    QString folder;
    QDateTime read_at;
    QString program;  // name and version
    std::vector<StudyTest> tests;
    std::vector<TestStanding> standings;
    std::vector<ComparisonRow> comparison;
    std::vector<AnswerRow> answer;
    std::vector<RepeatabilityRow> repeatability;
    // A plot per person type and skin type, each under its heading, as drawn for paper.
    std::vector<std::pair<QString, QImage>> plots;
};

struct StudyReportContent {
    struct Table {
        QString heading;
        std::vector<std::vector<QString>> rows;  // the heads first
        // The columns whose cells name files, which on paper may wrap between a name's parts.
        std::vector<std::size_t> name_columns;
    };

    QString title;
    QString folder_name;
    QString program;
    std::vector<ReportContent::Field> fields;
    // The tests (in three), the comparison, the answer, the repeatability.
    std::vector<Table> tables;
    QString plots_heading;
    QString appendix_heading;
    std::vector<ReportContent::Field> digests;  // each test's file and its whole SHA-256
    // "%1" the folder's name, "%2" the page's number, "%3" how many there are.
    QString page_footer;
    QString none;  // said in place of an empty table
};

// How many hexadecimal digits of a file's SHA-256 the tests' table shows.
inline constexpr int shown_digest_digits = 16;

StudyReportContent study_report_content(const StudyReportInput& input);

QByteArray study_report_pdf(const StudyReportContent& content,
                            const std::vector<std::pair<QString, QImage>>& plots,
                            PdfPaper paper = PdfPaper());

// The study's report written whole to path: nothing once it stands there, otherwise why not.
std::optional<QString> write_study_report(const QString& path, const StudyReportInput& input);

// Starts at once, as a task of work; done runs in a later pass of the loop that
// poster posts into.
void write_study_report_in_background(EventLoop::Poster poster, BackgroundWork& work, QString path,
                                      StudyReportInput input,
                                      std::function<void(std::optional<QString> problem)> done);
