/*
 * Builds the rows of a position report for one or more units: AddVehicleData handles one unit per
 * call, and CreateData adds the master row from the totals, so it must come last. A unit's fixes
 * are collected with their addresses, folded, and written as fix rows with day rows between them;
 * an SUnitTrack carries the previous position, distance and speed from row to row. Member counters
 * number the records and units across calls. Rows meet their columns by the order of their items.
 */
#include "zentrice/reports/position/PositionData.h"

#include <cmath>

#include "comms/messages/PositionedMessage.h"
#include "shared/geo/OrbelMetrics.h"
#include "shared/time/Clock.h"
#include "zentrice/logdb/MessageCollection.h"
#include "zentrice/reports/Zentrice.h"
#include "zentrice/reports/position/PositionDays.h"

namespace {

constexpr int kUnknown = -1;
// Unknown distances and speeds are -1, because 0 is a real value for a unit that stands still.
constexpr double kUnknownAmount = -1.0;
constexpr double kNoPosition = -999.0;
constexpr const char* kNoText = "-";
// Shown in position rows for a lookup that returned nothing, while "-" is the default of a row for
// which no lookup was made, such as a day row.
constexpr const char* kEmptyLookup = "--";
constexpr const char* kCompany = "For Future Use";
constexpr NOrbelMetrics::eDistanceCalcType kDistanceMethod = NOrbelMetrics::eDistanceHaversine;

// Adds 0.5 and truncates toward zero.
int RoundedToNearest(double value) { return static_cast<int>(std::trunc(value + 0.5)); }

struct SDistance {
    double km = kUnknownAmount;
    double miles = kUnknownAmount;
    double nauticalMiles = kUnknownAmount;

    static SDistance OfKm(double km)
    {
        return {km, NOrbelMetrics::ConvertKmToImperialMiles(km), NOrbelMetrics::ConvertKmToNauticalMiles(km)};
    }
    void AddTo(CTableEntry& row) const
    {
        row.AddItem(km);
        row.AddItem(miles);
        row.AddItem(nauticalMiles);
    }
};

struct SSpeed {
    double metresPerSecond = kUnknownAmount;
    int kph = kUnknown;
    int mph = kUnknown;
    int knots = kUnknown;

    static SSpeed OfMetresPerSecond(double ms)
    {
        return {ms, NOrbelMetrics::WholeSpeed(NOrbelMetrics::MetresPerSecondToKph(ms)),
                NOrbelMetrics::WholeSpeed(NOrbelMetrics::MetresPerSecondToMph(ms)),
                NOrbelMetrics::WholeSpeed(NOrbelMetrics::MetresPerSecondToKnots(ms))};
    }
};

bool IsValid(const CLocation& location) { return location.GetStatus() == CLocation::eLocationValid; }

// The leg from one valid location to another: km and its bearing in
// degrees.
double LegKm(const CLocation& from, const CLocation& to, double& bearing)
{
    // GetDistance takes longitude before latitude, the reverse of CLocation's constructor.
    return NOrbelMetrics::GetDistance(from.GetLong(), from.GetLat(), to.GetLong(), to.GetLat(), bearing,
                                      kDistanceMethod, true);
}

// One row of "Positions", every column at its default until set.
struct SPositionRow {
    // The defaults matter: a day row sets only a few fields, and the rest go out as unknown.
    int recordNr = kUnknown;
    int unitRecordNr = kUnknown;
    int recordType = kUnknown;
    int unitIndex = kUnknown;
    int compressions = kUnknown;
    COleDateTime shiftDay;
    COleDateTime fixTime;
    double latitude = kNoPosition;
    double longitude = kNoPosition;
    std::string address = kNoText;
    std::string postcode = kNoText;
    SDistance fromPrevious;
    SSpeed average;
    int bearing = kUnknown;
    SDistance fromHome;
    SDistance fromPreviousFix;
    int fixKph = kUnknown;
    int fixMph = kUnknown;
    int fixKnots = kUnknown;
    int course = kUnknown;
    double depth = kUnknownAmount;
    COleDateTime fixTimeUtc;

