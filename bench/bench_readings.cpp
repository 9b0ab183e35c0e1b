// The cost of one reading: the conversion alone, and the whole path through notification_handler
// (its arrival time kept beside it) into a table that already holds a thousand or a million rows,
// rendering included; the plot's and the summary's shares of a pass; copying a million rows.
// Readings arrive 200 per pass, ten times what one BLE link can carry in a 100 ms tick.
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWidget>
#include <chrono>
#include <cmath>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/ble_app.h"
#include "app/main_window.h"
#include "bench_main.h"
#include "journal/reading_journal.h"
#include "measure/reading.h"
#include "ui/capacitance_plot.h"
#include "ui/dialogs.h"
#include "ui/readings_table_model.h"
#include "ui/readings_view.h"
#include "ui/row_copying.h"
#include "ui/summary_table_model.h"
#include "ui/summary_view.h"

namespace {

constexpr int readings_per_pass = 200;

// No boxes in a benchmark; a recovery is always accepted.
class RecoveringDialogs : public Dialogs, public std::enable_shared_from_this<RecoveringDialogs> {
  public:
    std::shared_ptr<Dialogs> over(QWidget*) override { return shared_from_this(); }
    void show_error(const QString&, const QString&) override {}
    void show_warning(const QString&, const QString&) override {}
    void show_info(const QString&, const QString&) override {}
    std::optional<QString> ask_save_path(const SaveRequest&) override { return std::nullopt; }
    std::optional<QString> ask_open_path(const OpenRequest&) override { return std::nullopt; }
    std::optional<QString> ask_open_folder(const QString&, const QString&) override {
        return std::nullopt;
    }
    void show_about(const QString&, const QString&) override {}
    void show_about_qt() override {}
    CloseAnswer ask_save_before_close(const QString&) override { return CloseAnswer::cancel; }
    RecoverAnswer ask_recover(const QString&) override { return RecoverAnswer::recover; }
    bool ask_other_sensor(const QString&) override { return false; }
    bool ask_clear(const QString&) override { return true; }
    std::optional<QString> ask_exclusion_reason(const QString&) override { return std::nullopt; }
    CloseAnswer ask_save_exclusions(const QString&) override { return CloseAnswer::discard; }
    Choice ask_choice(const QString&, const QString&, const QString&, const QString&,
                      const QString&) override {
        return Choice::cancel;
    }
    void alert() override {}
};

std::vector<QByteArray> payloads(int count) {
    std::vector<QByteArray> result;
    result.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // In 64 bits: i * 7919 leaves int's range past 271 000 payloads.
        const std::int64_t raw = 6300000 + (std::int64_t{i} * 7919) % 800000;
        result.push_back("Level " + QByteArray::number(i % 7) + "," + QByteArray::number(i % 500) +
                         "," + QByteArray::number(raw));
    }
    return result;
}

