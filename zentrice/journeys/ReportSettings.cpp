/*
 * Holds the display choices of a report and works out daily shift windows. The display record
 * blanks the shift and analysis times it was told not to use while it is being constructed, then
 * serves name lookups, time conversion and percentages from its stored fields. A shift given with
 * real dates is first reduced to a window on a fixed reference day, and the boundary and
 * shift-start questions are answered against that window. A shift start found this way is put back
 * on a real calendar date before it is returned.
 */
#include "zentrice/journeys/ReportSettings.h"

#include <algorithm>
#include <cmath>

#include "shared/time/Clock.h"

namespace {

constexpr const char* kDefaultTitle = "Orbel";
constexpr int kReferenceYear = 1970;

}  // namespace

// ---- CReportDisplayInfo ----

CReportDisplayInfo::CReportDisplayInfo() = default;

CReportDisplayInfo::CReportDisplayInfo(const COleDateTime& startDate, const COleDateTime& endDate,
    const COleDateTime& startTime, const COleDateTime& endTime, const COleDateTime& shiftStart,
    const COleDateTime& shiftEnd, bool usesTimes, bool usesShift, bool usesLocalTime,
    NOrbelMetrics::E_DistanceUnits distance, NOrbelMetrics::E_FluidUnits fluid,
    NOrbelMetrics::E_FuelEconomyUnits economy, NOrbelMetrics::E_OdometerUnits odometer,
    NOrbelMetrics::E_TemperatureUnits temperature)
    : m_strTitle(kDefaultTitle)
    , m_AnalysisStartDate(startDate)
    , m_AnalysisEndDate(endDate)
    , m_AnalysisStartTime(startTime)
    , m_AnalysisEndTime(endTime)
    , m_ShiftStart(shiftStart)
    , m_ShiftEnd(shiftEnd)
    , m_boUsesTimes(usesTimes)
    , m_boUsesShift(usesShift)
    , m_boUsesLocalTime(usesLocalTime)
{
    SetMeasurementPrefs(distance, fluid, economy, odometer, temperature);
    // Must run after the flags and times are stored, because it reads the flags to decide which
    // times to overwrite.
    StandardizeMembers();
}

COleDateTime CReportDisplayInfo::GetStandardInvalidDateTime()
{
    COleDateTime invalid(0.0);
    invalid.SetStatus(COleDateTime::invalid);
    return invalid;
}

void CReportDisplayInfo::StandardizeMembers()
{
    if (!m_boUsesShift) {
        m_ShiftStart = m_ShiftEnd = GetStandardInvalidDateTime();
    }
    if (!m_boUsesTimes) {
        m_AnalysisStartTime = m_AnalysisEndTime = GetStandardInvalidDateTime();
    }
}

void CReportDisplayInfo::SetTitleInfo(const std::string& title, E_EntityType type)
{
    m_strTitle = title;
    m_TitleType = type;
}

void CReportDisplayInfo::SetMeasurementPrefs(NOrbelMetrics::E_DistanceUnits distance,
    NOrbelMetrics::E_FluidUnits fluid, NOrbelMetrics::E_FuelEconomyUnits economy,
    NOrbelMetrics::E_OdometerUnits odometer, NOrbelMetrics::E_TemperatureUnits temperature)
{
    m_DistanceUnits = distance;
    m_FluidUnits = fluid;
    m_EconomyUnits = economy;
    m_OdometerUnits = odometer;
    m_TemperatureUnits = temperature;
}

std::string CReportDisplayInfo::GetDriverName(int driverId) const
{
    auto found = std::find_if(m_Drivers.begin(), m_Drivers.end(),
        [driverId](const CDriverDetails& driver) { return driver.GetDriverId() == driverId; });
    // An unknown id gives an empty string, the same result as a driver stored with an empty name.
    return found == m_Drivers.end() ? std::string() : found->GetDriverName();
}

void CReportDisplayInfo::SetNameInfo(const std::map<long, std::string>& names)
{
    // Names already stored under ids that are not in the argument stay, so repeated calls
    // accumulate.
    for (const auto& [id, name] : names) {
        m_Names[id] = name;
    }
}

