// The requests the handler window serves itself, on the user-interface
// thread: SMS overflow warnings of a download, call-now, SMS logging,
// in-cab texts and free-text SMS to units, upload messages, incoming calls,
// unit look-ups by number, driver presets, configuration flags, schedule
// renames, unit liveness, and fleet moves and renames.
//
// Every request carries its one payload type (platform::PayloadOf, bound in
// HandlerPayloads.h and beside the types' owners); besides it:
//   0x810E  wParam events counted, lParam the limit
//   0x820F  lParam the flag
//   0x8210  relayed on as 0x8211 when the unit moved; 0x8212 as 0x8213
// Every handler answers 0.
//
// Invariants:
// - A request whose payload is not of its type changes nothing and is
//   reported as a wrong payload.
// - An SMS the full SMS queue refuses is logged with the unit, and for the
//   texts the user sent, the user is told.
#pragma once

#include "comms/fleet/ResourceConfigChange.h"
#include "comms/sms/SmsPayloads.h"
#include "drevant/engine/scheduling/SchedulingPayloads.h"
#include "drevant/facade/handler/HandlerPayloads.h"
#include "drevant/facade/handler/SmsLogger.h"
#include "platform/dispatch/Dispatcher.h"

#include <memory>
#include <string>
#include <vector>

namespace drevant {

class CDrevant;
class CHandlerWindow;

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
    using Message = platform::AppMessage;
    intptr_t OnNotifyRemoteProblem(const std::string& unitId, const Message& message);
    intptr_t OnCallVehicleNow(const CallUnitsNow& request, const Message& message);
    intptr_t OnLogSms(const std::shared_ptr<const CSmsTextMessage>& sms, const Message& message);
    intptr_t OnRevertInCabExtraction(const Message& message);
    intptr_t OnNotifyUploadMsgsSent(const UploadMessagesSent& sent, const Message& message);
    intptr_t OnLogPendingMessageSent(const InCabDelivery& delivery, const Message& message);
    intptr_t OnSendUrgentInCabMessage(const UrgentInCabText& request, const Message& message);
    intptr_t OnSendUploadMessage(const UploadMessageToSend& request, const Message& message);
    intptr_t OnSendUnclassifiedSMS(const FreeTextSms& request, const Message& message);
    intptr_t OnNotifyIncomingCall(const IncomingCall& call, const Message& message);
    intptr_t OnLookupVehicleName(const std::shared_ptr<UnitLookup>& lookup, const Message& message);
    intptr_t OnObtainDriverPresets(const std::shared_ptr<CDriverPresetCollection>& presets, const Message& message);
    intptr_t OnResourceConfigChange(const std::shared_ptr<ResourceConfigChange>& change, const Message& message);
    intptr_t OnScheduleNameChange(const ScheduleRename& rename, const Message& message);
    intptr_t OnResourceLiveUpdate(const std::string& unitId, const Message& message);
    intptr_t OnChangeVehicleFleet(const platform::TextPair& change, const Message& message);
    intptr_t OnChangeFleetName(const platform::TextPair& change, const Message& message);

    // Queues one SMS per unit, built by `build` for the unit's dial number.
    template <class Build>
    void SendToEachUnit(const std::vector<std::string>& unitIds, const char* what, Build build);

    CDrevant& m_facade;
    CSmsLogger m_sms;
};

}  // namespace drevant
