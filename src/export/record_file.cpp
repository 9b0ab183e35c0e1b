/*
 * Looks at what stands at the path, then hands the record to the whole-file writer unless a file
 * there must be kept or could not be read. A failure travels as a kind with the details of the
 * read or write behind it, and record_file_reason turns it into words. save_record joins both
 * steps for a caller that wants the sentence at once.
 */
#include "export/record_file.h"

#include <QCoreApplication>
#include <string_view>
#include <utility>

#include "collection/saved_record.h"

namespace {

RecordFileFailure failed(RecordFileFailure::Kind kind) {
    RecordFileFailure failure;
    failure.kind = kind;
    return failure;
}

}  // namespace

std::optional<RecordFileFailure> write_record_file(const QString& path, const QByteArray& json,
                                                   const QString& program_name) {
    // Only a record of this program's is replaced. What is no regular file (a link, a FIFO) is
    // refused by the writer itself, at the moment it replaces the name: a check made here, apart
    // from the write, could be outrun by a link planted between the two.
    FileContents existing = read_regular_file(path, largest_record_bytes, FollowLinks::no);
    switch (existing.outcome) {
        case FileContents::Outcome::absent:
        case FileContents::Outcome::link:
        case FileContents::Outcome::not_regular:
            break;
        case FileContents::Outcome::read:
            if (!is_program_record(existing.bytes, program_name)) {
                return failed(RecordFileFailure::Kind::not_a_record);
            }
            break;
        // Past the limit no bytes come back to be checked, so the file counts as somebody else's
        // and stays.
        case FileContents::Outcome::too_large:
            return failed(RecordFileFailure::Kind::not_a_record);
        case FileContents::Outcome::failed:
        // The read above is given no stop callback, so stopped does not arise here; it is listed
        // to keep the switch complete.
        case FileContents::Outcome::stopped: {
            RecordFileFailure failure = failed(RecordFileFailure::Kind::unread);
            failure.existing = std::move(existing);
            return failure;
        }
    }
    // A value in this optional is the failure; an empty one means the record was written. The
    // record goes to the writer as one piece.
    if (auto written = write_file_whole(path, [&json](const WritePiece& write) {
            return write(std::string_view(json.constData(), std::size_t(json.size())));
        })) {
        RecordFileFailure failure = failed(RecordFileFailure::Kind::not_written);
        failure.written = std::move(*written);
        return failure;
    }
    return std::nullopt;
}

QString record_file_reason(const RecordFileFailure& failure) {
    switch (failure.kind) {
        case RecordFileFailure::Kind::not_a_record:
            return QCoreApplication::translate(
                "Record", "a file of that name is there that is not such a record");
        case RecordFileFailure::Kind::unread:
            return unread_file_reason(failure.existing);
        case RecordFileFailure::Kind::not_written:
            // Leaves the switch for the return below, which therefore needs failure.written to be
            // filled in.
            break;
    }
    return whole_file_reason(failure.written);
}

std::optional<QString> save_record(const QString& path, const QByteArray& json,
                                   const QString& program_name) {
    if (const auto failure = write_record_file(path, json, program_name)) {
        return record_file_reason(*failure);
    }
    return std::nullopt;
}
