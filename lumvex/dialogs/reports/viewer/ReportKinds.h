// The kinds of finished report the viewer shows, as one table.
//
// A kind (0-26) names the layout its report is shown with, the title that
// goes into the viewer's caption and the report file its runner wrote. Some
// kinds share a title, a layout name or a file (23 and 24 read one file and
// differ in layout, as do 25 and 26). A kind outside 0-26 is shown as kind 0.
//
// Invariant: the table holds every kind 0-26 once, in order.
#pragma once

#include <string>

namespace lumvex::reports {

enum EReportType : int {
    eLocationNoIgnition = 0,
    eLocationIgnition = 1,
    eLocation = 2,
    eInCab = 3,
    eStandingTime = 4,
    eIdlingTime = 5,
    eShiftLocation = 6,
    eRealTimeEvents = 7,
    eSpeeding = 8,
    eUnitGeofence = 9,
    eAreaGeofence = 10,
    eGears = 11,
    eRevBands = 12,
    eOldPerformance = 13,
    ePerformance = 14,
    eFleet = 15,
    eJourney = 16,
    eStanding = 17,
    eIdling = 18,
    eJaunt = 19,
    eDrusk = 20,
    ePosition = 21,
    eTrailerTags = 22,
    eDriverDetails = 23,
    eDriverSummary = 24,
    eFridgeDetails = 25,
    eFridgeSummary = 26,
};

inline constexpr int kReportTypeCount = 27;

struct SReportKind {
    EReportType type;
    const char* layoutName;  // the layout's name (the report template's)
    const char* titleText;   // the caption's text after the program name
    const char* fileName;    // the report file, without folder and extension; empty: none written
};

// The entry of a kind; a value outside 0-26 gives kind 0's.
const SReportKind& ReportKind(int type);

// "<program name> <title>".
std::string ReportCaption(const std::string& programName, int type);

// The report file of a kind: "Crystal Reports/<file>.sqlite" under the data
// root; empty when the kind has no file.
std::string ReportFilePath(int type);

}  // namespace lumvex::reports