    void AddTo(CTableRows& rows) const
    {
        // The order of these calls is the column order, whatever the order of the fields above.
        // The bearing follows the three average speeds.
        CTableEntry& row = rows.Append();
        for (int value : {recordNr, unitRecordNr, recordType, unitIndex, compressions}) {
            row.AddItem(value);
        }
        row.AddItem(shiftDay);
        row.AddItem(fixTime);
        row.AddItem(false);  // suspicious
        row.AddItem(latitude);
        row.AddItem(longitude);
        row.AddItem(address.c_str());
        row.AddItem(postcode.c_str());
        fromPrevious.AddTo(row);
        row.AddItem(average.metresPerSecond);
        for (int value : {average.kph, average.mph, average.knots, bearing}) {
            row.AddItem(value);
        }
        fromHome.AddTo(row);
        fromPreviousFix.AddTo(row);
        for (int value : {fixKph, fixMph, fixKnots, course}) {
            row.AddItem(value);
        }
        row.AddItem(depth);
        row.AddItem(fixTimeUtc);
    }
};

// Address and postcode of a position through the registered callback.
void LookUp(const CLocation& location, std::string& address, std::string& postcode)
{
    // Clearing first keeps the text of an earlier position from surviving when the callback sets
    // nothing.
    address.clear();
    postcode.clear();
    CZentrice::GetAddressAndPostcode_Caller(location.GetLat(), location.GetLong(), address, postcode);
}

void AddLocation(CTableEntry& row, const CLocation& location, const std::string& address,
                 const std::string& postcode)
{
    row.AddItem(location.GetLat());
    row.AddItem(location.GetLong());
    row.AddItem(address.c_str());
    row.AddItem(postcode.c_str());
}

void AddRoundedSpeeds(CTableEntry& row, double metresPerSecond)
{
    const SSpeed speed = SSpeed::OfMetresPerSecond(metresPerSecond);
    for (int value : {speed.kph, speed.mph, speed.knots}) {
        row.AddItem(value);
    }
}

}  // namespace

CPositionData::CPositionData(const std::string& title, const CChunk& analysisPeriod, const CShiftInfo& shift,
                             const CLocation& home, const CReportDisplayInfo& display,
                             const CReportCalculationInfo& calculation)
    : m_Shift(shift),
      m_Display(display),
      m_AnalysisPeriod(analysisPeriod),
      m_Calculation(calculation),
      m_Home(home),
      m_strTitle(title)
{
}

// Returns the fixes whose shift day lies in the analysis period, each with its address and
// postcode, and raises lookups by one for each position looked up.
std::vector<SPositionCandidate> CPositionData::CollectCandidates(const CMessageCollection& messages, int& lookups)
{
    std::vector<SPositionCandidate> candidates;
    candidates.reserve(messages.GetMessageCount());
    CLocation previous;
    std::string address;
    std::string postcode;
    for (unsigned int m = 0; m < messages.GetMessageCount(); ++m) {
        const auto* fix = dynamic_cast<const CGPSFix*>(messages.GetMessageA(m));
        if (fix == nullptr) {
            continue;
        }
        const CVehiclePos position = fix->GetVehiclePos();
        COleDateTime shiftDay;
        // The period test uses the shift day found for the fix, not the fix's own time; a fix
        // without a shift day is left out.
        if (!m_Shift.GetShiftStart(position.GetUTCDateTimeStamp(), shiftDay) ||
            !m_AnalysisPeriod.DoesContain(shiftDay, true, false)) {
            continue;
        }
        const CLocation location(position.GetLatitude(), position.GetLongitude());
        // A unit standing still would ask for the same address again and again, so only a changed
        // position is looked up: positions A, A, B, A cost three lookups, and the second A reuses
        // the text of the first.
        if (location != previous) {
            LookUp(location, address, postcode);
            address = address.empty() ? kEmptyLookup : address;
            postcode = postcode.empty() ? kEmptyLookup : postcode;
            ++lookups;
        }
        candidates.push_back({fix, shiftDay, address, postcode});
        previous = location;
    }
    return candidates;
}

