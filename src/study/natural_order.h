// Pressure levels in the order a researcher counts them: "Level 2" before "Level 10". Runs of
// digits compare as the numbers they are, everything else as text.
#pragma once

#include <string_view>

// Whether a comes before b; levels equal in every run but the digits' leading zeros are told apart
// by their text, so that no two different levels ever count as one.
bool naturally_before(std::string_view a, std::string_view b);
