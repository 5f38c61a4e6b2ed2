/*
 * Builds the position report in two steps, the data from a request and then the file writer over
 * it. The writer keeps a reference, so the data must outlive it.
 */
#include "zentrice/reports/position/PositionMakers.h"

#include "zentrice/reports/Zentrice.h"
#include "zentrice/reports/factory/StandInReports.h"
#include "zentrice/reports/position/PositionReport.h"

namespace NPositionMakers {

std::unique_ptr<NReportObjects::IVehicleListData> PositionData(const CZentrice& request)
{
    // CPositionData holds the display and calculation settings by reference, so both must live as
    // long as it does.
    return std::make_unique<CPositionData>(request.GetSubjectName(), request.GetAnalysisPeriod(),
                                           request.GetShiftInfo(), request.GetHomeLocation(),
                                           request.GetDisplayInfo(), request.GetCalculationInfo());
}

std::unique_ptr<NReportObjects::IAccessReport> PositionReport(NReportObjects::IVehicleListData& data)
{
    if (auto* positionData = dynamic_cast<CPositionData*>(&data)) {
        return std::make_unique<CPositionReport>(*positionData);
    }
    return NReportStandIns::Make<NReportObjects::IAccessReport>("CreatePositionReport");
}

}  // namespace NPositionMakers
