/*
 * Maps a report type to its fixed texts, its caption and the path of its database file. ReportKind
 * does the table lookup, and the caption and path functions both go through it, so they share its
 * handling of types outside the table.
 */
#include "lumvex/dialogs/reports/viewer/ReportKinds.h"

#include "platform/paths/DataPaths.h"

namespace lumvex::reports {

namespace {

// Named once because several kinds carry the same title.
constexpr const char* kLocationTitle = "Tankro Location Report";
constexpr const char* kJourneyStatsTitle = "Performance Report - Journey Stats";

// Indexed directly by type, and an entry's own first field is not compared, so the order here must
// follow the enumerators' values. The texts do not identify a kind: the three location entries
// differ only in their first two fields.
const SReportKind kKinds[kReportTypeCount] = {
    {eLocationNoIgnition, "Location No Ignition", kLocationTitle, "Location"},
    {eLocationIgnition, "Location Ignition", kLocationTitle, "Location"},
    {eLocation, "Location", kLocationTitle, "Location"},
    {eInCab, "In Cab", "In Cab Messages Report", "In Cab Report"},
    {eStandingTime, "Standing Time", "Vehicle Standing Report", ""},
    {eIdlingTime, "Idling Time", "Vehicle Idling Report", ""},
    {eShiftLocation, "Shift Location", "Shift Location Report", ""},
    {eRealTimeEvents, "Real Time Events", "Real Time Events Report", "Real Time Events"},
    {eSpeeding, "Speeding", "Speeding Report", "Speeding"},
    {eUnitGeofence, "UnitGeofence", "Unit Geofence Report", "UnitGeofence"},
    {eAreaGeofence, "AreaGeofence", "Area Geofence Report", "AreaGeofence"},
    {eGears, "Gears", "Performance Report - Gears", "Gears"},
    {eRevBands, "RevBands", "Performance Report - RevBands", "RevBands"},
    {eOldPerformance, "Performance Data", kJourneyStatsTitle, "Performance Data"},
    {ePerformance, "Performance", kJourneyStatsTitle, "Performance"},
    {eFleet, "Fleet", "Fleet Report", "Fleet"},
    {eJourney, "Journey", "Operational Report", "Journey"},
    {eStanding, "Standing", "Standing Report", "Standing"},
    {eIdling, "Idling", "Idling Report", "Idling"},
    {eJaunt, "Jaunt", "Location Report", "Jaunt"},
    {eDrusk, "DRUSK", "DRUSK Report", "DRUSK"},
    {ePosition, "Position", "Position Report", "Position"},
    {eTrailerTags, "Trailer", "Trailer Report", "Trailer"},
    {eDriverDetails, "Drivers", "Driver Details Report", "Drivers"},
    {eDriverSummary, "Drivers", "Driver Summary Report", "Drivers"},
    {eFridgeDetails, "Refrigeration", "Refrigeration Details Report", "Refrigeration"},
    {eFridgeSummary, "Refrigeration", "Refrigeration Summary Report", "Refrigeration"},
};

// The folder the report runners write into, under the data root.
constexpr const char* kReportFolder = "Crystal Reports\\";
constexpr const char* kReportExtension = ".sqlite";

}  // namespace

const SReportKind& ReportKind(int type)
{
    // A type outside the table gets the eLocationNoIgnition entry, so the caller has a valid
    // reference in either case. The caption and path of such a type are then those of that kind.
    return type >= 0 && type < kReportTypeCount ? kKinds[type] : kKinds[eLocationNoIgnition];
}

std::string ReportCaption(const std::string& programName, int type)
{
    return programName + " " + ReportKind(type).titleText;
}

std::string ReportFilePath(int type)
{
    const std::string file = ReportKind(type).fileName;
    // A kind without a file name gives an empty path, which CReportDocument turns into its
    // missing-file fault.
    if (file.empty())
        return {};
    // The folder constant ends in its own separator, so plain joining works: the file name Fleet
    // gives Crystal Reports\Fleet.sqlite.
    return platform::DataPath(kReportFolder + file + kReportExtension).string();
}

}  // namespace lumvex::reports
