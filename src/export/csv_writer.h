// The CSV form of the readings: a header line, then one line per record, fields quoted only when
// they must be, the capacitance in the same number text as the table.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "measure/reading.h"

// The line end of the platform: "\r\n" on Windows, "\n" elsewhere.
std::string_view platform_line_end();

void append_csv_field(std::string& out, std::string_view field);

// Hands the CSV text to sink in chunks of about chunk_size bytes; stops early, returning false,
// when sink returns false.
using CsvSink = bool (*)(void* context, std::string_view chunk);
bool write_readings_csv(std::span<const ReadingRecord> records, std::string_view line_end,
                        void* context, CsvSink sink, std::size_t chunk_size = 1 << 18);

std::string readings_csv(std::span<const ReadingRecord> records,
                         std::string_view line_end = platform_line_end());
