// The readings table's own view against the standard ones, on the same model: a pass of 200
// new readings shown, scrolled to the end and painted, with a thousand or a million rows in the
// table, and what the view itself costs in memory per row.
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTreeView>
#include <memory>
#include <string>
#include <vector>

#include "bench_main.h"
#include "measure/reading.h"
#include "resident_memory.h"
#include "ui/readings_table_model.h"
#include "ui/readings_view.h"

namespace {

constexpr int readings_per_pass = 200;

enum class Kind { readings_view, table_view, tree_view };

std::unique_ptr<QAbstractItemView> make_view(Kind kind) {
    switch (kind) {
        case Kind::readings_view:
            return std::make_unique<ReadingsView>();
        case Kind::table_view: {
            auto view = std::make_unique<QTableView>();
            view->verticalHeader()->hide();
            view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
            return view;
        }
        case Kind::tree_view: {
            auto view = std::make_unique<QTreeView>();
            view->setRootIsDecorated(false);
            view->setUniformRowHeights(true);
            return view;
        }
    }
    return nullptr;
}

void add_readings(Collection& collection, int count) {
    for (int i = 0; i < count; ++i) {
        // Sent as plain integers, as a well-behaved sensor does: no text is kept.
        collection.add_reading({"Level 1", 105, 6939542, 2.254061}, 0, "105", "6939542");
    }
}

void BM_ViewPerPass(benchmark::State& state) {
    const auto kind = static_cast<Kind>(state.range(0));
    const auto rows = static_cast<int>(state.range(1));
    Collection collection;
    collection.reserve(static_cast<std::size_t>(rows) + 4000000);
    const std::vector<ReadingRecord>& data = collection.records();
    ReadingsTableModel model(collection);
    add_readings(collection, rows);
    const std::size_t before = resident_bytes();
    auto view = make_view(kind);
    view->setModel(&model);
    view->resize(566, 400);
    view->show();
    model.show_rows(data.size());
    view->scrollToBottom();
    view->viewport()->repaint();
    QApplication::processEvents();
    const std::size_t after = resident_bytes();
    state.counters["view_bytes_per_row"] =
        static_cast<double>(after - std::min(after, before)) / rows;

    for (auto _ : state) {
        add_readings(collection, readings_per_pass);
        model.show_rows(data.size());
        view->scrollToBottom();
        view->viewport()->repaint();
    }
    state.counters["us_per_reading"] = benchmark::Counter(
        static_cast<double>(state.iterations() * readings_per_pass),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
    if (view->verticalScrollBar()->value() != view->verticalScrollBar()->maximum()) {
        state.SkipWithError("the view is not at its end");
    }
}
BENCHMARK(BM_ViewPerPass)
    ->ArgNames({"view", "rows"})
    ->ArgsProduct({{0, 1, 2}, {readings(1000), readings(1000000)}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

QT_BENCHMARK_MAIN();
