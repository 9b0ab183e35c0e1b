#include "report/report_pdf.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QCoreApplication>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QUrl>
#include <cmath>

#include "files/whole_file.h"

namespace {

// The package depends on this font: the same glyphs on every machine, and every character the
// program's languages write.
constexpr char font_family[] = "DejaVu Sans";
constexpr char fixed_font_family[] = "DejaVu Sans Mono";
constexpr int resolution = 300;        // dots per inch of the layout
constexpr double margin_mm = 18;       // around the page
constexpr double footer_points = 9.0;  // the page number's size
static_assert(210 - 2 * margin_mm == plot_width_mm, "the plot spans an A4 page's text");

QFont font_of(double points, bool bold = false, bool fixed = false) {
    QFont font(QString::fromLatin1(fixed ? fixed_font_family : font_family));
    font.setStyleHint(fixed ? QFont::Monospace : QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    // Letters as they are, never joined into a ligature: "fi" is copied and found as "fi".
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

class Layout {
  public:
    Layout(QTextDocument& document, double body_width) : cursor_(&document), width_(body_width) {
        plain_.setFont(font_of(10));
        bold_.setFont(font_of(10, true));
    }

    void title(const QString& text) {
        QTextCharFormat format;
        format.setFont(font_of(16, true));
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
        format.setFont(font_of(12, true));
        cursor_.insertBlock(block, format);
        cursor_.insertText(text, format);
        headings_.push_back(cursor_.block());
    }

    // A heading that the page's foot would part from what it heads starts the next page. Each
    // moved heading moves the rest: they are seen to in order.
    void keep_headings_with_their_sections(double page_height) {
        QAbstractTextDocumentLayout* layout = cursor_.document()->documentLayout();
        // The line a table stands after, its heads and a row with their padding; or three lines.
        const double followed_by = points(5 * 14);
        for (const QTextBlock& heading : headings_) {
            const QRectF shape = layout->blockBoundingRect(heading);
            const double on_page = std::fmod(shape.top(), page_height);
            if (on_page > 0 && on_page + shape.height() + followed_by > page_height) {
                QTextBlockFormat format;
                format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
                QTextCursor(heading).mergeBlockFormat(format);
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
        fixed.setFont(font_of(9, false, true));
        for (int row = 0; row < static_cast<int>(fields.size()); ++row) {
            const ReportContent::Field& field = fields[std::size_t(row)];
            table->cellAt(row, 0).firstCursorPosition().insertText(field.label, plain_);
            table->cellAt(row, 1).firstCursorPosition().insertText(
                field.value, field.fixed_width ? fixed : plain_);
        }
        cursor_.movePosition(QTextCursor::End);
    }

    // Rows of cells; the first row, when heads, in bold. Columns after the first stand right
    // when figures, so that their decimal points line up.
    void table(const std::vector<std::vector<QString>>& rows, bool heads, bool figures) {
        if (rows.empty()) {
            return;
        }
        const int columns = static_cast<int>(rows.front().size());
        const QTextTableFormat format = table_format(heads ? 1 : 0);
        cursor_.insertBlock();
        QTextTable* table = cursor_.insertTable(static_cast<int>(rows.size()), columns, format);
        for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
            const bool bold = (heads && row == 0) || (figures && row + 1 == int(rows.size()));
            for (int column = 0; column < columns; ++column) {
                QTextTableCell cell = table->cellAt(row, column);
                QTextCursor at = cell.firstCursorPosition();
                QTextBlockFormat block;
                block.setAlignment(figures && column > 0 ? Qt::AlignRight : Qt::AlignLeft);
                at.setBlockFormat(block);
                at.insertText(rows[std::size_t(row)][std::size_t(column)], bold ? bold_ : plain_);
            }
        }
        cursor_.movePosition(QTextCursor::End);
    }

    void image(const QImage& picture) {
        if (picture.isNull()) {
            return;
        }
        const QString name = QStringLiteral("report-plot");
        cursor_.document()->addResource(QTextDocument::ImageResource, QUrl(name), picture);
        // The layout enlarges a picture by the page's dots per inch over those it takes a screen
        // to have (which a new image is given): the width is given in the latter.
        const double enlarged =
            double(resolution) / std::max(1, QImage(1, 1, QImage::Format_RGB32).logicalDpiY());
        const double width = width_ / enlarged;
        QTextImageFormat format;
        format.setName(name);
        format.setWidth(width);
        format.setHeight(width * picture.height() / std::max(1, picture.width()));
        cursor_.insertBlock();
        cursor_.insertImage(format);
    }

  private:
    static QTextTableFormat table_format(int header_rows) {
        QTextTableFormat format;
        format.setBorderStyle(QTextFrameFormat::BorderStyle_None);
        format.setCellPadding(points(2));
        format.setCellSpacing(0);
        format.setHeaderRowCount(header_rows);
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        return format;
    }

    // Points as the layout's device pixels.
    static double points(double value) { return value * resolution / 72.0; }

    QTextCursor cursor_;
    double width_;
    QTextCharFormat plain_;
    QTextCharFormat bold_;
    std::vector<QTextBlock> headings_;
};

void lay_out(QTextDocument& document, const ReportContent& content, const QImage& plot,
             QSizeF page) {
    Layout layout(document, page.width());
    layout.title(content.title);
    layout.fields(content.fields);
    if (!plot.isNull()) {
        layout.heading(content.plot_heading);
        layout.image(plot);
    }
    layout.heading(content.summary_heading);
    std::vector<std::vector<QString>> summary{content.summary_columns};
    summary.insert(summary.end(), content.summary_rows.begin(), content.summary_rows.end());
    layout.table(summary, true, true);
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
    layout.keep_headings_with_their_sections(page.height());
}

}  // namespace

QByteArray report_pdf(const ReportContent& content, const QImage& plot) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(resolution);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(margin_mm, margin_mm, margin_mm, margin_mm),
                                     QPageLayout::Millimeter));
    writer.setTitle(content.title);
    writer.setCreator(content.program);