std::string CReportDisplayInfo::GetName(long id) const
{
    auto found = m_Names.find(id);
    return found == m_Names.end() ? std::string() : found->second;
}

std::string CReportDisplayInfo::GetTimeZoneDescription() const
{
    return CClock::GetTimeZoneString(m_boUsesLocalTime ? 1 : 0);
}

COleDateTime CReportDisplayInfo::ConvertForUser(const COleDateTime& utc) const
{
    // A null or invalid date-time passes through unchanged, so its status still reaches the
    // caller.
    if (utc.GetStatus() == COleDateTime::valid && m_boUsesLocalTime) {
        return CClock::ConvertSmartlyFromUTCToLocal(utc);
    }
    return utc;
}

double CReportDisplayInfo::ConvertTemperatureForUser(const double& kelvin,
    NOrbelMetrics::E_TemperatureUnits units) const
{
    return NOrbelMetrics::ConvertFromKelvin(kelvin, units);
}

void CReportDisplayInfo::GetPercentage(const double& part, const double& whole, double& percent)
{
    // Written as a negated comparison so that NaN, for which every comparison is false, also ends
    // up as -1. A part of 30 in a whole of 120 gives 25.
    if (!(part >= 0)) {
        percent = -1;
    } else if (whole > 0) {
        percent = part / whole * 100.0;
    } else {
        percent = 0;
    }
}

bool CReportDisplayInfo::GetFiddledPercentages(const double& a, const double& b, const double& c, const double& d,
    double& pa, double& pb, double& pc, double& pd)
{
    const double shares[4] = {a, b, c, d};
    // Rejects NaN as well as negative shares, before any output is written.
    if (std::any_of(std::begin(shares), std::end(shares), [](double share) { return !(share >= 0); })) {
        return false;
    }
    const double total = a + b + c + d;
    double rounded[4] = {0, 0, 0, 0};
    if (total > 0) {
        for (int i = 0; i < 4; ++i) {
            // Adding 0.5 and truncating rounds halves up, as no share is negative here. Shares 1,
            // 1, 4, 0 become 17, 17, 67, 0, which sum to 101; the difference of -1 then turns 67
            // into 66.
            rounded[i] = std::trunc(shares[i] / total * 100.0 + 0.5);
        }
    }
    const double difference = 100.0 - (rounded[0] + rounded[1] + rounded[2] + rounded[3]);
    if (difference != 0) {
        for (int i = 0; i < 4; ++i) {
            bool largest = true;
            for (int j = 0; j < 4; ++j) {
                largest = largest && (j == i || rounded[i] > rounded[j]);
            }
            if (largest) {
                rounded[i] += difference;
            }
        }
    }
    pa = rounded[0];
    pb = rounded[1];
    pc = rounded[2];
    pd = rounded[3];
    return difference != 0;
}

// ---- CShift ----

CShift::CShift(const COleDateTime& start, const COleDateTime& end, bool included, bool active)
{
    // Returning early leaves the three flags at their false defaults; the given start and end are
    // ignored.
    if (!active) {
        for (COleDateTime* time : {&m_Start, &m_End, &m_StartTimeOnly, &m_EndTimeOnly}) {
            *time = COleDateTime(0.0);
            time->SetStatus(COleDateTime::null);
        }
        return;
    }
    m_Start = start;
    m_End = end;
    m_boIncluded = included;
    m_boActive = true;
    m_StartTimeOnly = CClock::GetTimeOnly(start);
    m_EndTimeOnly = CClock::GetTimeOnly(end);
    // The comparison is strict: 22:00 to 06:00 goes over midnight (21600 < 79200 seconds), while
    // equal start and end times do not set the flag.
    m_boOverMidnight = CClock::GetSecondsInTimePart(m_EndTimeOnly) < CClock::GetSecondsInTimePart(m_StartTimeOnly);
}

// ---- Shift windows ----

namespace {

// Keeps only hour, minute and second; the original date is dropped.
COleDateTime OnReferenceDay(const COleDateTime& time, int day)
{
    return COleDateTime(kReferenceYear, 1, day, time.GetHour(), time.GetMinute(), time.GetSecond());
}

// Seconds into the day, to the second.
long SecondsOfDay(const COleDateTime& time) { return static_cast<long>(CClock::GetSecondsInTimePart(time)); }

}  // namespace

