/*
 * Implements interval arithmetic on two date-times held as day numbers, so that one day is 1.0.
 * Containment, location and time-of-day searches all go through two small comparison helpers,
 * which decide whether an instant on a boundary counts. Date cutting, rounding to midnight and
 * second counts are left to CClock. Splitting goes through the virtual CreateSimilar, so the new
 * half has the kind of the chunk being cut, while intersection and union return plain CChunk
 * values.
 */
#include "shared/time/Chunk.h"

#include "shared/time/Clock.h"
#include "shared/time/FormatText.h"

namespace {

constexpr const char* kFormattedDateTime = "%d/%m/%y-%H:%M:%S";
// A candidate time of day starts on the start's date, so it needs at most a
// day's step (two with rounding) to pass the start.
constexpr int kMaxDaySteps = 3;

bool After(const COleDateTime& t, const COleDateTime& start, bool inclusive)
{
    return inclusive ? t.m_dt >= start.m_dt : t.m_dt > start.m_dt;
}

bool Before(const COleDateTime& t, const COleDateTime& end, bool inclusive)
{
    return inclusive ? t.m_dt <= end.m_dt : t.m_dt < end.m_dt;
}

}  // namespace

CAnyChunk::CAnyChunk() = default;

CAnyChunk::CAnyChunk(const COleDateTime& start, const COleDateTime& end) : m_Start(start), m_End(end) {}

CAnyChunk::CAnyChunk(const CAnyChunk& other) = default;

CAnyChunk& CAnyChunk::operator=(const CAnyChunk& other) = default;

std::string CAnyChunk::GetFormatedType() const
{
    return "Undefined";
}

std::string CAnyChunk::GetDiagnosticString() const
{
    // The kind comes from a virtual call, so derived chunks print their own name, padded to 11
    // columns to line up in a log. Three decimals of a day resolve about 86 seconds; the formatted
    // texts carry the exact second.
    return NTimeText::Format("%-11s %0.3f -> %0.3f (%s -> %s) %s", GetFormatedType().c_str(), m_Start.m_dt,
        m_End.m_dt, GetFormatedStart().c_str(), GetFormatedEnd().c_str(), m_boFlag ? "Flagged!" : "");
}

COleDateTime CAnyChunk::GetStartDateOnly() const { return CClock::GetDateOnly(m_Start); }
COleDateTime CAnyChunk::GetEndDateOnly() const { return CClock::GetDateOnly(m_End); }

void CAnyChunk::SetStartAndEnd(const COleDateTime& start, const COleDateTime& end)
{
    m_Start = start;
    m_End = end;
}

int CAnyChunk::GetSpanInSeconds() const
{
    return static_cast<int>(CClock::GetDifferenceInSeconds(m_Start, m_End));
}

int CAnyChunk::GetNumberOfDays() const
{
    // The widening is done on a copy because this method is const. Day 10 at 18:00 to day 11 at
    // 09:00 widens to 10 through 12 and gives 2; a zero-length chunk at midnight gives 0 and is
    // raised to 1.
    CChunk widened(m_Start, m_End);
    widened.BloatToFullDay();
    const int days = static_cast<int>(widened.GetEndDateOnly().m_dt - widened.GetStartDateOnly().m_dt);
    return days == 0 ? 1 : days;
}

std::string CAnyChunk::GetFormatedStart() const { return m_Start.Format(kFormattedDateTime); }
std::string CAnyChunk::GetFormatedEnd() const { return m_End.Format(kFormattedDateTime); }

bool CAnyChunk::DoesContain(const COleDateTime& t, bool startInclusive, bool endInclusive) const
{
    return After(t, m_Start, startInclusive) && Before(t, m_End, endInclusive);
}

CAnyChunk::E_TimeLocationType CAnyChunk::GetLocationInTime(const COleDateTime& t, bool startInclusive,
    bool endInclusive) const
{
    // The start is tested first, so in a chunk whose end precedes its start an instant that fails
    // both tests is reported as eBefore.
    if (!After(t, m_Start, startInclusive)) {
        return eBefore;
    }
    return Before(t, m_End, endInclusive) ? eInside : eAfter;
}

