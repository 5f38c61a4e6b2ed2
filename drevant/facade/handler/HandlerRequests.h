// The requests the handler window serves itself, on the user-interface
// thread: SMS overflow warnings of a download, call-now, SMS logging,
// in-cab texts and free-text SMS to units, upload messages, incoming calls,
// unit look-ups by number, driver presets, configuration flags, schedule
// renames, unit liveness, and fleet moves and renames.
//
// Payloads (typed; an owned object travels as a shared_ptr, so the relay's
// copies share it and nothing needs freeing):
//   0x810E  payload the unit id; wParam events counted, lParam the limit
//   0x8200  payload the id (std::string), or the ids (vector), or none
//   0x8201  payload std::shared_ptr<const CSmsTextMessage>
//   0x8203  payload UploadMessagesSent
//   0x8204  payload InCabDelivery
//   0x8205  payload UrgentInCabText
//   0x8206  payload UploadMessageToSend
//   0x8207  payload FreeTextSms
//   0x820A  wParam const std::string* caller's number, lParam CCallNotification* (sent)
//   0x820B  payload the number; lParam std::string* answer (sent)
//   0x820C  wParam CDriverPresetCollection* to fill (sent)
//   0x820D  wParam const std::string* id, lParam int* (in: kind, out: result) (sent)
//   0x820E  payload the old name, or std::pair (old, new); no new name: "Default"
//   0x820F  payload the id; lParam the flag
//   0x8210  payload std::pair (id, fleet path); relayed on as 0x8211 when it moved
//   0x8212  payload std::pair (old path, new path); relayed on as 0x8213
// Every handler answers 0.
//
// Invariants:
// - A request whose payload is not of its type changes nothing.
// - An SMS the full SMS queue refuses is logged with the unit, and for the
//   texts the user sent, the user is told.
#pragma once

#include "drevant/facade/handler/SmsLogger.h"
#include "platform/dispatch/Dispatcher.h"

#include <memory>
#include <string>
#include <vector>

class CGsmUploadInCabFreeText;
class CPendingUploadMessage;
class CSmsUnclassifiedOutgoing;

namespace drevant {

class CDrevant;
class CHandlerWindow;

struct UploadMessagesSent {
    std::string unitId;
    std::vector<std::string> messageIds;
};

struct UrgentInCabText {
    std::shared_ptr<CGsmUploadInCabFreeText> message;
    std::vector<std::string> unitIds;
};

struct UploadMessageToSend {
    std::shared_ptr<const CPendingUploadMessage> message;
    std::vector<std::string> unitIds;
};

struct FreeTextSms {
    std::shared_ptr<const CSmsUnclassifiedOutgoing> record;
    std::vector<std::string> unitIds;
};

class CHandlerRequests {
public:
    static constexpr const char* kDefaultSchedule = "Default";
    static constexpr const char* kSmsRefusedTitle = "SMS not sent";

    explicit CHandlerRequests(CDrevant& facade) : m_facade(facade), m_sms(facade) {}

    void Register(CHandlerWindow& window);

    // The in-cab text (its serial date and time stamped now) or free-text
    // SMS to each unit's dial number; the upload is logged per unit.
    void SendUrgentInCabText(CGsmUploadInCabFreeText& message, const std::vector<std::string>& unitIds);
    void SendFreeTextSms(const CSmsUnclassifiedOutgoing& record, const std::vector<std::string>& unitIds);

private:
    intptr_t OnNotifyRemoteProblem(const platform::AppMessage& message);
    intptr_t OnCallVehicleNow(const platform::AppMessage& message);
    intptr_t OnLogSms(const platform::AppMessage& message);
    intptr_t OnRevertInCabExtraction(const platform::AppMessage& message);
    intptr_t OnNotifyUploadMsgsSent(const platform::AppMessage& message);
    intptr_t OnLogPendingMessageSent(const platform::AppMessage& message);
    intptr_t OnSendUrgentInCabMessage(const platform::AppMessage& message);
    intptr_t OnSendUploadMessage(const platform::AppMessage& message);
    intptr_t OnSendUnclassifiedSMS(const platform::AppMessage& message);
    intptr_t OnNotifyIncomingCall(const platform::AppMessage& message);
    intptr_t OnLookupVehicleName(const platform::AppMessage& message);
    intptr_t OnObtainDriverPresets(const platform::AppMessage& message);
    intptr_t OnResourceConfigChange(const platform::AppMessage& message);
    intptr_t OnScheduleNameChange(const platform::AppMessage& message);
    intptr_t OnResourceLiveUpdate(const platform::AppMessage& message);
    intptr_t OnChangeVehicleFleet(const platform::AppMessage& message);
    intptr_t OnChangeFleetName(const platform::AppMessage& message);

    // Queues one SMS per unit, built by `build` for the unit's dial number.
    template <class Build>
    void SendToEachUnit(const std::vector<std::string>& unitIds, const char* what, Build build);

    CDrevant& m_facade;
    CSmsLogger m_sms;
};

}  // namespace drevant