void ReduceShiftToTimesOfDay(CAnyChunk& shift)
{
    const COleDateTime start = OnReferenceDay(shift.GetStart(), 1);
    // Both times are read before the shift is overwritten below. 22:00 to 06:00 ends on day 2,
    // 08:00 to 17:00 on day 1, and 08:00 to 08:00 on day 2, giving 24 hours.
    const int endDay = SecondsOfDay(shift.GetStart()) >= SecondsOfDay(shift.GetEnd()) ? 2 : 1;
    shift.SetStartAndEnd(start, OnReferenceDay(shift.GetEnd(), endDay));
}

CShiftInfo::CShiftInfo(const CAnyChunk& shift)
    : m_StartTimeOfDay(CClock::GetTimeOnly(shift.GetStart()))
    , m_EndTimeOfDay(CClock::GetTimeOnly(shift.GetEnd()))
    , m_DayWindow(shift.GetStart(), shift.GetEnd())
{
    // The window starts out with the shift's real dates and is reduced here; the other methods
    // rely on it being in reduced form.
    ReduceShiftToTimesOfDay(m_DayWindow);
}

bool CShiftInfo::GetShiftBoundaryInside(const CAnyChunk& interval, COleDateTime& boundary)
{
    // When no boundary is found, the caller gets this zero date-time along with false.
    boundary = COleDateTime(0.0);
    COleDateTime atStart;
    COleDateTime atEnd;
    // Both ends are excluded, so an interval that merely begins or ends on a shift boundary does
    // not count as containing it.
    const bool startFound = interval.DoesContainTime(m_DayWindow.GetStart(), false, false, atStart);
    const bool endFound = interval.DoesContainTime(m_DayWindow.GetEnd(), false, false, atEnd);
    if (!startFound && !endFound) {
        return false;
    }
    if (startFound && endFound) {
        // With both boundaries inside, the earlier one wins.
        boundary = atStart.m_dt <= atEnd.m_dt ? atStart : atEnd;
    } else {
        boundary = startFound ? atStart : atEnd;
    }
    return true;
}

bool CShiftInfo::GetShiftStart(const COleDateTime& time, COleDateTime& shiftStart)
{
    shiftStart = COleDateTime(0.0);
    COleDateTime where;
    if (!m_DayWindow.DoesContainTime(time, true, false, where)) {
        return false;
    }
    COleDateTime date = CClock::GetDateOnly(time);
    const bool windowSpansTwoDates =
        CClock::GetDateOnly(m_DayWindow.GetEnd()).m_dt > CClock::GetDateOnly(m_DayWindow.GetStart()).m_dt;
    // A moment in the part of the window after midnight belongs to the shift that began the day
    // before. With a 22:00 to 06:00 window, 02:00 on 3 May falls on the window's second date, so
    // the shift start is 22:00 on 2 May; 23:00 on 3 May stays on 3 May.
    if (windowSpansTwoDates && CClock::GetDateOnly(where).m_dt > CClock::GetDateOnly(m_DayWindow.GetStart()).m_dt) {
        date = CClock::SubtractOneDayFromDateTime(date);
    }
    const COleDateTime& windowStart = m_DayWindow.GetStart();
    shiftStart = COleDateTime(date.GetYear(), date.GetMonth(), date.GetDay(), windowStart.GetHour(),
        windowStart.GetMinute(), windowStart.GetSecond());
    return true;
}

COleDateTime CShiftInfo::GetShiftStartOfChunk(const CAnyChunk& interval)
{
    COleDateTime shiftStart;
    // The result flag is dropped: an interval starting outside the shift yields the zero date-time
    // that the call stores first.
    GetShiftStart(interval.GetStart(), shiftStart);
    return shiftStart;
}

// Equal times of day mean 24 hours rather than an empty shift, matching how the day window is
// built.
bool CShiftInfo::IsWholeDay() { return SecondsOfDay(m_StartTimeOfDay) == SecondsOfDay(m_EndTimeOfDay); }
