/*
 * Gathers the text of a collection's report in the operator's language. report_words fills in the
 * headings, the record's fields, the events and the exclusions; add_report_figures then runs the
 * readings through a LevelSummary and appends the summary's rows, using words the first step left
 * in the report. report_content does both in that order. Rows are counted from 0 in the collection
 * and from 1 in the report, so each reading number shown is one higher than its index.
 */
#include "report/report_content.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>
#include <cstddef>
#include <optional>
#include <string>

#include "collection/event_lines.h"
#include "collection/excluded_readings.h"
#include "collection/exclusion_reasons.h"
#include "measure/exact_text.h"
#include "measure/level_summary.h"
#include "measure/reading.h"
#include "study/study_tests_model.h"

namespace {

// Longer texts of the record are cut on paper: a note of megabytes would take minutes to set, and
// the record holds it whole.
constexpr qsizetype longest_text = 10'000;

// Looks the source text up when called, so the language in use at that moment counts. Callers wrap
// their literals in QT_TRANSLATE_NOOP, which lets the translation tools find them under the same
// context, "Report".
QString text(const char* source) {
    return QCoreApplication::translate("Report", source);
}

// A selection's value as the window labels it ("Volunteer" in the operator's language).
QString selection(const QString& value) {
    // The pointer qPrintable gives is valid only until the end of this full expression, so it must
    // not be kept in a variable. A value without a translation comes back as its source text.
    return QCoreApplication::translate("Selections", qPrintable(value));
}

QString date_time(const std::optional<QDateTime>& at) {
    return at ? QLocale().toString(at->toLocalTime(), QLocale::LongFormat)
              : text(QT_TRANSLATE_NOOP("Report", "not known"));
}

QString sensors_text(const SavedRecord& record) {
    QStringList sensors;
    for (const CollectionSensor& sensor : record.sensors) {
        // from is an index, so a sensor that took over at 120 is shown "from reading 121". The
        // texts go to one arg call, which fills all places in a single pass: a "%2" inside an
        // address would stay as it is.
        sensors << (sensor.rssi
                        ? text(QT_TRANSLATE_NOOP("Report", "%1 from reading %2, signal %3 dBm"))
                              .arg(sensor.address, QString::number(sensor.from + 1),
                                   QString::number(*sensor.rssi))
                        : text(QT_TRANSLATE_NOOP("Report", "%1 from reading %2, signal not known"))
                              .arg(sensor.address, QString::number(sensor.from + 1)));
    }
    return sensors.isEmpty() ? text(QT_TRANSLATE_NOOP("Report", "not known"))
                             : sensors.join(QStringLiteral("; "));
}

std::vector<ReportContent::Field> fields_of(const SavedRecord& record, std::size_t readings) {
    const QString unknown = text(QT_TRANSLATE_NOOP("Report", "not known"));
    const RecordStudy& study = record.study;
    // In the operator's language, with its unit; a record of an earlier format knows none.
    const auto room = [&unknown](const QString& value, const char* with_unit) {
        return value.isEmpty() ? unknown : text(with_unit).arg(shown_room_number(value));
    };
    return {
        {text(QT_TRANSLATE_NOOP("Report", "Person")), selection(study.person_type)},
        {text(QT_TRANSLATE_NOOP("Report", "Study ID")), study.study_id},
        {text(QT_TRANSLATE_NOOP("Report", "Skin type")), selection(study.skin_type)},
        {text(QT_TRANSLATE_NOOP("Report", "Test number")), study.test_number},
        {text(QT_TRANSLATE_NOOP("Report", "Operator")),
         study.operator_name.isEmpty() ? unknown : study.operator_name},
        {text(QT_TRANSLATE_NOOP("Report", "Room temperature")),
         room(study.room.celsius, QT_TRANSLATE_NOOP("Report", "%1 °C"))},
        {text(QT_TRANSLATE_NOOP("Report", "Relative humidity")),
         room(study.room.humidity_percent, QT_TRANSLATE_NOOP("Report", "%1 %"))},
        {text(QT_TRANSLATE_NOOP("Report", "Acclimatisation")),
         room(study.room.acclimatised_min, QT_TRANSLATE_NOOP("Report", "%1 min"))},
        {text(QT_TRANSLATE_NOOP("Report", "Sensor")), sensors_text(record)},
        {text(QT_TRANSLATE_NOOP("Report", "Started")), date_time(record.started)},
        {text(QT_TRANSLATE_NOOP("Report", "Saved")), date_time(record.saved)},
        {text(QT_TRANSLATE_NOOP("Report", "Program")),
         text(QT_TRANSLATE_NOOP("Report", "%1 %2 (Qt %3)"))
             .arg(record.program.name, record.program.version, record.program.qt)},
        {text(QT_TRANSLATE_NOOP("Report", "CSV file")), record.csv_file},
        {text(QT_TRANSLATE_NOOP("Report", "SHA-256")), record.csv_sha256, true},
        {text(QT_TRANSLATE_NOOP("Report", "Readings")), QString::number(readings)},
    };
}

// The summary's headings, as the window's summary names its columns.
constexpr const char* summary_headings[] = {
    QT_TRANSLATE_NOOP("SummaryTableModel", "Readings"),
    QT_TRANSLATE_NOOP("SummaryTableModel", "Mean (pF)"),
    QT_TRANSLATE_NOOP("SummaryTableModel", "SD (pF)"),
    QT_TRANSLATE_NOOP("SummaryTableModel", "Min (pF)"),
    QT_TRANSLATE_NOOP("SummaryTableModel", "Max (pF)"),
    QT_TRANSLATE_NOOP("SummaryTableModel", "Excluded"),
};

// Gives seven cells: the level, then the six figures in the order of summary_headings. A change to
// the order or number in summary_figures must be made in the headings too. One kept reading and
// two excluded give "1", the mean, a dash for the deviation, the minimum, the maximum and "2".
std::vector<QString> summary_row(QString level, const RunningStatistics& statistics,
                                 std::size_t excluded) {
    std::vector<QString> row{std::move(level)};
    for (const std::string& figure : summary_figures(statistics, excluded)) {
        row.push_back(QString::fromStdString(figure));
    }
    return row;
}

LevelSummary summary_of(const Collection& collection) {
    const std::vector<ReadingRecord>& records = collection.records();
    std::vector<LevelSummary::Span> set_apart;
    // With no records, size() - 1 would wrap to the largest index, so the runs are asked for only
    // when there is a last row.
    if (!records.empty()) {
        for (const ExcludedReadings::Run& run :
             collection.excluded().runs_between(0, records.size() - 1)) {
            set_apart.push_back({run.first, run.last});
        }
    }
    LevelSummary summary;
    summary.take_in(records, set_apart);
    return summary;
}

std::vector<ReportContent::Exclusion> exclusions_of(const Collection& collection) {
    std::vector<ReportContent::Exclusion> exclusions;
    const std::size_t count = collection.records().size();
    if (count == 0) {
        return exclusions;
    }
    for (const ExcludedReadings::Run& run : collection.excluded().runs_between(0, count - 1)) {
        // A run of one row gets the singular wording: rows 4 to 4 give "Reading 5", rows 4 to 6
        // "Readings 5 to 7". A run without a reason keeps an empty text, and a long reason is cut
        // like the other long texts.
        exclusions.push_back(
            {run.first == run.last
                 ? text(QT_TRANSLATE_NOOP("Report", "Reading %1")).arg(run.first + 1)
                 : text(QT_TRANSLATE_NOOP("Report", "Readings %1 to %2"))
                       .arg(run.first + 1)
                       .arg(run.last + 1),
             run.reason ? cut_text(shown_reason(*run.reason), longest_text) : QString()});
    }
    return exclusions;
}

}  // namespace

