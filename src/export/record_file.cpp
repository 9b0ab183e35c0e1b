/*
 * Writes a record's JSON to path, but replaces an existing file only if its content is recognised
 * as this program's record. The path is read first, and every result but an absent file or such a
 * record returns a reason before anything is written.
 */
#include "export/record_file.h"

#include <QCoreApplication>

#include "collection/saved_record.h"
#include "files/regular_file.h"
#include "files/whole_file.h"

std::optional<QString> save_record(const QString& path, const QByteArray& json,
                                   const QString& program_name) {
    // A link is never written through: planted in the record's place, it would have the program
    // overwrite a file the operator never chose.
    const FileContents existing = read_regular_file(path, largest_record_bytes, FollowLinks::no);
    // An Outcome added later needs its own case, since a value without one would go on to the
    // write.
    switch (existing.outcome) {
        case FileContents::Outcome::absent:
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
        // What stands there could not be judged, so the reading's own reason is passed on.
        case FileContents::Outcome::link:
        case FileContents::Outcome::not_regular:
        case FileContents::Outcome::failed:
        case FileContents::Outcome::stopped:
            return unread_file_reason(existing);
    }
    return write_whole_file(path, json);
}
