// Call rotas: polling by time bands, and resolution edicts.
//
// A rota entry starts a band at a time of day; until the next entry's start
// (the last band runs over midnight into the first) a unit is polled every
// wait period minutes, or not at all when the wait period is 0. A rota
// applies on the weekdays of its day set. Schedules of older documents held a
// rota, which reading turns into one-off calls; the schedule editor uses the
// entries to check poll periods. A resolution edict is a start time of day
// with a logging resolution, carried and archived by the engine's call
// requests.
//
// Invariants:
// - Entries are kept sorted by start time, at most one per start time (equal
//   to the second); start times have a date part of zero.
// - A rota in which no band polls gives no poll delay and no poll time
//   (an invalid date-time), so a caller stepping through poll times can
//   never loop on it.
//
// Archive records (each class schema 1):
//   CCallRotaEntry            start time (date-time), wait period (WORD),
//                             resolution (WORD)
//   CCallRotaEntryCollection  count (WORD), then that many CCallRotaEntry
//                             objects
//   CCallRota                 the day set as a CDaySet object, then the
//                             entries as a CCallRotaEntryCollection object
//   CResolutionEdict          resolution (WORD), start time (date-time)
#pragma once

#include "comms/fleet/DaySet.h"
#include "platform/archive/Object.h"
#include "platform/datetime/COleDateTime.h"

#include <cstdint>
#include <optional>
#include <vector>

class CCallRotaEntry : public CObject {
    DECLARE_SERIAL(CCallRotaEntry)

public:
    static constexpr std::uint16_t m_wMinWaitPeriodMins = 1;
    static constexpr std::uint16_t m_wMaxWaitPeriodMins = 3000;
    static constexpr std::uint16_t m_wMinWaitPeriodHours = 1;
    static constexpr std::uint16_t m_wMaxWaitPeriodHours = 48;
    static constexpr std::uint16_t s_wSchema = 1;

    CCallRotaEntry();
    CCallRotaEntry(const COleDateTime& startTime, std::uint16_t waitPeriodMins, std::uint16_t resolution);
    CCallRotaEntry(const CCallRotaEntry& other) = default;
    CCallRotaEntry& operator=(const CCallRotaEntry& other) = default;
    ~CCallRotaEntry() override = default;

    void SetStartTime(const COleDateTime& time);  // keeps the time of day
    COleDateTime GetStartTime() const { return m_startTime; }
    COleDateTime GetKey() const { return m_startTime; }
    void SetWaitPeriod(std::uint16_t minutes) { m_wWaitPeriod = minutes; }
    std::uint16_t GetWaitPeriod() const { return m_wWaitPeriod; }
    void SetResolution(std::uint16_t resolution) { m_wResolution = resolution; }
    std::uint16_t GetResolution() const { return m_wResolution; }

    bool IsStartTime(const COleDateTime& time) const;
    bool IsStartTimeBefore(const COleDateTime& time) const;
    bool IsStartTimeAfter(const COleDateTime& time) const;

    // 1..3000 minutes, or 1..48 hours.
    static bool VerifyPollPeriod(int period, bool inHours);

    void Serialize(CArchive& ar) override;

private:
    COleDateTime m_startTime;
    std::uint16_t m_wWaitPeriod = 0;
    std::uint16_t m_wResolution = 0;
};

class CCallRotaEntryCollection : public CObject {
    DECLARE_SERIAL(CCallRotaEntryCollection)

public:
    static constexpr std::uint16_t s_wSchema = 1;

    CCallRotaEntryCollection() = default;
    CCallRotaEntryCollection(const CCallRotaEntryCollection& other) = default;
    CCallRotaEntryCollection& operator=(const CCallRotaEntryCollection& other) = default;
    ~CCallRotaEntryCollection() override = default;

    // False when an entry with the same start time exists.
    bool AddOneRotaEntry(const CCallRotaEntry& entry);
    // Gives the entry with the same start time the other's wait period and
    // resolution; false when there is none.
    bool UpdateOneRotaEntry(const CCallRotaEntry& entry);
    bool RemoveOneRotaEntry(const COleDateTime& time);
    void RemoveAllRotaEntries() { m_entries.clear(); }

    const CCallRotaEntry* GetRotaEntryWithTime(const COleDateTime& time) const;
    // The entry at index, then index + 1; null after the last.
    const CCallRotaEntry* GetNextRotaEntry(int& index) const;
    std::uint16_t GetCount() const { return static_cast<std::uint16_t>(m_entries.size()); }
    bool IsEmpty() const { return m_entries.empty(); }
    int GetNoCallCount() const;

    // Every resolution becomes value x 60 when inHours, else value.
    void SetAllResolutions(std::uint16_t value, bool inHours);

    // The delay from a time of day to the next poll; invalid when the rota
    // has no entry or no band that polls.
    COleDateTimeSpan GetPollDelay(const COleDateTime& time) const;

    void Serialize(CArchive& ar) override;

private:
    int FindIndex(int secondsOfDay) const;
    void Sort();
    int GetRotaIndexAtTime(int secondsOfDay) const;
    std::optional<int> GetEarliestCallTimeRotaIndex() const;
    std::optional<int> GetNextRotaIndexWithCalls(int index) const;
    bool CanCallGoOutAtThisTime(int secondsOfDay, int limitSecondsOfDay) const;
    int StartSeconds(int index) const;
    int WaitSeconds(int index) const;

    std::vector<CCallRotaEntry> m_entries;
};

class CCallRota : public CObject {
    DECLARE_SERIAL(CCallRota)

public:
    static constexpr std::uint16_t s_wSchema = 1;

    CCallRota() = default;
    CCallRota(const CCallRota& other) = default;
    CCallRota& operator=(const CCallRota& other) = default;
    ~CCallRota() override = default;

    const CDaySet& GetDays() const { return m_days; }
    void SetDays(const CDaySet& days) { m_days = days; }
    bool IsEmpty() const { return m_entries.IsEmpty(); }
    CCallRotaEntryCollection& GetEntries() { return m_entries; }
    const CCallRotaEntryCollection& GetEntries() const { return m_entries; }

    // The next poll after t on a day of the set; invalid when there is none.
    COleDateTime GetNextPollTimeAfter(const COleDateTime& t) const;

    void Serialize(CArchive& ar) override;

private:
    CDaySet m_days;
    CCallRotaEntryCollection m_entries;
};

class CResolutionEdict : public CObject {
    DECLARE_SERIAL(CResolutionEdict)

public:
    static constexpr std::uint16_t s_wDefaultResolution = 10;
    static constexpr std::uint16_t s_wSchema = 1;

    CResolutionEdict();
    CResolutionEdict(const COleDateTime& startTime, std::uint16_t resolution);
    CResolutionEdict(const CResolutionEdict& other) = default;
    CResolutionEdict& operator=(const CResolutionEdict& other) = default;
    ~CResolutionEdict() override = default;

    void SetData(const COleDateTime& startTime, std::uint16_t resolution);
    COleDateTime GetLocalStartTime() const { return m_startTime; }
    std::uint16_t GetLoggingInterval() const { return m_wResolution; }

    void Serialize(CArchive& ar) override;

private:
    std::uint16_t m_wResolution = s_wDefaultResolution;
    COleDateTime m_startTime;
};
