// The one way every part of the system raises an event for the operator.
//
// Each Notify function builds its event (class, texts and category belong
// to the fleet model) on the caller's stack and raises it: ProcessEvent
// posts WM_APP_EVENT_RAISED on the back end's window-message relay and
// returns at once; ProcessEventSynchronous sends it, so the event is in the
// event history before the call returns. The event keeper (EventKeeper.h)
// logs what arrives; no window is needed for that.
//
// Invariants:
// - Callable on any thread: the event travels as a constant copy
//   (RaisedEvent.h), never as the caller's object.
// - Every event is built without event data except the SOS events.
// - An event nobody keeps is written to the application log, never dropped
//   silently.
#pragma once

#include "comms/fleet/OrbelEvent.h"
#include "platform/datetime/COleDateTime.h"

#include <cstdint>
#include <string>

class CGPSFix;
class COrbelEventData;
class CTraceableMessage;
class IOrbelDoc;

namespace NOrbelEventManager {

void ProcessEvent(const COrbelEvent& event);
void ProcessEventSynchronous(const COrbelEvent& event);

void NotifyVehicleInSOS(const COrbelEventData& data);
void NotifyVehicleInSOS(const COrbelEventData& data, const CGPSFix& fix);
// `alert`: show the event's further information at once.
void NotifyVehicleOutOfContact(const std::string& unitId, const COleDateTime& utc, bool alert);
// Raises an improper shut-down event first when the last run ended without
// its shut-down event (the keeper's history holds a start-up event newer
// than its newest shut-down event), then the start-up event.
void NotifyOrbelStartUp(const COleDateTime& utc);
// Synchronous: the event is in the history before the document is saved.
void NotifyOrbelShutDown(const COleDateTime& utc);
void NotifyLogOnBaseUnit(const COleDateTime& utc, const std::string& port, const std::string& baseUnitId);
void NotifyLogOffBaseUnit(const COleDateTime& utc, const std::string& port, const std::string& baseUnitId);
void NotifyAllOutgoingModemsInactive(const COleDateTime& utc);
void NotifyIncomingModemInactive(const COleDateTime& utc);
void NotifyEmergencyModemInactive(const COleDateTime& utc);
void NotifyBaseModemNotResponding(const std::string& port, const COleDateTime& utc);
void NotifyFreeTextWarning(const std::string& text);
// A damaged file found at start-up and set aside (moved, or a copy kept as
// `keptAs`), for the event history; the start-up box has already said it,
// so it opens no window of its own.
void NotifyDamagedFileSetAside(const std::string& file, const std::string& keptAs);
void NotifyIncomingSneakySmsHazardWarning(std::int32_t count, std::int32_t span, std::int32_t minutes);
void NotifyRemoteSmsOverflowWarning(const std::string& unitName, std::int32_t count, std::int32_t limit);

// Raises the events of an eventable record (given a document) and frees the
// wrapper and the record in every case; `message` is null afterwards.
void NotifyEventableMessage(IOrbelDoc* doc, CTraceableMessage*& message);

}  // namespace NOrbelEventManager

namespace NOrbelUIGlobals {

// One line for the diagnostic view, through the engine's diagnostics feed;
// the text is copied before the call returns.
void DebugDumpToDiagnostics(const std::string& text, long level);

}  // namespace NOrbelUIGlobals
