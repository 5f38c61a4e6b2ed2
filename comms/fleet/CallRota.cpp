/*
 * Keeps a daily timetable of start times, each with a wait period and a resolution, and works out
 * from it when the next poll is due. An entry's band runs from its start to the next entry's
 * start, and a wait of zero marks a band without calls. The collection holds its entries sorted
 * and unique by second of the day, which the band lookup depends on. GetPollDelay turns a time
 * into a delay, and the rota adds that delay and moves the result on to an active day if needed.
 */
#include "comms/fleet/CallRota.h"

#include "comms/fleet/TimeOfDay.h"
#include "platform/archive/Archive.h"
#include "shared/time/Clock.h"

#include <algorithm>
#include <memory>

IMPLEMENT_SERIAL(CCallRotaEntry, CObject, CCallRotaEntry::s_wSchema)
IMPLEMENT_SERIAL(CCallRotaEntryCollection, CObject, CCallRotaEntryCollection::s_wSchema)
IMPLEMENT_SERIAL(CCallRota, CObject, CCallRota::s_wSchema)
IMPLEMENT_SERIAL(CResolutionEdict, CObject, CResolutionEdict::s_wSchema)

using NTimeOfDay::kSecondsInDay;
using NTimeOfDay::kSecondsInMinute;

namespace {

// A span counts in days, so the cast keeps the division from being done in whole numbers.
COleDateTimeSpan SpanOfSeconds(int seconds) { return COleDateTimeSpan(static_cast<double>(seconds) / kSecondsInDay); }

// Stands for "no poll can be planned"; GetNextPollTimeAfter checks the status before it adds the
// delay.
COleDateTimeSpan InvalidSpan()
{
    COleDateTimeSpan span;
    span.SetStatus(COleDateTimeSpan::invalid);
    return span;
}

// Seconds from a time of day forward to a start time of day: the start of the
// next day when it is not after the time.
int SecondsUntil(int from, int start) { return start > from ? start - from : start + kSecondsInDay - from; }

}  // namespace

// ---- CCallRotaEntry ----

CCallRotaEntry::CCallRotaEntry() : m_startTime(0.0) {}

CCallRotaEntry::CCallRotaEntry(const COleDateTime& startTime, std::uint16_t waitPeriodMins, std::uint16_t resolution)
    : m_startTime(NTimeOfDay::TimeOnly(startTime)), m_wWaitPeriod(waitPeriodMins), m_wResolution(resolution)
{
}

void CCallRotaEntry::SetStartTime(const COleDateTime& time) { m_startTime = NTimeOfDay::TimeOnly(time); }

bool CCallRotaEntry::IsStartTime(const COleDateTime& time) const
{
    return CClock::AreTimesSameToOneSecond(m_startTime, time);
}

bool CCallRotaEntry::IsStartTimeBefore(const COleDateTime& time) const
{
    return CClock::Is1stTimeBefore2ndTime(m_startTime, time);
}

bool CCallRotaEntry::IsStartTimeAfter(const COleDateTime& time) const
{
    return NTimeOfDay::SecondsOf(m_startTime) > NTimeOfDay::SecondsOf(time);
}

bool CCallRotaEntry::VerifyPollPeriod(int period, bool inHours)
{
    if (inHours) return period >= m_wMinWaitPeriodHours && period <= m_wMaxWaitPeriodHours;
    return period >= m_wMinWaitPeriodMins && period <= m_wMaxWaitPeriodMins;
}

void CCallRotaEntry::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_startTime << m_wWaitPeriod << m_wResolution;
    } else {
        COleDateTime start;
        ar >> start >> m_wWaitPeriod >> m_wResolution;
        // Drops any date in the archive, so a loaded entry holds a bare time of day like a
        // constructed one.
        m_startTime = NTimeOfDay::TimeOnly(start);
    }
}

// ---- CCallRotaEntryCollection ----

int CCallRotaEntryCollection::FindIndex(int secondsOfDay) const
{
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (StartSeconds(static_cast<int>(i)) == secondsOfDay) return static_cast<int>(i);
    }
    return -1;
}

void CCallRotaEntryCollection::Sort()
{
    // GetRotaIndexAtTime takes the next entry's start as the end of a band, so it gives wrong
    // bands on unsorted entries.
    std::stable_sort(m_entries.begin(), m_entries.end(), [](const CCallRotaEntry& a, const CCallRotaEntry& b) {
        return NTimeOfDay::SecondsOf(a.GetStartTime()) < NTimeOfDay::SecondsOf(b.GetStartTime());
    });
}

