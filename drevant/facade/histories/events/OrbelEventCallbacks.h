// The event-name lookup that restored events use: real-time warning events
// take the name their id has now from the document's real-time event-name
// table (CRealTimeEventCollection), which the document fills from its
// event-names database when it opens.
//
// The table is not owned; whoever makes the lookup keeps the table alive
// for as long as the lookup is in use.
#pragma once

#include "comms/fleet/OrbelEvent.h"
#include "comms/fleet/RealTimeEventCollection.h"

#include <string>

class COrbelEventCallbacks final : public IEventCallbacks {
public:
    explicit COrbelEventCallbacks(const CRealTimeEventCollection* events) : m_events(events) {}

    // The table's name for the id; empty when the id is unknown or there is
    // no table.
    std::string GetEventName(int id) const override
    {
        return m_events != nullptr ? m_events->GetEventName(id) : std::string();
    }

private:
    const CRealTimeEventCollection* m_events;
};
