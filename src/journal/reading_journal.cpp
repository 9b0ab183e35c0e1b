#include "journal/reading_journal.h"

#include <QDateTime>
#include <algorithm>
#include <utility>

#include "export/csv_writer.h"
#include "journal/disk_sync.h"
#include "journal/journal_recovery.h"

ReadingJournal::ReadingJournal(QString folder, Clock clock)
    : folder_(std::move(folder)), clock_(std::move(clock)) {}

// The files stay: a program that ends without remove() ended before its readings were safe.
ReadingJournal::~ReadingJournal() = default;

QString ReadingJournal::readings_path() const {
    return files_ ? files_->readings() : QString();
}

void ReadingJournal::keep(std::span<const ReadingRecord> readings,
                          const SentTextsFrom& sent_texts) {
    if (!state_.began.isValid() && !readings.empty()) {
        state_.began = QDateTime::currentDateTime();
        state_written_ = false;
    }
    const bool news = readings.size() > readings_written_ || (files_ && !state_written_);
    if (news && (problem_.isEmpty() || clock_() >= retry_at_)) {
        write_new(readings, sent_texts);
    }
    sync_if_due();
}

void ReadingJournal::write_new(std::span<const ReadingRecord> readings,
                               const SentTextsFrom& sent_texts) {
    const qint64 sent_texts_before = sent_texts_bytes_;
    try {
        open_files();
        if (!state_written_) {
            write_state();
        }
        // The sent texts first: a reading whose texts did not reach the journal would come back
        // shown as plain integers, while texts without their reading are left out.
        chunk_.clear();
        if (sent_texts && readings.size() > readings_written_) {
            for (const SentText& sent : sent_texts(readings_written_)) {
                if (sent.row < readings.size()) {
                    append_sent_text_line(chunk_, sent, platform_line_end());
                }
            }
        }
        append(sent_texts_, sent_texts_bytes_);
        chunk_.clear();
        for (const ReadingRecord& record : readings.subspan(readings_written_)) {
            append_csv_record(chunk_, record, platform_line_end());
        }
        append(readings_, readings_bytes_);
        readings_written_ = readings.size();
        if (!problem_.isEmpty()) {
            problem_.clear();
            sync_requested_ = true;  // what was caught up on goes to the disk at once
        }
        if (!unsynced_since_) {
            unsynced_since_ = clock_();
        }
    } catch (const JournalFault& fault) {
        if (readings_written_ < readings.size()) {
            sent_texts_bytes_ = sent_texts_before;  // written again with their readings
        }
        fail(fault);
    }
}

void ReadingJournal::open_files() {
    if (readings_.isOpen() && sent_texts_.isOpen()) {
        return;
    }
    if (!files_) {
        make_private_folder(folder_);
        JournalFiles files = JournalFiles::make_new(folder_);
        lock_ = take_journal_lock(files);
        if (!lock_) {
            throw JournalFault("cannot lock " + files.lock().toStdString());
        }
        files_ = std::move(files);
        state_written_ = false;
    }
    open_at(readings_, files_->readings(), readings_bytes_);
    open_at(sent_texts_, files_->sent_texts(), sent_texts_bytes_);
    if (readings_bytes_ == 0) {
        chunk_.clear();
        append_csv_header(chunk_, platform_line_end());
        append(readings_, readings_bytes_);
        if (!sync_folder(folder_)) {
            throw JournalFault("cannot make the journal's files durable in " +
                               folder_.toStdString());
        }
    }
}

void ReadingJournal::open_at(QFile& file, const QString& path, qint64 whole_lines) {
    if (file.isOpen()) {
        return;
    }
    file.setFileName(path);
    // Unbuffered: each write is one system call, in the system's hands when it returns.
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered, PRIVATE_FILE)) {
        throw JournalFault(fault_text(QStringLiteral("cannot open"), file));
    }
    // Whatever a failed write left after the whole lines goes before anything new is written.
    if (!file.resize(whole_lines) || !file.seek(whole_lines)) {
        const JournalFault fault(fault_text(QStringLiteral("cannot write"), file));
        file.close();
        throw fault;
    }
}

void ReadingJournal::append(QFile& file, qint64& bytes) {
    if (chunk_.empty()) {
        return;
    }
    const auto size = static_cast<qint64>(chunk_.size());
    if (file.write(chunk_.data(), size) != size) {
        throw JournalFault(fault_text(QStringLiteral("cannot write"), file));
    }
    bytes += size;
}

