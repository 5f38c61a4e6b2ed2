// Stand-ins for report objects whose report is not built yet.
//
// A run dereferences whatever a maker gives, so a maker never gives null:
// until a report kind is built, its maker gives a stand-in that does
// nothing, computes no rows and exports nothing (result 0, which the run
// reports as a report not written). Making one writes a log line naming
// the maker.
#pragma once

#include <memory>

#include "zentrice/reports/ReportObjects.h"

namespace NReportStandIns {

// The stand-in for an object of interface I, its making logged under the
// maker's name.
template <class I>
std::unique_ptr<I> Make(const char* maker);

template <>
std::unique_ptr<NReportObjects::IAccessReport> Make(const char* maker);
template <>
std::unique_ptr<NReportObjects::IDruskReport> Make(const char* maker);
template <>
std::unique_ptr<NReportObjects::IJauntReport> Make(const char* maker);
template <>
std::unique_ptr<NReportObjects::IReportData> Make(const char* maker);
template <>
std::unique_ptr<NReportObjects::IEventListData> Make(const char* maker);
template <>
std::unique_ptr<NReportObjects::IVehicleListData> Make(const char* maker);
template <>
std::unique_ptr<NReportObjects::IDailyVehicleData> Make(const char* maker);
template <>
std::unique_ptr<NReportObjects::IDailyFleetData> Make(const char* maker);

}  // namespace NReportStandIns
