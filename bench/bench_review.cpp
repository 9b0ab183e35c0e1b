// Opening a saved file of a million readings for review: the time from Open to its readings
// shown, the longest pass the window spends on it (what the live window waits at most), and the
// memory the review keeps per reading, next to what the live window keeps for the same readings
// in the same views.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "async/event_loop.h"
#include "bench_main.h"
#include "export/csv_file.h"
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
                           2.0 + static_cast<double>(step) / 1024.0});
    }
    return records;
}

double per_reading(std::size_t before, std::size_t after, std::size_t count) {
    return static_cast<double>(after - std::min(after, before)) / static_cast<double>(count);
}

void BM_OpenSavedFile(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("readings.csv"));
    if (save_readings_csv(path, sensor_readings(count))) {
        state.SkipWithError("the file could not be written");
        return;
    }
    const auto loop = EventLoop::current();
    double longest_pass_ms = 0;
    double bytes_per_reading = 0;
    for (auto _ : state) {
        const std::size_t before = resident_bytes();
        const Clock::time_point start = Clock::now();
        auto window = std::make_unique<ReviewWindow>(path, loop);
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
        if (window->readings().size() != count) {
            state.SkipWithError("the review does not hold every reading");
            return;
        }
        bytes_per_reading = per_reading(before, resident_bytes(), count);
    }
    state.counters["longest_pass_ms"] = longest_pass_ms;
    state.counters["bytes_per_reading"] = bytes_per_reading;
}
BENCHMARK(BM_OpenSavedFile)
    ->Arg(1000000)
    ->UseManualTime()
    ->Iterations(3)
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
        auto data = std::make_unique<std::vector<ReadingRecord>>();
        const ReadingsArea area = make_readings_area(*data, window.get(), window.get());
        for (const ReadingRecord& reading : readings) {
            data->push_back(reading);
        }
        area.table_model->show_rows(data->size());
        area.plot->readings_added(data->size());
        area.summary_model->take_in(*data);
        window->show();
        window->repaint();
        QCoreApplication::processEvents();
        bytes_per_reading = per_reading(before, resident_bytes(), count);
        window.reset();
    }
    state.counters["bytes_per_reading"] = bytes_per_reading;
}
BENCHMARK(BM_LiveWindowMemory)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

QT_BENCHMARK_MAIN();
