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

using Paths = std::pair<std::string, std::string>;

template <class T>
const T* Payload(const platform::AppMessage& message)
{
    return std::any_cast<T>(&message.payload);
}

template <class T>
T* Param(intptr_t value)
{
    return reinterpret_cast<T*>(value);
}

}  // namespace

void CHandlerRequests::Register(CHandlerWindow& window)
{
    using Handler = intptr_t (CHandlerRequests::*)(const platform::AppMessage&);
    struct Route {
        std::uint32_t id;
        Handler handler;
    };
    static constexpr Route kRoutes[] = {
        {platform::WM_APP_REMOTE_SMS_OVERFLOW, &CHandlerRequests::OnNotifyRemoteProblem},
        {platform::WM_APP_CALL_UNIT_NOW, &CHandlerRequests::OnCallVehicleNow},
        {platform::WM_APP_LOG_SMS, &CHandlerRequests::OnLogSms},
        {platform::WM_APP_REVERT_IN_CAB_EXTRACTION, &CHandlerRequests::OnRevertInCabExtraction},
        {platform::WM_APP_UPLOAD_MESSAGES_SENT, &CHandlerRequests::OnNotifyUploadMsgsSent},
        {platform::WM_APP_IN_CAB_TEXT_DELIVERED, &CHandlerRequests::OnLogPendingMessageSent},
        {platform::WM_APP_SEND_URGENT_IN_CAB_MESSAGE, &CHandlerRequests::OnSendUrgentInCabMessage},
        {platform::WM_APP_SEND_UPLOAD_MESSAGE, &CHandlerRequests::OnSendUploadMessage},
        {platform::WM_APP_SEND_FREE_TEXT_SMS, &CHandlerRequests::OnSendUnclassifiedSMS},
        {platform::WM_APP_INCOMING_CALL, &CHandlerRequests::OnNotifyIncomingCall},
        {platform::WM_APP_LOOKUP_UNIT_BY_DATA_NUMBER, &CHandlerRequests::OnLookupVehicleName},
        {platform::WM_APP_OBTAIN_DRIVER_PRESETS, &CHandlerRequests::OnObtainDriverPresets},
        {platform::WM_APP_RESOURCE_CONFIG_CHANGE, &CHandlerRequests::OnResourceConfigChange},
        {platform::WM_APP_SCHEDULE_DELETED, &CHandlerRequests::OnScheduleNameChange},
        {platform::WM_APP_UNIT_LIVE_OR_DORMANT, &CHandlerRequests::OnResourceLiveUpdate},
        {platform::WM_APP_CHANGE_UNIT_FLEET, &CHandlerRequests::OnChangeVehicleFleet},
        {platform::WM_APP_CHANGE_FLEET_NAME, &CHandlerRequests::OnChangeFleetName},
    };
    for (const Route& route : kRoutes) {
        window.SetHandler(route.id, [this, handler = route.handler](const platform::AppMessage& message) {
            return (this->*handler)(message);
        });
    }
}

// ---- SMS ----

intptr_t CHandlerRequests::OnNotifyRemoteProblem(const platform::AppMessage& message)
{
    const auto* unit = Payload<std::string>(message);
    if (unit == nullptr) return 0;
    const int count = static_cast<int>(message.wParam);
    const int limit = static_cast<int>(message.lParam);
    NOrbelEventManager::NotifyRemoteSmsOverflowWarning(*unit, count, limit);
    CLog::AddToLog(CLog::Warning,
                   "Download Watchdog: %d SmsOverflow Events received during download from unit '%s'! (Benchmark "
                   "was %d)",
                   count, unit->c_str(), limit);
    return 0;
}

intptr_t CHandlerRequests::OnLogSms(const platform::AppMessage& message)
{
    if (const auto* sms = Payload<std::shared_ptr<const CSmsTextMessage>>(message); sms != nullptr && *sms) {
        m_sms.OnLogSms(**sms);
    }
    return 0;
}