    const QRect page = writer.pageLayout().paintRectPixels(resolution);
    const QFont footer_font = font_of(footer_points);
    const double footer_height = 2.5 * footer_points * resolution / 72.0;
    const QSizeF body(page.width(), page.height() - footer_height);

    QTextDocument document;
    document.documentLayout()->setPaintDevice(&writer);
    document.setDefaultFont(font_of(10));
    document.setDocumentMargin(0);
    document.setPageSize(body);
    lay_out(document, content, plot, body);

    QPainter painter;
    if (!painter.begin(&writer)) {
        return {};
    }
    // The plot's picture as drawn: the writer would otherwise store it as a JPEG, which blurs its
    // lines and figures.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    const int pages = document.pageCount();
    for (int index = 0; index < pages; ++index) {
        if (index > 0) {
            writer.newPage();
        }
        painter.save();
        const QRectF shown(0, index * body.height(), body.width(), body.height());
        painter.translate(0, -shown.top());
        painter.setClipRect(shown);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = shown;
        document.documentLayout()->draw(&painter, context);
        painter.restore();
        painter.setFont(footer_font);
        painter.drawText(QRectF(0, body.height(), body.width(), footer_height),
                         Qt::AlignRight | Qt::AlignBottom,
                         content.page_footer.arg(content.file_name, QString::number(index + 1),
                                                 QString::number(pages)));
    }
    painter.end();
    return bytes;
}

std::optional<QString> write_report_pdf(const QString& path, const ReportContent& content,
                                        const QImage& plot) {
    const QByteArray bytes = report_pdf(content, plot);
    if (bytes.isEmpty()) {
        return QCoreApplication::translate("Report", "the report could not be laid out");
    }
    return write_whole_file(path, bytes);
}
