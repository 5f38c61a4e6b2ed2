// The report object factory's makers of the position report: the data over
// the request's title, period, shift, home, units and settings, and the
// report file over that data.
#pragma once

#include <memory>

#include "zentrice/reports/ReportObjects.h"

class CZentrice;

namespace NPositionMakers {

std::unique_ptr<NReportObjects::IVehicleListData> PositionData(const CZentrice& request);
// A stand-in that writes nothing when the data is not position data.
std::unique_ptr<NReportObjects::IAccessReport> PositionReport(NReportObjects::IVehicleListData& data);

}  // namespace NPositionMakers
