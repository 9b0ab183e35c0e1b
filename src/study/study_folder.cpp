#include "study/study_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "files/regular_file.h"
#include "study/overview_csv.h"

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

QString own_file_reason(const QString& path) {
    // Never waits on a FIFO; what is no regular file is the reader's to name.
    const OpenedFile opened = open_regular_file(path, FollowLinks::yes);
    if (opened.outcome != OpenedFile::Outcome::opened) {
        return {};
    }
    const QByteArray heading = overview_heading_line();
    const QByteArray earlier = earlier_overview_heading_line();
    const QByteArray start = opened.file->read(std::max(heading.size(), earlier.size()));
    if (start.startsWith(heading) || start.startsWith(earlier)) {
        return QCoreApplication::translate("StudyFolder", "a study overview of this program");
    }
    return {};
}
