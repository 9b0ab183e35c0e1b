// The columns of the readings table, once: identifier, heading and base width, in the order the
// table shows them and the reading's fields run.
#pragma once

#include <array>

struct ReadingsColumn {
    const char* id;
    const char* heading;
    int base_width;  // pixels at the window's start size; columns keep these proportions
};

inline constexpr std::array<ReadingsColumn, 4> readings_columns{{
    {"Pressure Level", "Pressure Level:", 150},
    {"Pressure Value", "Pressure Value", 100},
    {"Raw Data", "Raw Data", 100},
    {"Sensor Capacitance (pF)", "Sensor Capacitance (pF)", 200},
}};
