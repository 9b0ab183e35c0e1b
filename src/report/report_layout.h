// The pieces every printed report is laid out with, on A4 pages of real text in a font the
// program's package brings: a title, headings kept with what they head, lines, label and value
// rows, tables whose heads repeat on every page they run onto, and pictures set without loss. No
// widget: a report is laid out on a thread of its own.
#pragma once

#include <QAbstractTextDocumentLayout>
#include <QByteArray>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QList>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLength>
#include <QTextTable>
#include <QTextTableFormat>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numeric>
#include <vector>

#include "report/report_content.h"

QFont report_font(double points, bool bold = false, bool fixed = false);

inline constexpr int report_dots_per_inch = 300;  // of the layout

// A file's name as a table's cell shows it: a line may end after any of its underscores, hyphens,
// points or slashes, the places Save Data joins a name's parts at, so that a name wider than its
// column wraps there and never mid-part. The marks are of no width and only on paper.
QString with_name_breaks(const QString& name);

class ReportLayout {
  public:
    ReportLayout(QTextDocument& document, double body_width)
        : cursor_(&document), width_(body_width) {
        plain_.setFont(report_font(10));
        bold_.setFont(report_font(10, true));
    }

    void title(const QString& text) {
        QTextCharFormat format;
        format.setFont(report_font(16, true));
        QTextBlockFormat block;
        block.setBottomMargin(points(8));
        cursor_.setBlockFormat(block);
        cursor_.insertText(text, format);
    }

    void heading(const QString& text) {
        QTextBlockFormat block;
        block.setTopMargin(points(14));
        block.setBottomMargin(points(4));
        block.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
        QTextCharFormat format;
        format.setFont(report_font(12, true));
        cursor_.insertBlock(block, format);
        cursor_.insertText(text, format);
        headings_.push_back({cursor_.block(), nullptr, 0, {}});
    }

    // A heading that the page's foot would part from what it heads starts the next page, and so
    // does one whose table would leave its heads, or fewer than three of its rows, alone at the
    // foot, or whose picture the foot would cut. Each moved heading moves the rest: they are seen
    // to in order.
    void keep_headings_with_their_sections(double page_height) {
        QAbstractTextDocumentLayout* layout = cursor_.document()->documentLayout();
        // Three lines of text with their gaps.
        const double followed_by = points(3 * 14);
        const auto page_of = [page_height](double y) {
            return static_cast<long>(std::floor(y / page_height));
        };
        for (const Section& section : headings_) {
            const QRectF shape = layout->blockBoundingRect(section.heading);
            const double on_page = std::fmod(shape.top(), page_height);
            if (on_page <= 0) {
                continue;
            }
            bool parted = on_page + shape.height() + followed_by > page_height;
            if (section.table != nullptr) {
                // The heads and the first rows, up to three, on the heading's page.
                const int kept = std::min(section.table->rows() - 1, section.heads + 2);
                const QTextBlock last_kept =
                    section.table->cellAt(kept, 0).firstCursorPosition().block();
                parted = page_of(layout->blockBoundingRect(last_kept).bottom() - 1) !=
                         page_of(shape.top());
            }
            if (section.picture.isValid()) {
                // A picture whole on one page, under its heading.
                parted = page_of(layout->blockBoundingRect(section.picture).bottom() - 1) !=
                         page_of(shape.top());
            }
            if (parted) {
                QTextBlockFormat format;
                format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
                QTextCursor(section.heading).mergeBlockFormat(format);
            }
        }
    }

    void line(const QString& text) {
        cursor_.insertBlock(QTextBlockFormat(), plain_);
        cursor_.insertText(text, plain_);
    }

