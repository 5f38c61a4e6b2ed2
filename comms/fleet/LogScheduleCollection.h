// Every call schedule of the fleet document, keyed by schedule name.
//
// Units name their schedule; the call scheduler looks schedules up on its
// own thread to plan calls and retries, while the schedule editor adds,
// replaces and removes them under the single-editor flag. Locking and walks
// are those of TNamedCollection (NamedCollection.h): other threads than the
// user interface use GetScheduleCopy and ForEachSchedule.
//
// Archive record (class "CLogScheduleCollection", schema 1): DWORD count,
// then that many CLogSchedule objects. Reading passes each through
// AddSchedule; a schedule whose name is already held is dropped with a log
// line naming it.
#pragma once

#include "comms/fleet/LogSchedule.h"
#include "comms/fleet/NamedCollection.h"
#include "platform/archive/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CLogScheduleCollection : public CObject, public TNamedCollection<CLogSchedule> {
    DECLARE_SERIAL(CLogScheduleCollection)

public:
    using POSITION = Position;
    static constexpr std::uint16_t s_wSchema = 1;

    CLogScheduleCollection() = default;
    CLogScheduleCollection(const CLogScheduleCollection& other) = default;
    CLogScheduleCollection& operator=(const CLogScheduleCollection& other) = default;
    ~CLogScheduleCollection() override = default;

    // Takes the schedule (the pointer is null afterwards in every case);
    // false, deleting it, when a schedule of that name is held.
    bool AddSchedule(std::unique_ptr<CLogSchedule>& schedule);
    // Replaces the schedule of the same name; false, deleting the new one,
    // when there is none.
    bool UpdateSchedule(std::unique_ptr<CLogSchedule>& schedule);
    bool RemoveSchedule(const std::string& name) { return Remove(name); }
    void RemoveAllSchedules() { RemoveAll(); }

    CLogSchedule* GetScheduleWithName(const std::string& name) const { return Find(name); }
    std::unique_ptr<CLogSchedule> GetScheduleCopy(const std::string& name) const { return FindCopy(name); }
    int GetScheduleCount() const { return Count(); }
    CLogSchedule* GetFirstSchedule(POSITION& position) const { return First(position); }
    CLogSchedule* GetNextSchedule(POSITION& position) const { return Next(position); }
    void ForEachSchedule(const std::function<bool(const CLogSchedule&)>& visit) const { ForEach(visit); }
    // The names, in the collection's order; returns their number.
    int GetLogScheduleIds(std::vector<std::string>& names) const;

    void Serialize(CArchive& ar) override;
};
