/*
 * Writes an event to the application log when the last holder of its parcel lets go and nobody has
 * marked it as kept.
 */
#include "drevant/facade/events/RaisedEvent.h"

#include "shared/log/Log.h"

namespace drevant::events {

CRaisedEvent::~CRaisedEvent()
{
    if (m_kept.load() || !m_event)
        return;
    CLog::AddToLog(CLog::Warning, "Event not kept in the event history (no receiver): %s %s from %s: %s",
                   m_event->GetCategoryDescription().c_str(), m_event->GetShortDescription().c_str(),
                   m_event->GetSource().c_str(), m_event->GetMoreInfoText().c_str());
}

}  // namespace drevant::events
