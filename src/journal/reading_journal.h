// The journal of the readings that the program holds: every reading is on disk as it arrives,
// as the line Save Data writes for it, so that a crash, a kill or a flat battery loses nothing
// that a recovery at the next start cannot give back.
//
// Its life follows the readings list: written once per pass (one write call for the readings,
// one more when the pass had number texts shown as sent), emptied by Clear Data, told what Save
// Data saved, removed when the program closes with nothing unsaved. A journal with unsaved
// readings is therefore left only by a program that died.
//
// Durability: what keep() wrote is in the system's hands when it returns, so it survives the
// program's own death at once; it reaches the disk within a second (sync_interval plus one pass),
// and at once after sync_soon(). A fault never stops the readings: the journal reports it in
// problem(), tries again once a second and then writes everything it missed.
#pragma once

#include <QFile>
#include <QLockFile>
#include <QString>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "journal/journal_files.h"
#include "journal/journal_format.h"
#include "measure/reading.h"

struct FoundJournal;

class ReadingJournal {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::milliseconds sync_interval{900};
    static constexpr std::chrono::milliseconds retry_interval{1000};

    // Nothing is made on disk before the first reading.
    explicit ReadingJournal(QString folder, Clock clock = std::chrono::steady_clock::now);
    ~ReadingJournal();
    ReadingJournal(const ReadingJournal&) = delete;
    ReadingJournal& operator=(const ReadingJournal&) = delete;

    // The number texts as sent of the readings from first_row on (where they are not the
    // integer written plainly), in row order.
    using SentTextsFrom = std::function<std::vector<SentText>(std::size_t first_row)>;

    // Writes the readings past those already written, with their sent texts (none when
    // sent_texts is empty); readings is the program's whole list, which only grows between
    // clear() calls.
    void keep(std::span<const ReadingRecord> readings, const SentTextsFrom& sent_texts);
    // The next keep() puts everything written on the disk itself.
    void sync_soon();

    // Save Data wrote the first count readings to a file.
    void set_saved(std::size_t count);
    std::size_t saved() const { return state_.saved; }
    void set_selections(const JournalSelections& selections);
    // The device asked for the sensor to be removed after the first readings readings; kept
    // with the journal's description, so that a recovered plot shows its sets as they were.
    void mark_sensor_removal(std::size_t readings);
    const std::vector<std::size_t>& removal_markers() const { return state_.removal_markers; }
    // The link was lost during a collection after the first readings readings.
    void mark_link_loss(std::size_t readings);
    const std::vector<std::size_t>& link_losses() const { return state_.link_losses; }
    // The collection goes on with this sensor from the reading with index from on; a sensor that
    // gave no reading before the next one took over is not kept.
    void use_sensor(const JournalSensor& sensor);
    const std::vector<JournalSensor>& sensors() const { return state_.sensors; }
    // The readings list was emptied.
    void clear();
    // The program ends with nothing it would lose: the journal goes.
    void remove();
    // Carries on a journal found after a crash, whose readings the program takes: the journal
    // takes found's files and lock, and leaves its readings to the caller.
    void adopt(FoundJournal& found);

    const QString& folder() const { return folder_; }
    // Empty while every reading the program holds is in the journal; otherwise why it is not.
    const QString& problem() const { return problem_; }
    // Where the readings are written; empty until the first reading.
    QString readings_path() const;
    std::size_t syncs() const { return syncs_; }

  private:
    void write_new(std::span<const ReadingRecord> readings, const SentTextsFrom& sent_texts);
    void open_files();
    void open_at(QFile& file, const QString& path, qint64 whole_lines);
    void append(QFile& file, qint64& bytes);
    void write_state();
    void sync_if_due();
    void fail(const JournalFault& fault);
    void close_files();

    QString folder_;
    Clock clock_;
    std::optional<JournalFiles> files_;  // from the first reading on
    std::unique_ptr<QLockFile> lock_;
    QFile readings_;
    QFile sent_texts_;
    JournalState state_;
    bool state_written_ = false;
    std::size_t readings_written_ = 0;
    qint64 readings_bytes_ = 0;  // what the files hold in whole lines
    qint64 sent_texts_bytes_ = 0;
    std::optional<std::chrono::steady_clock::time_point> unsynced_since_;
    bool sync_requested_ = false;
    std::chrono::steady_clock::time_point retry_at_{};
    QString problem_;
    std::size_t syncs_ = 0;
    std::string chunk_;  // reused from pass to pass
};
