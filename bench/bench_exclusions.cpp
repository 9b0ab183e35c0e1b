// What setting readings apart costs: the summary's figures after one more exclusion, with a
// million readings and 10 000 runs set apart; the table and the plot painted with and without
// them; and a pass of new readings taken in by the views while the runs stand.
#include <QApplication>
#include <QScrollBar>
#include <memory>
#include <vector>

#include "bench_main.h"
#include "collection/collection.h"
#include "ui/capacitance_plot.h"
#include "ui/readings_table_model.h"
#include "ui/readings_view.h"
#include "ui/summary_table_model.h"

namespace {

constexpr int readings_per_pass = 200;

void add_readings(Collection& collection, std::int64_t count) {
    const auto from = static_cast<std::int64_t>(collection.records().size());
    for (std::int64_t i = from; i < from + count; ++i) {
        // Sets of 30 of one level, as the sensor sends them, their values spread.
        collection.add_reading({"Level " + std::to_string(i / 30 % 7), 105, 6'939'542 + i % 1000,
                                2.0 + static_cast<double>(i % 997) / 100},
                               0);
    }
}

// runs runs of three readings each, spread evenly over the readings held.
void exclude_runs(Collection& collection, std::int64_t runs) {
    const auto held = static_cast<std::int64_t>(collection.records().size());
    const std::int64_t spacing = std::max<std::int64_t>(held / std::max<std::int64_t>(runs, 1), 4);
    for (std::int64_t run = 0; run < runs && run * spacing + 2 < held; ++run) {
        const auto first = static_cast<std::size_t>(run * spacing);
        collection.add_span_event(
            EventKind::excluded, first, first + 2, 0,
            run % 2 ? QStringLiteral("Sensor slipped") : QStringLiteral("Other: cable pulled"));
    }
}

void BM_SummaryAfterOneMoreExclusion(benchmark::State& state) {
    Collection collection;
    add_readings(collection, readings(1'000'000));
    exclude_runs(collection, readings(10'000'000) / 1000);
    SummaryTableModel summary;
    summary.take_in(collection.records(), collection.excluded());
    std::size_t next = 1;
    for (auto _ : state) {
        collection.add_span_event(EventKind::excluded, next, next, 0,
                                  QStringLiteral("Patient moved"));
        summary.take_in(collection.records(), collection.excluded());
        next = (next + 7919) % collection.records().size();
    }
    if (summary.summary().excluded() == 0) {
        state.SkipWithError("nothing was left out of the figures");
    }
}
BENCHMARK(BM_SummaryAfterOneMoreExclusion)->Unit(benchmark::kMillisecond);

// The table shows rows of which every other set holds runs set apart, or none.
void BM_TablePaint(benchmark::State& state) {
    const bool excluded = state.range(0) != 0;
    Collection collection;
    add_readings(collection, readings(1'000'000));
    if (excluded) {
        exclude_runs(collection, readings(10'000'000) / 1000);
    }
    ReadingsTableModel model(collection);
    ReadingsView view;
    view.setModel(&model);
    view.resize(566, 400);
    view.show();
    model.show_rows(collection.records().size());
    model.take_exclusions(collection.records().size());
    // Where the runs stand thickest on screen: near the middle, a run in view.
    view.verticalScrollBar()->setValue(static_cast<int>(collection.records().size() / 2));
    QApplication::processEvents();
    for (auto _ : state) {
        view.viewport()->repaint();
    }
}
BENCHMARK(BM_TablePaint)->ArgName("excluded")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The plot drawn whole, showing every reading, with the runs set apart or none.
void BM_PlotPaint(benchmark::State& state) {
    const bool excluded = state.range(0) != 0;
    Collection collection;
    add_readings(collection, readings(1'000'000));
    if (excluded) {
        exclude_runs(collection, readings(10'000'000) / 1000);
    }
    const std::vector<ReadingRecord>& records = collection.records();
    CapacitancePlot plot(
        [&records](std::size_t reading) { return records[reading].total_capacitance_pf; });
    plot.show_events_of(&collection);
    plot.resize(800, 300);
    plot.show();
    plot.readings_added(records.size());
    plot.take_exclusions();
    QApplication::processEvents();
    for (auto _ : state) {
        plot.viewport()->repaint();
    }
    if (excluded && plot.excluded_points().empty()) {
        state.SkipWithError("no reading drawn apart");
    }
}
BENCHMARK(BM_PlotPaint)->ArgName("excluded")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A pass of new readings through the table, the summary and the plot while the runs stand: what
// each reading costs, at a thousand readings and at a million.
void BM_PassWithExclusions(benchmark::State& state) {
    Collection collection;
    collection.reserve(static_cast<std::size_t>(state.range(0)) + 4'000'000);
    add_readings(collection, state.range(0));
    exclude_runs(collection, std::max<std::int64_t>(state.range(0) / 100, 1));
    const std::vector<ReadingRecord>& records = collection.records();
    ReadingsTableModel model(collection);
    ReadingsView view;
    view.setModel(&model);
    view.resize(566, 400);
    view.show();
    SummaryTableModel summary;
    CapacitancePlot plot(
        [&records](std::size_t reading) { return records[reading].total_capacitance_pf; });
    plot.show_events_of(&collection);
    plot.resize(800, 300);
    plot.show();
    const auto pass = [&] {
        model.show_rows(records.size());
        model.take_exclusions(records.size());
        summary.take_in(records, collection.excluded());
        plot.readings_added(records.size());
        plot.take_exclusions();
        view.scrollToBottom();
        view.viewport()->repaint();
    };
    pass();
    for (auto _ : state) {
        add_readings(collection, readings_per_pass);
        pass();
    }
    state.counters["us_per_reading"] = benchmark::Counter(
        static_cast<double>(state.iterations() * readings_per_pass),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_PassWithExclusions)
    ->ArgName("rows")
    ->Arg(readings(1000))
    ->Arg(readings(1'000'000))
    ->Unit(benchmark::kMicrosecond);

}  // namespace

QT_BENCHMARK_MAIN();
