// What a journal has put in its files of the collection's story: its description as it stands on
// disk once the writer has done everything handed to it, for tests that check what a recovery
// would give back.
#pragma once

#include <QTest>
#include <chrono>
#include <vector>

#include "file_bytes.h"
#include "journal/journal_format.h"
#include "journal/reading_journal.h"

// Empty when the journal has written no description (no reading yet) or its writer is stuck.
inline JournalState written_description(const ReadingJournal& journal) {
    if (journal.description_path().isEmpty() || !journal.written(std::chrono::seconds(5))) {
        return {};
    }
    try {
        return parse_journal_state(file_bytes(journal.description_path()));
    } catch (const JournalUnreadable&) {
        return {};
    }
}

inline std::vector<CollectionEvent> written_events(const ReadingJournal& journal) {
    return written_description(journal).events;
}

inline std::vector<JournalSensor> written_sensors(const ReadingJournal& journal) {
    return written_description(journal).sensors;
}
