// Whether a reading's capacitance is the one its raw count gives. The program writes both, so in
// a file it saved they always agree; a file edited since, by hand or by another program, can hold
// a capacitance that no raw count of the sensor's would give, and a review says so.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "measure/reading.h"

// The capacitance the program gives raw_count, as it writes it in the table and the CSV file;
// nothing for a raw count of 0, of which it makes no reading.
std::optional<std::string> capacitance_text_of(std::int64_t raw_count);

// Whether record's capacitance is exactly the one its raw count gives.
bool capacitance_follows(const ReadingRecord& record);

// The rows, from 0 and rising, whose capacitance does not follow from their raw count.
std::vector<std::size_t> rows_not_following(const std::vector<ReadingRecord>& records);
