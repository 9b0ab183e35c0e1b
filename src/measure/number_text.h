// The one way a capacitance is written, in the table and in the CSV file: the shortest text that
// reads back to the same double, positional for decimal exponents -4 to 15 ("12.0", "0.0001"),
// otherwise in exponent notation with a sign and at least two exponent digits ("5e-05", "1e+16").
#pragma once

#include <string>

std::string number_text(double value);

// Appends the same text to out without a temporary string (the CSV writer's hot path).
void append_number_text(std::string& out, double value);
