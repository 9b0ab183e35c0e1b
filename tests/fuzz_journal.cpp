// A whole journal left by a program that died: the bytes of its four files, recovered as the
// window recovers them, into a collection, the readings table, the plot, the notes and the
// summary. Either every number the table shows reads as the number Save Data would write, or the
// journal is unreadable; never a crash. The input holds the description, the readings, the sent
// texts and the arrival times, in that order, between separator lines; a missing part is a
// missing file.
#include <QApplication>
#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "journal/journal_recovery.h"
#include "measure/reading.h"
#include "support/fuzzed_journal.h"
#include "ui/capacitance_plot.h"
#include "ui/notes_model.h"
#include "ui/readings_table_model.h"
#include "ui/summary_table_model.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    std::optional<FoundJournal> read = fuzzed_journal(bytes, size);
    if (!read) {
        return 0;
    }
    FoundJournal& found = *read;
    if (found.state.saved > found.records.size() || found.arrivals.size() != found.records.size()) {
        std::abort();
    }
    // The views listen to the collection before it adopts the journal, as the window's do.
    Collection collection;
    NotesModel notes(collection);
    ReadingsTableModel model(collection);
    CapacitancePlot plot(collection);
    plot.resize(500, 200);
    SummaryTableModel summary(collection);
    collection.adopt(std::move(found.records), std::move(found.arrivals), found.state.events,
                     found.state.sensors, found.state.saved, found.sent_texts);
    collection.publish();
    const std::vector<ReadingRecord>& data = collection.records();
    if (model.rowCount() != static_cast<int>(data.size()) ||
        summary.summary().counted() != data.size()) {
        std::abort();
    }
    for (int row = 0; row < notes.rowCount(); ++row) {
        notes.index(row).data();
    }
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int column = 1; column <= 2; ++column) {
            const QString shown = model.index(row, column).data().toString();
            const ReadingRecord& record = data[static_cast<std::size_t>(row)];
            const std::int64_t number = column == 1 ? record.pressure_value : record.sensor_data;
            if (parse_integer_field(shown.toStdString()) != number) {
                std::abort();
            }
        }
        model.index(row, 0).data();
        model.index(row, 3).data();
    }
    plot.grab();
    return 0;
}
