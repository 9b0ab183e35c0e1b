// The report laid out on A4 pages as a PDF of real text (copyable and searchable, in a font the
// program's package brings), with the plot's picture and the page's number at the foot of each
// page. Neither widgets nor the GUI thread are needed: it is laid out and written on a thread of
// its own.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>

#include "files/whole_file.h"
#include "report/report_content.h"
#include "report/report_layout.h"

// The plot's place on the page, across the page between its margins: the plot's picture is laid
// out for it and drawn at the resolution of print, and set there without loss.
inline constexpr double plot_width_mm = 174;
inline constexpr double plot_height_mm = 70;
inline constexpr int plot_dots_per_inch = 300;

// The PDF's bytes, drawn on paper; plot may be null, and the report then has no picture.
QByteArray report_pdf(const ReportContent& content, const QImage& plot,
                      PdfPaper paper = PdfPaper());

// Why a report was not written, without its words: reports are written on worker threads, and
// the words are made on the GUI thread.
struct ReportFailure {
    bool not_laid_out = false;  // otherwise the file was not written: file
    WholeFileFailure file;
};

// A report's bytes written whole to path; empty bytes are a report that could not be laid out.
std::optional<ReportFailure> write_report_bytes(const QString& path, const QByteArray& bytes);

// What the operator reads for a report that was not written.
QString report_failure_reason(const ReportFailure& failure);

// The report written whole to path: nothing once it stands there, otherwise why not, as the
// operator should read it. A partial file never stands under the name.
std::optional<QString> write_report_pdf(const QString& path, const ReportContent& content,
                                        const QImage& plot);
