// What the windows and the engine hand the back end's handler window: texts
// to send to units (an urgent in-cab text by SMS at once, an in-cab text for
// upload at each unit's next data call, a free-text SMS, each with the
// units it goes to), units to call now, uploads a unit took, incoming calls,
// look-ups and schedule renames. Each is the one payload type of its window
// message (bound here); records travel as shared pointers, so the relay's
// copies share them, and a value the sender wants filled in is a shared
// object the handler fills during the send.
#pragma once

#include "platform/dispatch/MessagePayload.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class CGsmUploadInCabFreeText;
class CPendingUploadMessage;
class CSmsUnclassifiedOutgoing;
class CCallNotification;

namespace drevant {

// 0x8200: one unit (remembered as the last one called), several, or
// neither (the last one called, again).
struct CallUnitsNow {
    std::optional<std::string> unit;
    std::vector<std::string> units;
};

// 0x8203: the upload messages a unit took during its call.
struct UploadMessagesSent {
    std::string unitId;
    std::vector<std::string> messageIds;
};

// 0x820A: a call came in from the number; the scheduler binds it to the
// call's notification.
struct IncomingCall {
    std::string callerNumber;
    std::shared_ptr<CCallNotification> notification;
};

// 0x820B: the unit whose data number is `number`; the handler fills `unitId`
// (empty when none has it).
struct UnitLookup {
    std::string number;
    std::string unitId;
};

// 0x820E: a schedule was deleted (`newName` empty) or renamed; its units
// move to the new name, "Default" when there is none.
struct ScheduleRename {
    std::string oldName;
    std::string newName;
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

}  // namespace drevant

KOVRA_MESSAGE_PAYLOAD(WM_APP_CALL_UNIT_NOW, drevant::CallUnitsNow);
KOVRA_MESSAGE_PAYLOAD(WM_APP_UPLOAD_MESSAGES_SENT, drevant::UploadMessagesSent);
KOVRA_MESSAGE_PAYLOAD(WM_APP_INCOMING_CALL, drevant::IncomingCall);
KOVRA_MESSAGE_PAYLOAD(WM_APP_LOOKUP_UNIT_BY_DATA_NUMBER, std::shared_ptr<drevant::UnitLookup>);
KOVRA_MESSAGE_PAYLOAD(WM_APP_SCHEDULE_DELETED, drevant::ScheduleRename);
KOVRA_MESSAGE_PAYLOAD(WM_APP_SEND_URGENT_IN_CAB_MESSAGE, drevant::UrgentInCabText);
KOVRA_MESSAGE_PAYLOAD(WM_APP_SEND_UPLOAD_MESSAGE, drevant::UploadMessageToSend);
KOVRA_MESSAGE_PAYLOAD(WM_APP_SEND_FREE_TEXT_SMS, drevant::FreeTextSms);
