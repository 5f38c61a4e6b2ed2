// What the report centre shows and asks for with each report type: the
// option page, whether units are chosen in the unit tree, whether the daily
// shift and the advanced options apply, and how many units a report needs.
//
// Invariant: one row per id from 4015 to 4041; the unused id 4037 changes
// nothing on show and is refused on Create.
#pragma once

namespace reportcentre {

// The option pages, by the ids the stacked dialog knows them under.
enum EReportPage : unsigned {
    ePageUnchanged = 0,
    ePageEmpty = 8007,
    ePageDriver = 8008,
    ePageGeofence = 8009,
    ePageIdling = 8010,
    ePageStanding = 8011,
    ePagePosition = 8012,
    ePageDrusk = 8013,
};

enum class EUnitsNeeded { ExactlyOne, OneOrMore, AllUnits, Refused };

struct SReportTypeOptions {
    int id;
    EReportPage page;
    bool unitTree;  // else "Unit selection not needed for this report"
    bool shift;
    bool advanced;
    EUnitsNeeded units;
};

// The row of an id; null outside 4015-4041.
const SReportTypeOptions* FindReportTypeOptions(int id);

}  // namespace reportcentre
