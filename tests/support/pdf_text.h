// The text a PDF holds, as a reader copies it out: poppler's pdftotext, which the test command
// installs. Empty where pdftotext is missing, for the test to skip with.
#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>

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
