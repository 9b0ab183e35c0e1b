// Opening a saved file of a million readings for review, without and with the record beside it:
// the time from Open to its readings shown, the longest pass the window spends on it (what the
// live window waits at most), and the memory the review keeps per reading, the most and the
// fewest of its openings, next to what the live window keeps for the same readings in the same
// views. And the record of a million readings, made and written as Save Data does.
//
// A million readings, on a 2-core machine (the tests' build), before and after the table stopped
// redrawing an adopted collection's rows for its exclusions: without a record, longest pass 105.6
// ms then 1.3 ms; with it, 4.5 ms then 4.8 ms.
//
// Then, measured as now (the heap trimmed before each opening, a small file opened first), before
// and after the review kept one copy of its record's events and no arrival times of the record's
// own, and its reader allocated the readings list once from the file's size, parsed the record in
// place and gave its thread's freed memory back (three runs before, five after): without a record
// 75-119 then 58-64 bytes per reading, longest pass 1.7-2.0 ms then 1.8-1.9 ms; with it 157-175
// then 65-90 bytes per reading, 7.5-9.1 ms then 4.0-5.4 ms. The readings take 56 bytes each,
// their arrivals 8 more.
//
// Then, five runs before and five after the readings of one pressure level held its text once
// between them (a reading 32 bytes where it was 56): without a record 64.0-64.1 then 37.4-37.6
// bytes per reading, longest pass 1.8-2.0 ms then 1.5-1.9 ms; with it 70.0-75.5 then 50.9-52.6
// bytes per reading, 4.3-4.4 ms then 3.5-4.7 ms. The fewest of the openings' figures fell with
// them, from 58 to 2-5 and from 65-70 to 17-19: a million readings now take less than 32 MiB,
// a block that the C library, once it has freed one as large, takes from the reader's thread's
// heap instead of mapping it, and keeps there when the window closes, for the next review to
// reuse. With its threshold fixed (MALLOC_MMAP_THRESHOLD_=1048576) the most and the fewest are
// alike, 35 and 50-51. Measured and left: the record read as a stream instead of whole saves 1.5
// bytes per reading with the threshold fixed and costs 15 without; without the trim after the
// reading, a review with its record keeps 137.
#include <malloc.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "async/background_work.h"
#include "async/event_loop.h"
#include "bench_main.h"
#include "collection/collection.h"
#include "collection/saved_record.h"
#include "export/csv_file.h"
#include "export/record_file.h"
#include "measure/reading.h"
#include "resident_memory.h"
#include "review/review_window.h"
#include "ui/capacitance_plot.h"
#include "ui/readings_area.h"
#include "ui/readings_table_model.h"
#include "ui/readings_view.h"
#include "ui/summary_table_model.h"

namespace {

using Clock = std::chrono::steady_clock;

// Readings as a sensor sends them: three levels, numbers that change.
std::vector<ReadingRecord> sensor_readings(std::size_t count) {
    std::vector<ReadingRecord> records;
    records.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto step = static_cast<std::int64_t>(i % 997);
        records.push_back({"Level " + std::to_string(1 + i % 3), 100 + step, 6700000 + 31 * step,
                           skin_capacitance(6700000 + 31 * step)});
    }
    return records;
}

// A collection of count readings arriving 50 ms apart, with a sensor, a note and a set's end
// every 30 readings, as a long collection has them.
Collection long_collection(std::size_t count) {
    Collection collection;
    collection.reserve(count);
    collection.use_sensor(QStringLiteral("C0:FF:EE:00:12:34"), -52);
    const WallMillis start = 1'765'966'500'000;
    std::size_t i = 0;
    for (ReadingRecord& reading : sensor_readings(count)) {
        collection.add_reading(std::move(reading), start + 50 * static_cast<WallMillis>(i++));
        if (i % 30 == 0) {
            collection.add_event(EventKind::sensor_removal,
                                 start + 50 * static_cast<WallMillis>(i));
        }
        if (i % 1000 == 0) {
            collection.add_event(EventKind::note, start + 50 * static_cast<WallMillis>(i),
                                 QStringLiteral("patient moved"));
        }
    }
    return collection;
}

RecordProgram this_program() {
    return {QStringLiteral("BLE Device Interface"), QStringLiteral("0.1"),
            QString::fromLatin1(qVersion())};
}