bool CAnyChunk::DoesCompletelyContain(const CAnyChunk& other, bool startInclusive, bool endInclusive) const
{
    return DoesContain(other.m_Start, startInclusive, endInclusive)
        && DoesContain(other.m_End, startInclusive, endInclusive);
}

bool CAnyChunk::IsCompletelyOutsideOf(const CAnyChunk& other, bool startInclusive, bool endInclusive) const
{
    // A true flag makes the comparison strict. If this chunk ends at 5.0 and the other starts at
    // 5.0, endInclusive true gives 5 < 5, not outside, and false gives 5 <= 5, outside.
    const bool whollyAfter = startInclusive ? m_Start.m_dt > other.m_End.m_dt : m_Start.m_dt >= other.m_End.m_dt;
    const bool whollyBefore = endInclusive ? m_End.m_dt < other.m_Start.m_dt : m_End.m_dt <= other.m_Start.m_dt;
    return whollyAfter || whollyBefore;
}

void CAnyChunk::Bloat(int daysBefore, int daysAfter)
{
    if (daysBefore > 0) {
        m_Start = m_Start - COleDateTimeSpan(static_cast<double>(daysBefore));
    }
    if (daysAfter > 0) {
        m_End = m_End + COleDateTimeSpan(static_cast<double>(daysAfter));
    }
}

void CAnyChunk::BloatToFullDay()
{
    m_Start = CClock::GetDateOnly(m_Start);
    m_End = CClock::GetMidnight(m_End);
}

bool CAnyChunk::DoesSpanOverFullDays() const
{
    return CClock::IsMidnight(m_Start) && CClock::IsMidnight(m_End);
}

bool CAnyChunk::DoesContainTime(const COleDateTime& timeOfDay, bool startInclusive, bool endInclusive,
    COleDateTime& found) const
{
    // For a start at 10.75 (18:00) and a time of 06:00 the first candidate is 10.25, which lies
    // before the start; one step makes it 11.25, which is then tested against the end.
    COleDateTime candidate = CClock::GetDateOnly(m_Start)
        + COleDateTimeSpan(0, timeOfDay.GetHour(), timeOfDay.GetMinute(), timeOfDay.GetSecond());
    E_TimeLocationType location = GetLocationInTime(candidate, startInclusive, endInclusive);
    for (int step = 0; location == eBefore && step < kMaxDaySteps; ++step) {
        candidate = CClock::AddOneDayToDateTime(candidate);
        location = GetLocationInTime(candidate, startInclusive, endInclusive);
    }
    if (location == eInside) {
        found = candidate;
        return true;
    }
    CClock::InitializeDateTime(found);
    return false;
}

CAnyChunk* CAnyChunk::Cleavage(const COleDateTime& t)
{
    if (!(m_Start.m_dt < t.m_dt && t.m_dt < m_End.m_dt)) {
        return nullptr;
    }
    // The second half must be made while m_End still holds the old end, since the next line
    // overwrites it.
    CAnyChunk* secondHalf = CreateSimilar(t, m_End);
    m_End.m_dt = t.m_dt;
    return secondHalf;
}

CChunk CAnyChunk::GetIntersection(const CAnyChunk& other) const
{
    const COleDateTime& start = m_Start.m_dt >= other.m_Start.m_dt ? m_Start : other.m_Start;
    const COleDateTime& end = m_End.m_dt <= other.m_End.m_dt ? m_End : other.m_End;
    // Chunks 1 to 3 and 2 to 5 give 2 to 3. For 1 to 2 and 4 to 5 the later start 4 exceeds the
    // earlier end 2, so there is no overlap.
    if (start.m_dt <= end.m_dt) {
        return CChunk(start, end);
    }
    return CChunk();
}

CChunk CAnyChunk::GetUnion(const CAnyChunk& other) const
{
    // A gap between the two is swallowed: 1 to 2 and 4 to 5 give 1 to 5.
    const COleDateTime& start = m_Start.m_dt <= other.m_Start.m_dt ? m_Start : other.m_Start;
    const COleDateTime& end = m_End.m_dt >= other.m_End.m_dt ? m_End : other.m_End;
    return CChunk(start, end);
}

CAnyChunk* CChunk::CreateSimilar(const COleDateTime& start, const COleDateTime& end) const
{
    return new CChunk(start, end);
}
