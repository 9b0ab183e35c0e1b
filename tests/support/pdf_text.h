// The text a PDF holds, as a reader copies it out: poppler's pdftotext, which the test command
// installs. Empty where pdftotext is missing, for the test to skip with.
#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <vector>

inline bool can_read_pdf_text() {
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// The text of the PDF at path, page by page (pages end in a form feed); empty when it is no PDF.
// With layout, each line of the page is one line of text, a table's row across.
inline QString pdf_text(const QString& path, bool layout = false) {
    QProcess reader;
    QStringList arguments{QStringLiteral("-enc"), QStringLiteral("UTF-8"), path,
                          QStringLiteral("-")};
    if (layout) {
        arguments.prepend(QStringLiteral("-layout"));
    }
    reader.start(QStringLiteral("pdftotext"), arguments);
    if (!reader.waitForFinished(60000) || reader.exitStatus() != QProcess::NormalExit ||
        reader.exitCode() != 0) {
        return {};
    }
    return QString::fromUtf8(reader.readAllStandardOutput());
}

// A word of a PDF's page as pdftotext -bbox finds it, its box in points from the page's top left.
struct PdfWord {
    QString text;
    double x_min = 0;
    double x_max = 0;
};

struct PdfPage {
    double width = 0;
    std::vector<PdfWord> words;  // in the order a reader copies them out
};

// The pages of the PDF at path with their words; empty when it is no PDF.
inline std::vector<PdfPage> pdf_words(const QString& path) {
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-enc"),
                                               QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    if (!reader.waitForFinished(60000) || reader.exitStatus() != QProcess::NormalExit ||
        reader.exitCode() != 0) {
        return {};
    }
    const QString out = QString::fromUtf8(reader.readAllStandardOutput());
    static const QRegularExpression tag(QStringLiteral(
        R"x(<page width="([0-9.]+)"|<word xMin="([0-9.-]+)" yMin="[0-9.-]+" xMax="([0-9.-]+)" )x"
        R"x(yMax="[0-9.-]+">([^<]*)</word>)x"));
    std::vector<PdfPage> pages;
    for (const QRegularExpressionMatch& match : tag.globalMatch(out)) {
        if (match.capturedLength(1) > 0) {
            pages.push_back({match.captured(1).toDouble(), {}});
        } else if (!pages.empty()) {
            QString word = match.captured(4);
            word.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
                .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
                .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
            pages.back().words.push_back(
                {word, match.captured(2).toDouble(), match.captured(3).toDouble()});
        }
    }
    return pages;
}
