// The drivers list: a text file edited outside the program, one driver per
// line, the decimal id, one blank, then the name (rest of the line).
//
// The reader trusts nothing in it: a line of fewer than three characters,
// or whose id (the text before the first blank read as a decimal number, 0
// when there is no blank or no number) lies outside 1..9999, is skipped. A
// trailing carriage return is not part of the name.
#pragma once

#include "comms/sms/DriverPresets.h"

#include <string>
#include <string_view>
#include <vector>

namespace lumvex {

inline constexpr int kMinimumDriverId = 1;
inline constexpr int kMaximumDriverId = 9999;

// The drivers of a drivers list's text, in the file's order.
std::vector<CDriverDetails> ReadDriversList(std::string_view text);

// Appends the drivers of the file at `path`; the number appended (0 when the
// file cannot be read).
int SetupDriverDetailsArray(const std::string& path, std::vector<CDriverDetails>& drivers);

}  // namespace lumvex
