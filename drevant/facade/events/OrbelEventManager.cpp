/*
 * Builds the event object for each kind of notification and sends it, wrapped in a
 * WM_APP_EVENT_RAISED message, towards the keeper that logs it. The notifications end in
 * ProcessEvent, apart from shut-down, which takes the synchronous route. Start-up also reads the
 * history back to judge how the previous run ended. Eventable messages are different: the record
 * itself creates its events, and the wrapper it came in is used up.
 */
#include "drevant/facade/events/OrbelEventManager.h"

#include "comms/fleet/StationEvents.h"
#include "comms/fleet/UnitEvents.h"
#include "comms/fleet/WarningEvents.h"
#include "comms/messages/TraceableMessage.h"
#include "drevant/engine/Diagnostics.h"
#include "drevant/facade/Drevant.h"
#include "drevant/facade/events/EventKeeper.h"
#include "drevant/facade/events/RaisedEvent.h"
#include "drevant/facade/histories/events/OrbelEventHistory.h"
#include "platform/dispatch/AppMessages.h"
#include "shared/time/Clock.h"

#include <memory>
#include <utility>

namespace NOrbelEventManager {

namespace {

platform::AppMessage RaisedEventMessage(const COrbelEvent& event)
{
    // The message carries a shared pointer, so the raised event lives as long as any holder of the
    // payload needs it.
    return platform::MakeMessage<platform::WM_APP_EVENT_RAISED>(
        drevant::events::RaisedEventPayload(std::make_shared<drevant::events::CRaisedEvent>(event)));
}

// Marks the event to show its further information at once, then raises it.
void ProcessAlertingEvent(COrbelEvent& event)
{
    // Setting the flag changes the event, hence the non-const reference: callers build a named
    // local, where plain events can be passed as temporaries.
    event.SetMoreInfoInitiallyDisplayed();
    ProcessEvent(event);
}

// Whether the history says the last run ended without its shut-down event:
// its newest start-up event is newer than its newest shut-down event.
bool LastRunEndedAbnormally()
{
    const drevant::events::CEventKeeper* keeper = drevant::events::CEventKeeper::Current();
    const COrbelEventHistory* history = keeper != nullptr ? keeper->GetHistory() : nullptr;
    // With no keeper or no history there is nothing to judge by, and the last run counts as
    // properly ended.
    if (history == nullptr)
        return false;
    const int shutDown = history->FindMostRecentEvent(COrbelShutDownEvent());
    const int startUp = history->FindMostRecentEvent(COrbelStartUpEvent());
    // The indexes stand for age, a higher one being newer. Start-up at 7 and shut-down at 5 means
    // an abnormal end; 5 and 7 a proper one. A negative start-up index, as in a new history, is
    // never abnormal, while start-up at 0 with shut-down at -1 is.
    return startUp >= 0 && startUp > shutDown;
}

}  // namespace

void ProcessEvent(const COrbelEvent& event)
{
    drevant::CDrevant::GetInstance().PostWindowsMessage(RaisedEventMessage(event));
}

void ProcessEventSynchronous(const COrbelEvent& event)
{
    drevant::CDrevant::GetInstance().SendWindowsMessage(RaisedEventMessage(event));
}

void NotifyVehicleInSOS(const COrbelEventData& data)
{
    ProcessEvent(COrbelSOSEvent(data));
}

void NotifyVehicleInSOS(const COrbelEventData& data, const CGPSFix& fix)
{
    ProcessEvent(COrbelSOSEvent(data, fix));
}

void NotifyVehicleOutOfContact(const std::string& unitId, const COleDateTime& utc, bool alert)
{
    COrbelOutOfContactEvent event(unitId, utc);
    // Without `alert` the event is still raised, only not marked to show its further information.
    if (alert)
        event.SetMoreInfoInitiallyDisplayed();
    ProcessEvent(event);
}

void NotifyOrbelStartUp(const COleDateTime& utc)
{
    // The check must come before the new start-up event is raised. Once logged, that event would
    // be the newest start-up, newer than any shut-down, and a proper end would look abnormal too.
    // Raising the improper shut-down first also puts it ahead of the start-up.
    if (LastRunEndedAbnormally())
        ProcessEvent(COrbelImproperShutDownEvent(utc));
    ProcessEvent(COrbelStartUpEvent(utc));
}

void NotifyOrbelShutDown(const COleDateTime& utc)
{
    // This event is what the next start-up looks for: if it is not in the history, that run
    // reports an improper shut-down. It is therefore sent, not posted like the others.
    ProcessEventSynchronous(COrbelShutDownEvent(utc));
}

void NotifyLogOnBaseUnit(const COleDateTime& utc, const std::string& port, const std::string& baseUnitId)
{
    ProcessEvent(COrbelLogOnBaseEvent(utc, port, baseUnitId));
}

void NotifyLogOffBaseUnit(const COleDateTime& utc, const std::string& port, const std::string& baseUnitId)
{
    ProcessEvent(COrbelLogOffBaseEvent(utc, port, baseUnitId));
}

void NotifyAllOutgoingModemsInactive(const COleDateTime& utc)
{
    COrbelAllOutgoingModemsInactive event(utc);
    ProcessAlertingEvent(event);
}

void NotifyIncomingModemInactive(const COleDateTime& utc)
{
    COrbelIncomingModemInactive event(utc);
    ProcessAlertingEvent(event);
}

void NotifyEmergencyModemInactive(const COleDateTime& utc)
{
    // Raised without the alerting flag, unlike the outgoing and incoming modem events above.
    ProcessEvent(COrbelEmergencyModemInactive(utc));
}

void NotifyBaseModemNotResponding(const std::string& port, const COleDateTime& utc)
{
    ProcessEvent(COrbelBaseModemNotResponding(port, utc));
}

void NotifyFreeTextWarning(const std::string& text)
{
    // The caller gives no time, so the warning is stamped with the current UTC time.
    COrbelFreeTextWarningEvent event(text, CClock::GetUTCCurrentDateTime());
    ProcessAlertingEvent(event);
}

void NotifyDamagedFileSetAside(const std::string& file, const std::string& keptAs)
{
    // Uses the same event class as NotifyFreeTextWarning but goes straight to ProcessEvent, so its
    // further information is not marked to show at once.
    ProcessEvent(COrbelFreeTextWarningEvent("The damaged file " + file + " was set aside at start-up (kept as " +
                                                keptAs + ")",
                                            CClock::GetUTCCurrentDateTime()));
}

void NotifyIncomingSneakySmsHazardWarning(std::int32_t count, std::int32_t span, std::int32_t minutes)
{
    // The count goes in twice, before and after the span: count 5, span 10 and minutes 30 are
    // passed as 5, 10, 5, 30.
    COrbelSmsHazardWarningEvent event(COrbelSmsHazardWarningEvent::eIncomingUnidentifiedSms, std::string(), count,
                                      span, count, minutes, CClock::GetUTCCurrentDateTime());
    ProcessAlertingEvent(event);
}

void NotifyRemoteSmsOverflowWarning(const std::string& unitName, std::int32_t count, std::int32_t limit)
{
    // Count and limit are not compared here; the caller decides when the warning is due.
    COrbelNumberWarningEvent event(COrbelNumberWarningEvent::eSmsOverflowEvents,
                                   COrbelNumberWarningEvent::eSmsOverflowCheck, unitName, count, limit,
                                   CClock::GetUTCCurrentDateTime());
    ProcessAlertingEvent(event);
}

void NotifyEventableMessage(IOrbelDoc* doc, CTraceableMessage*& message)
{
    // Ownership is taken before anything else, so each early return below frees the message, and
    // the caller's pointer is already null by then.
    std::unique_ptr<CTraceableMessage> wrapper(message);
    message = nullptr;
    if (!wrapper)
        return;
    // The originator has to be read while the wrapper exists. The record is taken out of it and
    // outlives the reset two lines down.
    const std::string originator = wrapper->GetOriginator();
    const MessagePtr record = wrapper->ExtractMessage();
    wrapper.reset();
    // A record that is not eventable, or a missing record, gives null here and raises nothing.
    const auto* eventable = dynamic_cast<const IOrbelEventable*>(record.get());
    if (eventable == nullptr || doc == nullptr)
        return;
    // `eventable` points into the record, so `record` must stay in scope until the loop ends.
    // Empty entries are skipped, and the others are raised in the order the record created them.
    for (const auto& event : eventable->CreateOrbelEvents(doc, originator)) {
        if (event)
            ProcessEvent(*event);
    }
}

}  // namespace NOrbelEventManager

namespace NOrbelUIGlobals {

void DebugDumpToDiagnostics(const std::string& text, long level)
{
    // The level is narrowed from long to int, so it has to fit an int.
    drevant::DebugDumpToDiagnostics(text, static_cast<int>(level));
}

}  // namespace NOrbelUIGlobals