    // A label and its value a row, the labels in a narrow column of their own.
    void fields(const std::vector<ReportContent::Field>& fields) {
        QTextTableFormat format = table_format(0);
        format.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 25),
                                          QTextLength(QTextLength::PercentageLength, 75)});
        cursor_.insertBlock();
        QTextTable* table = cursor_.insertTable(static_cast<int>(fields.size()), 2, format);
        QTextCharFormat fixed;
        fixed.setFont(report_font(9, false, true));
        for (int row = 0; row < static_cast<int>(fields.size()); ++row) {
            const ReportContent::Field& field = fields[std::size_t(row)];
            table->cellAt(row, 0).firstCursorPosition().insertText(field.label, plain_);
            table->cellAt(row, 1).firstCursorPosition().insertText(
                field.value, field.fixed_width ? fixed : plain_);
        }
        cursor_.movePosition(QTextCursor::End);
    }

    // Rows of cells; the first row, when heads, in bold, and the last when total. Columns after
    // the first stand right when figures, so that their decimal points line up. Where the
    // columns' longest words overrun the page, the table's text is set smaller, down to the
    // smallest size still read with ease.
    void table(const std::vector<std::vector<QString>>& rows, bool heads, bool figures,
               bool total) {
        if (rows.empty()) {
            return;
        }
        const int columns = static_cast<int>(rows.front().size());
        QTextTableFormat format = table_format(heads ? 1 : 0);
        QTextCharFormat plain = plain_;
        QTextCharFormat bold = bold_;
        ColumnWidths widths = column_widths(rows, heads, total, plain, bold);
        for (double size = 9.5; widths.overrun && size >= smallest_table_points; size -= 0.5) {
            plain.setFont(report_font(size));
            bold.setFont(report_font(size, true));
            widths = column_widths(rows, heads, total, plain, bold);
        }
        format.setColumnWidthConstraints(widths.lengths);
        cursor_.insertBlock();
        QTextTable* table = cursor_.insertTable(static_cast<int>(rows.size()), columns, format);
        if (!headings_.empty() && headings_.back().table == nullptr) {
            headings_.back().table = table;
            headings_.back().heads = heads ? 1 : 0;
        }
        // Filled as one edit: the document lays itself out again after each edit, and a table of
        // pages laid out once per cell takes minutes.
        cursor_.beginEditBlock();
        for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
            const bool in_bold = (heads && row == 0) || (total && row + 1 == int(rows.size()));
            for (int column = 0; column < columns; ++column) {
                QTextTableCell cell = table->cellAt(row, column);
                QTextCursor at = cell.firstCursorPosition();
                QTextBlockFormat block;
                block.setAlignment(figures && column > 0 ? Qt::AlignRight : Qt::AlignLeft);
                at.setBlockFormat(block);
                at.insertText(rows[std::size_t(row)][std::size_t(column)], in_bold ? bold : plain);
            }
        }
        cursor_.endEditBlock();
        cursor_.movePosition(QTextCursor::End);
    }

    // A picture across the page, named name among the document's pictures.
    void image(const QImage& picture, const QString& name = QStringLiteral("report-plot")) {
        if (picture.isNull()) {
            return;
        }
        cursor_.document()->addResource(QTextDocument::ImageResource, QUrl(name), picture);
        const double width = width_ / layout_enlarges();
        QTextImageFormat format;
        format.setName(name);
        format.setWidth(width);
        format.setHeight(width * picture.height() / std::max(1, picture.width()));
        cursor_.insertBlock();
        cursor_.insertImage(format);
        if (!headings_.empty() && headings_.back().table == nullptr &&
            !headings_.back().picture.isValid()) {
            headings_.back().picture = cursor_.block();
        }
    }

  private:
    // A heading, and the table it heads, if any, with how many rows of heads that has, or the
    // picture.
    struct Section {
        QTextBlock heading;
        QTextTable* table = nullptr;
        int heads = 0;
        QTextBlock picture;  // the block of the picture it heads, if any
    };

    struct ColumnWidths {
        QList<QTextLength> lengths;
        bool overrun = false;  // the longest words of the columns together are wider than the page
    };

    // Each column at least as wide as the longest word of its cells, so that a heading or a text
    // wraps only between words; then as wide as its widest cell, as far as the page allows. What
    // the page has over is shared in proportion.
    ColumnWidths column_widths(const std::vector<std::vector<QString>>& rows, bool heads,
                               bool total, const QTextCharFormat& plain_format,
                               const QTextCharFormat& bold_format) const {
        QPaintDevice* device = cursor_.document()->documentLayout()->paintDevice();
        const QFontMetricsF plain(plain_format.font(), device);
        const QFontMetricsF bold(bold_format.font(), device);
        // The cell's padding on either side, which the layout enlarges as it does a width, and
        // two pixels against rounding.
        const double around = 2 * cell_padding * layout_enlarges() + 2;
        const std::size_t columns = rows.front().size();
        // The least each column takes with its names whole, and with them broken where marked.
        std::vector<double> whole(columns, around);
        std::vector<double> broken(columns, around);
        std::vector<double> wanted(columns, around);
        static const QRegularExpression words(QStringLiteral(" "));
        static const QRegularExpression parts(QStringLiteral("[ \u200B]"));
        const auto widest = [](const QFontMetricsF& metrics, const QString& cell,
                               const QRegularExpression& at) {
            double most = 0;
            for (const QString& piece : cell.split(at)) {
                most = std::max(most, metrics.horizontalAdvance(piece));
            }
            return most;
        };
        for (std::size_t row = 0; row < rows.size(); ++row) {
            const bool in_bold = (heads && row == 0) || (total && row + 1 == rows.size());
            const QFontMetricsF& metrics = in_bold ? bold : plain;
            for (std::size_t column = 0; column < columns && column < rows[row].size(); ++column) {
                const QString& cell = rows[row][column];
                wanted[column] = std::max(wanted[column], metrics.horizontalAdvance(cell) + around);
                // A cell wraps only between words, and a name where it is marked to: a figure, a
                // digest or a part of a name is never broken.
                whole[column] = std::max(whole[column], widest(metrics, cell, words) + around);
                broken[column] = std::max(broken[column], widest(metrics, cell, parts) + around);
            }
        }
        // A name stays whole where the page has room for it.
        const double whole_sum = std::accumulate(whole.begin(), whole.end(), 0.0);
        const std::vector<double>& least = whole_sum <= width_ ? whole : broken;
        for (std::size_t column = 0; column < columns; ++column) {
            wanted[column] = std::max(wanted[column], least[column]);
        }
        const double least_sum = std::accumulate(least.begin(), least.end(), 0.0);
        const double wanted_sum = std::accumulate(wanted.begin(), wanted.end(), 0.0);
        ColumnWidths widths;
        widths.overrun = least_sum > width_;
        for (std::size_t column = 0; column < columns; ++column) {
            double width = least[column];
            if (wanted_sum <= width_) {
                width = wanted[column] * width_ / wanted_sum;
            } else if (least_sum < width_) {
                width += (wanted[column] - least[column]) * (width_ - least_sum) /
                         (wanted_sum - least_sum);
            }
            widths.lengths << QTextLength(QTextLength::FixedLength, width / layout_enlarges());
        }
        return widths;
    }

    // The layout enlarges a picture's size and a column's fixed width by the page's dots per
    // inch over those it takes a screen to have (which a new image is given): they are given in
    // the latter.
    static double layout_enlarges() {
        return double(report_dots_per_inch) /
               std::max(1, QImage(1, 1, QImage::Format_RGB32).logicalDpiY());
    }

    static constexpr double smallest_table_points = 7;
    static constexpr double cell_padding = 2 * report_dots_per_inch / 72.0;  // 2 points

    static QTextTableFormat table_format(int header_rows) {
        QTextTableFormat format;
        format.setBorderStyle(QTextFrameFormat::BorderStyle_None);
        // Not drawn, yet a border would widen every column past the width given it.
        format.setBorder(0);
        format.setCellPadding(cell_padding);
        format.setCellSpacing(0);
        format.setHeaderRowCount(header_rows);
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        return format;
    }

    // Points as the layout's device pixels.
    static double points(double value) { return value * report_dots_per_inch / 72.0; }

    QTextCursor cursor_;
    double width_;
    QTextCharFormat plain_;
    QTextCharFormat bold_;
    std::vector<Section> headings_;
};

class QBuffer;
class QPdfWriter;

// The paper a report is drawn on, made where the report is asked for, on the GUI thread: Qt's PDF
// writer names its first page size in the operator's language as it is made, a translation a
// worker must not look up. The worker that draws the report takes it over; it holds no file.
class PdfPaper {
  public:
    PdfPaper();
    ~PdfPaper();
    PdfPaper(PdfPaper&&) noexcept;
    PdfPaper& operator=(PdfPaper&&) noexcept;

  private:
    friend QByteArray paged_pdf(const QString&, const QString&,
                                const std::function<void(ReportLayout&, QSizeF)>&,
                                const std::function<QString(int, int)>&, PdfPaper);
    std::unique_ptr<QBuffer> bytes_;
    std::unique_ptr<QPdfWriter> writer_;
};

// A report's PDF drawn on paper: title and creator in its properties, the body laid out by
// lay_out on pages of the A4 page's text less its foot, and footer(page, pages) (from 1) at the
// foot of each page. Empty when it cannot be drawn.
QByteArray paged_pdf(const QString& title, const QString& creator,
                     const std::function<void(ReportLayout& layout, QSizeF body)>& lay_out,
                     const std::function<QString(int page, int pages)>& footer,
                     PdfPaper paper = PdfPaper());
