/*
 * Looks up the display text of a report type id by position in a fixed table.
 */
#include "zentrice/reports/ReportTypes.h"

#include <iterator>

namespace zentrice {

namespace {

// Indexed by id - kFirstReportType; null for the unused id.
constexpr const char* kReportTypeTexts[] = {
    "Location",      "Standing Time",         "Idling Time",           "Excel Graphic",  "In-Cab",
    "NMEA",          "TAVRO",                 "Location to text file", "In-Cab to text file",
    "Real Time Events", "Gears",              "RevBands",              "Performance Data", "Operational",
    "Group",         "Tankro Location",       "DRUSK",                 "Position",       "Area Geofence",
    "Unit Geofence", "Driver Details",        "Driver Summary",        nullptr,          "Refrigeration Details",
    "Refrigeration Summary", "Trailers",      "Speeding",
};
// Stops the build when an id is added without its text: 4041 - 4015 + 1 needs 27 entries. Only the
// count is checked, so the texts must be kept in id order by hand.
static_assert(std::size(kReportTypeTexts) == kLastReportType - kFirstReportType + 1);

}  // namespace

std::optional<std::string> ReportTypeText(int id)
{
    // Must come before the subtraction, since id 4014 would index the table at -1.
    if (!IsReportTypeInRange(id)) return std::nullopt;
    const char* text = kReportTypeTexts[id - kFirstReportType];
    if (text == nullptr) return std::nullopt;
    return std::string(text);
}

}  // namespace zentrice
