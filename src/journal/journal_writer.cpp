#include "journal/journal_writer.h"

#include <QFile>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <thread>
#include <utility>

#include "export/csv_writer.h"
#include "journal/disk_sync.h"
#include "journal/journal_recovery.h"

namespace {

using Job = std::function<void()>;

}  // namespace

struct JournalWriter::Shared {
    QString folder;
    DiskSync disk_sync;

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::deque<Job> writes;  // run on the writer thread, in order
    std::deque<Job> syncs;   // run on the sync thread, in order
    int busy = 0;            // jobs being run
    bool stopping = false;
    // Set when the program ends without waiting for a disk that does not answer: from then on
    // the threads finish the job in hand and hold nothing but what they share, running no other
    // job and reporting nothing, while the program's own objects are destroyed around them.
    std::atomic<bool> let_go{false};
    JournalProgress progress;
    // Raised by every clear, adoption and failed sync: a sync begun before reports nothing.
    std::uint64_t epoch = 0;
    std::optional<std::pair<JournalFiles, QByteArray>> pending_state;  // the newest unwritten
    bool sync_waiting = false;  // a sync is queued and has not begun

    std::mutex notify_mutex;
    std::function<void()> notify;

    // The writer thread's own.
    std::optional<JournalFiles> files;
    std::unique_ptr<QLockFile> lock;
    QFile readings;
    QFile sent_texts;
    QFile arrivals;
    qint64 readings_bytes = 0;  // what the files hold in whole lines, or whole times
    qint64 sent_texts_bytes = 0;
    qint64 arrivals_bytes = 0;
    std::size_t rows = 0;
    bool failed = false;
    // A file made in the folder is found after a power cut only once the folder is on the disk.
    bool folder_synced = true;
    // After a failed sync the files hold what the system kept, which may be less than was written
    // but is all the journal has: they are replaced by files whole on the disk, never cut first.
    bool rewrite_pending = false;

    void tell() {
        std::lock_guard guard(notify_mutex);
        if (notify) {
            notify();
        }
    }
    template <typename Change>
    void report(Change&& change) {
        if (let_go) {
            return;
        }
        {
            std::lock_guard guard(mutex);
            change(progress);
        }
        tell();
    }
    void queue(std::deque<Job>& jobs, Job job) {
        {
            std::lock_guard guard(mutex);
            if (let_go) {
                return;
            }
            jobs.push_back(std::move(job));
        }
        changed.notify_all();
    }
    void run(std::deque<Job>& jobs) {
        std::unique_lock guard(mutex);
        while (true) {
            changed.wait(guard, [&] { return !jobs.empty() || stopping; });
            if (jobs.empty()) {
                return;
            }
            Job job = std::move(jobs.front());
            jobs.pop_front();
            ++busy;
            guard.unlock();
            job();
            guard.lock();
            --busy;
            changed.notify_all();
        }
    }

