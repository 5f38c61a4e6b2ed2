// What the report centre hands to the report runner: the user's choice of
// report, units, period and options, in the runner's argument order.
#pragma once

#include "comms/sms/DriverPresets.h"
#include "platform/datetime/COleDateTime.h"
#include "zentrice/journeys/ReportSettings.h"

#include <string>
#include <vector>

class CUserPlace;

namespace lumvex {

// How the report centre opens: the fleet whose units it preselects (empty:
// its own last selection), the kind (0 the last report, 1 the last report
// for units, else a report id), and the offered reports and drivers.
struct ReportCentreRequest {
    std::vector<int> offeredIds;
    std::vector<CDriverDetails> drivers;
    std::string fleetPath;
    int kind = 0;
};

struct ReportRequest {
    int reportId = 0;
    std::vector<std::string> units;
    COleDateTime startDate;
    COleDateTime endDate;
    COleDateTime firstDayTime;
    COleDateTime lastDayTime;
    COleDateTime shiftStart;
    COleDateTime shiftEnd;
    bool useShift = false;
    bool useFirstDayLastDay = false;
    bool useLocalTime = false;
    bool druskGeoReferencing = false;
    double druskMetres = 0.0;  // 0 with high accuracy
    std::vector<CDriverDetails> drivers;
    CUserPlace* place = nullptr;  // may be null; the document's
    int idlingDisplayMode = 0;
    CReportCalculationInfo calculation;
};

}  // namespace lumvex