template <class Build>
void CHandlerRequests::SendToEachUnit(const std::vector<std::string>& unitIds, const char* what, Build build)
{
    CVehicleCollection* units =
        m_facade.GetDocument() != nullptr ? m_facade.GetDocument()->GetVehicleCollection() : nullptr;
    std::string refused;
    for (const std::string& id : unitIds) {
        const std::unique_ptr<CVehicle> unit = units != nullptr ? units->GetVehicleCopyWithId(id) : nullptr;
        if (!unit) {
            CLog::AddToLog(CLog::Warning, "%s to unit %s not sent: no such unit", what, id.c_str());
            continue;
        }
        std::unique_ptr<CSmsSubmitPDU> sms = build(unit->GetDialPhoneNumber(), id);
        if (m_facade.SendSMS(sms)) continue;
        CLog::AddToLog(CLog::Warning, "%s to unit %s not sent: the SMS queue is full", what, id.c_str());
        refused += (refused.empty() ? "" : ", ") + id;
    }
    if (!refused.empty()) {
        platform::UserServices().MessageBox(kSmsRefusedTitle,
                                            std::string(what) + " not sent to " + refused +
                                                ": the SMS queue is full. Send it again later.",
                                            platform::MessageIcon::Warning, platform::MessageButtons::Ok);
    }
}

void CHandlerRequests::SendUrgentInCabText(CGsmUploadInCabFreeText& message, const std::vector<std::string>& unitIds)
{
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
    const std::string text = stamped.GetMessageText();
    SendToEachUnit(unitIds, "Free-text SMS", [&](const std::string& number, const std::string& id) {
        return std::unique_ptr<CSmsSubmitPDU>(std::make_unique<CUnclassifiedOutgoingSMS>(number, id, text));
    });
}

intptr_t CHandlerRequests::OnSendUrgentInCabMessage(const platform::AppMessage& message)
{
    if (const auto* request = Payload<UrgentInCabText>(message); request != nullptr && request->message) {
        SendUrgentInCabText(*request->message, request->unitIds);
    }
    return 0;
}

intptr_t CHandlerRequests::OnSendUnclassifiedSMS(const platform::AppMessage& message)
{
    if (const auto* request = Payload<FreeTextSms>(message); request != nullptr && request->record) {
        SendFreeTextSms(*request->record, request->unitIds);
    }
    return 0;
}

// ---- calls and uploads ----

intptr_t CHandlerRequests::OnCallVehicleNow(const platform::AppMessage& message)
{
    if (const auto* id = Payload<std::string>(message)) {
        m_facade.CallVehicleNow(id, nullptr);
    } else if (const auto* ids = Payload<std::vector<std::string>>(message)) {
        m_facade.CallVehicleNow(nullptr, ids);
    } else {
        m_facade.CallVehicleNow(nullptr, nullptr);
    }
    return 0;
}

intptr_t CHandlerRequests::OnRevertInCabExtraction(const platform::AppMessage&)
{
    if (CResourceCollection* resources = m_facade.GetResourceCollection()) {
        resources->RevertTankroExtractionToOldestData();
    }
    return 0;
}

intptr_t CHandlerRequests::OnNotifyUploadMsgsSent(const platform::AppMessage& message)
{
    const auto* sent = Payload<UploadMessagesSent>(message);
    if (CResourceCollection* resources = m_facade.GetResourceCollection(); resources != nullptr && sent != nullptr) {
        resources->NotifyUploadMessagesSentForResource(sent->unitId, sent->messageIds);
    }
    return 0;
}

intptr_t CHandlerRequests::OnLogPendingMessageSent(const platform::AppMessage& message)
{
    if (const auto* delivery = Payload<InCabDelivery>(message); delivery != nullptr && delivery->message) {
        m_facade.LogUploadMessage(*delivery->message, {delivery->identifier});
    }
    return 0;
}

intptr_t CHandlerRequests::OnSendUploadMessage(const platform::AppMessage& message)
{
    const auto* request = Payload<UploadMessageToSend>(message);
    CResourceCollection* resources = m_facade.GetResourceCollection();
    if (request == nullptr || !request->message || resources == nullptr) return 0;
    auto pending = std::make_unique<CPendingUploadMessage>(*request->message);
    resources->SendUploadMessage(pending, request->unitIds);
    return 0;
}

intptr_t CHandlerRequests::OnNotifyIncomingCall(const platform::AppMessage& message)
{
    const auto* number = Param<const std::string>(message.wParam);
    auto* notification = Param<CCallNotification>(message.lParam);
    CCallSchedulerThread* scheduler = m_facade.GetCallSchedulerThread();
    if (number != nullptr && notification != nullptr && scheduler != nullptr) {
        scheduler->NotifyIncomingCall(*number, *notification);
    }
    return 0;
}

