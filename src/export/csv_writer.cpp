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
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.append(buffer, end);
}

}  // namespace

bool write_readings_csv(std::span<const ReadingRecord> records, std::string_view line_end,
                        void* context, CsvSink sink, std::size_t chunk_size) {
    // One small buffer, reused: a million rows never need one large allocation.
    std::string chunk;
    chunk.reserve(chunk_size + 256);
    for (std::size_t i = 0; i < ReadingRecord::field_names.size(); ++i) {
        if (i > 0) {
            chunk += ',';
        }
        append_csv_field(chunk, ReadingRecord::field_names[i]);
    }
    chunk += line_end;
    for (const ReadingRecord& record : records) {
        append_csv_field(chunk, record.pressure_level);
        chunk += ',';
        append_integer(chunk, record.pressure_value);
        chunk += ',';
        append_integer(chunk, record.sensor_data);
        chunk += ',';
        append_number_text(chunk, record.total_capacitance_pf);
        chunk += line_end;
        if (chunk.size() >= chunk_size) {
            if (!sink(context, chunk)) {
                return false;
            }
            chunk.clear();
        }
    }
    return chunk.empty() || sink(context, chunk);
}

std::string readings_csv(std::span<const ReadingRecord> records, std::string_view line_end) {
    std::string out;
    write_readings_csv(records, line_end, &out, [](void* context, std::string_view chunk) {
        static_cast<std::string*>(context)->append(chunk);
        return true;
    });
    return out;
}