bool CCallRotaEntryCollection::AddOneRotaEntry(const CCallRotaEntry& entry)
{
    // A second entry at the same second is refused, not merged; changing an existing one goes
    // through UpdateOneRotaEntry.
    if (FindIndex(NTimeOfDay::SecondsOf(entry.GetStartTime())) >= 0) return false;
    m_entries.push_back(entry);
    Sort();
    return true;
}

bool CCallRotaEntryCollection::UpdateOneRotaEntry(const CCallRotaEntry& entry)
{
    // The start time is the key and stays as it is, so no new sort is needed.
    const int index = FindIndex(NTimeOfDay::SecondsOf(entry.GetStartTime()));
    if (index < 0) return false;
    m_entries[index].SetWaitPeriod(entry.GetWaitPeriod());
    m_entries[index].SetResolution(entry.GetResolution());
    return true;
}

bool CCallRotaEntryCollection::RemoveOneRotaEntry(const COleDateTime& time)
{
    const int index = FindIndex(NTimeOfDay::SecondsOf(time));
    if (index < 0) return false;
    m_entries.erase(m_entries.begin() + index);
    return true;
}

const CCallRotaEntry* CCallRotaEntryCollection::GetRotaEntryWithTime(const COleDateTime& time) const
{
    const int index = FindIndex(NTimeOfDay::SecondsOf(time));
    // The pointer leads into the vector, so adding or removing an entry can invalidate it.
    return index < 0 ? nullptr : &m_entries[index];
}

const CCallRotaEntry* CCallRotaEntryCollection::GetNextRotaEntry(int& index) const
{
    // The index is the caller's cursor: start it at 0 and call until null comes back, which leaves
    // it unchanged.
    if (index < 0 || index >= static_cast<int>(m_entries.size())) return nullptr;
    return &m_entries[index++];
}

int CCallRotaEntryCollection::GetNoCallCount() const
{
    return static_cast<int>(std::count_if(m_entries.begin(), m_entries.end(),
                                          [](const CCallRotaEntry& e) { return e.GetWaitPeriod() == 0; }));
}

void CCallRotaEntryCollection::SetAllResolutions(std::uint16_t value, bool inHours)
{
    constexpr int kMinutesInHour = 60;
    // Resolutions are set in minutes, so 2 hours become 120. The product must fit 16 bits, which
    // limits hours to 1092.
    const auto resolution = static_cast<std::uint16_t>(inHours ? value * kMinutesInHour : value);
    for (CCallRotaEntry& entry : m_entries) entry.SetResolution(resolution);
}

int CCallRotaEntryCollection::StartSeconds(int index) const
{
    return NTimeOfDay::SecondsOf(m_entries[index].GetStartTime());
}

int CCallRotaEntryCollection::WaitSeconds(int index) const
{
    return m_entries[index].GetWaitPeriod() * kSecondsInMinute;
}

// The band in which a time of day lies; the last band runs over midnight.
int CCallRotaEntryCollection::GetRotaIndexAtTime(int secondsOfDay) const
{
    const int n = static_cast<int>(m_entries.size());
    for (int i = 0; i < n; ++i) {
        // With starts at 08:00 and 18:00, 12:00 lies in band 0, while 20:00 and 06:00 both lie in
        // band 1. With no entries the result is -1, so callers must rule that out before using it
        // as an index.
        if (StartSeconds(i) > secondsOfDay) return i == 0 ? n - 1 : i - 1;
    }
    return n - 1;
}

std::optional<int> CCallRotaEntryCollection::GetEarliestCallTimeRotaIndex() const
{
    for (int i = 0; i < static_cast<int>(m_entries.size()); ++i) {
        if (WaitSeconds(i) != 0) return i;
    }
    return std::nullopt;
}

std::optional<int> CCallRotaEntryCollection::GetNextRotaIndexWithCalls(int index) const
{
    const int n = static_cast<int>(m_entries.size());
    // The last step comes back to the starting band, so a lone band with calls is its own
    // successor. From index 2 of 3 the order is 0, 1, 2.
    for (int step = 1; step <= n; ++step) {
        const int candidate = (index + step) % n;
        if (WaitSeconds(candidate) != 0) return candidate;
    }
    return std::nullopt;
}

bool CCallRotaEntryCollection::CanCallGoOutAtThisTime(int secondsOfDay, int limitSecondsOfDay) const
{
    // The limit holds back the hours after midnight, which belong to the last band even when that
    // band polls.
    return WaitSeconds(GetRotaIndexAtTime(secondsOfDay)) != 0 && secondsOfDay >= limitSecondsOfDay;
}

