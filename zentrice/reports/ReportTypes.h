// The report types a user can ask for, by their text id, and the text each
// is shown with. The report centre offers them and the report runner tells
// them apart by the same ids.
//
// Invariants: ids run from kFirstReportType to kLastReportType; each id has
// at most one entry; kReportTypeUnused (4037) has no text and is never run.
#pragma once

#include <optional>
#include <string>

namespace zentrice {

enum EReportType : int {
    eReportLocation = 4015,
    eReportStandingTime = 4016,
    eReportIdlingTime = 4017,
    eReportExcelGraphic = 4018,
    eReportInCab = 4019,
    eReportNmea = 4020,
    eReportTavro = 4021,
    eReportLocationToText = 4022,
    eReportInCabToText = 4023,
    eReportRealTimeEvents = 4024,
    eReportGears = 4025,
    eReportRevBands = 4026,
    eReportPerformanceData = 4027,
    eReportOperational = 4028,
    eReportGroup = 4029,
    eReportTankroLocation = 4030,
    eReportDrusk = 4031,
    eReportPosition = 4032,
    eReportAreaGeofence = 4033,
    eReportUnitGeofence = 4034,
    eReportDriverDetails = 4035,
    eReportDriverSummary = 4036,
    eReportUnused = 4037,
    eReportRefrigerationDetails = 4038,
    eReportRefrigerationSummary = 4039,
    eReportTrailers = 4040,
    eReportSpeeding = 4041,
};

inline constexpr int kFirstReportType = eReportLocation;
inline constexpr int kLastReportType = eReportSpeeding;

inline constexpr bool IsReportTypeInRange(int id) { return id >= kFirstReportType && id <= kLastReportType; }

// The text of a report type ("Location", "DRUSK", ...); nullopt for an id
// out of range and for the unused id.
std::optional<std::string> ReportTypeText(int id);

}  // namespace zentrice