void ReadingJournal::write_state() {
    write_journal_state(*files_, state_);
    state_written_ = true;
}

void ReadingJournal::sync_if_due() {
    if (!unsynced_since_ || !problem_.isEmpty()) {
        return;
    }
    if (!sync_requested_ && clock_() - *unsynced_since_ < sync_interval) {
        return;
    }
    if (!sync_to_disk(readings_) || !sync_to_disk(sent_texts_)) {
        // After a failed sync the system may have dropped what it held: everything is written
        // again once writing works.
        readings_bytes_ = 0;
        sent_texts_bytes_ = 0;
        readings_written_ = 0;
        fail(JournalFault(fault_text(QStringLiteral("cannot put on disk"), readings_)));
        return;
    }
    unsynced_since_.reset();
    sync_requested_ = false;
    ++syncs_;
}

void ReadingJournal::sync_soon() {
    sync_requested_ = true;
}

void ReadingJournal::fail(const JournalFault& fault) {
    problem_ = QString::fromStdString(fault.what());
    retry_at_ = clock_() + retry_interval;
    close_files();
}

void ReadingJournal::close_files() {
    readings_.close();
    sent_texts_.close();
}

void ReadingJournal::set_saved(std::size_t count) {
    state_.saved = count;
    state_written_ = false;
    if (files_ && problem_.isEmpty()) {
        try {
            write_state();
        } catch (const JournalFault& fault) {
            fail(fault);
        }
    }
}

void ReadingJournal::set_selections(const JournalSelections& selections) {
    if (state_.selections != selections) {
        state_.selections = selections;
        state_written_ = false;  // written with the next pass, not on every key press
    }
}

void ReadingJournal::mark_sensor_removal(std::size_t readings) {
    if (!state_.removal_markers.empty() && state_.removal_markers.back() >= readings) {
        return;
    }
    state_.removal_markers.push_back(readings);
    state_written_ = false;  // written with the next pass
}

void ReadingJournal::mark_link_loss(std::size_t readings) {
    if (!state_.link_losses.empty() && state_.link_losses.back() >= readings) {
        return;
    }
    state_.link_losses.push_back(readings);
    state_written_ = false;
}

void ReadingJournal::use_sensor(const JournalSensor& sensor) {
    std::vector<JournalSensor>& sensors = state_.sensors;
    if (!sensors.empty() && sensors.back().address == sensor.address) {
        return;
    }
    if (!sensors.empty() && sensors.back().from >= sensor.from) {
        sensors.pop_back();
        state_written_ = false;
    }
    if (sensors.empty() || sensors.back().address != sensor.address) {
        sensors.push_back(sensor);
        state_written_ = false;
    }
}

void ReadingJournal::clear() {
    state_.began = QDateTime();
    state_.saved = 0;
    state_.removal_markers.clear();
    state_.link_losses.clear();
    state_.sensors.clear();
    state_written_ = false;
    readings_written_ = 0;
    std::string header;
    append_csv_header(header, platform_line_end());
    readings_bytes_ = std::min(readings_bytes_, static_cast<qint64>(header.size()));
    sent_texts_bytes_ = 0;
    if (!files_ || !problem_.isEmpty()) {
        return;  // a journal that opens again is cut to these sizes first
    }
    try {
        close_files();
        open_files();
        write_state();
        sync_requested_ = true;
        unsynced_since_ = clock_();
        sync_if_due();
    } catch (const JournalFault& fault) {
        fail(fault);
    }
}

void ReadingJournal::remove() {
    close_files();
    if (files_) {
        try {
            remove_journal(*files_);
        } catch (const JournalFault&) {
            // Kept, with what it holds: the next start offers it again.
        }
    }
    lock_.reset();
    files_.reset();
    state_written_ = false;
}

void ReadingJournal::adopt(FoundJournal& found) {
    close_files();
    files_ = std::move(found.files);
    lock_ = std::move(found.lock);
    // The recovery has cut what the description said beyond the readings on disk.
    state_.began = found.state.began;
    state_.saved = found.state.saved;
    state_.removal_markers = found.state.removal_markers;
    state_.link_losses = found.state.link_losses;
    state_.sensors = found.state.sensors;
    state_written_ = false;
    readings_written_ = found.records.size();
    readings_bytes_ = found.readings_bytes;
    sent_texts_bytes_ = found.sent_texts_bytes;
    problem_.clear();
    try {
        open_files();  // cuts off what a death in mid-write left
        write_state();
    } catch (const JournalFault& fault) {
        fail(fault);
    }
}
