#include "zentrice/reports/accumulators/ActivityMakers.h"

#include "zentrice/reports/Zentrice.h"
#include "zentrice/reports/accumulators/DailyFleetData.h"

namespace NActivityMakers {

std::unique_ptr<NReportObjects::IDailyVehicleData> DailyVehicleData(const CZentrice& request)
{
    return std::make_unique<CDailyVehicleData>(request.GetSubjectName(), request.GetAnalysisPeriod());
}

std::unique_ptr<NReportObjects::IDailyFleetData> DailyFleetData(const CZentrice& request)
{
    return std::make_unique<CDailyFleetData>(request.GetAnalysisPeriod(), request.GetSubjectName());
}

}  // namespace NActivityMakers