    // On the writer thread, from here on.
    void fail(const JournalFault& fault) {
        readings.close();
        sent_texts.close();
        arrivals.close();
        failed = true;
        report([&](JournalProgress& p) {
            p.problem = fault;
            ++p.faults;
            p.rows_written = rows;
            p.rows_on_disk = std::min(p.rows_on_disk, rows);
        });
    }
    void open_at(QFile& file, const QString& path, qint64 whole_lines) {
        if (file.isOpen()) {
            return;
        }
        file.setFileName(path);
        // Unbuffered: each write is one system call, in the system's hands when it returns.
        if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered, PRIVATE_FILE)) {
            throw file_fault(QT_TRANSLATE_NOOP("Journal", "cannot open %1: %2"), file);
        }
        // Whatever a failed write left after the whole lines goes before anything new is written.
        if (!file.resize(whole_lines) || !file.seek(whole_lines)) {
            const JournalFault fault =
                file_fault(QT_TRANSLATE_NOOP("Journal", "cannot write %1: %2"), file);
            file.close();
            throw fault;
        }
    }
    void write_all(QFile& file, const std::string& bytes, qint64& size) {
        // A write the disk took only part of (a signal, the last free block) goes on with the
        // rest; the write that takes nothing carries the system's reason.
        // Until the last byte is taken the file is counted as it was: a failed write is cut off
        // before the next.
        std::string_view rest(bytes);
        while (!rest.empty()) {
            const qint64 count = file.write(rest.data(), static_cast<qint64>(rest.size()));
            if (count <= 0) {
                throw file_fault(QT_TRANSLATE_NOOP("Journal", "cannot write %1: %2"), file);
            }
            rest.remove_prefix(static_cast<std::size_t>(count));
        }
        size += static_cast<qint64>(bytes.size());
    }
    // first_state, when the journal is new, goes to the disk before its readings file exists:
    // a readings file without its description could not be recovered.
    void open_files(const JournalFiles& wanted, const QByteArray* first_state = nullptr) {
        if (!files) {
            make_private_folder(folder);
            // A lock names the program that holds it, which a thread let go no longer may ask.
            auto taken = let_go ? nullptr : take_journal_lock(wanted);
            if (!taken) {
                throw JournalFault(QT_TRANSLATE_NOOP("Journal", "cannot lock %1"), wanted.lock());
            }
            if (first_state) {
                write_journal_state(wanted, *first_state);
            }
            lock = std::move(taken);
            files = wanted;
        }
        if (rewrite_pending || (readings.isOpen() && sent_texts.isOpen() && arrivals.isOpen())) {
            return;
        }
        open_at(readings, files->readings(), readings_bytes);
        open_at(sent_texts, files->sent_texts(), sent_texts_bytes);
        open_at(arrivals, files->arrivals(), arrivals_bytes);
        if (readings_bytes == 0) {
            std::string header;
            append_csv_header(header, platform_line_end());
            write_all(readings, header, readings_bytes);
            folder_synced = false;
        }
        if (!folder_synced) {
            sync_the_folder();
        }
    }
    // bytes as the whole of path: a new private file beside it, put on the disk, then renamed over
    // it. Until the rename the old file stays as it was, whatever fails.
    void replace_whole(const QString& path, const std::string& bytes) {
        const auto failure =
            write_file_whole(path, [&bytes](const WritePiece& write) { return write(bytes); },
                             {.permissions = PRIVATE_FILE, .sync = disk_sync});
        if (failure) {
            throw whole_file_fault(failure->in_sync
                                       ? QT_TRANSLATE_NOOP("Journal", "cannot put on disk %1: %2")
                                       : QT_TRANSLATE_NOOP("Journal", "cannot write %1: %2"),
                                   path, *failure);
        }
    }
    // The files written anew with everything handed over since the failed sync, the sent texts
    // and the times first; the sizes count only once all three are replaced.
    void rewrite(const std::string& sent_text_lines, const std::string& arrival_times,
                 const std::string& reading_lines) {
        std::string csv;
        append_csv_header(csv, platform_line_end());
        csv += reading_lines;
        replace_whole(files->sent_texts(), sent_text_lines);
        replace_whole(files->arrivals(), arrival_times);
        replace_whole(files->readings(), csv);
        rewrite_pending = false;
        sent_texts_bytes = static_cast<qint64>(sent_text_lines.size());
        arrivals_bytes = static_cast<qint64>(arrival_times.size());
        readings_bytes = static_cast<qint64>(csv.size());
        folder_synced = false;  // the renames go on the disk with the folder
    }
    // The folder goes on the disk on the sync thread; a failure is a fault like any other, and the
    // folder is synced again when the files open again.
    void sync_the_folder() {
        folder_synced = true;
        queue(syncs, [this] {
            if (!sync_folder(folder)) {
                queue(writes, [this] {
                    folder_synced = false;
                    fail(JournalFault(
                        QT_TRANSLATE_NOOP("Journal", "cannot put the folder %1 on disk"), folder));
                });
            }
        });
    }
    void append(const JournalFiles& wanted, std::size_t faults_seen, std::size_t first_row,
                std::size_t end_row, const std::string& sent_text_lines,
                const std::string& arrival_times, const std::string& reading_lines) {
        {
            // Handed over before the journal knew of the last fault: it hands them over again,
            // from where the file ended at that fault, which must therefore stay where it is.
            std::lock_guard guard(mutex);
            if (faults_seen != progress.faults) {
                return;
            }
        }
        if (first_row != rows) {
            return;
        }
        const qint64 sent_texts_before = sent_texts_bytes;
        const qint64 arrivals_before = arrivals_bytes;
        try {
            open_files(wanted);
            if (rewrite_pending) {
                rewrite(sent_text_lines, arrival_times, reading_lines);
                open_files(wanted);
            } else {
                // The sent texts and the times first: a reading whose texts did not reach the
                // journal would come back shown as plain integers, while texts and times without
                // their reading are left out.
                write_all(sent_texts, sent_text_lines, sent_texts_bytes);
                write_all(arrivals, arrival_times, arrivals_bytes);
                write_all(readings, reading_lines, readings_bytes);
            }
        } catch (const JournalFault& fault) {
            sent_texts_bytes = sent_texts_before;  // written again with their readings
            arrivals_bytes = arrivals_before;
            fail(fault);
            return;
        }
        rows = end_row;
        failed = false;
        report([&](JournalProgress& p) {
            p.rows_written = rows;
            p.problem.reset();
        });
    }
    void write_state(const JournalFiles& wanted, const QByteArray& json) {
        const bool made_now = !files;
        try {
            open_files(wanted, &json);
        } catch (const JournalFault& fault) {
            fail(fault);
            return;
        }
        if (made_now) {
            return;
        }
        bool queued = false;
        {
            std::lock_guard guard(mutex);
            queued = pending_state.has_value();
            pending_state.emplace(*files, json);
        }
        if (!queued) {
            queue(syncs, [this] { replace_state(); });
        }
    }
    // On the sync thread: replacing a file as a whole puts it on the disk.
    void replace_state() {
        std::optional<std::pair<JournalFiles, QByteArray>> state;
        {
            std::lock_guard guard(mutex);
            state = std::exchange(pending_state, std::nullopt);
        }
        if (!state) {
            return;
        }
        try {
            write_journal_state(state->first, state->second);
        } catch (const JournalFault& fault) {
            queue(writes, [this, fault] { fail(fault); });
        }
    }
    void sync() {
        if (failed || !readings.isOpen() || !sent_texts.isOpen() || !arrivals.isOpen()) {
            return;
        }
        {
            // One sync waiting is enough: it covers whatever is written when it begins. A disk
            // that stalls for minutes therefore holds one sync, not one per second.
            std::lock_guard guard(mutex);
            if (sync_waiting) {
                return;
            }
            sync_waiting = true;
        }
        auto readings_copy = std::make_shared<QFile>();
        auto sent_texts_copy = std::make_shared<QFile>();
        auto arrivals_copy = std::make_shared<QFile>();
        if (!open_duplicate(*readings_copy, readings) ||
            !open_duplicate(*sent_texts_copy, sent_texts) ||
            !open_duplicate(*arrivals_copy, arrivals)) {
            {
                std::lock_guard guard(mutex);
                sync_waiting = false;
            }
            fail(file_fault(QT_TRANSLATE_NOOP("Journal", "cannot put on disk %1: %2"), readings));
            return;
        }
        queue(syncs, [this, readings_copy, sent_texts_copy, arrivals_copy] {
            std::uint64_t begun_in = 0;
            std::size_t synced_rows = 0;
            {
                // Everything written before the sync begins is on the disk when it ends.
                std::lock_guard guard(mutex);
                sync_waiting = false;
                begun_in = epoch;
                synced_rows = progress.rows_written;
            }
            const bool synced = disk_sync(*readings_copy) && disk_sync(*sent_texts_copy) &&
                                disk_sync(*arrivals_copy);
            readings_copy->close();
            sent_texts_copy->close();
            arrivals_copy->close();
            if (!synced) {
                queue(writes, [this, begun_in] { sync_failed(begun_in); });
                return;
            }
            {
                std::lock_guard guard(mutex);
                if (epoch == begun_in) {
                    progress.rows_on_disk = std::max(progress.rows_on_disk, synced_rows);
                }
                ++progress.syncs;
            }
            tell();
        });
    }
    void sync_failed(std::uint64_t begun_in) {
        {
            std::lock_guard guard(mutex);
            if (epoch != begun_in) {
                return;
            }
            ++epoch;
        }
        // The system may have dropped what it held: everything is written again, into new files
        // that replace these once they are whole on the disk.
        rewrite_pending = true;
        readings_bytes = 0;
        sent_texts_bytes = 0;
        arrivals_bytes = 0;
        rows = 0;
        fail(file_fault(QT_TRANSLATE_NOOP("Journal", "cannot put on disk %1: %2"), readings));
    }
    void clear(const QByteArray& json) {
        {
            std::lock_guard guard(mutex);
            ++epoch;
        }
        rows = 0;
        rewrite_pending = false;  // emptied as asked, not rewritten
        std::string header;
        append_csv_header(header, platform_line_end());
        readings_bytes = std::min(readings_bytes, static_cast<qint64>(header.size()));
        sent_texts_bytes = 0;
        arrivals_bytes = 0;
        report([](JournalProgress& p) {
            p.rows_written = 0;
            p.rows_on_disk = 0;
        });
        if (!files || failed) {
            return;  // a journal that opens again is cut to these sizes first
        }
        readings.close();
        sent_texts.close();
        arrivals.close();
        try {
            open_files(*files);
        } catch (const JournalFault& fault) {
            fail(fault);
            return;
        }
        write_state(*files, json);
        sync();
    }
    void remove() {
        readings.close();
        sent_texts.close();
        arrivals.close();
        // On the sync thread, after the description it may still be replacing: a description
        // written after the removal would leave a journal behind.
        {
            std::lock_guard guard(mutex);
            ++epoch;
            pending_state.reset();
        }
        if (files) {
            auto held = std::make_shared<std::unique_ptr<QLockFile>>(std::move(lock));
            queue(syncs, [gone = *files, held] {
                try {
                    remove_journal(gone);
                } catch (const JournalFault&) {
                    // Kept, with what it holds: the next start offers it again.
                }
                held->reset();
            });
        }
        lock.reset();
        files.reset();
        readings_bytes = 0;
        sent_texts_bytes = 0;
        arrivals_bytes = 0;
        rows = 0;
        failed = false;
        rewrite_pending = false;
        report([](JournalProgress& p) {
            p.rows_written = 0;
            p.rows_on_disk = 0;
            p.problem.reset();
        });
    }
};

