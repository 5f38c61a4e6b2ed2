#include "zentrice/reports/driver/DriverMakers.h"

#include "zentrice/reports/Zentrice.h"
#include "zentrice/reports/driver/DriverReport.h"
#include "zentrice/reports/factory/StandInReports.h"

namespace NDriverMakers {

std::unique_ptr<NReportObjects::IReportData> DriverData(const CZentrice& request, const CLogonChunkSet& logons)
{
    return std::make_unique<CDriverData>(logons, request.GetDisplayInfo());
}

std::unique_ptr<NReportObjects::IAccessReport> DriverReport(NReportObjects::IReportData& data, int)
{
    if (auto* driverData = dynamic_cast<CDriverData*>(&data)) {
        return std::make_unique<CDriverReport>(*driverData);
    }
    return NReportStandIns::Make<NReportObjects::IAccessReport>("CreateDriverReport");
}

}  // namespace NDriverMakers
