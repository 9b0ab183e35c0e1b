// Writing a reviewed file's record again, with the exclusions made in the review: the CSV file
// is read only to check that it is still the file the record belongs to, and never written.
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "collection/collection_event.h"
#include "collection/saved_record.h"

// Writes record, its events replaced by events, beside csv_path, whole and in place of the record
// there, when csv_path's bytes still have the record's SHA-256. Nothing on success; otherwise why
// not, as the operator should read it.
std::optional<QString> resave_record(const QString& csv_path, SavedRecord record,
                                     std::vector<CollectionEvent> events);
