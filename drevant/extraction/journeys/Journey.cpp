/*
 * Turns the journeys of one unit into a report database with one row per journey entry and a
 * single row of totals and settings. Constructing m_creator yields the entries and their figures,
 * and BuildMetrics then copies the totals, the settings and the shift into m_metrics.
 * ExportInAccessFormat settles the target path and, inside one WriteReportFile call, fills both
 * tables from those held results. A row carries values without column names, so its order has to
 * match the column list it is written against.
 */
#include "drevant/extraction/journeys/Journey.h"

#include <filesystem>

#include "platform/dispatch/UserServices.h"
#include "shared/time/Clock.h"
#include "zentrice/journeys/ReportSettings.h"
#include "zentrice/logdb/MessageCollection.h"

using NExtractionDb::SColumn;
using NExtractionDb::Value;
namespace db = NExtractionDb;

const std::string CJourney::s_strJourneyEntriesTableName = "Journey";
const std::string CJourney::s_strJourneyMetricsTableName = "Journey Metrics";

namespace {

constexpr int kPostcodeSize = 10;
constexpr int kTextSize = 255;
// Written in place of an empty postcode, so the column shows a visible mark and not an empty text.
constexpr const char* kUnknownPostcode = "?";

// The columns of "Journey", in order.
const std::vector<SColumn>& EntryColumns()
{
    // Built once on the first call and shared by later exports. EntryRow supplies its values in
    // exactly this order, so a column added, removed or moved here needs the same change there.
    static const std::vector<SColumn> columns = {
        {"Standing Time", db::eLong},
        {"Shift Standing Time", db::eLong},
        {"Shift Initial Standing Time", db::eLong},
        {"Ignition On", db::eDate},
        {"Idling Time", db::eLong},
        {"Start Moving", db::eDate},
        {"Stop Moving", db::eDate},
        {"Ignition Off", db::eDate},
        {"Driving Time", db::eLong},
        {"Start Longitude", db::eDouble},
        {"Start Latitude", db::eDouble},
        {"Start Postcode", db::eText, kPostcodeSize},
        {"Start Address", db::eText, kTextSize},
        {"End Longitude", db::eDouble},
        {"End Latitude", db::eDouble},
        {"End Postcode", db::eText, kPostcodeSize},
        {"End Address", db::eText, kTextSize},
        {"Average Speed", db::eDouble},
        {"Max Fix Speed", db::eDouble},
        {"Max Ignition Speed", db::eDouble},
        {"Accumulated Fix Distance", db::eDouble},
        {"Base Calculated Distance", db::eDouble},
        {"MapX Distance", db::eDouble},
        {"Ignition Distance", db::eDouble},
        {"Remote Calculated Distance", db::eDouble},
        {"Ignition Fuel", db::eDouble},
        {"Total Fuel", db::eDouble},
        {"Litres/100km", db::eDouble},
        {"Shift Start", db::eDate},
        {"Shift End", db::eDate},
    };
    return columns;
}

// Only the postcode gets the "?" mark; EntryRow passes the address text on as it is, even when
// empty.
std::string PostcodeOf(const CPostCode& address)
{
    const std::string postcode = address.GetPostCode();
    return postcode.empty() ? kUnknownPostcode : postcode;
}

// Builds the 30 values for the 30 columns of EntryColumns, position by position. Missing markers
// go through unchanged: an invalid span arrives as -1 seconds and is written as -1, unlike in the
// metrics row, where it becomes NULL.
std::vector<Value> EntryRow(const CJourneyEntry& e)
{
    // Widens to 64 bits explicitly, the same integer form in which CJourneyInfo stores its whole
    // numbers.
    auto seconds = [](std::int32_t s) { return Value(std::int64_t{s}); };
    return {
        seconds(e.GetStandingTimeSeconds()),
        seconds(e.GetShiftStandingTimeSeconds()),
        seconds(e.GetShiftInitialStandingTimeSeconds()),
        e.GetIgnitionOnTime(),
        seconds(e.GetIdlingTimeSeconds()),
        e.GetStartMovingTime(),
        e.GetStopMovingTime(),
        e.GetIgnitionOffTime(),
        seconds(e.GetDrivingTimeSeconds()),
        e.GetStartLongitude(),
        e.GetStartLatitude(),
        PostcodeOf(e.GetStartAddress()),
        e.GetStartAddress().GetAddressNoPostCode(),
        e.GetEndLongitude(),
        e.GetEndLatitude(),
        PostcodeOf(e.GetEndAddress()),
        e.GetEndAddress().GetAddressNoPostCode(),
        e.GetAverageSpeed(),
        e.GetMaximumInstantaneousSpeed(),
        e.GetMaxIgnitionSpeed(),
        e.GetAccumulatedDistance(),
        e.GetBaseCalculatedDistance(),
        e.GetMapXDistance(),
        e.GetIgnitionDistance(),
        e.GetRemoteCalculatedDistance(),
        e.GetIgnitionFuel(),
        e.GetTotalFuel(),
        e.GetAverageFuelConsumption(),
        e.GetShiftStart(),
        e.GetShiftEnd(),
    };
}

}  // namespace

