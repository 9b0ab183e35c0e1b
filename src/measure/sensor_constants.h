// Everything the program needs is compiled in: the device it looks for and the constants of the
// sensor's LC tank.
#pragma once

#include <cstdint>

inline constexpr const char* DEVICE_NAME = "Vantrelo";
inline constexpr const char* CHARACTERISTIC_UUID = "ABCD1234-5678-1234-5678-1234567890CD";

inline constexpr std::int64_t TwoPow28 = 268435456;  // full scale of the raw count
inline constexpr std::int64_t FREF = 40000000;       // Hz, reference clock of the counter
inline constexpr std::int64_t Csensor = 47;          // pF, the tank's own capacitor
inline constexpr std::int64_t Lsensor = 470;         // µH, the tank's inductance
