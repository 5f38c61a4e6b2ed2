/*
 * Answers, for a report type id, which option page and inputs the report centre offers and how
 * many units the report needs. The answers sit in one constant table that is indexed directly by
 * the id's distance from the first report type, so a lookup involves no search.
 */
#include "lumvex/dialogs/reports/ReportTypeOptions.h"

#include "zentrice/reports/ReportTypes.h"

#include <iterator>

namespace reportcentre {

namespace {

using U = EUnitsNeeded;
// Columns are id, page, unit tree, shift, advanced and units needed. Rows must stay in ascending
// id order without gaps, because the lookup goes by position and never compares the id column.
// Rows needing AllUnits have the unit tree off, since there is nothing to choose.
constexpr SReportTypeOptions kOptions[] = {
    {zentrice::eReportLocation, ePageEmpty, true, true, false, U::ExactlyOne},
    {zentrice::eReportStandingTime, ePageStanding, true, true, false, U::ExactlyOne},
    {zentrice::eReportIdlingTime, ePageIdling, true, true, false, U::ExactlyOne},
    {zentrice::eReportExcelGraphic, ePageEmpty, true, true, false, U::OneOrMore},
    {zentrice::eReportInCab, ePageEmpty, true, false, false, U::ExactlyOne},
    {zentrice::eReportNmea, ePageEmpty, true, false, false, U::OneOrMore},
    {zentrice::eReportTavro, ePageEmpty, true, false, false, U::OneOrMore},
    {zentrice::eReportLocationToText, ePageEmpty, true, false, false, U::ExactlyOne},
    {zentrice::eReportInCabToText, ePageEmpty, true, false, false, U::ExactlyOne},
    {zentrice::eReportRealTimeEvents, ePageEmpty, true, true, false, U::ExactlyOne},
    {zentrice::eReportGears, ePageEmpty, true, true, false, U::ExactlyOne},
    {zentrice::eReportRevBands, ePageEmpty, true, true, false, U::ExactlyOne},
    {zentrice::eReportPerformanceData, ePageEmpty, true, true, false, U::ExactlyOne},
    {zentrice::eReportOperational, ePageEmpty, true, true, false, U::ExactlyOne},
    {zentrice::eReportGroup, ePageEmpty, true, false, false, U::OneOrMore},
    {zentrice::eReportTankroLocation, ePageEmpty, true, false, false, U::ExactlyOne},
    {zentrice::eReportDrusk, ePageDrusk, true, false, true, U::ExactlyOne},
    {zentrice::eReportPosition, ePagePosition, true, true, false, U::OneOrMore},
    {zentrice::eReportAreaGeofence, ePageGeofence, false, false, false, U::AllUnits},
    {zentrice::eReportUnitGeofence, ePageGeofence, true, false, false, U::ExactlyOne},
    {zentrice::eReportDriverDetails, ePageDriver, false, false, false, U::AllUnits},
    {zentrice::eReportDriverSummary, ePageDriver, false, false, false, U::AllUnits},
    {zentrice::eReportUnused, ePageUnchanged, false, false, false, U::Refused},
    {zentrice::eReportRefrigerationDetails, ePageEmpty, true, false, false, U::OneOrMore},
    {zentrice::eReportRefrigerationSummary, ePageEmpty, true, false, false, U::OneOrMore},
    {zentrice::eReportTrailers, ePageEmpty, true, false, false, U::OneOrMore},
    {zentrice::eReportSpeeding, ePageEmpty, true, true, false, U::OneOrMore},
};
// Stops the build when a report type is added without its row, or the reverse. It checks only the
// number of rows, so their order must be kept by hand.
static_assert(std::size(kOptions) == zentrice::kLastReportType - zentrice::kFirstReportType + 1);

}  // namespace

// The result points into the constant table, so it stays valid for the whole run and is not to be
// freed.
const SReportTypeOptions* FindReportTypeOptions(int id)
{
    // Has to come before the subtraction, as an id outside the range would index outside the
    // table.
    if (!zentrice::IsReportTypeInRange(id)) return nullptr;
    // With 4015 as the first id, 4033 gives index 18, the Area Geofence row.
    return &kOptions[id - zentrice::kFirstReportType];
}

}  // namespace reportcentre
