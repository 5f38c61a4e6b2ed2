// Starting reports from the user interface: the report centre loop and the
// launchers of the tote's and the map's report commands, and the report
// viewer the back end asks for.
//
// The report centre offers the reports the preferences enable and the
// drivers of the drivers list (read once per opening); after each Create
// the choice goes to the report runner and the centre opens again with the
// same arguments; anything but Create (Cancel, or a centre that could not
// run) ends the loop.
#pragma once

#include "lumvex/facade/FacadeContext.h"
#include "platform/dispatch/MessagePayload.h"
#include "shared/places/UserPlaceRequests.h"

#include <cstdint>
#include <string>

namespace lumvex {

inline constexpr int kReportCentreCreate = 0;
inline constexpr int kReportKindLastReport = 0;
inline constexpr int kReportKindLastUnitReport = 1;
inline constexpr int kGroupReport = 4029;
inline constexpr int kPositionReport = 4032;
inline constexpr int kAreaGeofenceReport = 4033;
inline constexpr const char* kNoReportsText = "No Reports selected in Preferences";

void DisplayReportCentreDialog(FacadeContext& context, const std::string& fleetPath, int kind, int64_t placeId);

// The launchers' kinds: the first name of the list (none: no fleet), or for
// an area geofence report the whole fleet.
void LaunchReportForNames(FacadeContext& context, const platform::TextList* names, int kind);
void LaunchAreaGeofenceReport(FacadeContext& context, const AreaGeofenceReportRequest* request);

}  // namespace lumvex
