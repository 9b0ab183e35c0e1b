// The program's name, as its window's title, its records and its reports give it.
#pragma once

inline constexpr char program_name[] = "BLE Device Interface";
