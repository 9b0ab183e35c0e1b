/*
 * Keeps the readings list mirrored in a journal by handing copied chunks to the writer's threads
 * and reading back their progress. Each keep() pass takes in that progress, hands over a changed
 * description, then the rows from handed_ on, and last asks for a sync when one is due. handed_
 * runs ahead of the disk; a fault pulls it back to what the file holds, so later passes repeat the
 * rest. The setters only mark the description as changed, while clear(), remove() and adopt() go
 * to the writer directly.
 */
#include "journal/reading_journal.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPointer>
#include <algorithm>
#include <limits>
#include <utility>

#include "export/csv_writer.h"
#include "journal/journal_recovery.h"

ReadingJournal::ReadingJournal(QString folder, Clock clock, DiskSync sync)
    : folder_(std::move(folder)), clock_(std::move(clock)), reports_(std::make_unique<QObject>()) {
    // The writer's threads only post; what they report is taken in on this thread.
    QPointer<QObject> receiver = reports_.get();
    writer_ = std::make_unique<JournalWriter>(folder_, std::move(sync), [this, receiver] {
        QMetaObject::invokeMethod(
            receiver, [this] { take_in_progress(); }, Qt::QueuedConnection);
    });
}

// The files stay: a program that ends without remove() ended before its readings were safe.
ReadingJournal::~ReadingJournal() {
    // The writer goes while reports_ still exists, because its threads may post until they stop or
    // are let go. Calls still queued for reports_ are dropped when it is destroyed.
    writer_.reset();
}

QString ReadingJournal::readings_path() const {
    return files_ ? files_->readings() : QString();
}

QString ReadingJournal::description_path() const {
    return files_ ? files_->state() : QString();
}

void ReadingJournal::keep(std::span<const ReadingRecord> readings, const SentTextsFrom& sent_texts,
                          std::span<const WallMillis> arrivals, JournalStory story) {
    // Before any row is chosen: the writer ignores an append made with an old fault count or one
    // that does not start where its file ends.
    take_in_progress();
    if (finished_) {
        return;
    }
    if (!state_.began.isValid() && !readings.empty()) {
        const bool known =
            !arrivals.empty() && arrivals[0] != std::numeric_limits<WallMillis>::min();
        state_.began =
            known ? QDateTime::fromMSecsSinceEpoch(arrivals[0]) : QDateTime::currentDateTime();
        state_dirty_ = true;
    }
    // A changed description alone starts no journal; the first reading does.
    const bool news = readings.size() > handed_ || (files_ && state_dirty_);
    if (news && (problem_.isEmpty() || clock_() >= retry_at_)) {
        if (!files_) {
            files_ = JournalFiles::make_new(folder_);
        }
        // The description is queued ahead of the readings, since for a new journal the writer puts
        // it on the disk before it makes the readings file.
        if (state_dirty_) {
            hand_state(story);
        }
        hand_over(readings, sent_texts, arrivals);
        if (!problem_.isEmpty()) {
            retry_at_ = clock_() + retry_interval;  // the next try, unless this one works
        }
    }
    sync_if_due();
}

void ReadingJournal::hand_over(std::span<const ReadingRecord> readings,
                               const SentTextsFrom& sent_texts,
                               std::span<const WallMillis> arrivals) {
    if (readings.size() <= handed_) {
        return;
    }
    texts_chunk_.clear();
    if (sent_texts) {
        for (const SentText& sent : sent_texts(handed_)) {
            // A text for a row past the end of the list waits: the next hand-over asks again from
            // a handed_ no higher than that row.
            if (sent.row < readings.size()) {
                append_sent_text_line(texts_chunk_, sent, platform_line_end());
            }
        }
    }
    arrivals_chunk_.clear();
    for (std::size_t row = handed_; row < readings.size(); ++row) {
        const WallMillis unknown = std::numeric_limits<WallMillis>::min();
        // Every row gets a time, so that times and rows stay in step: with 5 readings, 3 arrivals
        // and handed_ at 2, row 2 gets its own time and rows 3 and 4 the smallest.
        const WallMillis time = row < arrivals.size() ? arrivals[row] : unknown;
        append_arrival_times(arrivals_chunk_, std::span(&time, 1));
    }
    readings_chunk_.clear();
    for (const ReadingRecord& record : readings.subspan(handed_)) {
        append_csv_record(readings_chunk_, record, platform_line_end());
    }
    writer_->append(*files_, faults_seen_, handed_, readings.size(), texts_chunk_, arrivals_chunk_,
                    readings_chunk_);
    handed_ = readings.size();
    hand_overs_.push_back({handed_, clock_()});
    // The oldest unsynced hand-over sets the time, so a steady stream of readings cannot keep
    // putting the sync off.
    if (!unsynced_since_) {
        unsynced_since_ = clock_();
    }
}