intptr_t CHandlerRequests::OnLookupVehicleName(const platform::AppMessage& message)
{
    const auto* number = Payload<std::string>(message);
    auto* answer = Param<std::string>(message.lParam);
    if (number == nullptr || answer == nullptr) return 0;
    CVehicleCollection* units =
        m_facade.GetDocument() != nullptr ? m_facade.GetDocument()->GetVehicleCollection() : nullptr;
    *answer = units != nullptr ? units->GetVehicleIdWithPhoneNumber(*number) : std::string();
    return 0;
}

intptr_t CHandlerRequests::OnObtainDriverPresets(const platform::AppMessage& message)
{
    auto* presets = Param<CDriverPresetCollection>(message.wParam);
    CDriverPresetCollection* own =
        m_facade.GetDocument() != nullptr ? m_facade.GetDocument()->GetDriverPresetCollection() : nullptr;
    if (presets != nullptr && own != nullptr) *presets = *own;
    return 0;
}

intptr_t CHandlerRequests::OnResourceConfigChange(const platform::AppMessage& message)
{
    const auto* id = Param<const std::string>(message.wParam);
    auto* flag = Param<int>(message.lParam);
    if (id == nullptr || flag == nullptr) return 0;
    CResourceCollection* resources = m_facade.GetResourceCollection();
    *flag = resources != nullptr && resources->FlagNewConfigurationChanges(*id, static_cast<std::uint32_t>(*flag))
                ? 1
                : 0;
    return 0;
}

// ---- fleet changes ----

intptr_t CHandlerRequests::OnScheduleNameChange(const platform::AppMessage& message)
{
    std::string oldName, newName;
    if (const auto* names = Payload<Paths>(message)) {
        oldName = names->first;
        newName = names->second;
    } else if (const auto* name = Payload<std::string>(message)) {
        oldName = *name;
    } else {
        return 0;
    }
    CVehicleCollection* units =
        m_facade.GetDocument() != nullptr ? m_facade.GetDocument()->GetVehicleCollection() : nullptr;
    if (units != nullptr) units->NotifyScheduleNameChange(oldName, newName.empty() ? kDefaultSchedule : newName);
    return 0;
}

intptr_t CHandlerRequests::OnResourceLiveUpdate(const platform::AppMessage& message)
{
    const auto* id = Payload<std::string>(message);
    if (CCallSchedulerThread* scheduler = m_facade.GetCallSchedulerThread(); scheduler != nullptr && id != nullptr) {
        scheduler->SetResourceLiveness(*id, message.lParam > 0);
    }
    return 0;
}

intptr_t CHandlerRequests::OnChangeVehicleFleet(const platform::AppMessage& message)
{
    const auto* change = Payload<Paths>(message);
    CVehicleCollection* units =
        m_facade.GetDocument() != nullptr ? m_facade.GetDocument()->GetVehicleCollection() : nullptr;
    if (change == nullptr || units == nullptr) return 0;
    const auto& [id, path] = *change;
    bool moved = false;
    units->WithVehicle(id, [&, &path = path](CVehicle& unit) {
        const auto& fleets = unit.GetAllFleetNames();
        if (!fleets.empty() && fleets.front() == path) return;
        unit.ClearFleetNames();
        unit.AddFleetName(path);
        moved = true;
    });
    if (moved) m_facade.SendWindowsMessage({platform::WM_APP_UNIT_FLEET_CHANGED, 0, 0, *change});
    return 0;
}

intptr_t CHandlerRequests::OnChangeFleetName(const platform::AppMessage& message)
{
    const auto* change = Payload<Paths>(message);
    CVehicleCollection* units =
        m_facade.GetDocument() != nullptr ? m_facade.GetDocument()->GetVehicleCollection() : nullptr;
    if (change == nullptr) return 0;
    if (units != nullptr) units->NotifyFleetNameChange(change->first, change->second);
    m_facade.SendWindowsMessage({platform::WM_APP_FLEET_NAME_CHANGED, 0, 0, *change});
    return 0;
}

}  // namespace drevant
