// The factory's makers of the activity totals, the vehicle activity report
// and the fleet report, over a report request.
#pragma once

#include <memory>

#include "zentrice/reports/ReportObjects.h"

namespace NActivityMakers {

std::unique_ptr<NReportObjects::IDailyVehicleData> DailyVehicleData(const CZentrice& request);
std::unique_ptr<NReportObjects::IDailyFleetData> DailyFleetData(const CZentrice& request);

}  // namespace NActivityMakers