void ReadingJournal::hand_state(JournalStory story) {
    if (!files_ || finished_) {
        return;  // written with the first reading
    }
    const std::vector<CollectionEvent> no_events;
    const std::vector<JournalSensor> no_sensors;
    writer_->write_state(*files_,
                         journal_state_json(state_, story.events ? *story.events : no_events,
                                            story.sensors ? *story.sensors : no_sensors));
    // Cleared at the hand-over, not at the write; a write that fails raises the fault count, which
    // sets it again.
    state_dirty_ = false;
}

void ReadingJournal::sync_if_due() {
    if (!unsynced_since_ || !problem_.isEmpty()) {
        return;
    }
    if (!sync_requested_ && clock_() - *unsynced_since_ < sync_interval) {
        return;
    }
    writer_->sync();
    unsynced_since_.reset();
    sync_requested_ = false;
}

void ReadingJournal::sync_soon() {
    sync_requested_ = true;
}

void ReadingJournal::take_in_progress() {
    const JournalProgress progress = writer_->progress();
    if (progress.faults != faults_seen_) {
        // What the file holds is what counts (nothing, after a failed sync): everything after it
        // is handed over again, with the description, at the next try.
        faults_seen_ = progress.faults;
        // With 50 rows handed over and 42 written, the next try starts at row 42; after a failed
        // sync it starts at 0.
        handed_ = std::min(handed_, progress.rows_written);
        state_dirty_ = true;
        retry_at_ = clock_() + retry_interval;
    }
    // The writer has just recovered. This must be tested before problem_ is cleared below.
    if (!progress.problem && !problem_.isEmpty()) {
        sync_requested_ = true;  // what was caught up on goes to the disk at once
        unsynced_since_ = unsynced_since_.value_or(clock_());
    }
    // Looked up here, on the window's thread, and once for each fault.
    if (!progress.problem) {
        problem_.clear();
    } else if (problem_.isEmpty() || progress.faults != progress_.faults) {
        problem_ = QString::fromStdString(progress.problem->reason());
    }
    // Entries leave only when all their rows are on the disk: with entries ending at 10, 20 and 30
    // and 20 rows on disk, 30 stays in front for lagging() to time.
    while (!hand_overs_.empty() && hand_overs_.front().rows <= progress.rows_on_disk) {
        hand_overs_.pop_front();
    }
    progress_ = progress;
}

std::size_t ReadingJournal::lagging() const {
    if (!problem_.isEmpty() || hand_overs_.empty() ||
        clock_() - hand_overs_.front().at < lag_limit) {
        return 0;
    }
    // With 120 rows handed over and 100 on disk, 20 lag. The min keeps the subtraction from
    // wrapping when the last progress counts more rows than handed_.
    return handed_ - std::min(handed_, progress_.rows_on_disk);
}

bool ReadingJournal::settle(std::chrono::milliseconds limit) {
    const bool idle = writer_->wait_until_idle(limit);
    // Taken in even when the wait ran out, without waiting for the queued notification.
    take_in_progress();
    return idle;
}

void ReadingJournal::set_saved(std::size_t count, std::size_t events) {
    state_.saved = count;
    state_.saved_events = events;
    state_dirty_ = true;
}

void ReadingJournal::set_selections(const JournalSelections& selections) {
    if (state_.selections != selections) {
        state_.selections = selections;
        state_dirty_ = true;  // handed over with the next pass, not on every key press
    }
}

void ReadingJournal::clear() {
    if (finished_) {
        return;
    }
    state_.began = QDateTime();
    state_.saved = 0;
    // Matches the row count the writer falls back to, so the next append is accepted from row 0.
    handed_ = 0;
    hand_overs_.clear();
    unsynced_since_.reset();
    if (files_) {
        writer_->clear(journal_state_json(state_));
        state_dirty_ = false;
    }
}

void ReadingJournal::remove() {
    // From here on keep() hands nothing over, so no later pass can make a new journal.
    finished_ = true;
    if (files_) {
        writer_->remove();
    }
    files_.reset();
    handed_ = 0;
    hand_overs_.clear();
    unsynced_since_.reset();
    state_dirty_ = true;
}

void ReadingJournal::adopt(FoundJournal& found) {
    files_ = found.files;
    // The recovery has cut what the description said beyond the readings on disk.
    state_.began = found.state.began;
    state_.saved = found.state.saved;
    state_.saved_events = found.state.saved_events;
    // The list passed to keep() must begin with the recovered records: after 200 of them, a list
    // of 203 hands over rows 200 to 202.
    handed_ = found.records.size();
    hand_overs_.clear();
    unsynced_since_.reset();
    problem_.clear();
    writer_->adopt(found.files, std::move(found.lock), found.readings_bytes, found.sent_texts_bytes,
                   found.arrivals_bytes, handed_,
                   journal_state_json(state_, found.state.events, found.state.sensors));
    state_dirty_ = false;
}
