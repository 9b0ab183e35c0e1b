/*
 * Remembers the folder of the last successful save and writes plots as PNG files. save_plot() asks
 * for a path through ask_save_path(), obtains the picture, writes it, and calls saved_to() once
 * the write has succeeded, so a cancelled or failed save leaves the remembered folder as it was.
 */
#include "app/save_places.h"

#include <QDir>
#include <QFileInfo>

#include "collection/collection.h"
#include "files/whole_file.h"

std::optional<QString> SavePlaces::ask_save_path(Dialogs::SaveRequest request,
                                                 Dialogs& over) const {
    // A folder the request names (a study's) goes before the last one saved to.
    if (request.start_folder.isEmpty()) {
        // Before the first save this is empty too, and the request goes on without a start folder.
        request.start_folder = last_folder_;
    }
    return over.ask_save_path(request);
}

void SavePlaces::saved_to(const QString& path) {
    last_folder_ = QFileInfo(path).absolutePath();
}

void SavePlaces::save_plot(const QString& source,
                           const std::function<std::optional<QByteArray>()>& picture, Dialogs& over,
                           const std::function<void(const QString& text)>& tell) {
    // Only the last suffix is replaced: a source named visit.2.csv proposes visit.2.png.
    const QString proposed = source.isEmpty()
                                 ? QStringLiteral("capacitance.png")
                                 : QFileInfo(source).completeBaseName() + QStringLiteral(".png");
    const auto path = ask_save_path({.proposed_name = proposed,
                                     .default_suffix = QStringLiteral("png"),
                                     .filter_name = tr("PNG images"),
                                     .filter_pattern = QStringLiteral("*.png")},
                                    over);
    if (!path) {
        return;
    }
    // Called after the dialog has closed, so the picture is of the plot as it is then. No value
    // ends the save silently; a value with no bytes is reported as a failure below.
    const std::optional<QByteArray> png = picture();
    if (!png) {
        return;
    }
    if (png->isEmpty()) {
        collection_.publish();
        over.show_error(
            tr("Save Plot"),
            tr("The plot could not be saved to %1.").arg(QDir::toNativeSeparators(*path)));
        return;
    }
    if (const auto reason = write_whole_file(*path, *png)) {
        collection_.publish();
        over.show_error(tr("Save Plot"), tr("The plot could not be saved to %1: %2")
                                             .arg(QDir::toNativeSeparators(*path), *reason));
        return;
    }
    saved_to(*path);
    if (tell) {
        tell(tr("Plot saved to %1.").arg(QDir::toNativeSeparators(*path)));
    }
}
