// Call schedules: when the office calls the units that use a schedule, how
// often a failed call is retried, and when logged data may be overwritten in
// the unit.
//
// A schedule's calls are one-off calls: a time of day and the weekdays on
// which a call goes out at that time. The calls are kept sorted by time, and
// a week plan (per weekday, that day's call times ascending) answers "when is
// the next call after this moment" for the call scheduler. Call times are
// local times.
//
// Invariants:
// - At most one call per time of day (equal to the second), sorted
//   ascending; the week plan is rebuilt after every change, every copy and
//   every archive read, so it always matches the calls.
// - A schedule without calls has no next call: an invalid date-time.
//
// Archive records:
//   CDaySet (DaySet.h).
//   COneCallEntry (schema 1): call time (date-time), then the days as a
//     CDaySet object.
//   COneCallCollection (schema 1): count (WORD), then that many
//     COneCallEntry objects.
//   CLogSchedule (versionable schema 3): schedule name; [schemas 1, 2: two
//     date-times and a BYTE, read and dropped]; maximum tries (BYTE); retry
//     wait (DWORD, minutes); [1, 2: logging interval (WORD)]; the one-off
//     calls as a COneCallCollection object; [1, 2: a CCallRota object];
//     [2, 3: flag data overwrite (DWORD), hours until overwrite (DWORD)].
//   Log schedule id, company id, creation and deletion times are not
//   archived. An older schedule's rota becomes one-off calls: in each band
//   that polls, a call every wait period from the band's start up to (not
//   including) the next band's start, the last band up to midnight.
#pragma once

#include "comms/fleet/DaySet.h"
#include "platform/archive/Object.h"
#include "platform/datetime/COleDateTime.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CCallRota;

class COneCallEntry : public CObject {
    DECLARE_SERIAL(COneCallEntry)

public:
    static constexpr std::uint16_t s_wSchema = 1;

    COneCallEntry();
    COneCallEntry(const CDaySet& days, const COleDateTime& callTime);
    COneCallEntry(const COneCallEntry& other) = default;
    COneCallEntry& operator=(const COneCallEntry& other) = default;
    ~COneCallEntry() override = default;

    COleDateTime GetCallTime() const { return m_callTime; }
    COleDateTime GetKey() const { return m_callTime; }
    void SetCallTime(const COleDateTime& time);  // keeps the time of day
    const CDaySet& GetDays() const { return m_days; }
    void SetDays(const CDaySet& days) { m_days = days; }
    bool IsTime(const COleDateTime& time) const;
    // Set when read from an archive with a time of day after the clock's
    // epoch time of day.
    bool IsLaterToday() const { return m_bLaterToday; }

    void Serialize(CArchive& ar) override;

private:
    COleDateTime m_callTime;
    CDaySet m_days;
    bool m_bLaterToday = false;
};

class COneCallCollection : public CObject {
    DECLARE_SERIAL(COneCallCollection)

public:
    static constexpr std::uint16_t s_wSchema = 1;

    COneCallCollection() = default;
    COneCallCollection(const COneCallCollection& other) = default;
    COneCallCollection& operator=(const COneCallCollection& other) = default;
    ~COneCallCollection() override = default;

    // False when a call at that time exists.
    bool AddOneCall(const COneCallEntry& entry);
    // Gives the call at the entry's time the entry's days; false when none.
    bool UpdateOneCall(const COneCallEntry& entry);
    bool RemoveOneCall(const COleDateTime& time);
    void RemoveAllCalls();

    const COneCallEntry* GetCallWithTime(const COleDateTime& time) const;
    // The call at index, then index + 1; null after the last.
    const COneCallEntry* GetNextCall(int& index) const;
    bool IsEmpty() const { return m_calls.empty(); }
    std::uint16_t GetCount() const { return static_cast<std::uint16_t>(m_calls.size()); }

    // The first call strictly after t (same day, the next six days, then the
    // same weekday a week on); invalid when there are no calls.
    COleDateTime GetNextCallTimeFromDateTime(const COleDateTime& t) const;
    COleDateTime GetNextCallTimeFromNow() const;

