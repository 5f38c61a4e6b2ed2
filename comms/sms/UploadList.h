// What the geofence and phonebook upload lists of a unit share: the records
// prepared for the unit's next call, handed over whole under a lock, the
// number of entries at the last build and the time the list's content last
// changed.
//
// Invariants:
// - The records, the built mark, the count and the last updated time change
//   together under the list's lock; records replaced are destroyed after
//   the lock is released.
// - An upload is required when the last updated time is later than the
//   unit's own stamp.
// - Every time the last updated time is taken from is UTC.
#pragma once

#include "platform/datetime/COleDateTime.h"
#include "shared/time/Clock.h"

#include <initializer_list>
#include <memory>
#include <mutex>
#include <vector>

namespace NUploadTimes {

// The latest valid time of the list; the first one when none is valid.
inline COleDateTime Latest(std::initializer_list<COleDateTime> times)
{
    COleDateTime latest = *times.begin();
    bool haveValid = false;
    for (const COleDateTime& time : times) {
        if (time.GetStatus() != COleDateTime::valid) continue;
        if (!haveValid || time > latest) latest = time;
        haveValid = true;
    }
    return latest;
}

// A unit's set-change time as the upload compares it. The unit's settings
// keep it in local time, while the collections and sets stamp themselves in
// UTC; taken as it is, the latest of them would be wrong by the office's
// offset from UTC (a set chosen west of UTC, or a set edited within hours of
// being chosen east of it, would not reach the unit). An invalid time stays
// as it is.
inline COleDateTime UnitChangeAsUtc(const COleDateTime& local)
{
    return CClock::ConvertSmartlyFromLocalToUTC(local);
}

}  // namespace NUploadTimes

template <class Record, class Deleter = std::default_delete<Record>>
class TUploadList {
public:
    explicit TUploadList(int countBeforeBuild) : m_nNumEntries(countBeforeBuild) {}
    TUploadList(const TUploadList&) = delete;
    TUploadList& operator=(const TUploadList&) = delete;

    int GetNumEnabledEntries() const
    {
        std::lock_guard lock(m_mutex);
        return m_nNumEntries;
    }

    COleDateTime GetLastUpdatedTime() const
    {
        std::lock_guard lock(m_mutex);
        return m_lastUpdated;
    }

protected:
    using Records = std::vector<std::unique_ptr<Record, Deleter>>;

    bool IsLaterThan(const COleDateTime& unitStamp) const { return GetLastUpdatedTime() > unitStamp; }

    bool IsBuilt() const
    {
        std::lock_guard lock(m_mutex);
        return m_bBuilt;
    }

    // Swaps in a new list; a null time or count keeps the present one.
    void Replace(Records records, bool built, const int* count, const COleDateTime* lastUpdated)
    {
        std::lock_guard lock(m_mutex);
        m_records.swap(records);
        m_bBuilt = built;
        if (count != nullptr) m_nNumEntries = *count;
        if (lastUpdated != nullptr) m_lastUpdated = *lastUpdated;
        // the old records go with the parameter, destroyed after the lock
    }

    // Builds a new list from the records given, with its count.
    void Build(Records records, const COleDateTime& lastUpdated)
    {
        const int count = static_cast<int>(records.size());
        Replace(std::move(records), true, &count, &lastUpdated);
    }

    std::vector<Record*> Pointers() const
    {
        std::lock_guard lock(m_mutex);
        std::vector<Record*> pointers;
        pointers.reserve(m_records.size());
        for (const auto& record : m_records) pointers.push_back(record.get());
        return pointers;
    }

    mutable std::mutex m_mutex;
    Records m_records;
    bool m_bBuilt = false;
    int m_nNumEntries;
    COleDateTime m_lastUpdated;
};
