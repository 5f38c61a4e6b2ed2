// The factory's makers of the activity totals, the vehicle activity report
// and the fleet report, over a report request.
#pragma once

#include <memory>

#include "zentrice/reports/ReportObjects.h"

namespace NActivityMakers {

std::unique_ptr<NReportObjects::IDailyVehicleData> DailyVehicleData(const CZentrice& request);
std::unique_ptr<NReportObjects::IDailyFleetData> DailyFleetData(const CZentrice& request);
// The totals are a copy of the summary (none with activity when it is not
// one of ours).
std::unique_ptr<NReportObjects::IJauntReport> JauntReport(const CZentrice& request, const CTripChunk& trip,
                                                          const CCuteChunk& powerTakeOff,
                                                          const NReportObjects::ICommonVehicleData* summary,
                                                          const IShiftInfo& shift);

// Stand-ins when the fleet or the data is not one of ours.
std::unique_ptr<NReportObjects::IReportData> FleetData(const CZentrice& request,
                                                       const NReportObjects::IDailyFleetData& fleet);
std::unique_ptr<NReportObjects::IAccessReport> FleetReport(NReportObjects::IReportData& data);

}  // namespace NActivityMakers
