#include "study/study_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "study/study_plan.h"

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <sys/stat.h>
#endif
#include "files/regular_file.h"
#include "study/overview_csv.h"

namespace {

const char* const not_utf8_reason = QT_TRANSLATE_NOOP("StudyFolder", "its name is not valid UTF-8");
const char* const hidden_reason = QT_TRANSLATE_NOOP("StudyFolder", "in a hidden folder");

const char* const plan_reason = QT_TRANSLATE_NOOP("StudyFolder", "the study plan");
const char* const overview_reason =
    QT_TRANSLATE_NOOP("StudyFolder", "a study overview of this program");

bool is_readings_name(const QByteArray& name) {
    // In any letter case: "*.CSV" from another system's copy is found too.
    return name.toLower().endsWith(".csv");
}

#ifdef Q_OS_UNIX

// A name of the folder as the system holds it, bytes and all: Qt would decode a name that is not
// UTF-8 with its bad bytes replaced, naming a file that is not there.
struct FolderName {
    QByteArray bytes;
    bool folder = false;
};

bool is_utf8(const QByteArray& name) {
    return QByteArrayView(name).isValidUtf8() && QFile::encodeName(QFile::decodeName(name)) == name;
}

std::optional<std::vector<FolderName>> folder_names(const QByteArray& folder) {
    DIR* dir = ::opendir(folder.constData());
    if (dir == nullptr) {
        return std::nullopt;
    }
    std::vector<FolderName> names;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..") {
            continue;
        }
        // Followed: a link to a folder is a subfolder, as a link to a file is a file. Whatever
        // else stands there (a FIFO, a device, a broken link) is listed for the reader to refuse
        // with its reason, and is never opened here.
        struct stat status {};
        const bool folder_there =
            ::fstatat(::dirfd(dir), entry->d_name, &status, 0) == 0 && S_ISDIR(status.st_mode);
        names.push_back({name, folder_there});
    }
    ::closedir(dir);
    return names;
}

void add_files(const QByteArray& folder, const std::vector<FolderName>& names,
               const QString& prefix, const char* folder_reason, std::vector<StudyEntry>& entries) {
    for (const FolderName& name : names) {
        if (name.folder || !is_readings_name(name.bytes)) {
            continue;
        }
        StudyEntry entry{{}, prefix + shown_file_name(name.bytes)};
        if (!is_utf8(name.bytes)) {
            entry.skipped_because = not_utf8_reason;
        } else if (folder_reason != nullptr) {
            entry.skipped_because = folder_reason;
        } else {
            entry.path = QFile::decodeName(folder + '/' + name.bytes);
        }
        entries.push_back(std::move(entry));
    }
}

// False when the folder could not be read.
bool list_into(const QString& folder, std::vector<StudyEntry>& entries) {
    const QByteArray top = QFile::encodeName(folder);
    const auto names = folder_names(top);
    if (!names) {
        return false;
    }
    add_files(top, *names, {}, nullptr, entries);
    for (const FolderName& name : *names) {
        const QByteArray subfolder = top + '/' + name.bytes;
        const auto inside = name.folder ? folder_names(subfolder) : std::nullopt;
        if (!inside) {
            continue;
        }
        const char* folder_reason = !is_utf8(name.bytes)         ? not_utf8_reason
                                    : name.bytes.startsWith('.') ? hidden_reason
                                                                 : nullptr;
        add_files(subfolder, *inside, shown_file_name(name.bytes) + QLatin1Char('/'), folder_reason,
                  entries);
    }
    return true;
}

#else

// Where names are UTF-16, as Qt reads them.
void add_files(const QDir& dir, const QString& prefix, const char* folder_reason,
               std::vector<StudyEntry>& entries) {
    // System files are listed so that a FIFO or a device of such a name is skipped with its
    // reason.
    const QFileInfoList files = dir.entryInfoList(
        {QStringLiteral("*.csv")}, QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
    for (const QFileInfo& file : files) {
        StudyEntry entry{file.filePath(), prefix + file.fileName()};
        if (folder_reason != nullptr) {
            entry.path.clear();
            entry.skipped_because = folder_reason;
        }
        entries.push_back(std::move(entry));
    }
}

bool list_into(const QString& folder, std::vector<StudyEntry>& entries) {
    QDir dir(folder);
    if (!QFileInfo(folder).isDir() || !dir.isReadable()) {
        return false;
    }
    add_files(dir, {}, nullptr, entries);
    const QFileInfoList subfolders =
        dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QFileInfo& subfolder : subfolders) {
        add_files(QDir(subfolder.filePath()), subfolder.fileName() + QLatin1Char('/'),
                  subfolder.isHidden() ? hidden_reason : nullptr, entries);
    }
    return true;
}

#endif

}  // namespace

StudyListing list_study_folder(const QString& folder) {
    StudyListing listing;
    if (!QFileInfo(folder).isDir()) {
        listing.unreadable = true;
        return listing;
    }
    listing.unreadable = !list_into(folder, listing.entries);
    for (StudyEntry& entry : listing.entries) {
        if (entry.name == study_plan_file_name && entry.skipped_because == nullptr) {
            entry.path.clear();
            entry.skipped_because = plan_reason;
        }
    }
    std::sort(listing.entries.begin(), listing.entries.end(),
              [](const StudyEntry& a, const StudyEntry& b) { return a.name < b.name; });
    return listing;
}

QString shown_file_name(const QByteArray& name) {
    QString shown;
    const QByteArrayView bytes(name);
    qsizetype at = 0;
    while (at < bytes.size()) {
        // The shortest valid piece from here is one whole character, if one starts here.
        qsizetype length = 1;
        while (length <= 4 && at + length <= bytes.size() &&
               !bytes.sliced(at, length).isValidUtf8()) {
            ++length;
        }
        if (length <= 4 && at + length <= bytes.size()) {
            shown += QString::fromUtf8(bytes.sliced(at, length));
            at += length;
        } else {
            shown += QStringLiteral("\\x") + QString::number(static_cast<uchar>(bytes[at]), 16)
                                                 .rightJustified(2, u'0')
                                                 .toUpper();
            ++at;
        }
    }
    return shown;
}

QString skipped_reason(const StudyEntry& entry) {
    return entry.skipped_because ? QCoreApplication::translate("StudyFolder", entry.skipped_because)
                                 : QString();
}

QString unreadable_folder_reason(const QString& folder) {
    return QCoreApplication::translate("StudyFolder", "%1 is not a folder that can be read")
        .arg(QDir::toNativeSeparators(folder));
}

const char* own_file_reason(const QString& path) {
    // Never waits on a FIFO; what is no regular file is the reader's to name.
    const OpenedFile opened = open_regular_file(path, FollowLinks::yes);
    if (opened.outcome != OpenedFile::Outcome::opened) {
        return nullptr;
    }
    const QByteArray heading = overview_heading_line();
    const QByteArray earlier = earlier_overview_heading_line();
    const QByteArray start = opened.file->read(std::max(heading.size(), earlier.size()));
    if (start.startsWith(heading) || start.startsWith(earlier)) {
        return overview_reason;
    }
    return nullptr;
}