    void Serialize(CArchive& ar) override;

private:
    int FindIndex(const COleDateTime& time) const;
    void SortAndPlan();

    std::vector<COneCallEntry> m_calls;
    // Per weekday (0 Sunday) that day's call times in seconds, ascending.
    std::array<std::vector<int>, CDaySet::s_nDaysInWeek> m_weekPlan;
};

class CLogSchedule : public CObject {
    DECLARE_SERIAL(CLogSchedule)

public:
    static constexpr std::uint16_t s_wSchema = 3;

    CLogSchedule();
    CLogSchedule(const CLogSchedule& other) = default;
    CLogSchedule& operator=(const CLogSchedule& other) = default;
    ~CLogSchedule() override = default;

    std::unique_ptr<CLogSchedule> Clone() const { return std::make_unique<CLogSchedule>(*this); }
    std::unique_ptr<CLogSchedule> CreateSimilar() const { return std::make_unique<CLogSchedule>(); }

    void SetScheduleName(const std::string& name) { m_strScheduleName = name; }
    const std::string& GetScheduleName() const { return m_strScheduleName; }
    void SetLogScheduleId(const std::string& id) { m_strLogScheduleId = id; }
    const std::string& GetLogScheduleId() const { return m_strLogScheduleId; }
    void SetCompanyId(const std::string& id) { m_strCompanyId = id; }
    const std::string& GetCompanyId() const { return m_strCompanyId; }
    void SetMaxTries(std::uint8_t tries) { m_byMaxTries = tries; }
    std::uint8_t GetMaxTries() const { return m_byMaxTries; }
    void SetRetryWaitPeriod(std::uint32_t minutes) { m_dwRetryWaitPeriod = minutes; }
    std::uint32_t GetRetryWaitPeriod() const { return m_dwRetryWaitPeriod; }
    void SetFlagDataOverwrite(bool flag) { m_bFlagDataOverwrite = flag; }
    bool IsFlagDataOverwriteSet() const { return m_bFlagDataOverwrite; }
    bool GetFlagDataOverwrite() const { return m_bFlagDataOverwrite; }
    void SetHoursUntilOverwrite(std::int32_t hours) { m_nHoursUntilOverwrite = hours; }
    std::int32_t GetHoursUntilOverwrite() const { return m_nHoursUntilOverwrite; }
    std::uint16_t GetLoggingInterval() const { return m_wLoggingInterval; }
    void SetCreationTime(const COleDateTime& time) { m_creationTime = time; }
    COleDateTime GetCreationTime() const { return m_creationTime; }
    void SetDeletionTime(const COleDateTime& time) { m_deletionTime = time; }
    COleDateTime GetDeletionTime() const { return m_deletionTime; }
    COneCallCollection& GetOneCalls() { return m_oneCalls; }
    const COneCallCollection& GetOneCalls() const { return m_oneCalls; }

    bool IsDailyCallingActive() const { return !m_oneCalls.IsEmpty(); }
    // False once the tries so far reach the maximum; otherwise true with the
    // retry wait in minutes.
    bool ShouldIRecall(std::uint8_t triesSoFar, std::uint32_t& waitMinutes) const;

    COleDateTime GetNextCallTimeFromNow() const { return m_oneCalls.GetNextCallTimeFromNow(); }
    COleDateTime GetNextCallTimeFromDateTime(const COleDateTime& t) const
    {
        return m_oneCalls.GetNextCallTimeFromDateTime(t);
    }

    void Serialize(CArchive& ar) override;

private:
    void ReadSchema(CArchive& ar, std::uint32_t schema);
    void AddCallsFromRota(const CCallRota& rota);

    COneCallCollection m_oneCalls;
    std::string m_strLogScheduleId;
    std::string m_strCompanyId = "n/a";
    std::string m_strScheduleName;
    bool m_bFlagDataOverwrite = false;
    std::int32_t m_nHoursUntilOverwrite = 24;
    std::uint8_t m_byMaxTries = 3;
    std::uint32_t m_dwRetryWaitPeriod = 5;
    std::uint16_t m_wLoggingInterval = 60;
    COleDateTime m_creationTime;
    COleDateTime m_deletionTime;
};
