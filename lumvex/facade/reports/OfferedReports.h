// Which reports the report centre offers: the user's "Reports" preferences
// in one fixed order (the table in OfferedReports.cpp); one preference may
// offer two reports (details and summary). Report kinds are the ids of their
// names, 4015 to 4041, the ids the report runner dispatches on.
#pragma once

#include "lumvex/facade/reports/DriversList.h"

#include <atomic>
#include <vector>

class COrbelPrefs;

namespace lumvex {

// The report kinds the preferences enable, in the offered order.
std::vector<int> GetArrayOfAvailableReportStringIds(const COrbelPrefs& prefs);

// The preferences that enable reports, in the offered order.
std::vector<std::atomic<int>*> ReportPreferences(COrbelPrefs& prefs);

}  // namespace lumvex
