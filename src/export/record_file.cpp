#include "export/record_file.h"

#include <QCoreApplication>

#include "collection/saved_record.h"
#include "files/regular_file.h"
#include "files/whole_file.h"

std::optional<QString> save_record(const QString& path, const QByteArray& json,
                                   const QString& program_name) {
    // Only a record of this program's is replaced. What is no regular file (a link, a FIFO) is
    // refused by the writer itself, at the moment it replaces the name: a check made here, apart
    // from the write, could be outrun by a link planted between the two.
    const FileContents existing = read_regular_file(path, largest_record_bytes, FollowLinks::no);
    switch (existing.outcome) {
        case FileContents::Outcome::absent:
        case FileContents::Outcome::link:
        case FileContents::Outcome::not_regular:
            break;
        case FileContents::Outcome::read:
            if (!is_program_record(existing.bytes, program_name)) {
                return QCoreApplication::translate(
                    "Record", "a file of that name is there that is not such a record");
            }
            break;
        case FileContents::Outcome::too_large:
            return QCoreApplication::translate(
                "Record", "a file of that name is there that is not such a record");
        case FileContents::Outcome::failed:
        case FileContents::Outcome::stopped:
            return unread_file_reason(existing);
    }
    return write_whole_file(path, json);
}
