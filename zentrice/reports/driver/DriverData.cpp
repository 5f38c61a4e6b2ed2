/*
 * Turns a prepared logon set into the five row tables of the driver report. CreateData() runs one
 * builder per table; each reads the logon set directly and appends to its own table, so no builder
 * depends on another's rows. Cells carry no names here: the order of the AddItem() calls ties them
 * to the columns defined in DriverReport.cpp, so both sides must change together. Driver and logon
 * rows share one helper for their activity figures, while the master row is put together from
 * set-wide totals with the same percentage, distance and fuel helpers.
 */
#include "zentrice/reports/driver/DriverData.h"

#include <tuple>

#include "shared/geo/OrbelMetrics.h"
#include "shared/log/Log.h"
#include "shared/time/Clock.h"
#include "zentrice/journeys/LogonChunks.h"
#include "zentrice/journeys/ReportSettings.h"

namespace {

// The int form fills whole-number columns, the double form below fills percentage columns.
constexpr int kNotComputed = -1;
constexpr double kNotComputedPercent = -1.0;
constexpr const char* kNotDone = "Not Done";
constexpr const char* kNoText = "-";

// 30 December 1899 00:00: the date of values the report does not compute.
COleDateTime ZeroDate() { return COleDateTime(); }

// Uncomputed dates come in start and end pairs, so one call fills two neighbouring columns.
void AddZeroDates(CTableEntry& row)
{
    row.AddItem(ZeroDate());
    row.AddItem(ZeroDate());
}

// Driving, idling, not-allocated and other time as whole percentages that
// add up to 100; all four -1 when any of the times is negative.
struct SActivityPercentages {
    double driving = kNotComputedPercent;
    double idling = kNotComputedPercent;
    double wonky = kNotComputedPercent;
    double other = kNotComputedPercent;

