// The printed report of a saved test of a million readings: what the window spends on Export
// Report (a copy of the collection and the plot's picture), and the whole of it, the report laid
// out and written as a PDF, which must take at most 3 s.
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWidget>
#include <chrono>
#include <string>

#include "bench_main.h"
#include "collection/collection.h"
#include "collection/saved_record.h"
#include "report/report_content.h"
#include "report/report_pdf.h"
#include "ui/capacitance_plot.h"
#include "ui/readings_area.h"

namespace {

using Clock = std::chrono::steady_clock;

double milliseconds_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Fills collection as a long collection is, as the sensor gives it: three levels in sets of 30,
// each set's end noticed, a note every 1 000 readings and one set in a hundred set apart.
void fill(Collection& collection, std::size_t count) {
    collection.reserve(count);
    collection.use_sensor(QStringLiteral("C0:FF:EE:00:12:34"), -52);
    const WallMillis start = 1'765'966'500'000;
    for (std::size_t i = 0; i < count; ++i) {
        const auto step = static_cast<std::int64_t>(i % 997);
        const WallMillis at = start + 50 * static_cast<WallMillis>(i);
        collection.add_reading({"Level " + std::to_string(1 + i / 30 % 3), 100 + step,
                                6700000 + 31 * step, skin_capacitance(6700000 + 31 * step)},
                               at);
        if ((i + 1) % 30 == 0) {
            collection.add_event(EventKind::sensor_removal, at);
        }
        if ((i + 1) % 1000 == 0) {
            collection.add_event(EventKind::note, at, QStringLiteral("patient moved"));
        }
        if ((i + 1) % 3000 == 0) {
            collection.add_span_event(EventKind::excluded, i - 29, i, at,
                                      QStringLiteral("Sensor slipped"));
        }
    }
}

void BM_ReportOfAMillionReadings(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    Collection collection;
    QWidget window;
    const ReadingsArea area = make_readings_area(collection, &window, &window);
    fill(collection, count);
    collection.publish();
    window.resize(1280, 900);
    window.show();
    QCoreApplication::processEvents();
    const SavedRecord record = record_of(
        collection, count,
        {QStringLiteral("BLE Device Interface"), QStringLiteral("0.1"),
         QString::fromLatin1(qVersion())},
        QStringLiteral("PAB_Lesional1_1015_17_12_2026.csv"), QStringLiteral("ab").repeated(32),
        {QStringLiteral("Volunteer"), QStringLiteral("00-AB-000-00"), QStringLiteral("Lesional"),
         QStringLiteral("1"), QStringLiteral("A. B.")},
        QDateTime::currentDateTime());
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("report.pdf"));
    double window_ms = 0;
    double longest_ms = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        // The window's part, on the GUI thread.
        Collection copy = collection;
        const QImage plot = area.plot()->picture_for_paper(QSizeF(plot_width_mm, plot_height_mm),
                                                           plot_dots_per_inch);
        window_ms = milliseconds_since(start);
        // The writing thread's part.
        if (const auto problem = write_report_pdf(path, report_content(copy, record), plot)) {
            state.SkipWithError(qPrintable(*problem));
            return;
        }
        const double whole_ms = milliseconds_since(start);
        longest_ms = std::max(longest_ms, whole_ms);
        state.SetIterationTime(whole_ms / 1000);
    }
    state.counters["window_ms"] = window_ms;
    state.counters["longest_ms"] = longest_ms;
    state.counters["pdf_bytes"] = static_cast<double>(QFileInfo(path).size());
    // The figure the report is held to; a quick run's small report says nothing of it.
    if (!quick_run() && longest_ms > 3000) {
        state.SkipWithError("the report of a million readings took more than 3 s");
    }
}
BENCHMARK(BM_ReportOfAMillionReadings)
    ->Arg(readings(1'000'000))
    ->UseManualTime()
    ->Iterations(repetitions(3))
    ->Unit(benchmark::kMillisecond);

}  // namespace

QT_BENCHMARK_MAIN();
