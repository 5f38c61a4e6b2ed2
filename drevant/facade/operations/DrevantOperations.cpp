// The back end's operations for the windows: call units now, tell the engine
// and the windows that units were added, changed or deleted, remove the
// special-mode units, file an uploaded message in the units' logs, answer an
// SMS and centre the map on a unit. All run on the user-interface thread.
//
// Invariants:
// - Nothing is dropped silently: a message the full log queue keeps from a
//   unit is logged as not logged for that unit; a reply the full SMS queue
//   refuses is logged.
// - Only units of the document are answered by SMS.
#include "drevant/facade/Drevant.h"

#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehiclePayloads.h"
#include "comms/fleet/VehicleCollection.h"
#include "comms/messages/TraceableMessage.h"
#include "comms/sms/DisplayMessage.h"
#include "comms/sms/InCabSms.h"
#include "comms/sms/SnippetSms.h"
#include "drevant/engine/logging/LogArbitrator.h"
#include "drevant/engine/modem/SpecialModemThread.h"
#include "drevant/facade/document/OrbelDoc.h"
#include "drevant/facade/operations/BoundedLogQueue.h"
#include "platform/dispatch/AppMessages.h"
#include "shared/log/Log.h"

namespace drevant {

namespace {

constexpr const char* kNotImplementedReply = "Sorry not yet implemented!";

// Identifies a message in a log line: a display message by its serial, and others by their time
// stamp.
std::string SerialOf(const CMessage& message)
{
    if (const auto* display = dynamic_cast<const CDisplayMessage*>(&message)) return display->GetSerial();
    return message.GetTimeStamp().Format("%Y-%m-%d %H:%M:%S");
}

}  // namespace

// A history set on this object wins over the document's. The cast yields null for a missing
// document as well as for one of another type, so one test covers both.
CSmsHistory* CDrevant::GetSmsHistory() const
{
    if (m_smsHistory != nullptr) return m_smsHistory;
    auto* document = dynamic_cast<COrbelDoc*>(m_document);
    return document != nullptr ? document->GetSmsHistory() : nullptr;
}

// Without preferences the value comes from a default-constructed EngineSettings.
bool CDrevant::ShowsUnclassifiedTraceableSms() const
{
    return (m_preferences != nullptr ? m_preferences->GetEngineSettings() : EngineSettings {}).showUnclassifiedTraceableSMS;
}

std::string CDrevant::GetSupportSmsNumber() const
{
    return m_preferences != nullptr ? m_preferences->GetSupportSmsNumber() : std::string();
}

// A single id wins over a list, and a list over the unit remembered from an earlier call. Only the
// single id updates the remembered unit; calling a list leaves it as it was.
void CDrevant::CallVehicleNow(const std::string* id, const std::vector<std::string>* ids)
{
    // One stamp serves the whole call, so the units of a list share the same time. It is taken
    // before the parameters are looked at, so even a call that ends in the warning counts for the
    // spacing.
    const COleDateTime stamp = m_callNow.Next();
    std::vector<std::string> units;
    if (id != nullptr) {
        m_lastCalledUnitId = *id;
        units = {*id};
    } else if (ids != nullptr) {
        units = *ids;
    } else if (!m_lastCalledUnitId.empty()) {
        units = {m_lastCalledUnitId};
    } else {
        CLog::AddToLog(CLog::Warning,
                       "CDrevant::CallVehicleNow() Both params not set and m_strLastCalledUnitId empty");
        return;
    }
    if (CCallSchedulerThread* scheduler = GetCallSchedulerThread()) {
        scheduler->ScheduleListOfCallRequestsNow(units, stamp, stamp);
    }
}

// The names are collected before anything is removed, so the loop does not walk the collection
// while changing it. Each unit is removed first and announced afterwards, so those notified find a
// collection without it.
void CDrevant::DeleteSpecialModeVehicles(platform::WindowRef window)
{
    CVehicleCollection* units = m_document != nullptr ? m_document->GetVehicleCollection() : nullptr;
    if (units == nullptr) return;
    std::vector<std::string> names, special;
    units->GetAllVehicleNames(names);
    CSpecialModemThread::GetSpecialVehicleNames(names, special);
    for (const std::string& id : special) {
        if (id.empty()) continue;
        units->RemoveVehicle(id);
        NotifySingleVehicleDeleted(id, window);
    }
}

// Queues a separate item for each unit and returns true only if all were taken; a failure for one
// unit does not stop the others. A message without a valid time stamp is not queued at all and
// also returns true.
bool CDrevant::LogUploadMessage(const CMessage& message, const std::vector<std::string>& ids)
{
    if (message.GetTimeStamp().GetStatus() != COleDateTime::valid) return true;
    CLogArbitratorThread* arbitrator = GetLogArbitratorThread();
    bool allLogged = true;
    for (const std::string& id : ids) {
        auto* item = new CTraceableMessage(&message, id);
        // With the default bound a full queue is tried four times with up to 1 s of waiting
        // between tries, about 3 s for a unit. The wait starts anew for each id, so five units can
        // take about 15 s.
        if (arbitrator != nullptr && QueueWithinBound(arbitrator->GetIncomingMessageQueue(), item)) continue;
        // The queue did not take the item, so it still belongs to this method and has to be freed
        // here.
        delete item;
        allLogged = false;
        CLog::AddToLog(CLog::Warning, "CDrevant::LogUploadMessage() message %s not logged for unit %s: %s",
                       SerialOf(message).c_str(), id.c_str(),
                       arbitrator != nullptr ? "the log queue stayed full" : "no log arbitrator");
    }
    return allLogged;
}

// The flag leaves out only the scheduler; the windows are told in both cases.
void CDrevant::NotifyVehicleCollectionChanged(bool leaveSchedulerOut)
{
    CVehicleCollection* units = m_document != nullptr ? m_document->GetVehicleCollection() : nullptr;
    if (!leaveSchedulerOut) {
        if (CCallSchedulerThread* scheduler = GetCallSchedulerThread()) scheduler->NotifyVehicleCollectionChanged(units);
    }
    SendWindowsMessage(platform::MakeMessage<platform::WM_APP_UNIT_COLLECTION_CHANGED>());
}

// Does not remove the unit from the collection; the caller does that beforehand, as
// DeleteSpecialModeVehicles does. With no resources the outcome is UnknownUnit, but the scheduler
// and the windows are still notified.
CResourceCollection::EditOutcome CDrevant::NotifySingleVehicleDeleted(const std::string& id,
                                                                     platform::WindowRef window)
{
    platform::IUserServices& ui = platform::UserServices();
    // The window stays disabled until the matching call below, so a return added in between would
    // leave it unusable.
    ui.EnableWindow(window, false);
    CResourceCollection* resources = GetResourceCollection();
    const auto outcome = resources != nullptr ? resources->NotifySingleVehicleDeletion(id)
                                              : CResourceCollection::EditOutcome::UnknownUnit;
    NotifyVehicleCollectionChanged(false);
    ui.EnableWindow(window, true);
    return outcome;
}

CResourceCollection::EditOutcome CDrevant::NotifySingleVehicleUpdated(std::unique_ptr<CVehicle>& unit,
                                                                     platform::WindowRef window)
{
    // Tested before the window is disabled, so this early return has nothing to undo.
    if (!unit) return CResourceCollection::EditOutcome::UnknownUnit;
    platform::IUserServices& ui = platform::UserServices();
    ui.EnableWindow(window, false);
    // Copied before the scheduler gets the unit, because it receives the caller's owning pointer
    // by reference and can empty it. The windows share a constant copy, so a later change to the
    // unit does not reach them.
    std::shared_ptr<const CVehicle> copy = std::make_shared<CVehicle>(*unit);
    SendWindowsMessage(platform::MakeMessage<platform::WM_APP_UNIT_UPDATED>(copy));
    CCallSchedulerThread* scheduler = GetCallSchedulerThread();
    const auto outcome = scheduler != nullptr ? scheduler->NotifySingleVehicleUpdated(unit)
                                              : CResourceCollection::EditOutcome::UnknownUnit;
    ui.EnableWindow(window, true);
    return outcome;
}

// Passes on the scheduler's result, or -1 when there is no scheduler.
long CDrevant::GotoUnitOnMap(const std::string& id, bool flag)
{
    CCallSchedulerThread* scheduler = GetCallSchedulerThread();
    return scheduler != nullptr ? scheduler->CentreMapOnResource(id, flag ? 1 : 0) : -1;
}

// Answers only the one request type and returns true on every path, so the result does not tell
// whether a reply was sent.
bool CDrevant::ReplyToThatSMS(const CSmsDeliverPDU& received)
{
    if (dynamic_cast<const CTolvinWhereRequestSMS*>(&received) == nullptr) return true;
    const std::string& sender = received.GetOriginatorAddress();
    const std::string& callerId = received.GetCallerId();
    CVehicleCollection* units = m_document != nullptr ? m_document->GetVehicleCollection() : nullptr;
    // The copy of the unit serves only to show that the caller id exists in the document, and is
    // freed at the end of this statement.
    const bool known = !callerId.empty() && units != nullptr && units->GetVehicleCopyWithId(callerId) != nullptr;
    if (!known) {
        CLog::AddToLog(CLog::Warning, "CDrevant::ReplyToThatSMS() no reply to %s: the sender is not a unit",
                       sender.c_str());
        return true;
    }
    std::unique_ptr<CSmsSubmitPDU> reply = std::make_unique<CUnclassifiedOutgoingSMS>(sender, callerId,
                                                                                      kNotImplementedReply);
    // A refused reply is logged and not tried again; if the pointer still owns it, it is freed on
    // return.
    if (!SendSMS(reply))
        CLog::AddToLog(CLog::Warning,
                       "CDrevant::ReplyToThatSMS() the reply to unit %s was not queued: the SMS queue is full",
                       callerId.c_str());
    return true;
}

}  // namespace drevant
