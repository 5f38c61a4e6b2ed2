#include "comms/fleet/RealTimeEventCollection.h"

std::string CRealTimeEventCollection::GetEventName(int id) const
{
    const auto found = m_names.find(id);
    return found == m_names.end() ? std::string() : found->second;
}
