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