void BM_ConversionCore(benchmark::State& state) {
    const auto inputs = payloads(1024);
    std::size_t i = 0;
    for (auto _ : state) {
        const QByteArray& payload = inputs[i++ & 1023];
        auto outcome =
            interpret_notification(std::string_view(payload.constData(), payload.size()));
        benchmark::DoNotOptimize(outcome);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ConversionCore);

// With journal 0 the journal's folder cannot be made, so the path runs without it: the baseline
// that the journal's own cost is read against.
void BM_NotificationPath(benchmark::State& state) {
    const auto rows = static_cast<int>(state.range(0));
    const bool journal = state.range(1) != 0;
    MainWindow root;
    root.resize(800, 700);
    const QTemporaryDir folder;
    BLEApp app(&root, nullptr, std::make_shared<RecoveringDialogs>(),
               journal ? folder.path() : QStringLiteral("/proc/no journal here"));
    root.show();
    const auto inputs = payloads(4096);
    for (int i = 0; i < rows; ++i) {
        app.notification_handler(QString(), inputs[static_cast<std::size_t>(i) & 4095]);
    }
    app.process_async_events();
    QApplication::processEvents();
    // Room for what the timed loop adds: at a million readings the list's next doubling (a copy
    // of 56 MB, once) would otherwise fall inside the measurement and be charged to a few
    // thousand readings, while at a thousand it is spread over small copies.
    app.collection.reserve(app.data.size() + 4000000);

    std::size_t next = 0;
    for (auto _ : state) {
        for (int i = 0; i < readings_per_pass; ++i) {
            const QByteArray& payload = inputs[next++ & 4095];
            app.loop->post([&app, &payload] { app.notification_handler(QString(), payload); });
        }
        app.process_async_events();
        app.window().tree()->viewport()->repaint();  // what the operator sees after the tick
    }
    state.SetItemsProcessed(state.iterations() * readings_per_pass);
    state.counters["us_per_reading"] = benchmark::Counter(
        static_cast<double>(state.iterations() * readings_per_pass),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
    if (app.window().tree()->verticalScrollBar()->value() !=
        app.window().tree()->verticalScrollBar()->maximum()) {
        state.SkipWithError("table not at its end");
    }
    // The count under the table is kept once per pass, and must match what the table holds.
    const QString count = QStringLiteral("%1 readings")
                              .arg(QLocale().toString(static_cast<qulonglong>(app.data.size())));
    if (app.window().reading_count_label()->text() != count) {
        state.SkipWithError("the reading count is not the table's");
    }
}
BENCHMARK(BM_NotificationPath)
    ->ArgNames({"rows", "journal"})
    ->ArgsProduct({{readings(1000), readings(1000000)}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// The journal's writing alone, to a local disk: 100 000 readings handed over 200 a pass, until
// every one is in the file and on the disk (syncs included); items per second are readings.
void BM_JournalWriting(benchmark::State& state) {
    std::vector<ReadingRecord> records;
    for (const QByteArray& payload : payloads(static_cast<int>(readings(100000)))) {
        records.push_back(
            interpret_notification(std::string_view(payload.constData(), payload.size())).record);
    }
    for (auto _ : state) {
        const QTemporaryDir folder;
        ReadingJournal journal(folder.path());
        for (std::size_t end = readings_per_pass; end <= records.size(); end += readings_per_pass) {
            journal.keep(std::span(records).first(end), {});
        }
        journal.sync_soon();
        journal.keep(records, {});
        if (!journal.settle(std::chrono::minutes(1)) || !journal.problem().isEmpty()) {
            state.SkipWithError("the journal did not write everything");
        }
        state.PauseTiming();
        journal.remove();
        journal.settle();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(records.size()));
}
BENCHMARK(BM_JournalWriting)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(repetitions(5))
    ->UseRealTime();

// A program that died holding a million readings, started again: from finding its journal to the
// window showing every reading, the plot and the count.
void BM_RecoverAMillionReadings(benchmark::State& state) {
    const auto count = static_cast<int>(readings(1000000));
    const QTemporaryDir folder;
    {
        std::vector<ReadingRecord> records;
        records.reserve(static_cast<std::size_t>(count));
        for (const QByteArray& payload : payloads(count)) {
            records.push_back(
                interpret_notification(std::string_view(payload.constData(), payload.size()))
                    .record);
        }
        ReadingJournal journal(folder.path());
        journal.keep(records, {});
    }  // left as a killed program leaves it
    for (auto _ : state) {
        MainWindow root;
        root.resize(800, 700);
        BLEApp app(&root, nullptr, std::make_shared<RecoveringDialogs>(), folder.path());
        root.show();
        app.offer_recovery();
        app.window().tree()->viewport()->repaint();
        state.PauseTiming();
        if (app.data.size() != static_cast<std::size_t>(count)) {
            state.SkipWithError("not every reading came back");
        }
        app.collection.clear();  // the program's own end, outside the measurement
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RecoverAMillionReadings)->Unit(benchmark::kMillisecond)->Iterations(repetitions(3));

// The plot's share of a pass: 200 new readings summarised and the line rebuilt for the whole
// range, with a thousand or a million readings already plotted; with draw, the plot is also
// painted again in full, as after a pass. The second argument marks a removal of the sensor
// every 30 readings (1), as the device asks for it, or none (0).
void plot_pass(benchmark::State& state, bool draw) {
    const auto before = static_cast<std::size_t>(state.range(0));
    const bool markers = state.range(1) != 0;
    Collection collection;
    const std::vector<ReadingRecord>& values = collection.records();
    CapacitancePlot plot([&values](std::size_t i) { return values[i].total_capacitance_pf; });
    plot.show_events_of(&collection);
    auto add = [&] {
        collection.add_reading(
            {{}, 0, 0, 5.0 + std::sin(static_cast<double>(values.size()) * 0.01)}, 0);
        if (markers && values.size() % 30 == 0) {
            collection.add_event(EventKind::sensor_removal, 0);
        }
    };
    for (std::size_t i = 0; i < before; ++i) {
        add();
    }
    plot.resize(566, 220);
    plot.show();
    plot.readings_added(values.size());
    QApplication::processEvents();
    for (auto _ : state) {
        for (int i = 0; i < readings_per_pass; ++i) {
            add();
        }
        plot.readings_added(values.size());
        plot.events_added();
        if (draw) {
            plot.viewport()->repaint();
        }
    }
    state.counters["points_drawn"] = static_cast<double>(plot.drawn_points().size());
    state.counters["markers"] = static_cast<double>(plot.removal_markers().size());
}
void BM_PlotUpdatePerPass(benchmark::State& state) {
    plot_pass(state, false);
}
void BM_PlotUpdateAndDrawPerPass(benchmark::State& state) {
    plot_pass(state, true);
}
BENCHMARK(BM_PlotUpdatePerPass)
    ->ArgsProduct({{readings(1000), readings(1000000)}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlotUpdateAndDrawPerPass)
    ->ArgsProduct({{readings(1000), readings(1000000)}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

std::vector<ReadingRecord> records(int count) {
    std::vector<ReadingRecord> result;
    result.reserve(static_cast<std::size_t>(count));
    for (const QByteArray& payload : payloads(count)) {
        result.push_back(
            interpret_notification(std::string_view(payload.constData(), payload.size())).record);
    }
    return result;
}

// The summary's share of a pass: 200 new readings counted into the running figures of their
// levels and the view told, with a thousand or a million readings already counted. Arguments:
// the readings before; whether the table is painted again after the pass (1) or not (0); and
// how many readings in a row share a level: 1, the worst case, where every row changes in every
// pass, or 30, a device's sets.
void BM_SummaryPerPass(benchmark::State& state) {
    const int before = static_cast<int>(state.range(0));
    const bool paint = state.range(1) != 0;
    const int set = static_cast<int>(state.range(2));
    std::vector<ReadingRecord> list = records(before + readings_per_pass);
    for (std::size_t i = 0; i < list.size(); ++i) {
        list[i].pressure_level = "Level " + std::to_string((i / std::size_t(set)) % 7);
    }
    const std::vector<ReadingRecord> pass(list.end() - readings_per_pass, list.end());
    list.resize(static_cast<std::size_t>(before));
    list.reserve(list.size() + 20000000);
    SummaryTableModel model;
    SummaryView view(&model);
    view.show();
    model.take_in(list);
    QApplication::processEvents();
    for (auto _ : state) {
        // The readings themselves arrive outside the summary's share.
        state.PauseTiming();
        list.insert(list.end(), pass.begin(), pass.end());
        state.ResumeTiming();
        model.take_in(list);
        if (paint) {
            view.viewport()->repaint();
        }
    }
    state.counters["per_reading"] =
        benchmark::Counter(readings_per_pass, benchmark::Counter::kIsIterationInvariantRate |
                                                  benchmark::Counter::kInvert);
}
BENCHMARK(BM_SummaryPerPass)
    ->ArgsProduct({{readings(1000), readings(1000000)}, {0, 1}, {1, 30}})
    ->ArgNames({"before", "paint", "set"})
    ->Unit(benchmark::kMicrosecond);

// All of a million rows of the readings table selected and copied to the clipboard: the text
// built cell by cell as the table shows it, then handed over.
void BM_CopyAMillionRows(benchmark::State& state) {
    Collection collection;
    collection.adopt(records(static_cast<int>(readings(1000000))), {}, {}, {}, 0);
    ReadingsTableModel model(collection);
    model.show_rows(collection.records().size());
    ReadingsView view;
    view.setModel(&model);
    view.show();
    view.selectAll();
    QApplication::processEvents();
    for (auto _ : state) {
        copy_selected_rows(view);
    }
    state.counters["characters"] = static_cast<double>(QGuiApplication::clipboard()->text().size());
}
BENCHMARK(BM_CopyAMillionRows)->Unit(benchmark::kMillisecond)->Iterations(repetitions(3));

}  // namespace

QT_BENCHMARK_MAIN();
