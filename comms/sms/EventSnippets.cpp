/*
 * Turns the items read from one SMS into events for the history, owned by the caller. Each
 * concrete snippet adds its own data to the source and the two times and goes through MakeEvent,
 * which picks the event constructor with or without a fix. CSnippetCollection keeps the items in
 * the order they were added.
 */
#include "comms/sms/EventSnippets.h"

#include "comms/fleet/WarningEvents.h"
#include "shared/time/Clock.h"

namespace {

template <class Event, class... Args>
std::unique_ptr<COrbelEvent> MakeEvent(const CGPSFix* fix, Args&&... args)
{
    std::unique_ptr<COrbelEvent> event = fix != nullptr ? std::make_unique<Event>(*fix, std::forward<Args>(args)...)
                                                        : std::make_unique<Event>(std::forward<Args>(args)...);
    event->SetMoreInfoInitiallyDisplayed();
    return event;
}

}  // namespace

std::string CSnippet::GetDescription() const
{
    return "Snippet: Timestamp at " + m_time.Format() + " , no further description available";
}

std::string CSnippet::GetDiagnosticString() const
{
    return "Snippet???@ " + m_time.Format() + " , !Overwrite CSnippet::GetDiagnosticString in derived class";
}

COleDateTime CSnippet::GetReceivedTime() const
{
    const COleDateTime now = CClock::GetUTCCurrentDateTime();
    // The clock is read once, so comparison and result agree: a snippet of 10:05 handled at 10:03
    // is received at 10:05, one handled at 10:20 at 10:20.
    return m_time > now ? m_time : now;
}

std::unique_ptr<COrbelEvent> CSnippetSimple::CreateOrbelEvent(const std::string& source, const CGPSFix* fix) const
{
    return MakeEvent<COrbelSimpleRealTimeWarningEvent>(fix, source, GetTime(), GetReceivedTime(), m_nEventId,
                                                       m_strName, COrbelSimpleRealTimeWarningEvent::eOriginalText);
}

std::unique_ptr<COrbelEvent> CSnippetTempalm::CreateOrbelEvent(const std::string& source, const CGPSFix* fix) const
{
    return MakeEvent<COrbelTempalmEvent>(fix, source, GetTime(), GetReceivedTime(), m_dblAlarmTemperature,
                                         m_dblLowLimit, m_dblHighLimit, m_nSensor);
}

void CSnippetCollection::Add(std::unique_ptr<CSnippet> snippet)
{
    // Dropping null here lets a loop over the collection use each item unchecked.
    if (snippet) {
        m_snippets.push_back(std::move(snippet));
    }
}
