#include "report/report_pdf.h"

#include <QCoreApplication>

#include "files/whole_file.h"
#include "report/report_layout.h"

namespace {

void lay_out(ReportLayout& layout, const ReportContent& content, const QImage& plot) {
    layout.title(content.title);
    layout.fields(content.fields);
    if (!plot.isNull()) {
        layout.heading(content.plot_heading);
        layout.image(plot);
    }
    layout.heading(content.summary_heading);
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

QByteArray report_pdf(const ReportContent& content, const QImage& plot) {
    return paged_pdf(
        content.title, content.program,
        [&content, &plot](ReportLayout& layout, QSizeF) { lay_out(layout, content, plot); },
        [&content](int page, int pages) {
            return content.page_footer.arg(content.file_name, QString::number(page),
                                           QString::number(pages));
        });
}

std::optional<QString> write_report_pdf(const QString& path, const ReportContent& content,
                                        const QImage& plot) {
    const QByteArray bytes = report_pdf(content, plot);
    if (bytes.isEmpty()) {
        return QCoreApplication::translate("Report", "the report could not be laid out");
    }
    return write_whole_file(path, bytes);
}
