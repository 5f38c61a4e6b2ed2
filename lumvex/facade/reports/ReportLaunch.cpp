/*
 * Gathers what the report centre needs, runs it through the dialogs interface and passes each
 * created choice to the back end with the extraction preferences filled in. The launchers only
 * work out the fleet and the report kind before joining that same path. With no report enabled,
 * the user is told so and the centre does not open.
 */
#include "lumvex/facade/reports/ReportLaunch.h"

#include "comms/fleet/IOrbelDoc.h"
#include "comms/fleet/VehicleCollection.h"
#include "shared/places/UserPlace.h"
#include "drevant/facade/prefs/OrbelPrefs.h"
#include "lumvex/facade/reports/OfferedReports.h"
#include "shared/log/Log.h"

namespace lumvex {
namespace {

constexpr int kLocalTimeZone = 1;

}  // namespace

void DisplayReportCentreDialog(FacadeContext& context, const std::string& fleetPath, int kind, int64_t /*placeId*/)
{
    COrbelPrefs& prefs = context.backEnd.Prefs();
    ReportCentreRequest request;
    request.offeredIds = GetArrayOfAvailableReportStringIds(prefs);
    if (request.offeredIds.empty()) {
        CLog::AddToLog(2, "CLumvex::DisplayReportCentreDialog() iNumStringIdEntries=%d", 0);
        context.Tell(kNoReportsText);
        return;
    }
    // The count is ignored: a drivers list that cannot be read leaves the list empty and the
    // centre still opens.
    SetupDriverDetailsArray(context.backEnd.DriversFilename(), request.drivers);
    request.fleetPath = fleetPath;
    request.kind = kind;
    for (;;) {
        // A new choice each round, so nothing from the previous report carries over.
        ReportRequest choice;
        const int ending = context.dialogs.RunReportCentre(request, choice);
        if (ending != kReportCentreCreate)
            break;
        // These preferences are read again after each Create, so a change made meanwhile reaches
        // the next report, whereas the offered reports stay as they were at opening.
        choice.useLocalTime = prefs.UseLocalTimeZoneForExtraction.load() == kLocalTimeZone;
        choice.calculation.SetSecondsBetweenFixes(prefs.SecondsBetweenFixExtract.load());
        choice.calculation.SetDistanceCalculationMethod(
            static_cast<CReportCalculationInfo::E_DistanceCalculationMethod>(prefs.DistanceCalculationMethod.load()));
        context.backEnd.StartReport(choice);
    }
}

void LaunchReportForNames(FacadeContext& context, const platform::TextList* names, int kind)
{
    // A null or empty list becomes an empty fleet path; names after the first are ignored.
    DisplayReportCentreDialog(context, names != nullptr && !names->empty() ? names->front() : std::string(), kind, 0);
}

void LaunchAreaGeofenceReport(FacadeContext& context, const AreaGeofenceReportRequest* request)
{
    std::string fleet;
    IOrbelDoc* document = context.backEnd.Document();
    // Without a document or a vehicle collection the fleet path stays empty.
    if (CVehicleCollection* units = document ? document->GetVehicleCollection() : nullptr)
        fleet = units->GetTopFleetName();
    int64_t place = 0;
    // The high half is widened to 64 bits before the shift, since shifting a 32-bit value by 32 is
    // undefined. High 1 and low 2 give 4294967298; no request or no place leaves 0.
    if (const CUserPlace* chosen = request != nullptr ? request->place.get() : nullptr)
        place = static_cast<int64_t>((static_cast<uint64_t>(chosen->GetUserPlaceIdHigh()) << 32) |
                                     chosen->GetUserPlaceIdLow());
    DisplayReportCentreDialog(context, fleet, kAreaGeofenceReport, place);
}

}  // namespace lumvex
