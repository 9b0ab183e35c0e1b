#include "report/report_layout.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

#include "report/report_pdf.h"

namespace {

// The package depends on this font: the same glyphs on every machine, and every character the
// program's languages write.
constexpr char font_family[] = "DejaVu Sans";
constexpr char fixed_font_family[] = "DejaVu Sans Mono";
constexpr int resolution = report_dots_per_inch;
constexpr double margin_mm = 18;       // around the page
constexpr double footer_points = 9.0;  // the page number's size
static_assert(210 - 2 * margin_mm == plot_width_mm, "the plot spans an A4 page's text");

QFont font_of(double points, bool bold, bool fixed) {
    QFont font(QString::fromLatin1(fixed ? fixed_font_family : font_family));
    font.setStyleHint(fixed ? QFont::Monospace : QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    // Letters as they are, never joined into a ligature: "fi" is copied and found as "fi".
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

}  // namespace

QString with_name_breaks(const QString& name) {
    QString marked;
    marked.reserve(name.size() + name.size() / 4);
    for (const QChar c : name) {
        marked += c;
        if (c == u'_' || c == u'-' || c == u'.' || c == u'/') {
            marked += QChar(0x200B);
        }
    }
    return marked;
}

QFont report_font(double points, bool bold, bool fixed) {
    return font_of(points, bold, fixed);
}

PdfPaper::PdfPaper()
    : bytes_(std::make_unique<QBuffer>()), writer_(std::make_unique<QPdfWriter>(bytes_.get())) {
    bytes_->open(QIODevice::WriteOnly);
    // Drawn on another thread, which takes them over: they have no events of their own.
    bytes_->moveToThread(nullptr);
    writer_->moveToThread(nullptr);
}

// The writer goes first, as it was made last: it writes into the bytes to its end.
PdfPaper::~PdfPaper() = default;

PdfPaper::PdfPaper(PdfPaper&&) noexcept = default;
PdfPaper& PdfPaper::operator=(PdfPaper&&) noexcept = default;

QByteArray paged_pdf(const QString& title, const QString& creator,
                     const std::function<void(ReportLayout& layout, QSizeF body)>& lay_out,
                     const std::function<QString(int page, int pages)>& footer, PdfPaper paper) {
    QPdfWriter& writer = *paper.writer_;
    writer.setResolution(resolution);
    // Named here: a page size left to name itself looks its name up in the translations, which
    // a worker thread must not.
    const QPageSize a4(QPageSize::size(QPageSize::A4, QPageSize::Millimeter), QPageSize::Millimeter,
                       QStringLiteral("A4"));
    writer.setPageLayout(QPageLayout(a4, QPageLayout::Portrait,
                                     QMarginsF(margin_mm, margin_mm, margin_mm, margin_mm),
                                     QPageLayout::Millimeter));
    writer.setTitle(title);
    writer.setCreator(creator);

    const QRect page = writer.pageLayout().paintRectPixels(resolution);
    const QFont footer_font = font_of(footer_points, false, false);
    const double footer_height = 2.5 * footer_points * resolution / 72.0;
    const QSizeF body(page.width(), page.height() - footer_height);

    QTextDocument document;
    document.documentLayout()->setPaintDevice(&writer);
    document.setDefaultFont(font_of(10, false, false));
    document.setDocumentMargin(0);
    document.setPageSize(body);
    ReportLayout layout(document, body.width());
    lay_out(layout, body);
    layout.keep_headings_with_their_sections(body.height());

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
                         Qt::AlignRight | Qt::AlignBottom, footer(index + 1, pages));
    }
    painter.end();
    return paper.bytes_->data();
}
