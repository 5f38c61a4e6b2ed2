/*
 * Keeps the one-off calls of a logging schedule, finds the next one due and reads schedules of
 * older layouts. The call collection holds its calls in time order together with a plan of call
 * seconds for each weekday. Every change to the calls must end in SortAndPlan, because the search
 * for the next call looks only at the plan. Old rotas become ordinary calls while a schedule is
 * read, so the search needs to know nothing of rotas.
 */
#include "comms/fleet/LogSchedule.h"

#include "comms/fleet/CallRota.h"
#include "comms/fleet/TimeOfDay.h"
#include "platform/archive/Archive.h"
#include "shared/time/Clock.h"

#include <algorithm>

// Only CLogSchedule is marked versionable, as only its reading side handles more than one layout.
IMPLEMENT_SERIAL(COneCallEntry, CObject, COneCallEntry::s_wSchema)
IMPLEMENT_SERIAL(COneCallCollection, CObject, COneCallCollection::s_wSchema)
IMPLEMENT_SERIAL(CLogSchedule, CObject, CLogSchedule::s_wSchema | VERSIONABLE_SCHEMA)

using NTimeOfDay::kSecondsInDay;
using NTimeOfDay::kSecondsInMinute;

namespace {

// Schema 2 has both parts: schema 1 holds a rota and no overwrite settings, schema 2 holds both,
// and later ones hold the overwrite settings alone.
constexpr std::uint32_t kFirstSchemaWithOverwrite = 2;
constexpr std::uint32_t kLastSchemaWithRota = 2;

// A date (midnight) plus a time of day in seconds, with the date's status.
COleDateTime AtSecondOfDay(const COleDateTime& date, int seconds)
{
    // A date-time counts in days, so seconds become a fraction: 21600 seconds add 0.25, which is
    // 06:00.
    COleDateTime result(date.m_dt + static_cast<double>(seconds) / kSecondsInDay);
    result.SetStatus(date.GetStatus());
    return result;
}

}  // namespace

// ---- COneCallEntry ----

COneCallEntry::COneCallEntry() : m_callTime(NTimeOfDay::WithStatus(COleDateTime::null)) {}

// Stores the time as passed, whereas SetCallTime cuts it to the time of day.
COneCallEntry::COneCallEntry(const CDaySet& days, const COleDateTime& callTime) : m_callTime(callTime), m_days(days) {}

void COneCallEntry::SetCallTime(const COleDateTime& time)
{
    m_callTime = NTimeOfDay::TimeOnly(time);
}

bool COneCallEntry::IsTime(const COleDateTime& time) const { return CClock::AreTimesSameToOneSecond(m_callTime, time); }

void COneCallEntry::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_callTime;
        ar.WriteObject(&m_days);
        return;
    }
    ar >> m_callTime;
    std::unique_ptr<CDaySet> days;
    ar >> days;
    // Without a day set the call stays in the list but falls on no weekday, so it is never due.
    m_days = days ? *days : CDaySet();
    // Worked out from the clock on loading, as the record does not hold it. A call at exactly the
    // epoch time does not count as later.
    m_bLaterToday = NTimeOfDay::SecondsOf(m_callTime) > NTimeOfDay::SecondsOf(CClock::GetEpochTime());
}

// ---- COneCallCollection ----

int COneCallCollection::FindIndex(const COleDateTime& time) const
{
    // A plain search that does not need sorted calls; Serialize uses it before sorting.
    for (std::size_t i = 0; i < m_calls.size(); ++i) {
        if (m_calls[i].IsTime(time)) return static_cast<int>(i);
    }
    return -1;
}

void COneCallCollection::SortAndPlan()
{
    // Sorting comes first so that each weekday's seconds are added in ascending order. Calls at
    // 08:00 on Monday and Tuesday and at 06:00 on Monday give Monday 21600, 28800 and Tuesday
    // 28800.
    std::stable_sort(m_calls.begin(), m_calls.end(), [](const COneCallEntry& a, const COneCallEntry& b) {
        return NTimeOfDay::SecondsOf(a.GetCallTime()) < NTimeOfDay::SecondsOf(b.GetCallTime());
    });
    for (std::vector<int>& day : m_weekPlan) day.clear();
    for (const COneCallEntry& call : m_calls) {
        for (int day = 0; day < CDaySet::s_nDaysInWeek; ++day) {
            if (call.GetDays().IsDayActive(day)) m_weekPlan[day].push_back(NTimeOfDay::SecondsOf(call.GetCallTime()));
        }
    }
}

