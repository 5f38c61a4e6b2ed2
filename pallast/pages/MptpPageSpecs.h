// The descriptions of the settings pages, one function per page. Each is
// built once, on first use, and lives as long as the process.
#pragma once

#include "pallast/pages/MptpPageSpec.h"

#include <array>

namespace MptpPageSpecs {

const MptpPageSpec& UserSettings();
const MptpPageSpec& Telematic();
const MptpPageSpec& EmergencySet();
const MptpPageSpec& EmergencyEnv();
const MptpPageSpec& ServiceAndSecurity();
const MptpPageSpec& Crypt();
const MptpPageSpec& StatusMessage();
const MptpPageSpec& DigitalPins();
const MptpPageSpec& AnaloguePins();
const MptpPageSpec& Log();
const MptpPageSpec& Tracking();
const MptpPageSpec& Waypoints();

// The controls of one row of the waypoint page; row n edits waypoint n.
struct MptpWaypointRow {
    int id;  // the waypoint's number, shown greyed
    int arrival;
    int departure;
    int del;
    int name;
    int latitude;
    int longitude;
    int radius;
};
const std::array<MptpWaypointRow, CMptpTBIWayPoints::kCount>& WaypointRows();

// Boxes that have no id of their own in the page templates get one from
// here up, so that every box can be named.
inline constexpr int kUnnumberedBox = 9000;

}  // namespace MptpPageSpecs
