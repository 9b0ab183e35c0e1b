/*
 * Turns a report's words and the plot's picture into PDF bytes, and those bytes into a file. The
 * words arrive complete, summary rows and note included, since nothing here computes them.
 * Drawing, writing and wording a failure are separate steps, so that a worker can do the first two
 * and leave the translated reason to the GUI thread.
 */
#include "report/report_pdf.h"

#include <QCoreApplication>
#include <string_view>
#include <utility>

#include "files/whole_file.h"
#include "report/report_layout.h"

namespace {

void lay_out(ReportLayout& layout, const ReportContent& content, const QImage& plot) {
    layout.title(content.title);
    layout.fields(content.fields);
    if (!plot.isNull()) {
        layout.heading(content.plot_heading);
        // Straight after its heading: the layout ties a picture or table to the latest heading
        // when it decides on page breaks.
        layout.image(plot);
    }
    layout.heading(content.summary_heading);
    // One row to begin with, the column heads; the levels' rows and the total follow.
    std::vector<std::vector<QString>> summary{content.summary_columns};
    summary.insert(summary.end(), content.summary_rows.begin(), content.summary_rows.end());
    layout.table(summary, true, true, true);
    if (!content.summary_note.isEmpty()) {
        layout.line(content.summary_note);
    }
    layout.heading(content.exclusions_heading);
    if (content.exclusions.empty()) {
        layout.line(content.no_exclusions);
    }
    for (const ReportContent::Exclusion& exclusion : content.exclusions) {
        layout.line(exclusion.readings + QStringLiteral(": ") + exclusion.reason);
    }
    layout.heading(content.events_heading);
    for (const QString& event : content.events) {
        layout.line(event);
    }
}

}  // namespace

QByteArray report_pdf(const ReportContent& content, const QImage& plot, PdfPaper paper) {
    return paged_pdf(
        content.title, content.program,
        [&content, &plot](ReportLayout& layout, QSizeF) { lay_out(layout, content, plot); },
        [&content](int page, int pages) {
            // All three are filled in one pass, so a file named "a%2.csv" keeps its "%2" instead
            // of gaining the page's number.
            return content.page_footer.arg(content.file_name, QString::number(page),
                                           QString::number(pages));
        },
        std::move(paper));
}

std::optional<ReportFailure> write_report_bytes(const QString& path, const QByteArray& bytes) {
    // Checked before the path is touched: a failed drawing leaves a file already there as it was.
    if (bytes.isEmpty()) {
        return ReportFailure{.not_laid_out = true, .file = {}};
    }
    if (auto failure = write_file_whole(path, [&bytes](const WritePiece& write) {
            return write(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        })) {
        return ReportFailure{.not_laid_out = false, .file = std::move(*failure)};
    }
    return std::nullopt;
}

QString report_failure_reason(const ReportFailure& failure) {
    if (failure.not_laid_out) {
        return QCoreApplication::translate("Report", "the report could not be laid out");
    }
    return whole_file_reason(failure.file);
}

// Does every step on the calling thread, paper and translated reason included, so it belongs on
// the GUI thread.
std::optional<QString> write_report_pdf(const QString& path, const ReportContent& content,
                                        const QImage& plot) {
    if (const auto failure = write_report_bytes(path, report_pdf(content, plot))) {
        return report_failure_reason(*failure);
    }
    return std::nullopt;
}