// Adds one unit's rows and returns how many fix rows it got. Day and fix rows must come before
// AddUnitRow, because that call raises m_nUnitsAdded and these rows use m_nUnitsAdded + 1 as the
// unit's index.
int CPositionData::AddVehicleData(const CMessageCollection& messages)
{
    int lookups = 0;
    std::vector<SPositionCandidate> candidates = CollectCandidates(messages, lookups);
    // The reduction type chooses the comparisons used for folding. Candidates not kept get no row
    // but still count in candidateCount.
    NPositionFolding::Fold(candidates,
                           NPositionFolding::ComparisonsOf(m_Calculation.GetPositionReportReductionType()));
    SUnitTrack track;
    for (const SPositionCandidate& candidate : candidates) {
        if (candidate.kept) {
            AddFixRow(candidate, track);
        }
    }
    // Closes the unit with the days after its last fix up to the end of the period. A unit without
    // fix rows gets the days of the whole period instead, with the start included.
    if (track.fixRows > 0) {
        AddDayRows(track.lastFixTime, false, m_AnalysisPeriod.GetEnd(), false);
    } else {
        AddDayRows(m_AnalysisPeriod.GetStart(), true, m_AnalysisPeriod.GetEnd(), false);
    }
    const int candidateCount = static_cast<int>(candidates.size());
    AddUnitRow(messages.GetVehicleId(), track, candidateCount, lookups);
    AddToTotals(track, candidateCount, lookups);
    return track.fixRows;
}

// Writes one kept fix: first the days since the previous one, then the fix with its distances and
// speeds, and at last the track's new state. Distance and average speed relate to the previously
// kept fix, not to one that was folded away.
void CPositionData::AddFixRow(const SPositionCandidate& candidate, SUnitTrack& track)
{
    const CGPSFix& fix = *candidate.fix;
    const CVehiclePos position = fix.GetVehiclePos();
    const COleDateTime fixTime = position.GetUTCDateTimeStamp();
    const CLocation location(position.GetLatitude(), position.GetLongitude());
    const bool moved = location != track.previousKept;
    const bool first = track.fixRows == 0;

    // Both ends are excluded between two fixes, since each fix row already stands for its own day;
    // before the first fix the start of the period is included.
    if (first) {
        AddDayRows(m_AnalysisPeriod.GetStart(), true, fixTime, false);
    } else {
        AddDayRows(track.previousKeptTime, false, fixTime, false);
    }

    SPositionRow row;
    if (IsValid(m_Home) && IsValid(location)) {
        double ignored = 0;
        row.fromHome = SDistance::OfKm(LegKm(m_Home, location, ignored));
    }
    // An unchanged position means a known distance and speed of zero, so the row shows 0 and not
    // the -1 of an unknown value.
    if (!moved) {
        row.fromPrevious = SDistance::OfKm(0.0);
        row.bearing = 0;
        row.average = SSpeed::OfMetresPerSecond(0.0);
    } else {
        if (IsValid(track.previousKept) && IsValid(location)) {
            double bearing = 0;
            row.fromPrevious = SDistance::OfKm(LegKm(track.previousKept, location, bearing));
            row.bearing = RoundedToNearest(bearing);
            if (row.fromPrevious.km > 0) {
                track.accumulatedKm += row.fromPrevious.km;
            }
        }
        const bool timesValid = track.previousKeptTime.GetStatus() == COleDateTime::valid &&
                                fixTime.GetStatus() == COleDateTime::valid;
        // Invalid times give -1, and the test for more than 0 seconds below also rules out a
        // division by zero for two fixes of the same second. A leg of 1.5 km in 60 s is 1500 m /
        // 60 s = 25 m/s.
        const long seconds = timesValid ? CClock::GetDifferenceInSeconds(track.previousKeptTime, fixTime) : -1;
        if (row.fromPrevious.km != kUnknownAmount && seconds > 0) {
            row.average = SSpeed::OfMetresPerSecond(
                NOrbelMetrics::GetSpeed(row.fromPrevious.km * 1000.0, static_cast<double>(seconds)));
        }
    }
    // These values come from the fix itself, unlike fromPrevious and the average, which are
    // computed between kept rows.
    row.fromPreviousFix = SDistance::OfKm(fix.GetKmFromPreviousFix());
    row.fixKph = fix.GetSpeedKphRounded();
    row.fixMph = fix.GetSpeedMphRounded();
    row.fixKnots = fix.GetSpeedKnotsRounded();
    row.course = fix.GetCourse();
    row.depth = fix.GetDepthInMetres();
    if (fix.GetSpeedMs() > track.highestSpeedMs) {
        track.highestSpeedMs = fix.GetSpeedMs();
    }

    // Raised before use, so the unit's first fix row is number 1. recordNr runs on over the units
    // and also counts day rows.
    ++track.fixRows;
    row.recordNr = ++m_nPositionRecord;
    row.unitRecordNr = track.fixRows;
    row.recordType = eFixRecord;
    row.unitIndex = m_nUnitsAdded + 1;
    row.compressions = candidate.folded;
    row.shiftDay = m_Display.IsUsedLocalTime()
                       ? CClock::LocalDateOnClockOf(m_AnalysisPeriod.GetStart(), candidate.shiftDay)
                       : CClock::GetDateOnly(candidate.shiftDay);
    row.fixTime = m_Display.ConvertForUser(fixTime);
    row.latitude = location.GetLat();
    row.longitude = location.GetLong();
    row.address = candidate.address;
    row.postcode = candidate.postcode;
    row.fixTimeUtc = fixTime;
    row.AddTo(m_rows[ePositions]);

    if (first) {
        track.start = location;
        track.firstFixTime = fixTime;
    }
    // The previous time moves on with each kept row, the position only when it changed. A unit at
    // A at 10:00 and 10:10 and at B at 10:12 thus gets its average speed for the leg over 2
    // minutes, not 12.
    track.previousKeptTime = fixTime;
    if (moved) {
        track.previousKept = location;
    }
    track.end = location;
    track.lastFixTime = fixTime;
}

