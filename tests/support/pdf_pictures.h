// The pictures in a PDF and its pages as a reader sees them: poppler's pdfimages lists and
// extracts the images it holds, pdftoppm renders a page, both installed by the test command.
#pragma once

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <vector>

inline bool can_read_pdf_pictures() {
    return !QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty();
}

// One line of `pdfimages -list`.
struct PdfImage {
    int page = 0;
    QString type;      // "image", "smask", ...
    QString encoding;  // "jpeg", "image" (Flate), ...
    int width = 0;
    int height = 0;
    int x_ppi = 0;
    int y_ppi = 0;
};

inline QByteArray poppler_output(const QString& program, const QStringList& arguments) {
    QProcess tool;
    tool.start(program, arguments);
    if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit ||
        tool.exitCode() != 0) {
        return {};
    }
    return tool.readAllStandardOutput();
}

inline std::vector<PdfImage> pdf_images(const QString& path) {
    std::vector<PdfImage> images;
    const QStringList lines = QString::fromUtf8(poppler_output(QStringLiteral("pdfimages"),
                                                               {QStringLiteral("-list"), path}))
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Two lines of headings, then "page num type width height color comp bpc enc interp object
    // ID x-ppi y-ppi size ratio".
    for (qsizetype line = 2; line < lines.size(); ++line) {
        const QStringList cells = lines[line].simplified().split(QLatin1Char(' '));
        if (cells.size() < 14) {
            continue;
        }
        images.push_back({cells[0].toInt(), cells[2], cells[8], cells[3].toInt(), cells[4].toInt(),
                          cells[12].toInt(), cells[13].toInt()});
    }
    return images;
}

// The first image of the PDF as it holds it, pixel for pixel; null when there is none.
inline QImage first_pdf_image(const QString& path) {
    QTemporaryDir folder;
    const QString prefix = folder.filePath(QStringLiteral("image"));
    poppler_output(QStringLiteral("pdfimages"), {QStringLiteral("-png"), QStringLiteral("-f"),
                                                 QStringLiteral("1"), path, prefix});
    const QStringList found =
        QDir(folder.path()).entryList({QStringLiteral("image-*.png")}, QDir::Files, QDir::Name);
    return found.isEmpty() ? QImage() : QImage(folder.filePath(found.first()));
}

// The page (from 1) as a printer at dots_per_inch would put it on paper.
inline QImage rendered_pdf_page(const QString& path, int page, int dots_per_inch) {
    QTemporaryDir folder;
    const QString prefix = folder.filePath(QStringLiteral("page"));
    poppler_output(QStringLiteral("pdftoppm"),
                   {QStringLiteral("-png"), QStringLiteral("-singlefile"), QStringLiteral("-r"),
                    QString::number(dots_per_inch), QStringLiteral("-f"), QString::number(page),
                    QStringLiteral("-l"), QString::number(page), path, prefix});
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// The share of pixels of two pictures of one size whose every channel differs by at most
// tolerance (of 255).
inline double agreeing_share(const QImage& one, const QImage& other, int tolerance = 25) {
    if (one.size() != other.size() || one.isNull()) {
        return 0;
    }
    const QImage a = one.convertToFormat(QImage::Format_RGB32);
    const QImage b = other.convertToFormat(QImage::Format_RGB32);
    long agreeing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* left = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* right = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            agreeing += std::abs(qRed(left[x]) - qRed(right[x])) <= tolerance &&
                        std::abs(qGreen(left[x]) - qGreen(right[x])) <= tolerance &&
                        std::abs(qBlue(left[x]) - qBlue(right[x])) <= tolerance;
        }
    }
    return double(agreeing) / (double(a.width()) * a.height());
}
