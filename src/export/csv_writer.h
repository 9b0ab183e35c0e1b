// The CSV form of the readings: a header line, then one line per record, fields quoted only when
// they must be, the capacitance in the same number text as the table.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "measure/reading.h"

// The line end of the platform: "\r\n" on Windows, "\n" elsewhere.
std::string_view platform_line_end();

void append_csv_field(std::string& out, std::string_view field);

void append_csv_header(std::string& out, std::string_view line_end);
void append_csv_record(std::string& out, const ReadingRecord& record, std::string_view line_end);

// Hands the CSV text to sink, a callable taking a std::string_view and returning whether it took
// it, in chunks of about chunk_size bytes; stops early, returning false, when sink refuses one.
template <typename Sink>
requires std::is_invocable_r_v<bool, Sink&, std::string_view>
bool write_readings_csv(std::span<const ReadingRecord> records, std::string_view line_end,
                        Sink&& sink, std::size_t chunk_size = 1 << 18) {
    // One small buffer, reused: a million rows never need one large allocation.
    std::string chunk;
    chunk.reserve(chunk_size + 256);
    append_csv_header(chunk, line_end);
    for (const ReadingRecord& record : records) {
        append_csv_record(chunk, record, line_end);
        if (chunk.size() >= chunk_size) {
            if (!sink(std::string_view(chunk))) {
                return false;
            }
            chunk.clear();
        }
    }
    return chunk.empty() || sink(std::string_view(chunk));
}

std::string readings_csv(std::span<const ReadingRecord> records,
                         std::string_view line_end = platform_line_end());
