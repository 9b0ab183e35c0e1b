#include "study/study_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

void add_files(const QDir& dir, const QString& prefix, std::vector<StudyEntry>& entries) {
    // Without QDir::CaseSensitive, "*.CSV" from another system's copy is found too. System files
    // are listed so that a FIFO or a device of such a name is skipped with its reason.
    const QFileInfoList files = dir.entryInfoList(
        {QStringLiteral("*.csv")}, QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
    for (const QFileInfo& file : files) {
        entries.push_back({file.filePath(), prefix + file.fileName()});
    }
}

}  // namespace

StudyListing list_study_folder(const QString& folder) {
    StudyListing listing;
    QDir dir(folder);
    if (!QFileInfo(folder).isDir() || !dir.isReadable()) {
        listing.problem =
            QCoreApplication::translate("StudyFolder", "%1 is not a folder that can be read")
                .arg(QDir::toNativeSeparators(folder));
        return listing;
    }
    add_files(dir, {}, listing.entries);
    const QFileInfoList subfolders =
        dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& subfolder : subfolders) {
        add_files(QDir(subfolder.filePath()), subfolder.fileName() + QLatin1Char('/'),
                  listing.entries);
    }
    std::sort(listing.entries.begin(), listing.entries.end(),
              [](const StudyEntry& a, const StudyEntry& b) { return a.name < b.name; });
    return listing;
}