JournalWriter::JournalWriter(QString folder, DiskSync sync, std::function<void()> notify)
    : shared_(std::make_shared<Shared>()) {
    shared_->folder = std::move(folder);
    shared_->disk_sync = sync ? std::move(sync) : DiskSync(sync_to_disk);
    shared_->notify = std::move(notify);
    writer_ = std::thread([shared = shared_] { shared->run(shared->writes); });
    syncer_ = std::thread([shared = shared_] { shared->run(shared->syncs); });
}

JournalWriter::~JournalWriter() {
    const bool idle = wait_until_idle(close_wait);
    {
        std::lock_guard guard(shared_->notify_mutex);
        shared_->notify = nullptr;
    }
    {
        std::lock_guard guard(shared_->mutex);
        shared_->stopping = true;
    }
    shared_->changed.notify_all();
    if (idle) {
        writer_.join();
        syncer_.join();
    } else {
        // A disk that does not answer: the threads keep what they share alive, and the program
        // ends without them. The journal on the disk is as the next start will find it.
        {
            std::lock_guard guard(shared_->mutex);
            shared_->let_go = true;
            shared_->writes.clear();
            shared_->syncs.clear();
        }
        writer_.detach();
        syncer_.detach();
    }
}

void JournalWriter::append(JournalFiles files, std::size_t faults_seen, std::size_t first_row,
                           std::size_t end_row, std::string sent_text_lines,
                           std::string arrival_times, std::string reading_lines) {
    Shared* const shared = shared_.get();
    shared->queue(shared->writes,
                  [shared, files = std::move(files), faults_seen, first_row, end_row,
                   texts = std::move(sent_text_lines), times = std::move(arrival_times),
                   lines = std::move(reading_lines)] {
                      shared->append(files, faults_seen, first_row, end_row, texts, times, lines);
                  });
}