// Fills in everything that needs no statistics. The summary's rows and its note on exclusions stay
// empty until add_report_figures.
ReportContent report_words(const Collection& collection, const SavedRecord& record) {
    ReportContent report;
    const std::size_t readings = collection.records().size();
    report.title = text(QT_TRANSLATE_NOOP("Report", "Report of %1")).arg(record.csv_file);
    report.file_name = record.csv_file;
    report.program = record.program.name + QLatin1Char(' ') + record.program.version;
    report.fields = fields_of(record, readings);
    // Translated under "ReadingField" rather than "Report", because the heading is marked for
    // translation there; under another context the look-up would miss it.
    report.plot_heading = QCoreApplication::translate("ReadingField", capacitance_heading);

    report.summary_heading = text(QT_TRANSLATE_NOOP("Report", "Summary by pressure level"));
    report.summary_columns.push_back(QCoreApplication::translate("ReadingField", "Pressure Level"));
    for (const char* heading : summary_headings) {
        report.summary_columns.push_back(QCoreApplication::translate("SummaryTableModel", heading));
    }
    report.all_readings = QCoreApplication::translate("SummaryTableModel", "All readings");
    // Both places stay open here; add_report_figures fills them once the counts are known.
    report.excluded_note =
        text(QT_TRANSLATE_NOOP("Report", "Readings excluded: %1 of %2, left out of every figure."));

    report.events_heading = text(QT_TRANSLATE_NOOP("Report", "Notes and events"));
    report.events = all_event_lines(collection, longest_text);
    // An empty event list gets "None." as its one line. An empty exclusion list stays empty
    // instead, and its wording travels separately in no_exclusions.
    if (report.events.empty()) {
        report.events.push_back(text(QT_TRANSLATE_NOOP("Report", "None.")));
    }

    report.exclusions_heading = text(QT_TRANSLATE_NOOP("Report", "Excluded readings"));
    report.exclusions = exclusions_of(collection);
    report.no_exclusions = text(QT_TRANSLATE_NOOP("Report", "No reading is excluded."));
    report.page_footer = text(QT_TRANSLATE_NOOP("Report", "%1 \u2014 page %2 of %3"));
    return report;
}

// Needs a report that report_words has filled, since all_readings and excluded_note are read from
// it. Rows are appended, so a second call on the same report would list them twice.
void add_report_figures(ReportContent& report, const Collection& collection) {
    const LevelSummary summary = summary_of(collection);
    for (const LevelSummary::Level& level : summary.levels()) {
        report.summary_rows.push_back(
            summary_row(exact_text(level.text), level.statistics, level.excluded));
    }
    // The last row comes from statistics over all kept readings, not from the levels' means: one
    // reading of 10 and three of 20 in another level give 17.5, where averaging the two means
    // would give 15.
    report.summary_rows.push_back(
        summary_row(report.all_readings, summary.all(), summary.excluded()));
    // With nothing excluded the note stays empty. Otherwise the first arg fills %1 with the
    // excluded count and the second fills %2 with the total, excluded readings among them, as in
    // "3 of 40".
    if (summary.excluded() > 0) {
        report.summary_note =
            report.excluded_note.arg(summary.excluded()).arg(collection.records().size());
    }
}

ReportContent report_content(const Collection& collection, const SavedRecord& record) {
    ReportContent report = report_words(collection, record);
    add_report_figures(report, collection);
    return report;
}