    // Other time comes before wonky time here and in the call below, unlike the order of the
    // fields and of the table columns. All four are plain longs, so a swap would compile and put
    // the shares in the wrong columns.
    SActivityPercentages(long drivingTime, long idlingTime, long otherTime, long wonkyTime)
    {
        CReportDisplayInfo::GetFiddledPercentages(drivingTime, idlingTime, otherTime, wonkyTime, driving, idling,
                                                  other, wonky);
    }
};

void AddDistances(CTableEntry& row, double km)
{
    row.AddItem(km);
    row.AddItem(NOrbelMetrics::ConvertKmToImperialMiles(km));
    row.AddItem(NOrbelMetrics::ConvertKmToNauticalMiles(km));
}

// Fuel in litres, imperial and US gallons, then the economy from fuel and
// distance: all three economy figures -1 for no fuel over some distance.
void AddFuelAndEconomy(CTableEntry& row, double litres, double km)
{
    row.AddItem(litres);
    row.AddItem(NOrbelMetrics::ConvertLitresToImpGallons(litres));
    row.AddItem(NOrbelMetrics::ConvertLitresToUSGallons(litres));
    double per100Km = NOrbelMetrics::GetLitresPer100KmFuelEconomy(litres, km);
    // Overrides whatever the metric conversion gave for a zero amount of fuel. With no fuel and no
    // distance the converted value stays. The exact comparisons below work because -1.0 is
    // assigned as a literal; they keep the marker from being converted into a mileage.
    if (litres == 0.0 && km > 0.0) {
        per100Km = -1.0;
    }
    row.AddItem(per100Km);
    row.AddItem(per100Km == -1.0 ? -1.0 : NOrbelMetrics::ConvertLitresPer100KmToMilesPerImpGallon(per100Km));
    row.AddItem(per100Km == -1.0 ? -1.0 : NOrbelMetrics::ConvertLitresPer100KmToMilesPerUSGallon(per100Km));
}

double Percentage(long part, long whole)
{
    double percent = 0;
    CReportDisplayInfo::GetPercentage(part, whole, percent);
    return percent;
}

// The figures a "Drivers" row and a "DriverDetails" row share, from
// driving time to US mpg, out of a chunk's totals (a driver's or a logon's)
// and its snapped logon time.
void AddActivityFigures(CTableEntry& row, const CLogonChunk& chunk, long snappedSeconds)
{
    const long driving = chunk.GetMovingTime();
    const long idling = chunk.GetIdlingTime();
    const long wonky = chunk.GetWonkyTime();
    // What remains of the snapped logon: 3600 s with 2000 s driving, 600 s idling and 100 s wonky
    // leaves 900 s. A negative remainder is still written as it is in its own column.
    const long other = snappedSeconds - wonky - idling - driving;
    const SActivityPercentages percent(driving, idling, other, wonky);
    // From here on 26 cells are added, one for each column of AddActivityColumns() and in the same
    // order.
    row.AddItem(driving);
    row.AddItem(percent.driving);
    row.AddItem(idling);
    row.AddItem(percent.idling);
    row.AddItem(wonky);
    row.AddItem(percent.wonky);
    row.AddItem(other);
    row.AddItem(percent.other);
    row.AddItem(kNotComputed);  // no-data time
    row.AddItem(chunk.GetCruiseControlTime());
    row.AddItem(Percentage(chunk.GetCruiseControlTime(), driving));
    row.AddItem(chunk.GetSweetTime());
    // Sweet time is measured against driving plus idling, cruise control and top gear time against
    // driving alone. 600 s of sweet time with 2000 s driving and 400 s idling is a share of 600 in
    // 2400.
    row.AddItem(Percentage(chunk.GetSweetTime(), driving + idling));
    row.AddItem(chunk.GetTopGearTime());
    row.AddItem(Percentage(chunk.GetTopGearTime(), driving));
    row.AddItem(chunk.GetPTOTime());
    row.AddItem(kNotComputedPercent);  // PTO percent
    AddDistances(row, chunk.GetDistance());
    AddFuelAndEconomy(row, chunk.GetFuelConsumption(), chunk.GetDistance());
}

// A logon from 08:00 to 16:00 with a journey from 07:50 to 15:00 has the envelope 07:50 to 16:00,
// which gives 29400 s.
long SnappedSeconds(const CLogonChunk& logon)
{
    CChunk envelope;
    logon.GetEnvelope(envelope);
    return envelope.GetSpanInSeconds();
}

// Visits flagged and unflagged logons alike, in the owner's order, and passes over sub-chunks of
// other types. A visitor that wants only flagged logons has to test for that itself.
template <class Visit>
void ForEachLogon(const CLogonChunk& owner, Visit visit)
{
    for (const CAnyChunk* sub : owner.GetSubChunks()) {
        if (const auto* logon = dynamic_cast<const CLogonChunk*>(sub)) {
            visit(*logon);
        }
    }
}

}  // namespace

// Both arguments are kept as references and must outlive this object.
CDriverData::CDriverData(const CLogonChunkSet& logons, const CReportDisplayInfo& display)
    : m_logons(logons), m_display(display)
{
}

// Meant to run once per object: the builders append to their tables and do not clear them first.
long CDriverData::CreateData()
{
    CreateDiagnosticsArray();
    CreateUnitsArray();
    CreateDriversArray();
    CreateDriverDetailsArray();
    CreateMasterArray();
    return static_cast<long>(m_rows[eDriverDetails].Size());
}

void CDriverData::CreateDiagnosticsArray()
{
    CTableRows& rows = m_rows[eDiagnostics];
    int logonNumber = 0;
    for (const auto& [id, driver] : m_logons.GetDrivers()) {
        // The init-capture gives the lambda a real variable, since a structured binding cannot be
        // captured portably before C++20.
        ForEachLogon(*driver, [&, &driver = driver](const CLogonChunk& logon) {
            // The number runs on from driver to driver: two logons of the first driver get 1 and
            // 2, and the next driver's first logon gets 3.
            ++logonNumber;
            CChunk envelope;
            logon.GetEnvelope(envelope);
            for (const CAnyChunk* sub : logon.GetSubChunks()) {
                const auto* journey = dynamic_cast<const CAnyOrbelChunk*>(sub);
                if (journey == nullptr) {
                    continue;
                }
                CTableEntry& row = rows.Append();
                // Size() is read after Append(), so IDs start at 1. The other numbered tables rely
                // on the same order.
                row.AddItem(static_cast<int>(rows.Size()));
                row.AddItem(driver->GetDriverIndex());
                row.AddItem(driver->IsFlagged());
                row.AddItem(logon.IsFlagged());
                row.AddItem(journey->IsFlagged());
                row.AddItem(logonNumber);
                // Times go in unconverted, as the UTC column names of this table require, whatever
                // the user's display setting is.
                row.AddItem(logon.GetStart());
                row.AddItem(logon.GetEnd());
                row.AddItem(envelope.GetStart());
                row.AddItem(envelope.GetEnd());
                row.AddItem(journey->GetFormatedType().c_str());
                row.AddItem(journey->GetStart());
                row.AddItem(journey->GetEnd());
                row.AddItem(static_cast<long>(journey->GetSpanInSeconds()));
                row.AddItem(journey->GetCruiseControlTime());
                row.AddItem(journey->GetTopGearTime());
                row.AddItem(journey->GetSweetTime());
            }
        });
    }
}