bool COneCallCollection::AddOneCall(const COneCallEntry& entry)
{
    // A call already at this time keeps its own days; the two day sets are not merged.
    if (FindIndex(entry.GetCallTime()) >= 0) return false;
    m_calls.push_back(entry);
    SortAndPlan();
    return true;
}

bool COneCallCollection::UpdateOneCall(const COneCallEntry& entry)
{
    const int index = FindIndex(entry.GetCallTime());
    if (index < 0) return false;
    m_calls[index].SetDays(entry.GetDays());
    // The order has not changed, but the plan is built from the days and must follow them.
    SortAndPlan();
    return true;
}

bool COneCallCollection::RemoveOneCall(const COleDateTime& time)
{
    const int index = FindIndex(time);
    if (index < 0) return false;
    m_calls.erase(m_calls.begin() + index);
    SortAndPlan();
    return true;
}

void COneCallCollection::RemoveAllCalls()
{
    m_calls.clear();
    SortAndPlan();
}

const COneCallEntry* COneCallCollection::GetCallWithTime(const COleDateTime& time) const
{
    const int index = FindIndex(time);
    // Points into the vector, so it must not be kept across a change to the collection.
    return index < 0 ? nullptr : &m_calls[index];
}

const COneCallEntry* COneCallCollection::GetNextCall(int& index) const
{
    if (index < 0 || index >= static_cast<int>(m_calls.size())) return nullptr;
    return &m_calls[index++];
}

COleDateTime COneCallCollection::GetNextCallTimeFromDateTime(const COleDateTime& t) const
{
    if (t.GetStatus() != COleDateTime::valid) return NTimeOfDay::WithStatus(COleDateTime::invalid);
    const int weekday = CDaySet::GetDayOfWeek(t);
    const int time = NTimeOfDay::SecondsOf(t);
    COleDateTime date = CClock::GetDateOnly(t);

    for (int call : m_weekPlan[weekday]) {
        // Strictly later, so a caller that passes in the last result moves on instead of getting
        // the same call again.
        if (call > time) return AtSecondOfDay(date, call);
    }
    int day = weekday;
    // Looks at the six other weekdays; the first with a call wins, and its front is its earliest.
    for (int step = 1; step < CDaySet::s_nDaysInWeek; ++step) {
        date = CClock::AddOneDayToDateTime(date);
        day = CDaySet::GetNextDay(day);
        if (!m_weekPlan[day].empty()) return AtSecondOfDay(date, m_weekPlan[day].front());
    }
    // What is left is this weekday a week on. If the only call is Monday 06:00 and t is Monday
    // 06:00, the result is the following Monday at 06:00. The date is taken from t again because
    // the loop has moved its own date on.
    if (!m_weekPlan[weekday].empty()) {
        return AtSecondOfDay(CClock::AddDaysToDateTime(CClock::GetDateOnly(t), CDaySet::s_nDaysInWeek),
                             m_weekPlan[weekday].front());
    }
    return NTimeOfDay::WithStatus(COleDateTime::invalid);
}

COleDateTime COneCallCollection::GetNextCallTimeFromNow() const
{
    return GetNextCallTimeFromDateTime(CClock::GetEpochDateTime());
}

void COneCallCollection::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << GetCount();
        for (const COneCallEntry& call : m_calls) ar.WriteObject(&call);
        return;
    }
    std::uint16_t count = 0;
    ar >> count;
    m_calls.clear();
    for (std::uint16_t i = 0; i < count; ++i) {
        std::unique_ptr<COneCallEntry> call;
        ar >> call;
        // Skips missing objects and repeated times, so fewer calls than the stored count may
        // remain. Adding directly leaves the sorting to one pass at the end.
        if (call && FindIndex(call->GetCallTime()) < 0) m_calls.push_back(*call);
    }
    SortAndPlan();
}

