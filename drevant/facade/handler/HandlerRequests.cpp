/*
 * Turns the messages that reach the handler window into calls on the facade, the document's
 * vehicles, the resources or the call scheduler. Register ties each message number to a member
 * function, which gets its payload already unpacked. The handlers fetch the document, the
 * resources and the scheduler from the facade afresh on each request and test them for null before
 * use. Since the return value is 0 throughout, results travel back in shared objects inside the
 * payload. Both text-sending paths stamp the message, log it and then share SendToEachUnit.
 */
#include "drevant/facade/handler/HandlerRequests.h"

#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "comms/messages/FreeTextMessages.h"
#include "comms/sms/DriverPresets.h"
#include "comms/sms/InCabSms.h"
#include "comms/sms/PendingUploads.h"
#include "comms/sms/SmsTextMessage.h"
#include "drevant/engine/scheduling/CallNotification.h"
#include "drevant/facade/Drevant.h"
#include "drevant/facade/events/OrbelEventManager.h"
#include "drevant/facade/relay/HandlerWindow.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/UserServices.h"
#include "shared/log/Log.h"
#include "shared/time/Clock.h"

#include <utility>

namespace drevant {

namespace {

// Registers `member` of `requests` as the handler of the typed request `Id`.
template <std::uint32_t Id, class Takes>
void Bind(CHandlerWindow& window, CHandlerRequests* requests,
          intptr_t (CHandlerRequests::*member)(const Takes&, const platform::AppMessage&))
{
    window.SetHandler(Id, platform::TypedHandler<Id>(requests, member));
}

}  // namespace

// The window's handlers keep pointing at this object, so it must stay alive and in place for as
// long as the window can deliver messages.
void CHandlerRequests::Register(CHandlerWindow& window)
{
    Bind<platform::WM_APP_REMOTE_SMS_OVERFLOW>(window, this, &CHandlerRequests::OnNotifyRemoteProblem);
    Bind<platform::WM_APP_CALL_UNIT_NOW>(window, this, &CHandlerRequests::OnCallVehicleNow);
    Bind<platform::WM_APP_LOG_SMS>(window, this, &CHandlerRequests::OnLogSms);
    // This handler reads no payload, so it is set directly and not through Bind, which expects a
    // member taking a typed payload first.
    window.SetHandler(platform::WM_APP_REVERT_IN_CAB_EXTRACTION,
                      [this](const platform::AppMessage& message) { return OnRevertInCabExtraction(message); });
    Bind<platform::WM_APP_UPLOAD_MESSAGES_SENT>(window, this, &CHandlerRequests::OnNotifyUploadMsgsSent);
    Bind<platform::WM_APP_IN_CAB_TEXT_DELIVERED>(window, this, &CHandlerRequests::OnLogPendingMessageSent);
    Bind<platform::WM_APP_SEND_URGENT_IN_CAB_MESSAGE>(window, this, &CHandlerRequests::OnSendUrgentInCabMessage);
    Bind<platform::WM_APP_SEND_UPLOAD_MESSAGE>(window, this, &CHandlerRequests::OnSendUploadMessage);
    Bind<platform::WM_APP_SEND_FREE_TEXT_SMS>(window, this, &CHandlerRequests::OnSendUnclassifiedSMS);
    Bind<platform::WM_APP_INCOMING_CALL>(window, this, &CHandlerRequests::OnNotifyIncomingCall);
    Bind<platform::WM_APP_LOOKUP_UNIT_BY_DATA_NUMBER>(window, this, &CHandlerRequests::OnLookupVehicleName);
    Bind<platform::WM_APP_OBTAIN_DRIVER_PRESETS>(window, this, &CHandlerRequests::OnObtainDriverPresets);
    Bind<platform::WM_APP_RESOURCE_CONFIG_CHANGE>(window, this, &CHandlerRequests::OnResourceConfigChange);
    Bind<platform::WM_APP_SCHEDULE_DELETED>(window, this, &CHandlerRequests::OnScheduleNameChange);
    Bind<platform::WM_APP_UNIT_LIVE_OR_DORMANT>(window, this, &CHandlerRequests::OnResourceLiveUpdate);
    Bind<platform::WM_APP_CHANGE_UNIT_FLEET>(window, this, &CHandlerRequests::OnChangeVehicleFleet);
    Bind<platform::WM_APP_CHANGE_FLEET_NAME>(window, this, &CHandlerRequests::OnChangeFleetName);
}

// ---- SMS ----

intptr_t CHandlerRequests::OnNotifyRemoteProblem(const std::string& unitId, const Message& message)
{
    // Both values are narrowed to int because the log line below prints them with %d.
    const int count = static_cast<int>(message.wParam);
    const int limit = static_cast<int>(message.lParam);
    NOrbelEventManager::NotifyRemoteSmsOverflowWarning(unitId, count, limit);
    CLog::AddToLog(CLog::Warning,
                   "Download Watchdog: %d SmsOverflow Events received during download from unit '%s'! (Benchmark "
                   "was %d)",
                   count, unitId.c_str(), limit);
    return 0;
}

intptr_t CHandlerRequests::OnLogSms(const std::shared_ptr<const CSmsTextMessage>& sms, const Message&)
{
    if (sms) m_sms.OnLogSms(*sms);
    return 0;
}

// Works through the ids in order and carries on past failures. An unknown unit gets a log line
// only; a unit refused by the queue is also collected in `refused`. With units A, B and C, where B
// is unknown and C is refused, A is queued, two warnings are logged and the box names C alone.
template <class Build>
void CHandlerRequests::SendToEachUnit(const std::vector<std::string>& unitIds, const char* what, Build build)
{
    CVehicleCollection* units =
        m_facade.GetDocument() != nullptr ? m_facade.GetDocument()->GetVehicleCollection() : nullptr;
    std::string refused;
    for (const std::string& id : unitIds) {
        // Without a document `units` is null, so each id ends up in the "no such unit" branch. The
        // unit is a copy owned by this pass of the loop, so nothing here changes the fleet.
        const std::unique_ptr<CVehicle> unit = units != nullptr ? units->GetVehicleCopyWithId(id) : nullptr;
        if (!unit) {
            CLog::AddToLog(CLog::Warning, "%s to unit %s not sent: no such unit", what, id.c_str());
            continue;
        }
        std::unique_ptr<CSmsSubmitPDU> sms = build(unit->GetDialPhoneNumber(), id);
        if (m_facade.SendSMS(sms)) continue;
        CLog::AddToLog(CLog::Warning, "%s to unit %s not sent: the SMS queue is full", what, id.c_str());
        // The separator goes in front of each id but the first, so refusals of A and B read "A,
        // B".
        refused += (refused.empty() ? "" : ", ") + id;
    }
    // One box after the loop covers the whole batch, so the user is not asked once per unit and
    // the remaining units do not wait for an answer.
    if (!refused.empty()) {
        platform::UserServices().MessageBox(kSmsRefusedTitle,
                                            std::string(what) + " not sent to " + refused +
                                                ": the SMS queue is full. Send it again later.",
                                            platform::MessageIcon::Warning, platform::MessageButtons::Ok);
    }
}

// Stamps the caller's own object, unlike SendFreeTextSms. The upload is logged before the first
// SMS is built and for the full list of ids, so units that turn out to be unknown or refused are
// part of that log call too.
void CHandlerRequests::SendUrgentInCabText(CGsmUploadInCabFreeText& message, const std::vector<std::string>& unitIds)
{
    // The clock is read once so that all six fields belong to the same instant. Reading it per
    // field could join the hour of 10:59:59 to the minute and second of 11:00:00 and give
    // 10:00:00.
    const COleDateTime now = CClock::GetUTCCurrentDateTime();
    message.SetTimeStamp(now.GetYear(), now.GetMonth(), now.GetDay(), now.GetHour(), now.GetMinute(),
                         now.GetSecond());
    m_facade.LogUploadMessage(message, unitIds);
    SendToEachUnit(unitIds, "In-cab text", [&](const std::string& number, const std::string& id) {
        return std::unique_ptr<CSmsSubmitPDU>(std::make_unique<CInCabFreeTextOutgoingSMS>(number, id, message));
    });
}

void CHandlerRequests::SendFreeTextSms(const CSmsUnclassifiedOutgoing& record, const std::vector<std::string>& unitIds)
{
    // Stamped on a copy: the record stays as the composer sent it.
    CSmsUnclassifiedOutgoing stamped(record);
    const COleDateTime now = CClock::GetUTCCurrentDateTime();
    stamped.SetTimeStamp(now.GetYear(), now.GetMonth(), now.GetDay(), now.GetHour(), now.GetMinute(),
                         now.GetSecond());
    m_facade.LogUploadMessage(stamped, unitIds);
    // Taken once, since each unit gets the same text; only the number and the id differ from one
    // SMS to the next.
    const std::string text = stamped.GetMessageText();
    SendToEachUnit(unitIds, "Free-text SMS", [&](const std::string& number, const std::string& id) {
        return std::unique_ptr<CSmsSubmitPDU>(std::make_unique<CUnclassifiedOutgoingSMS>(number, id, text));
    });
}

// The request is const but the message it points to is not, so the new time stamp is visible to
// whoever else holds the pointer. A request without a message is ignored.
intptr_t CHandlerRequests::OnSendUrgentInCabMessage(const UrgentInCabText& request, const Message&)
{
    if (request.message) SendUrgentInCabText(*request.message, request.unitIds);
    return 0;
}

intptr_t CHandlerRequests::OnSendUnclassifiedSMS(const FreeTextSms& request, const Message&)
{
    if (request.record) SendFreeTextSms(*request.record, request.unitIds);
    return 0;
}

// ---- calls and uploads ----

intptr_t CHandlerRequests::OnCallVehicleNow(const CallUnitsNow& request, const Message&)
{
    // A single unit takes precedence over the list if both are filled in. The pointers passed on
    // lead into the request's payload, so they are good only for as long as that payload lives.
    if (request.unit) {
        m_facade.CallVehicleNow(&*request.unit, nullptr);
    } else if (!request.units.empty()) {
        m_facade.CallVehicleNow(nullptr, &request.units);
    } else {
        m_facade.CallVehicleNow(nullptr, nullptr);
    }
    return 0;
}

intptr_t CHandlerRequests::OnRevertInCabExtraction(const Message&)
{
    if (CResourceCollection* resources = m_facade.GetResourceCollection()) {
        resources->RevertTankroExtractionToOldestData();
    }
    return 0;
}

intptr_t CHandlerRequests::OnNotifyUploadMsgsSent(const UploadMessagesSent& sent, const Message&)
{
    if (CResourceCollection* resources = m_facade.GetResourceCollection()) {
        resources->NotifyUploadMessagesSentForResource(sent.unitId, sent.messageIds);
    }
    return 0;
}

// The delivery concerns one unit, so its identifier is wrapped in a list of one to fit the same
// log call the multi-unit sends use.
intptr_t CHandlerRequests::OnLogPendingMessageSent(const InCabDelivery& delivery, const Message&)
{
    if (delivery.message) m_facade.LogUploadMessage(*delivery.message, {delivery.identifier});
    return 0;
}

intptr_t CHandlerRequests::OnSendUploadMessage(const UploadMessageToSend& request, const Message&)
{
    CResourceCollection* resources = m_facade.GetResourceCollection();
    if (!request.message || resources == nullptr) return 0;
    // The record in the request is const and shared with other copies of the message, so the
    // resources get a separate copy of their own, one for the whole list of units.
    auto pending = std::make_unique<CPendingUploadMessage>(*request.message);
    resources->SendUploadMessage(pending, request.unitIds);
    return 0;
}

intptr_t CHandlerRequests::OnNotifyIncomingCall(const IncomingCall& call, const Message&)
{
    CCallSchedulerThread* scheduler = m_facade.GetCallSchedulerThread();
    // The notification is passed by reference; the shared pointer in the payload keeps it alive
    // during the call.
    if (call.notification && scheduler != nullptr) scheduler->NotifyIncomingCall(call.callerNumber, *call.notification);
    return 0;
}

// The answer is written into the sender's object, so the sender must wait for the handler to
// finish before reading it.
intptr_t CHandlerRequests::OnLookupVehicleName(const std::shared_ptr<UnitLookup>& lookup, const Message&)
{
    if (!lookup) return 0;
    CVehicleCollection* units =
        m_facade.GetDocument() != nullptr ? m_facade.GetDocument()->GetVehicleCollection() : nullptr;
    // Written even when there is no document, so an id left over from an earlier use cannot be
    // mistaken for a match.
    lookup->unitId = units != nullptr ? units->GetVehicleIdWithPhoneNumber(lookup->number) : std::string();
    return 0;
}

intptr_t CHandlerRequests::OnObtainDriverPresets(const std::shared_ptr<CDriverPresetCollection>& presets,
                                                 const Message&)
{
    CDriverPresetCollection* own =
        m_facade.GetDocument() != nullptr ? m_facade.GetDocument()->GetDriverPresetCollection() : nullptr;
    // Copies the contents into the sender's collection. Without a document that collection keeps
    // what it held before, unlike the look-up above, which clears its result.
    if (presets != nullptr && own != nullptr) *presets = *own;
    return 0;
}

intptr_t CHandlerRequests::OnResourceConfigChange(const std::shared_ptr<ResourceConfigChange>& change, const Message&)
{
    if (!change) return 0;
    CResourceCollection* resources = m_facade.GetResourceCollection();
    // `flag` works in both directions: it brings in the flag to set and takes back the outcome, so
    // it must be read here before it is overwritten below. An incoming 4 becomes 1 if the change
    // was flagged, and 0 if it was not or there are no resources.
    const bool flagged = resources != nullptr && resources->FlagNewConfigurationChanges(
                                                     change->unitId, static_cast<std::uint32_t>(change->flag));
    change->flag = flagged ? 1 : 0;
    return 0;
}

// ---- fleet changes ----

intptr_t CHandlerRequests::OnScheduleNameChange(const ScheduleRename& rename, const Message&)
{
    CVehicleCollection* units =
        m_facade.GetDocument() != nullptr ? m_facade.GetDocument()->GetVehicleCollection() : nullptr;
    if (units != nullptr) {
        // Deleting "Night" arrives as old name "Night" with an empty new name, and is passed on as
        // a change from "Night" to "Default".
        units->NotifyScheduleNameChange(rename.oldName, rename.newName.empty() ? kDefaultSchedule : rename.newName);
    }
    return 0;
}

intptr_t CHandlerRequests::OnResourceLiveUpdate(const std::string& unitId, const Message& message)
{
    if (CCallSchedulerThread* scheduler = m_facade.GetCallSchedulerThread()) {
        // Zero and negative values both mean not live.
        scheduler->SetResourceLiveness(unitId, message.lParam > 0);
    }
    return 0;
}

intptr_t CHandlerRequests::OnChangeVehicleFleet(const platform::TextPair& change, const Message&)
{
    CVehicleCollection* units =
        m_facade.GetDocument() != nullptr ? m_facade.GetDocument()->GetVehicleCollection() : nullptr;
    if (units == nullptr) return 0;
    const auto& [id, path] = change;
    bool moved = false;
    // `path` is captured by an explicit reference because it is a structured binding, which C++17
    // does not let a lambda capture by a plain [&].
    units->WithVehicle(id, [&, &path = path](CVehicle& unit) {
        const auto& fleets = unit.GetAllFleetNames();
        // Only the first fleet name is compared. For a unit in North and East, a move to North
        // changes nothing and keeps both names, while a move to East clears both and leaves East
        // alone.
        if (!fleets.empty() && fleets.front() == path) return;
        unit.ClearFleetNames();
        unit.AddFleetName(path);
        moved = true;
    });
    // Sent once the change is complete, so a receiver that looks the unit up finds the new fleet.
    // `moved` stays false if the unit was already there or the callback did not run, and then
    // nothing is announced.
    if (moved) m_facade.SendWindowsMessage(platform::MakeMessage<platform::WM_APP_UNIT_FLEET_CHANGED>(change));
    return 0;
}

intptr_t CHandlerRequests::OnChangeFleetName(const platform::TextPair& change, const Message&)
{
    CVehicleCollection* units =
        m_facade.GetDocument() != nullptr ? m_facade.GetDocument()->GetVehicleCollection() : nullptr;
    if (units != nullptr) units->NotifyFleetNameChange(change.first, change.second);
    // Sent whether or not there was a vehicle collection to update, unlike the fleet move above,
    // which is announced only after a real change.
    m_facade.SendWindowsMessage(platform::MakeMessage<platform::WM_APP_FLEET_NAME_CHANGED>(change));
    return 0;
}

}  // namespace drevant
