/*
 * Builds the CSV text by appending to a string the caller owns, so that the header and the records
 * can share one buffer. Field names and levels go through the quoting, integers straight in.
 * readings_csv gathers the chunks of write_readings_csv into one string; its sink accepts each, so
 * the returned bool needs no look.
 */
#include "export/csv_writer.h"

#include <charconv>

#include "measure/number_text.h"

std::string_view platform_line_end() {
#ifdef _WIN32
    return "\r\n";
#else
    return "\n";
#endif
}

void append_csv_field(std::string& out, std::string_view field) {
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += field;
        return;
    }
    // Quotes inside are doubled as the field is copied: a,"b comes out as "a,""b".
    out += '"';
    for (char c : field) {
        if (c == '"') {
            out += '"';
        }
        out += c;
    }
    out += '"';
}

namespace {

void append_integer(std::string& out, std::int64_t value) {
    // The longest std::int64_t, -9223372036854775808, takes 20 characters, so to_chars has room
    // for each value.
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.append(buffer, end);
}

}  // namespace

void append_csv_header(std::string& out, std::string_view line_end) {
    for (std::size_t i = 0; i < ReadingRecord::field_names.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        append_csv_field(out, ReadingRecord::field_names[i]);
    }
    out += line_end;
}

void append_csv_record(std::string& out, const ReadingRecord& record, std::string_view line_end) {
    append_csv_field(out, record.pressure_level.view());
    out += ',';
    append_integer(out, record.pressure_value);
    out += ',';
    append_integer(out, record.sensor_data);
    out += ',';
    append_number_text(out, record.total_capacitance_pf);
    out += line_end;
}

std::string readings_csv(std::span<const ReadingRecord> records, std::string_view line_end) {
    std::string out;
    write_readings_csv(records, line_end, [&out](std::string_view chunk) {
        out.append(chunk);
        return true;
    });
    return out;
}