void CPositionData::AddDayRows(const COleDateTime& first, bool firstIncluded, const COleDateTime& last,
                               bool lastIncluded)
{
    // Each day becomes one row without a position. It takes a number from the shared record count
    // but none within the unit, where -1 stays, and it isn't counted in fixRows.
    for (const COleDateTime& day :
         NPositionDays::DaysBetween({first, firstIncluded}, {last, lastIncluded}, m_Display)) {
        SPositionRow row;
        row.recordNr = ++m_nPositionRecord;
        row.recordType = eDayRecord;
        row.unitIndex = m_nUnitsAdded + 1;
        row.shiftDay = day;
        row.fixTime = day;
        row.latitude = CLocation::NotApplicable();
        row.longitude = CLocation::NotApplicable();
        row.AddTo(m_rows[ePositions]);
    }
}

void CPositionData::AddUnitRow(const std::string& unitId, const SUnitTrack& track, int candidates, int lookups)
{
    std::string startAddress, startPostcode, endAddress, endPostcode;
    // These two lookups aren't part of the count in lookups, which covers the candidates only.
    LookUp(track.start, startAddress, startPostcode);
    LookUp(track.end, endAddress, endPostcode);
    startPostcode = startPostcode.empty() ? kNoText : startPostcode;
    endPostcode = endPostcode.empty() ? kNoText : endPostcode;

    const bool timesValid = track.firstFixTime.GetStatus() == COleDateTime::valid &&
                            track.lastFixTime.GetStatus() == COleDateTime::valid;
    const double seconds =
        timesValid ? static_cast<double>(CClock::GetDifferenceInSeconds(track.firstFixTime, track.lastFixTime)) : -1.0;
    double averageKph = kUnknownAmount, averageMph = kUnknownAmount, averageKnots = kUnknownAmount;
    // The average runs from first to last fix, stops included: 90 km in 7200 s is 12.5 m/s. With
    // one fix the time is 0 and the speeds stay at -1.
    if (seconds > 0) {
        const SSpeed average =
            SSpeed::OfMetresPerSecond(NOrbelMetrics::GetSpeed(track.accumulatedKm * 1000.0, seconds));
        averageKph = average.kph;
        averageMph = average.mph;
        averageKnots = average.knots;
    }

    ++m_nUnitsAdded;
    CTableEntry& row = m_rows[eUnits].Append();
    row.AddItem(++m_nUnitRecord);
    row.AddItem(m_nUnitsAdded);
    row.AddItem(unitId.c_str());
    row.AddItem(false);  // suspicious
    row.AddItem(m_Display.ConvertForUser(track.firstFixTime));
    row.AddItem(m_Display.ConvertForUser(track.lastFixTime));
    AddLocation(row, track.start, startAddress, startPostcode);
    AddLocation(row, track.end, endAddress, endPostcode);
    SDistance::OfKm(track.accumulatedKm).AddTo(row);
    AddRoundedSpeeds(row, track.highestSpeedMs);
    for (double value : {averageKph, averageMph, averageKnots}) {
        row.AddItem(value);
    }
    for (int value : {track.fixRows, candidates, lookups}) {
        row.AddItem(value);
    }
}

