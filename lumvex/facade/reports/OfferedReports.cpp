/*
 * One table ties preferences to report ids, and both functions walk it from top to bottom, so the
 * ids and the preference pointers come out in the same order. Moving a row changes the order in
 * which reports are offered.
 */
#include "lumvex/facade/reports/OfferedReports.h"

#include "drevant/facade/prefs/OrbelPrefs.h"

namespace lumvex {
namespace {

struct OfferedReport {
    // A pointer to member rather than to a value, so the constant table can be applied to
    // whichever preferences object a function is given.
    COrbelPrefs::Int COrbelPrefs::*preference;
    int ids[2];  // 0: no second report
};

// The offered order.
const OfferedReport kOfferedReports[] = {
    {&COrbelPrefs::LocationReport, {4015, 0}},
    {&COrbelPrefs::StandingTimeReport, {4016, 0}},
    {&COrbelPrefs::IdlingTimeReport, {4017, 0}},
    {&COrbelPrefs::RealTimeEventsReport, {4024, 0}},
    {&COrbelPrefs::GearsReport, {4025, 0}},
    {&COrbelPrefs::RevBandsReport, {4026, 0}},
    {&COrbelPrefs::GroupReport, {4029, 0}},
    {&COrbelPrefs::PerformanceDataReport, {4027, 0}},
    {&COrbelPrefs::UnitGeofenceReport, {4034, 0}},
    {&COrbelPrefs::AreaGeofenceReport, {4033, 0}},
    {&COrbelPrefs::DriverDetailsReport, {4035, 4036}},
    {&COrbelPrefs::RefrigerationReport, {4038, 4039}},
    {&COrbelPrefs::PositionReport, {4032, 0}},
    {&COrbelPrefs::TagReport, {4040, 0}},
    {&COrbelPrefs::OperationalReport, {4028, 0}},
    {&COrbelPrefs::DRUSKReport, {4031, 0}},
    {&COrbelPrefs::TankroLocationReport, {4030, 0}},
    {&COrbelPrefs::InCabReport, {4019, 0}},
    {&COrbelPrefs::NMEAReport, {4020, 0}},
    {&COrbelPrefs::TavroReport, {4021, 0}},
    {&COrbelPrefs::LocationReportToText, {4022, 0}},
    {&COrbelPrefs::InCabReportToText, {4023, 0}},
    {&COrbelPrefs::ExcelGraphicReport, {4018, 0}},
    {&COrbelPrefs::SpeedingReport, {4041, 0}},
};

}  // namespace

std::vector<int> GetArrayOfAvailableReportStringIds(const COrbelPrefs& prefs)
{
    std::vector<int> ids;
    for (const OfferedReport& report : kOfferedReports) {
        // Any value other than 0 enables the row. With only LocationReport and DriverDetailsReport
        // set, the result is 4015, 4035, 4036.
        if ((prefs.*report.preference).load() == 0)
            continue;
        for (int id : report.ids) {
            if (id != 0)
                ids.push_back(id);
        }
    }
    return ids;
}

// Gives one pointer per table row, enabled or not, so positions here do not match positions in the
// id list, which drops disabled rows and may hold two ids for one row. The pointers lead into the
// given preferences and are valid only while that object lives.
std::vector<std::atomic<int>*> ReportPreferences(COrbelPrefs& prefs)
{
    std::vector<std::atomic<int>*> members;
    for (const OfferedReport& report : kOfferedReports)
        members.push_back(&(prefs.*report.preference));
    return members;
}

}  // namespace lumvex