void CDriverData::CreateUnitsArray()
{
    CTableRows& rows = m_rows[eUnits];
    for (const CLogonChunk* unit : m_logons.GetUnits()) {
        // The unit's index is read from its first logon, which is why a unit chunk without one
        // cannot give a row.
        const auto* first = dynamic_cast<const CLogonChunk*>(unit->GetFirstSubChunk());
        if (first == nullptr) {
            CLog::AddToLog(CLog::Error, "CDriverData::CreateUnitsArray() SubChunkCollection Empty, Unit=%s",
                           unit->GetName().c_str());
            continue;
        }
        CTableEntry& row = rows.Append();
        row.AddItem(static_cast<int>(rows.Size()));
        row.AddItem(first->GetUnitIndex());
        row.AddItem(unit->GetName().c_str());
        row.AddItem(kNotComputed);  // number of drivers
        row.AddItem(unit->GetFlaggedSubChunkSpan());
        row.AddItem(static_cast<long>(unit->GetNumSubChunks()));
        AddZeroDates(row);
    }
}

void CDriverData::CreateDriversArray()
{
    CTableRows& rows = m_rows[eDrivers];
    for (const auto& [id, driver] : m_logons.GetDrivers()) {
        const std::string name = m_display.GetDriverName(id);
        // Used twice: as the snapped logon time column and as the whole from which the driver's
        // other time is worked out.
        const long snapped = driver->GetLoggedOnSeconds();
        CTableEntry& row = rows.Append();
        row.AddItem(static_cast<int>(rows.Size()));
        row.AddItem(driver->GetDriverIndex());
        row.AddItem(name.empty() ? kNoText : name.c_str());
        row.AddItem(kNoText);  // driver reference
        // The driver id is what the "Driver PIN" column shows; the index above is the key that
        // links to the other tables.
        row.AddItem(driver->GetDriverId());
        row.AddItem(kNotComputed);  // number of units
        row.AddItem(driver->GetFlaggedSubChunkSpan());
        row.AddItem(snapped);
        row.AddItem(static_cast<long>(driver->GetNumFlaggedSubChunks()));
        AddZeroDates(row);
        AddActivityFigures(row, *driver, snapped);
    }
}