COleDateTimeSpan CCallRotaEntryCollection::GetPollDelay(const COleDateTime& time) const
{
    const std::optional<int> earliest = GetEarliestCallTimeRotaIndex();
    if (!earliest) return InvalidSpan();  // no entry, or no band polls
    const int x = NTimeOfDay::SecondsOf(time);

    if (m_entries.size() == 1) {
        const int wait = WaitSeconds(0);
        const int after = (x + wait) % kSecondsInDay;
        // With a start at 08:00 and a wait of 60 minutes, 10:00 gives 60 minutes. At 23:30 the
        // call would fall at 00:30, before the start, so the delay is 30600 seconds, to 08:00.
        if (CanCallGoOutAtThisTime(after, StartSeconds(0))) return SpanOfSeconds(wait);
        return SpanOfSeconds(SecondsUntil(x, StartSeconds(0)));
    }

    const int band = GetRotaIndexAtTime(x);
    // The check on the earliest band has shown that some band polls, so this optional holds a
    // value.
    const int next = *GetNextRotaIndexWithCalls(band);
    const int untilNext = SecondsUntil(x, StartSeconds(next));
    const int wait = WaitSeconds(band);
    const int earliestStart = StartSeconds(*earliest);
    if (wait != 0 && x >= earliestStart) {
        // A long wait is cut short where the next polling band begins: at 10:00 with a wait of 4
        // hours and a polling band from 12:00, the delay is 2 hours.
        if (wait > untilNext) return SpanOfSeconds(untilNext);
        const int after = (x + wait) % kSecondsInDay;
        // With 60 minutes from 08:00 and no calls from 18:00, a time of 17:30 leads to 18:30,
        // where no call may go out, so the delay runs to 08:00 the next day.
        return SpanOfSeconds(CanCallGoOutAtThisTime(after, earliestStart) ? wait : untilNext);
    }
    // Reached in a band without calls, or before the day's first polling start.
    return SpanOfSeconds(untilNext);
}

void CCallRotaEntryCollection::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<std::uint16_t>(m_entries.size());
        for (const CCallRotaEntry& entry : m_entries) ar.WriteObject(&entry);
        return;
    }
    std::uint16_t count = 0;
    ar >> count;
    m_entries.clear();
    for (std::uint16_t i = 0; i < count; ++i) {
        // Adding one by one sorts the entries again and drops repeated starts, so the collection's
        // rules hold whatever order the archive has.
        AddOneRotaEntry(*ReadPresentObject<CCallRotaEntry>(ar));
    }
}

// ---- CCallRota ----

COleDateTime CCallRota::GetNextPollTimeAfter(const COleDateTime& t) const
{
    const COleDateTimeSpan delay = m_entries.GetPollDelay(t);
    if (m_days.IsEmpty() || delay.GetStatus() != COleDateTimeSpan::valid) {
        return NTimeOfDay::WithStatus(COleDateTime::invalid);
    }
    const COleDateTime result = t + delay;
    if (m_days.IsDayActive(CDaySet::GetDayOfWeek(result))) return result;

    COleDateTime day = CClock::GetDateOnly(result);
    for (int step = 0; step < CDaySet::s_nDaysInWeek; ++step) {
        day = CClock::AddOneDayToDateTime(day);
        // The delay is taken from midnight, which gives the day's first poll. With polling from
        // 08:00 on Monday to Friday, a result on Saturday at 10:00 moves to Monday at 08:00.
        if (m_days.IsDayActive(CDaySet::GetDayOfWeek(day))) return day + m_entries.GetPollDelay(COleDateTime(0.0));
    }
    return NTimeOfDay::WithStatus(COleDateTime::invalid);
}

void CCallRota::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteObject(&m_days);
        ar.WriteObject(&m_entries);
        return;
    }
    std::unique_ptr<CDaySet> days;
    ar >> days;
    // A null object in the archive becomes a default one, so nothing of the old rota outlives a
    // load.
    m_days = days ? *days : CDaySet();
    std::unique_ptr<CCallRotaEntryCollection> entries;
    ar >> entries;
    m_entries = entries ? *entries : CCallRotaEntryCollection();
}

// ---- CResolutionEdict ----

CResolutionEdict::CResolutionEdict() { m_startTime.SetStatus(COleDateTime::null); }

CResolutionEdict::CResolutionEdict(const COleDateTime& startTime, std::uint16_t resolution)
{
    SetData(startTime, resolution);
}

void CResolutionEdict::SetData(const COleDateTime& startTime, std::uint16_t resolution)
{
    m_startTime = NTimeOfDay::TimeOnly(startTime);
    m_wResolution = resolution;
}

void CResolutionEdict::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The resolution comes before the time here, unlike in CCallRotaEntry, and loading must
        // read the same order.
        ar << m_wResolution << m_startTime;
    } else {
        ar >> m_wResolution >> m_startTime;
    }
}