// ---- CLogSchedule ----

CLogSchedule::CLogSchedule()
    : m_creationTime(CClock::GetUTCCurrentDateTime()), m_deletionTime(static_cast<std::time_t>(0))
{
}

bool CLogSchedule::ShouldIRecall(std::uint8_t triesSoFar, std::uint32_t& waitMinutes) const
{
    // With a limit of 3, counts 0 to 2 allow a recall and 3 does not; waitMinutes is then left as
    // it was.
    if (triesSoFar >= m_byMaxTries) return false;
    waitMinutes = m_dwRetryWaitPeriod;
    return true;
}

void CLogSchedule::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_strScheduleName << m_byMaxTries << m_dwRetryWaitPeriod;
        ar.WriteObject(&m_oneCalls);
        ar << m_bFlagDataOverwrite << static_cast<std::uint32_t>(m_nHoursUntilOverwrite);
        return;
    }
    std::uint32_t schema = ar.GetObjectSchema();
    // The archive gives no schema for this object, so the current layout is assumed.
    if (schema == CArchive::kNoObjectSchema) schema = s_wSchema;
    ReadSchema(ar, schema);
}

void CLogSchedule::ReadSchema(CArchive& ar, std::uint32_t schema)
{
    ar >> m_strScheduleName;
    if (schema <= kLastSchemaWithRota) {
        COleDateTime dropped;
        std::uint8_t droppedByte = 0;
        // Values with no use now, read only to bring the archive to the next field.
        ar >> dropped >> dropped >> droppedByte;
    }
    ar >> m_byMaxTries >> m_dwRetryWaitPeriod;
    if (schema <= kLastSchemaWithRota) ar >> m_wLoggingInterval;

    std::unique_ptr<COneCallCollection> calls;
    ar >> calls;
    // Replaces the whole collection, so it must come before the rota's calls are added or they
    // would be lost.
    m_oneCalls = calls ? *calls : COneCallCollection();

    if (schema <= kLastSchemaWithRota) {
        std::unique_ptr<CCallRota> rota;
        ar >> rota;
        if (rota) AddCallsFromRota(*rota);
    }
    if (schema >= kFirstSchemaWithOverwrite) {
        std::uint32_t hours = 0;
        ar >> m_bFlagDataOverwrite >> hours;
        m_nHoursUntilOverwrite = static_cast<std::int32_t>(hours);
    }
}

// Each band that polls gives a call every wait period from its start up to
// the next band's start; the last band's calls end at midnight. A band that
// does not poll gives none.
void CLogSchedule::AddCallsFromRota(const CCallRota& rota)
{
    const CCallRotaEntryCollection& entries = rota.GetEntries();
    int index = 0;
    std::vector<const CCallRotaEntry*> bands;
    while (const CCallRotaEntry* entry = entries.GetNextRotaEntry(index)) bands.push_back(entry);

    for (std::size_t i = 0; i < bands.size(); ++i) {
        const int wait = bands[i]->GetWaitPeriod() * kSecondsInMinute;
        // A zero step would also keep the loop below from ending.
        if (wait == 0) continue;
        // Relies on the entries being sorted by start time.
        const int end = i + 1 < bands.size() ? NTimeOfDay::SecondsOf(bands[i + 1]->GetStartTime()) : kSecondsInDay;
        // A band from 08:00 with a wait of 60 minutes, followed by one at 10:00, gives 08:00 and
        // 09:00. A last band from 22:00 with 90 minutes gives 22:00 and 23:30. Where a one-off
        // call already has that time, AddOneCall refuses the new one and the existing call stays.
        for (int t = NTimeOfDay::SecondsOf(bands[i]->GetStartTime()); t < end; t += wait) {
            m_oneCalls.AddOneCall(COneCallEntry(rota.GetDays(), NTimeOfDay::FromSeconds(t)));
        }
    }
}