// ---- CJourneyInfo ----

CJourneyInfo::CJourneyInfo(std::string name, double value)
    : m_name(std::move(name)), m_value(value), m_type(db::eDouble), m_valid(value >= 0)
{
}

// Pass a std::string here, not a bare literal or char pointer: C++ prefers the built-in
// pointer-to-bool conversion, so such an argument would select the bool constructor and store 1.
CJourneyInfo::CJourneyInfo(std::string name, const std::string& text)
    : m_name(std::move(name)), m_value(text), m_type(db::eText), m_valid(!text.empty())
{
}

// Stored as the integer 1 or 0; only the column type marks it as a boolean.
CJourneyInfo::CJourneyInfo(std::string name, bool value)
    : m_name(std::move(name)), m_value(std::int64_t{value ? 1 : 0}), m_type(db::eBoolean), m_valid(true)
{
}

CJourneyInfo::CJourneyInfo(std::string name, int value)
    : m_name(std::move(name)), m_value(std::int64_t{value}), m_type(db::eInteger), m_valid(true)
{
}

// An invalid time is replaced by a stand-by date so that m_value holds a usable date in either
// case. That date is not written, because m_valid is false and GetValue then returns NULL.
CJourneyInfo::CJourneyInfo(std::string name, const COleDateTime& value)
    : m_name(std::move(name)),
      m_value(value.GetStatus() == COleDateTime::valid ? value : CClock::GetSafeDateInPast()),
      m_type(db::eDate),
      m_valid(value.GetStatus() == COleDateTime::valid)
{
}

// WholeSeconds returns -1 for an invalid span, but m_valid comes from the status and not from the
// number, so that -1 ends up as NULL.
CJourneyInfo::CJourneyInfo(std::string name, const COleDateTimeSpan& value)
    : m_name(std::move(name)),
      m_value(std::int64_t{NJourneyTime::WholeSeconds(value)}),
      m_type(db::eLong),
      m_valid(value.GetStatus() == COleDateTimeSpan::valid)
{
}

// Only text columns carry a length; the other types pass 0.
SColumn CJourneyInfo::Column() const { return {m_name, m_type, m_type == db::eText ? kTextSize : 0}; }

// ---- CJourney ----

CJourney::CJourney(CMessageCollection& messages, int minutesForVehicleStationary, bool localTime, bool metric,
                   const CShift& shift, const SJourneyReportThresholds& thresholds)
    : m_messages(messages),
      m_vehicleId(messages.GetVehicleId()),
      m_localTime(localTime),
      m_metric(metric),
      m_shift(shift),
      m_creator(messages, minutesForVehicleStationary, localTime, metric, shift)
{
    // Has to run in the body, after the initialiser list: it reads the totals of m_creator, which
    // is declared last and therefore constructed last.
    BuildMetrics(thresholds);
}

