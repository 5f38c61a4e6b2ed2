/*
 * Stores schedules under their own names, taking ownership from the caller and doing every map
 * change under the write lock. Serialize writes the map in name order and reads it back through
 * AddSchedule.
 */
#include "comms/fleet/LogScheduleCollection.h"

#include "platform/archive/Archive.h"

IMPLEMENT_SERIAL(CLogScheduleCollection, CObject, CLogScheduleCollection::s_wSchema)

bool CLogScheduleCollection::AddSchedule(std::unique_ptr<CLogSchedule>& schedule)
{
    std::unique_ptr<CLogSchedule> taken = std::move(schedule);
    if (!taken) return false;
    std::unique_lock lock(m_mutex);
    // The name is copied out before the schedule is moved. On a duplicate, try_emplace leaves
    // taken unmoved, and being declared before the lock, it is deleted after the unlock.
    const std::string name = taken->GetScheduleName();
    return m_items.try_emplace(name, std::move(taken)).second;
}

bool CLogScheduleCollection::UpdateSchedule(std::unique_ptr<CLogSchedule>& schedule)
{
    std::unique_ptr<CLogSchedule> taken = std::move(schedule);
    if (!taken) return false;
    std::unique_lock lock(m_mutex);
    const auto found = m_items.find(taken->GetScheduleName());
    if (found == m_items.end()) return false;
    found->second.swap(taken);  // the old schedule goes with taken, after the lock
    return true;
}

int CLogScheduleCollection::GetLogScheduleIds(std::vector<std::string>& names) const
{
    names = Names();
    return static_cast<int>(names.size());
}

void CLogScheduleCollection::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        std::shared_lock lock(m_mutex);
        ar << static_cast<std::uint32_t>(m_items.size());
        for (const auto& entry : m_items) ar.WriteObject(entry.second.get());
        return;
    }
    // No lock is held here, since AddSchedule takes the non-recursive mutex itself. Schedules
    // already held stay and win over read ones of the same name.
    ReadItems(ar, "CLogScheduleCollection::Serialize()", "Schedule",
              [](const CLogSchedule& schedule) { return schedule.GetScheduleName(); },
              [this](std::unique_ptr<CLogSchedule>& schedule) {
                  return AddSchedule(schedule) ? std::string() : std::string("the name is already in use");
              });
}
