// Which reports the report centre offers, and the drivers it can choose
// from.
//
// The offered reports follow the user's "Reports" preferences in one fixed
// order (the table in OfferedReports.cpp); one preference may offer two
// reports (details and summary). Report kinds are the ids of their names,
// 4015 to 4041, the ids the report runner dispatches on.
//
// The drivers list is a text file edited outside the program: one driver
// per line, the decimal id, one blank, then the name (rest of the line).
// The reader trusts nothing in it: a line of fewer than three characters,
// or whose id (the text before the first blank, 0 when there is no blank
// or it is not a whole decimal number) lies outside 1..9999, is skipped.
// A trailing carriage return is not part of the name.
#pragma once

#include "comms/sms/DriverPresets.h"

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

class COrbelPrefs;

namespace lumvex {

inline constexpr int kMinimumDriverId = 1;
inline constexpr int kMaximumDriverId = 9999;

// The report kinds the preferences enable, in the offered order.
std::vector<int> GetArrayOfAvailableReportStringIds(const COrbelPrefs& prefs);

// The preferences that enable reports, in the offered order.
std::vector<std::atomic<int>*> ReportPreferences(COrbelPrefs& prefs);

// The drivers of a drivers list's text, in the file's order.
std::vector<CDriverDetails> ReadDriversList(std::string_view text);

// Appends the drivers of the file at `path`; the number appended (0 when the
// file cannot be read).
int SetupDriverDetailsArray(const std::string& path, std::vector<CDriverDetails>& drivers);

}  // namespace lumvex
