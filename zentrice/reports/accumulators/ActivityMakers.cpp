/*
 * Builds the concrete totals and report objects behind the factory's interfaces, taking names,
 * periods, units and display settings from the request. Callers get owning pointers to the
 * interface types, and the activity report receives its own copy of the vehicle summary.
 */
#include "zentrice/reports/accumulators/ActivityMakers.h"

#include "zentrice/reports/Zentrice.h"
#include "zentrice/reports/accumulators/DailyFleetData.h"
#include "zentrice/reports/activity/JauntReport.h"

namespace NActivityMakers {

std::unique_ptr<NReportObjects::IDailyVehicleData> DailyVehicleData(const CZentrice& request)
{
    return std::make_unique<CDailyVehicleData>(request.GetSubjectName(), request.GetAnalysisPeriod());
}

std::unique_ptr<NReportObjects::IDailyFleetData> DailyFleetData(const CZentrice& request)
{
    return std::make_unique<CDailyFleetData>(request.GetAnalysisPeriod(), request.GetSubjectName());
}

std::unique_ptr<NReportObjects::IJauntReport> JauntReport(const CZentrice& request, const CTripChunk& trip,
                                                          const CCuteChunk& powerTakeOff,
                                                          const NReportObjects::ICommonVehicleData* summary,
                                                          const IShiftInfo& shift)
{
    CCommonVehicleData totals(request.GetAnalysisPeriod());
    // Assignment leaves out name and period, so the name is set separately and the period stays
    // the request's.
    if (const auto* ours = dynamic_cast<const CCommonVehicleData*>(summary)) {
        totals = *ours;
        totals.SetName(ours->GetName());
    } else {
        // Sealing empty totals clears the activity flag, so a null or foreign summary yields -1
        // from the getters instead of zeros.
        totals.SealVehicle();
    }
    // A shift of another type falls back to the request's own.
    const auto* shiftInfo = dynamic_cast<const CShiftInfo*>(&shift);
    return std::make_unique<CJauntReport>(
        trip, powerTakeOff, totals, request.IsUsedLocalTime(), request.GetAnalysisPeriod(),
        shiftInfo != nullptr ? *shiftInfo : request.GetShiftInfo(), request.GetDisplayInfo(),
        request.GetDistanceUnits(), request.GetFluidUnits(), request.GetEconomyUnits(), request.GetOdometerUnits(),
        request.GetMinutesToDetectUnitStopped(), static_cast<int>(request.GetSecondsBetweenFixExtract()),
        request.GetCalculationInfo());
}

}  // namespace NActivityMakers
