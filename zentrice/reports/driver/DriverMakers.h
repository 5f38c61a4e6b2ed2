// The report object factory's makers of the driver report: the data over
// the run's logon set and the request's display settings, and the report
// file over that data (either form; the data carries which).
#pragma once

#include <memory>

#include "zentrice/reports/ReportObjects.h"

class CLogonChunkSet;
class CZentrice;

namespace NDriverMakers {

std::unique_ptr<NReportObjects::IReportData> DriverData(const CZentrice& request, const CLogonChunkSet& logons);
// A stand-in that writes nothing when the data is not driver data.
std::unique_ptr<NReportObjects::IAccessReport> DriverReport(NReportObjects::IReportData& data, int type);

}  // namespace NDriverMakers
