/*
 * Builds the report objects from a request and hands them out through their interfaces. The
 * accumulators come first; once filled, they are passed back in to make the vehicle activity
 * report or the fleet's data, and the fleet report is made from that data. Objects passed back
 * arrive as interfaces, so each maker casts to the concrete class it needs and has a fallback when
 * the cast fails.
 */
#include "zentrice/reports/activity/ActivityMakers.h"

#include "zentrice/reports/Zentrice.h"
#include "zentrice/reports/accumulators/DailyFleetData.h"
#include "zentrice/reports/activity/JauntReport.h"
#include "zentrice/reports/factory/StandInReports.h"
#include "zentrice/reports/fleet/FleetReport.h"

namespace NActivityMakers {

std::unique_ptr<NReportObjects::IDailyVehicleData> DailyVehicleData(const CZentrice& request)
{
    // The request's subject name serves as the vehicle id here and as the fleet name in the next
    // maker.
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
    // These totals over the request's period are what the report gets when no usable summary is
    // passed.
    CCommonVehicleData totals(request.GetAnalysisPeriod());
    // A cast of a null pointer gives null, so a missing summary takes the same branch as one of
    // another class.
    if (const auto* ours = dynamic_cast<const CCommonVehicleData*>(summary)) {
        totals = *ours;
        // The name is set explicitly, so the copy bears it without relying on the assignment.
        totals.SetName(ours->GetName());
    } else {
        totals.SealVehicle();
    }
    const auto* shiftInfo = dynamic_cast<const CShiftInfo*>(&shift);
    // A shift of another class cannot be copied as CShiftInfo, so the request's own shift takes
    // its place.
    return std::make_unique<CJauntReport>(
        trip, powerTakeOff, totals, request.IsUsedLocalTime(), request.GetAnalysisPeriod(),
        shiftInfo != nullptr ? *shiftInfo : request.GetShiftInfo(), request.GetDisplayInfo(),
        request.GetDistanceUnits(), request.GetFluidUnits(), request.GetEconomyUnits(), request.GetOdometerUnits(),
        request.GetMinutesToDetectUnitStopped(), static_cast<int>(request.GetSecondsBetweenFixExtract()),
        request.GetCalculationInfo());
}

std::unique_ptr<NReportObjects::IReportData> FleetData(const CZentrice& request,
                                                       const NReportObjects::IDailyFleetData& fleet)
{
    // Casting the address gives null on a mismatch, where casting the reference would throw
    // std::bad_cast.
    const auto* ours = dynamic_cast<const CDailyFleetData*>(&fleet);
    if (ours == nullptr) {
        return NReportStandIns::Make<NReportObjects::IReportData>("CreateFleetData");
    }
    return std::make_unique<CFleetData>(*ours, request.IsUsedLocalTime(), request.GetShiftWindow(),
                                        request.GetFleetDirectories(), request.GetFleetAliases(),
                                        request.GetDistanceUnits(), request.GetFluidUnits(),
                                        request.GetEconomyUnits(), request.GetOdometerUnits(),
                                        request.GetCalculationInfo());
}

std::unique_ptr<NReportObjects::IAccessReport> FleetReport(NReportObjects::IReportData& data)
{
    const auto* ours = dynamic_cast<const CFleetData*>(&data);
    if (ours == nullptr) {
        return NReportStandIns::Make<NReportObjects::IAccessReport>("CreateFleetReport");
    }
    return std::make_unique<CFleetReport>(*ours);
}

}  // namespace NActivityMakers
