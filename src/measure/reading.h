// One notification of the sensor, from its bytes to what the program does with it: nothing, an
// operator notice, a parse failure, or a reading with its capacitance. Free of widgets so that it
// can be tested and fuzzed alone.
#pragma once

#include <QtGlobal>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "measure/level_text.h"

// The four fields of a reading, in field order, once for every place that names them: the key in
// the CSV file and the journal, the heading over the readings table, and the name the summary, the
// plot and the table's column identifiers use. The key is the same in every language; the
// heading and the name are shown in the operator's (context "ReadingField").
struct ReadingField {
    std::string_view csv_key;
    const char* heading;
    const char* name;
};
// The capacitance's heading and name, over the table and the plot and in the report alike.
inline constexpr const char* capacitance_heading =
    QT_TRANSLATE_NOOP("ReadingField", "Sensor Capacitance (pF)");
inline constexpr std::array<ReadingField, 4> reading_fields{{
    {"PressureLevel", QT_TRANSLATE_NOOP("ReadingField", "Pressure Level:"),
     QT_TRANSLATE_NOOP("ReadingField", "Pressure Level")},
    {"PressureValue", QT_TRANSLATE_NOOP("ReadingField", "Pressure Value"),
     QT_TRANSLATE_NOOP("ReadingField", "Pressure Value")},
    {"SensorData", QT_TRANSLATE_NOOP("ReadingField", "Raw Data"),
     QT_TRANSLATE_NOOP("ReadingField", "Raw Data")},
    {"Total Capacitance (pF)", capacitance_heading, capacitance_heading},
}};

struct ReadingRecord {
    // The CSV column names, in field order.
    static constexpr std::array<std::string_view, 4> field_names{
        reading_fields[0].csv_key, reading_fields[1].csv_key, reading_fields[2].csv_key,
        reading_fields[3].csv_key};

    LevelText pressure_level;  // as sent, not trimmed
    std::int64_t pressure_value = 0;
    std::int64_t sensor_data = 0;       // the raw count
    double total_capacitance_pf = 0.0;  // the skin's share, tank capacitor already subtracted

    friend bool operator==(const ReadingRecord&, const ReadingRecord&) = default;
};

// A number cell of the table whose text as sent is not its integer written plainly (" 120",
// "+5", "007"): the table shows it as sent, the CSV writes the integer.
struct SentText {
    std::size_t row;
    int column;  // 1: pressure value, 2: raw count
    std::string text;

    friend bool operator==(const SentText&, const SentText&) = default;
};

// The text the notice line shows, and the text in a notification that asks for it.
inline constexpr std::string_view NOTICE_MARKER = "30 readings! Remove sensor";
// The notice is shown in the operator's language (context "ReadingField").
inline constexpr const char* NOTICE_TEXT =
    QT_TRANSLATE_NOOP("ReadingField", "30 readings received! Please remove sensor.");
inline constexpr std::string_view PARSE_FAILURE_PREFIX = "Error parsing data: ";

struct NotificationOutcome {
    enum class Kind { dropped, notice, parse_failure, reading };

    Kind kind = Kind::dropped;
    // parse_failure: the whole line for standard output, without its line end.
    std::string failure_line;
    // reading: the record, and its two number fields as sent (" 120", "+5"), which the table
    // shows and the record keeps only as integers.
    ReadingRecord record;
    std::string value_text;
    std::string raw_text;
};

NotificationOutcome interpret_notification(std::string_view payload);

// An integer field of a notification as the parser reads it: an optional sign and ASCII digits
// with white space around them; nothing for anything else or a value beyond 64 bits.
std::optional<std::int64_t> parse_integer_field(std::string_view field);

// The conversion's numeric steps, for tests, the fuzz target and benchmarks.
double skin_capacitance(std::int64_t raw_count);  // raw_count must not be 0
double round_to_6_decimals(double value);