void JournalWriter::write_state(JournalFiles files, QByteArray json) {
    Shared* const shared = shared_.get();
    shared->queue(shared->writes, [shared, files = std::move(files), json = std::move(json)] {
        shared->write_state(files, json);
    });
}

void JournalWriter::sync() {
    Shared* const shared = shared_.get();
    shared->queue(shared->writes, [shared] { shared->sync(); });
}

void JournalWriter::clear(QByteArray json) {
    Shared* const shared = shared_.get();
    shared->queue(shared->writes, [shared, json = std::move(json)] { shared->clear(json); });
}

void JournalWriter::remove() {
    Shared* const shared = shared_.get();
    shared->queue(shared->writes, [shared] { shared->remove(); });
}

void JournalWriter::adopt(JournalFiles files, std::unique_ptr<QLockFile> lock,
                          qint64 readings_bytes, qint64 sent_texts_bytes, qint64 arrivals_bytes,
                          std::size_t rows, QByteArray json) {
    Shared* const shared = shared_.get();
    // The lock goes to the writer thread with the job; a QLockFile is not tied to a thread.
    auto held = std::make_shared<std::unique_ptr<QLockFile>>(std::move(lock));
    shared->queue(shared->writes, [shared, files = std::move(files), held, readings_bytes,
                                   sent_texts_bytes, arrivals_bytes, rows, json = std::move(json)] {
        shared->readings.close();
        shared->sent_texts.close();
        shared->arrivals.close();
        shared->files = files;
        shared->lock = std::move(*held);
        shared->readings_bytes = readings_bytes;
        shared->sent_texts_bytes = sent_texts_bytes;
        shared->arrivals_bytes = arrivals_bytes;
        shared->rows = rows;
        shared->failed = false;
        shared->rewrite_pending = false;
        {
            std::lock_guard guard(shared->mutex);
            ++shared->epoch;
        }
        shared->report([rows](JournalProgress& p) {
            p.rows_written = rows;
            // Read back, they may still be in the system's cache only: on the disk once synced.
            p.rows_on_disk = 0;
            p.problem.reset();
        });
        try {
            shared->open_files(files);  // cuts off what a death in mid-write left
            // A journal of an earlier version kept no times: its readings have none.
            const auto times_wanted = static_cast<qint64>(rows * ARRIVAL_TIME_BYTES);
            if (shared->arrivals_bytes < times_wanted) {
                std::string unknown;
                append_arrival_times(
                    unknown, std::vector<WallMillis>(
                                 static_cast<std::size_t>(times_wanted - shared->arrivals_bytes) /
                                     ARRIVAL_TIME_BYTES,
                                 std::numeric_limits<WallMillis>::min()));
                shared->write_all(shared->arrivals, unknown, shared->arrivals_bytes);
            }
        } catch (const JournalFault& fault) {
            shared->fail(fault);
            return;
        }
        shared->write_state(files, json);
        shared->sync();
    });
}

JournalProgress JournalWriter::progress() const {
    std::lock_guard guard(shared_->mutex);
    return shared_->progress;
}

bool JournalWriter::wait_until_idle(std::chrono::milliseconds limit) const {
    std::unique_lock guard(shared_->mutex);
    return shared_->changed.wait_for(guard, limit, [this] {
        return shared_->writes.empty() && shared_->syncs.empty() && shared_->busy == 0;
    });
}