// The C++ type of each value picks the CJourneyInfo constructor, and with it the column type and
// the rule for NULL. Changing a getter's return type can therefore change the exported column.
void CJourney::BuildMetrics(const SJourneyReportThresholds& thresholds)
{
    const CJEntryCreator& c = m_creator;
    const std::string timeZone = CClock::GetTimeZoneString(m_localTime ? 1 : 0);
    // The cast to double selects the constructor that treats negatives as missing. As plain
    // integers these totals would take the int constructor, which is always valid, and a negative
    // would be written as a number.
    const auto seconds = [](std::int32_t s) { return static_cast<double>(s); };
    // The order of this list becomes the column order of the metrics table.
    m_metrics = {
        {"Vehicle ID", m_vehicleId},
        {"Analysis Start", c.GetAnalysisStart()},
        {"Analysis End", c.GetAnalysisEnd()},
        {"Analysis Time Span", COleDateTimeSpan(c.GetAnalysisEnd() - c.GetAnalysisStart())},
        {"Total Standing Time", seconds(c.GetTotalStandingTime())},
        {"Total Ignition On Time", COleDateTimeSpan()},
        {"Total Idling Time", seconds(c.GetTotalIdlingTime())},
        {"Total Driving Time", seconds(c.GetTotalDrivingTime())},
        {"Total Accumulated Distance", c.GetTotalAccumulatedDistance()},
        {"Total Base Calculated Distance", c.GetTotalBaseCalculatedDistance()},
        {"Total MapX Distance", c.GetTotalMapXDistance()},
        {"Total Ignition Distance", c.GetTotalIgnitionDistance()},
        {"Total Remote Calculated Distance", c.GetTotalRemoteCalculatedDistance()},
        {"Average Ignition Fuel", c.GetAverageIgnitionFuel()},
        {"Total Fuel", c.GetTotalFuel()},
        {"Average Fuel Consumpion", c.GetAverageFuelConsumption()},
        {"Average Speed", c.GetOverallAverageSpeed()},
        {"Max Fix Speed", c.GetMaxFixSpeed()},
        {"Max Ignition Speed", c.GetMaxIgnitionSpeed()},
        {"Max Speed for Vehicle Stationary", c.GetMaxSpeedForVehicleStationary()},
        {"Min Time for Vehicle Stationary", c.GetMinTimeForVehicleStationary()},
        {"Time Zone", timeZone},
        {"Fuel Info Available", c.IsFuelInfoAvailable()},
        {"Ignition Info Available", c.IsIgnitionInfoAvailable()},
        {"Local Time Used", m_localTime},
        {"Metric Used", m_metric},
        {"Min Stand Time For Stand Reports", thresholds.minimumStandMinutes},
        {"Min Idle Time For Idle Reports", thresholds.minimumIdleMinutes},
        {"Start Shift Time", m_shift.GetStartShift()},
        {"End Shift Time", m_shift.GetEndShift()},
        {"Include Journeys in Shift", m_shift.GetIsIncluded()},
        {"Filter For Shift", m_shift.GetIsActive()},
        {"Shift Idling Time", seconds(c.GetShiftIdlingTime())},
        {"Shift Standing Time", seconds(c.GetShiftStandingTime())},
        {"Shift Driving Time", seconds(c.GetShiftDrivingTime())},
        {"Shift Ignition Distance", c.GetShiftIgnitionDistance()},
        {"Shift Max Ignition Speed", c.GetShiftMaxIgnitionSpeed()},
        {"Shift Fuel", c.GetShiftFuel()},
        {"Shift Average Fuel Consumption", c.GetShiftAverageFuelConsumption()},
    };
}

long CJourney::ExportInAccessFormat(const char* path)
{
    // A null pointer cannot initialise a std::string, so it is mapped to an empty text, and both
    // cases then ask the user for a file.
    std::string target = path != nullptr ? path : "";
    if (target.empty()) {
        std::optional<std::string> chosen =
            platform::UserServices().SaveFileDialog(db::kDialogTitle, s_szDefaultFileName, db::kDialogFilter);
        // Cancelling returns before any file is written, so 0 can mean either a cancelled dialog
        // or an export without journeys.
        if (!chosen || chosen->empty()) {
            return 0;
        }
        target = *chosen;
        // Only a name from the dialog is completed. "report" gets the extension appended, whereas
        // "report.v2" stays as it is because ".v2" already counts as one. A path given by the
        // caller is used unchanged.
        if (std::filesystem::path(target).extension().empty()) {
            target += db::kExtension;
        }
    }
    // Lives outside the callback and is captured by reference, so the count made inside is still
    // there for the message and the return value.
    long written = 0;
    db::WriteReportFile(target, [&](CDaoDatabase& database) {
        written = InitialiseJourneyEntriesTable(database);
        InitialiseJourneyMetricsTable(database);
    });
    // Tests the original argument, not the target: an empty but non-null path brings up the file
    // dialog, yet shows no message at the end.
    if (path == nullptr) {
        platform::UserServices().MessageBox(s_szResultCaption,
                                            std::to_string(written) + s_szResultText,
                                            platform::MessageIcon::Information, platform::MessageButtons::Ok);
    }
    return written;
}

long CJourney::InitialiseJourneyEntriesTable(CDaoDatabase& database) const
{
    db::CReportTableWriter table(database, s_strJourneyEntriesTableName, EntryColumns());
    long count = 0;
    // Every entry in the list becomes a row and is counted, including one flagged as initial
    // standing time. With an empty list the table is still set up and the count is 0.
    for (const auto& entry : m_creator.GetJourneyList()) {
        table.Insert(EntryRow(*entry));
        ++count;
    }
    return count;
}

void CJourney::InitialiseJourneyMetricsTable(CDaoDatabase& database) const
{
    std::vector<SColumn> columns;
    std::vector<Value> row;
    // Filling columns and row in the same pass keeps them aligned. An invalid item still gets its
    // column, with NULL as its value, so the set of columns does not depend on the data.
    for (const CJourneyInfo& item : m_metrics) {
        columns.push_back(item.Column());
        row.push_back(item.GetValue());
    }
    db::CReportTableWriter table(database, s_strJourneyMetricsTableName, std::move(columns));
    table.Insert(row);
}
