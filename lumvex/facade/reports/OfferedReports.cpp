#include "lumvex/facade/reports/OfferedReports.h"

#include "drevant/facade/prefs/OrbelPrefs.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace lumvex {
namespace {

struct OfferedReport {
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

constexpr std::size_t kShortestLine = 3;

// The id before the first blank, read as a decimal number from its first
// character on (so "12x" reads 12); 0 when there is no blank or no digits.
int DriverId(std::string_view line, std::size_t blank)
{
    if (blank == std::string_view::npos)
        return 0;
    int id = 0;
    const char* first = line.data();
    const char* last = line.data() + blank;
    if (std::from_chars(first, last, id).ec != std::errc())
        return 0;
    return id;
}

}  // namespace

std::vector<int> GetArrayOfAvailableReportStringIds(const COrbelPrefs& prefs)
{
    std::vector<int> ids;
    for (const OfferedReport& report : kOfferedReports) {
        if ((prefs.*report.preference).load() == 0)
            continue;
        for (int id : report.ids) {
            if (id != 0)
                ids.push_back(id);
        }
    }
    return ids;
}

std::vector<std::atomic<int>*> ReportPreferences(COrbelPrefs& prefs)
{
    std::vector<std::atomic<int>*> members;
    for (const OfferedReport& report : kOfferedReports)
        members.push_back(&(prefs.*report.preference));
    return members;
}

std::vector<CDriverDetails> ReadDriversList(std::string_view text)
{
    std::vector<CDriverDetails> drivers;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.size() < kShortestLine)
            continue;
        const std::size_t blank = line.find(' ');
        const int id = DriverId(line, blank);
        if (id < kMinimumDriverId || id > kMaximumDriverId)
            continue;
        drivers.emplace_back(id, std::string(line.substr(blank + 1)));
    }
    return drivers;
}

int SetupDriverDetailsArray(const std::string& path, std::vector<CDriverDetails>& drivers)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return 0;
    std::ostringstream text;
    text << file.rdbuf();
    const std::vector<CDriverDetails> read = ReadDriversList(text.str());
    drivers.insert(drivers.end(), read.begin(), read.end());
    return static_cast<int>(read.size());
}

}  // namespace lumvex
