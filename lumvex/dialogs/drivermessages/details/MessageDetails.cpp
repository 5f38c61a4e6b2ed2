/*
 * Turns one message into plain strings, lists and colours that a dialog can show without asking
 * the message again. The incoming side picks title and colours from a table of kinds; the outgoing
 * side adds units and reply details. Both share the time format and the delivery wording.
 */
#include "lumvex/dialogs/drivermessages/details/MessageDetails.h"

#include "comms/messages/FreeTextMessages.h"
#include "comms/sms/DriverPresets.h"
#include "drevant/facade/histories/drivermessages/OnScreenMessage.h"
#include "platform/ui/QtText.h"

#include <algorithm>

namespace drivermessages {

namespace {
constexpr const char* kTimeFormat = "%x %X";

std::string Delivery(const COnScreenMessage& message)
{
    return message.IsDeliveredBySms() ? "SMS" : "Data Call";
}

// Ties a test on the message to the look it brings. The test is a pointer to a const member
// function, so a new kind needs only a new table row.
struct KindStyle {
    bool (COnScreenMessage::*is)() const;
    const char* title;
    TextColours colours;
};

// In test order; a later match overrides an earlier one.
const KindStyle kIncomingStyles[] = {
    {&COnScreenMessage::IsIncomingReport, "Incoming Report Message", {RGB(0, 0, 255), RGB(255, 255, 255)}},
    {&COnScreenMessage::IsIncomingReply, "Incoming Reply Message", {RGB(255, 255, 0), RGB(0, 0, 0)}},
    {&COnScreenMessage::IsIncomingBenefonStatus, "Benefon Status Message", {RGB(0, 0, 255), RGB(255, 255, 255)}},
    {&COnScreenMessage::IsIncomingUnclassified, "Incoming Unclassified Message", {RGB(0, 0, 128), RGB(255, 255, 255)}},
};
}  // namespace

IncomingDetails DescribeIncoming(const COnScreenMessage& message)
{
    IncomingDetails details;
    // There is no break, so that the last match wins; with no match, the defaults set in
    // IncomingDetails remain.
    for (const KindStyle& style : kIncomingStyles) {
        if ((message.*style.is)()) {
            details.title = style.title;
            details.colours = style.colours;
        }
    }
    details.messageText = message.GetMessageText();
    details.sentAt = message.GetLocalTimeStamp().Format(kTimeFormat);
    details.delivery = Delivery(message);
    // The test comes first because front() on an empty list is undefined.
    details.unit = message.GetVehicles().empty() ? std::string() : message.GetVehicles().front();
    details.serial = message.GetSerial();
    return details;
}

OutgoingDetails DescribeOutgoing(const COnScreenMessage& message, const CDriverPresetCollection* presets)
{
    OutgoingDetails details;
    details.messageText = message.GetMessageText();
    details.sentAt = message.GetLocalTimeStamp().Format(kTimeFormat);
    details.repliesPending = std::to_string(message.AreResponsesPending());
    details.delivery = Delivery(message);
    details.units = message.GetVehicles();
    std::sort(details.units.begin(), details.units.end());
    if (details.units.empty()) {
        details.repliesSentBy = "-";
    } else {
        details.repliesSentBy = message.AreResponsesBySMS() ? "SMS" : "Data Call";
    }
    // The cast gives null for a null object or another message type, and the permitted replies
    // then stay empty. The same happens without a preset collection.
    const auto* inCab = dynamic_cast<const CGsmUploadInCabFreeText*>(message.GetMessageObject());
    if (inCab != nullptr && presets != nullptr) {
        presets->GetResponseMaskPresetText(details.permittedReplies, inCab->GetResponseMask());
        std::sort(details.permittedReplies.begin(), details.permittedReplies.end());
    }
    details.serial = message.GetSerial();
    return details;
}

}  // namespace drivermessages
