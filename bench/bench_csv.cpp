// Saving a million readings: building the CSV text and writing it atomically to a file.
#include <QDir>
#include <QTemporaryDir>
#include <cmath>
#include <vector>

#include "bench_main.h"
#include "export/csv_file.h"
#include "measure/reading.h"

namespace {

// The same rows as csv_python.py writes.
std::vector<ReadingRecord> million_records() {
    std::vector<ReadingRecord> records;
    const std::int64_t count = readings(1000000);
    records.reserve(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i) {
        // The product passes 32 bits near the end of a full run, hence the 64-bit index. Raw
        // values stay within 6300000 to 7099999: i = 101 gives 7099819, and i = 102 wraps round to
        // 6307738.
        const std::int64_t raw = 6300000 + (i * 7919) % 800000;
        records.push_back({"Level " + std::to_string(i % 7), i % 500, raw, skin_capacitance(raw)});
    }
    return records;
}

void BM_SaveMillionReadings(benchmark::State& state) {
    // Built before the timed loop, so that only the saving is measured.
    const auto records = million_records();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("readings.csv"));
    for (auto _ : state) {
        // Every iteration after the first replaces the file already at this path.
        if (const auto failure = save_readings_csv(path, records)) {
            state.SkipWithError(failure->toStdString().c_str());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(records.size()));
}
// A MinTime set here overrides the --benchmark_min_time flag, so the quick run's tiny minimum must
// be repeated.
BENCHMARK(BM_SaveMillionReadings)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(quick_run() ? 0.000001 : 2.0);

}  // namespace

QT_BENCHMARK_MAIN();