void CDriverData::CreateDriverDetailsArray()
{
    CTableRows& rows = m_rows[eDriverDetails];
    for (const auto& [id, driver] : m_logons.GetDrivers()) {
        ForEachLogon(*driver, [&, &driver = driver](const CLogonChunk& logon) {
            // Leaving the lambda skips only this logon, and the loop goes on with the next. The
            // row count that CreateData() returns therefore covers flagged logons only.
            if (!logon.IsFlagged()) {
                return;
            }
            CChunk envelope;
            logon.GetEnvelope(envelope);
            // Conversion comes before the date is cut out, so the shift-day is the user's calendar
            // day: 23:30 UTC shown one hour ahead belongs to the next day. Login and snapped login
            // can fall on different days, as with a login at 00:05 and a journey begun at 23:55.
            const COleDateTime login = m_display.ConvertForUser(logon.GetStart());
            const COleDateTime snappedLogin = m_display.ConvertForUser(envelope.GetStart());
            CTableEntry& row = rows.Append();
            row.AddItem(static_cast<int>(rows.Size()));
            row.AddItem(driver->GetDriverIndex());
            row.AddItem(CClock::GetDateOnly(login));
            row.AddItem(CClock::GetDateOnly(snappedLogin));
            row.AddItem(logon.GetUnitIndex());
            row.AddItem(login);
            row.AddItem(m_display.ConvertForUser(logon.GetEnd()));
            // Spans are taken from the unconverted times, so a clock change between login and
            // logout does not lengthen or shorten them.
            row.AddItem(static_cast<long>(logon.GetSpanInSeconds()));
            row.AddItem(snappedLogin);
            row.AddItem(m_display.ConvertForUser(envelope.GetEnd()));
            row.AddItem(SnappedSeconds(logon));
            row.AddItem(static_cast<long>(logon.GetNumSubChunks()));
            AddZeroDates(row);  // first journey start, last journey end
            AddActivityFigures(row, logon, SnappedSeconds(logon));
        });
    }
}

void CDriverData::CreateMasterArray()
{
    int logonTime = 0, snappedTime = 0, averageLogon = 0, averageSnapped = 0;
    m_logons.GetLoggedOnTimes(logonTime, snappedTime, averageLogon, averageSnapped);
    int driving = 0, idling = 0, wonky = 0, averageDriving = 0, averageIdling = 0, averageWonky = 0;
    m_logons.GetActivityTimes(driving, idling, wonky, averageDriving, averageIdling, averageWonky);
    double km = 0, litres = 0;
    m_logons.GetDistanceAndFuel(km, litres);
    const int active = m_logons.GetNumActiveDrivers();
    // Same remainder as in the rows, but over the set's totals. The average is an integer
    // division: 1000 s over 3 active drivers gives 333, and the test for zero prevents a division
    // by zero.
    const int other = snappedTime - wonky - idling - driving;
    const int averageOther = active > 0 ? other / active : 0;
    const SActivityPercentages percent(driving, idling, other, wonky);

    CTableEntry& row = m_rows[eMaster].Append();
    row.AddItem(kNotDone);  // company
    // Active drivers go under "M Num Drivers", all listed ones under "M Num Selected Drivers".
    row.AddItem(active);
    row.AddItem(m_logons.GetNumDrivers());
    row.AddItem(m_display.GetAnalysisPeriodStartDate());
    row.AddItem(m_display.GetAnalysisPeriodEndDate());
    row.AddItem(kNotComputed);  // time span
    AddZeroDates(row);          // effective start and end
    row.AddItem(m_logons.GetTotalNumFlaggedSubChunks());
    for (int value : {logonTime, averageLogon, snappedTime, averageSnapped}) {
        row.AddItem(value);
    }
    // Each tuple gives three neighbouring cells: total, average per driver and percentage. The
    // order of activities must stay that of the matching loop in MasterTable().
    for (auto [total, average, share] : {std::tuple{driving, averageDriving, percent.driving},
                                         std::tuple{idling, averageIdling, percent.idling},
                                         std::tuple{wonky, averageWonky, percent.wonky},
                                         std::tuple{other, averageOther, percent.other}}) {
        row.AddItem(total);
        row.AddItem(average);
        row.AddItem(share);
    }
    row.AddItem(kNotComputed);  // no-data time
    AddDistances(row, km);
    AddFuelAndEconomy(row, litres, km);
    row.AddItem(kNotDone);  // group name
    row.AddItem(m_logons.GetNumUnits());
    row.AddItem(m_display.GetDisplayMode() == CReportDisplayInfo::eDisplayDetailed);
    row.AddItem(m_display.GetTimeZoneDescription().c_str());
    row.AddItem(m_display.IsUsedLocalTime());
    // The unit settings are stored as the numbers of their enum values, so renumbering those enums
    // would change what the stored column means.
    row.AddItem(static_cast<int>(m_display.GetDistanceUnits()));
    row.AddItem(static_cast<int>(m_display.GetFluidUnits()));
    row.AddItem(static_cast<int>(m_display.GetEconomyUnits()));
    AddZeroDates(row);  // UTC analysis start and end
}
