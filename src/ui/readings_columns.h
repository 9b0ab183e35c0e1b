// The columns of the readings table: a reading's fields (their identifiers and headings are the
// fields' own) with the width each starts with, in the order the table shows them.
#pragma once

#include <array>

#include "measure/reading.h"

struct ReadingsColumn {
    const char* id;
    const char* heading;
    int base_width;  // pixels at the window's start size; columns keep these proportions
};

inline constexpr std::array<ReadingsColumn, 4> readings_columns{{
    {reading_fields[0].name, reading_fields[0].heading, 150},
    {reading_fields[1].name, reading_fields[1].heading, 100},
    {reading_fields[2].name, reading_fields[2].heading, 100},
    {reading_fields[3].name, reading_fields[3].heading, 200},
}};

// After the four, where a review knows each reading's arrival: seconds since the first.
inline constexpr ReadingsColumn arrival_column{
    "Arrival", QT_TRANSLATE_NOOP("ReadingField", "Arrival (s)"), 110};

// The column at index: one of the four, or the arrival after them.
inline constexpr const ReadingsColumn& readings_column(int index) {
    return index < static_cast<int>(readings_columns.size())
               ? readings_columns[static_cast<std::size_t>(index)]
               : arrival_column;
}