void CPositionData::AddToTotals(const SUnitTrack& track, int candidates, int lookups)
{
    m_nTotalFixRows += track.fixRows;
    m_nTotalCandidates += candidates;
    m_nTotalLookups += lookups;
    if (track.highestSpeedMs > m_dblHighestSpeedMs) {
        m_dblHighestSpeedMs = track.highestSpeedMs;
    }
    m_dblTotalKm += track.accumulatedKm;
    // A unit without fixes has no first fix and leaves the earliest as it is.
    if (track.fixRows > 0 && (m_FirstFixTime.m_dt == 0.0 || track.firstFixTime < m_FirstFixTime)) {
        // A stored time of 0 means none yet; being smaller than real fix times, it would not give
        // way to one by comparison alone.
        m_FirstFixTime = track.firstFixTime;
    }
    if (m_LastFixTime < track.lastFixTime) {
        m_LastFixTime = track.lastFixTime;
    }
}

// Adds the master row, also when no unit was added, and returns 1. It copies the totals as they
// stand, so units added after this call would be missing from them.
long CPositionData::CreateData()
{
    CTableEntry& row = m_rows[eMaster].Append();
    row.AddItem(kCompany);
    row.AddItem(m_nUnitsAdded);
    row.AddItem(m_strTitle.c_str());
    row.AddItem(static_cast<int>(m_Display.GetDistanceUnits()));
    row.AddItem(m_Display.GetAnalysisPeriodStartDate());
    row.AddItem(m_Display.GetAnalysisPeriodEndDate());
    // Neither value is computed; both columns hold -1.
    row.AddItem(kUnknown);  // time span
    row.AddItem(kUnknown);  // no-data time
    row.AddItem(m_Display.IsUsedShift());
    row.AddItem(m_Display.GetShiftStartTime());
    row.AddItem(m_Display.GetShiftEndTime());
    row.AddItem(m_Display.GetAnalysisPeriodStartTime());
    row.AddItem(m_Display.GetAnalysisPeriodEndTime());
    row.AddItem(m_Display.IsUsedAnalysisPeriodTimes());
    row.AddItem(m_Display.GetTimeZoneDescription().c_str());
    row.AddItem(m_Display.IsUsedLocalTime());
    row.AddItem(static_cast<int>(m_Calculation.GetPositionReportReductionType()));
    row.AddItem(m_Display.ConvertForUser(m_FirstFixTime));
    row.AddItem(m_Display.ConvertForUser(m_LastFixTime));
    SDistance::OfKm(m_dblTotalKm).AddTo(row);
    AddRoundedSpeeds(row, m_dblHighestSpeedMs);
    for (int value : {m_nTotalFixRows, m_nTotalCandidates, m_nTotalLookups, m_Calculation.GetSecondsBetweenFixes()}) {
        row.AddItem(value);
    }
    row.AddItem(m_AnalysisPeriod.GetStart());
    row.AddItem(m_AnalysisPeriod.GetEnd());
    row.AddItem(m_Display.GetShiftStartTime());
    row.AddItem(m_Display.GetShiftEndTime());
    return 1;
}