// The record Save Data writes beside the file at path, of the collection's readings.
bool write_record(const Collection& collection, const QString& path) {
    QFile csv(path);
    if (!csv.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QString sha = QString::fromLatin1(
        QCryptographicHash::hash(csv.readAll(), QCryptographicHash::Sha256).toHex());
    const SavedRecord record = record_of(collection, collection.records().size(), this_program(),
                                         QFileInfo(path).fileName(), sha,
                                         {QStringLiteral("Patient"), QStringLiteral("00-XX-000-00"),
                                          QStringLiteral("Lesional"), QStringLiteral("1")},
                                         QDateTime::currentDateTime());
    return !save_record(record_path_for(path), record_json(record), this_program().name);
}

double per_reading(std::size_t before, std::size_t after, std::size_t count) {
    return static_cast<double>(after - std::min(after, before)) / static_cast<double>(count);
}

void BM_OpenSavedFile(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const bool with_record = state.range(1) != 0;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("readings.csv"));
    {
        const Collection collection = long_collection(count);
        if (save_readings_csv(path, collection.records()) ||
            (with_record && !write_record(collection, path))) {
            state.SkipWithError("the file could not be written");
            return;
        }
    }
    const auto loop = EventLoop::current();
    // The threads that read the file, as the program counts them.
    const auto readers = std::make_shared<BackgroundWork>();
    {
        // A small file shown first: the code and fonts that drawing a review pages in the first
        // time are no reading's.
        const QString small = folder.filePath(QStringLiteral("small.csv"));
        if (save_readings_csv(small, long_collection(100).records())) {
            state.SkipWithError("the file could not be written");
            return;
        }
        auto window = std::make_unique<ReviewWindow>(small, loop->poster(), readers);
        window->show();
        while (window->is_reading()) {
            loop->run_one_pass();
            QCoreApplication::processEvents();
        }
        window->repaint();
        QCoreApplication::processEvents();
    }
    double longest_pass_ms = 0;
    double most_bytes_per_reading = 0;
    double fewest_bytes_per_reading = std::numeric_limits<double>::max();
    for (auto _ : state) {
        // What the file's writing and the last window freed goes back to the system first: pages
        // kept free in the heap would take in this window's readings without growing the
        // process, and its figure would depend on what ran before it.
        malloc_trim(0);
        const std::size_t before = resident_bytes();
        const Clock::time_point start = Clock::now();
        auto window = std::make_unique<ReviewWindow>(path, loop->poster(), readers);
        window->show();
        while (window->is_reading()) {
            const Clock::time_point pass_start = Clock::now();
            loop->run_one_pass();
            longest_pass_ms = std::max(
                longest_pass_ms,
                std::chrono::duration<double, std::milli>(Clock::now() - pass_start).count());
            QCoreApplication::processEvents();
        }
        // Drawn once, as the operator first sees it.
        window->repaint();
        QCoreApplication::processEvents();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (window->readings().size() != count ||
            window->collection().events().empty() != !with_record) {
            state.SkipWithError("the review does not hold every reading, or its record");
            return;
        }
        const double bytes_per_reading = per_reading(before, resident_bytes(), count);
        most_bytes_per_reading = std::max(most_bytes_per_reading, bytes_per_reading);
        fewest_bytes_per_reading = std::min(fewest_bytes_per_reading, bytes_per_reading);
    }
    // A reader's thread ends just after it hands its readings over: none outlives the file.
    readers->wait(std::chrono::seconds(5));
    state.counters["longest_pass_ms"] = longest_pass_ms;
    state.counters["bytes_per_reading"] = most_bytes_per_reading;
    state.counters["fewest_bytes_per_reading"] = fewest_bytes_per_reading;
}
BENCHMARK(BM_OpenSavedFile)
    ->ArgNames({"readings", "record"})
    ->Args({readings(1000000), 0})
    ->Args({readings(1000000), 1})
    ->UseManualTime()
    ->Iterations(repetitions(3))
    ->Unit(benchmark::kMillisecond);

// The live window's memory for the same readings: its readings list grown one reading at a time,
// and the same table, plot and summary over it.
void BM_LiveWindowMemory(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const std::vector<ReadingRecord> readings = sensor_readings(count);
    double bytes_per_reading = 0;
    for (auto _ : state) {
        const std::size_t before = resident_bytes();
        auto window = std::make_unique<QWidget>();
        auto collection = std::make_unique<Collection>();
        make_readings_area(*collection, window.get(), window.get());
        for (const ReadingRecord& reading : readings) {
            collection->add_reading(reading, 0);
        }
        collection->publish();
        window->show();
        window->repaint();
        QCoreApplication::processEvents();
        bytes_per_reading = per_reading(before, resident_bytes(), count);
        window.reset();
    }
    state.counters["bytes_per_reading"] = bytes_per_reading;
}
BENCHMARK(BM_LiveWindowMemory)
    ->Arg(readings(1000000))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Save Data's record of a million readings: made from the collection, and written beside the
// file as a whole.
void BM_WriteRecord(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("readings.csv"));
    const Collection collection = long_collection(count);
    if (save_readings_csv(path, collection.records())) {
        state.SkipWithError("the file could not be written");
        return;
    }
    const SavedRecord made =
        record_of(collection, count, this_program(), QStringLiteral("r.csv"),
                  QStringLiteral("00").repeated(32), {}, QDateTime::currentDateTime());
    for (auto _ : state) {
        const SavedRecord record =
            record_of(collection, count, this_program(), QStringLiteral("readings.csv"),
                      made.csv_sha256, {}, QDateTime::currentDateTime());
        if (save_record(record_path_for(path), record_json(record), this_program().name)) {
            state.SkipWithError("the record could not be written");
            return;
        }
    }
    state.counters["bytes"] = static_cast<double>(QFileInfo(record_path_for(path)).size());
}
BENCHMARK(BM_WriteRecord)
    ->Arg(readings(1000000))
    ->Iterations(repetitions(5))
    ->Unit(benchmark::kMillisecond);

}  // namespace

QT_BENCHMARK_MAIN();
