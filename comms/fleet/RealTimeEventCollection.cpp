/*
 * Looks up event names by id for several threads at once: the map is reached under a lock, and
 * lookups return copies, so no caller holds a reference into it.
 */
#include "comms/fleet/RealTimeEventCollection.h"

CRealTimeEventCollection::CRealTimeEventCollection(const CRealTimeEventCollection& other)
{
    std::lock_guard guard(other.m_lock);
    m_names = other.m_names;
}

CRealTimeEventCollection& CRealTimeEventCollection::operator=(const CRealTimeEventCollection& other)
{
    if (this != &other) {
        std::map<int, std::string> names;
        {
            std::lock_guard guard(other.m_lock);
            names = other.m_names;
        }
        // The two locks are taken one after the other, never together, so two tables assigned to
        // each other on two threads cannot deadlock.
        std::lock_guard guard(m_lock);
        m_names.swap(names);
    }
    return *this;
}

void CRealTimeEventCollection::Clear()
{
    std::lock_guard guard(m_lock);
    m_names.clear();
}

bool CRealTimeEventCollection::AddEvent(int id, const std::string& name)
{
    std::lock_guard guard(m_lock);
    return m_names.emplace(id, name).second;
}

std::string CRealTimeEventCollection::GetEventName(int id) const
{
    std::lock_guard guard(m_lock);
    const auto found = m_names.find(id);
    return found == m_names.end() ? std::string() : found->second;
}

int CRealTimeEventCollection::GetNumEvents() const
{
    std::lock_guard guard(m_lock);
    return static_cast<int>(m_names.size());
}

void CRealTimeEventCollection::ReplaceWith(CRealTimeEventCollection& other)
{
    // Without this test the scoped_lock below would lock one mutex twice, which is undefined
    // behaviour.
    if (this == &other) return;
    std::scoped_lock guard(m_lock, other.m_lock);
    m_names.swap(other.m_names);
}
