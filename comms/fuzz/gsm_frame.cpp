// Fuzz target: a line or frame from a unit, as the modem threads hand it on.
// The input goes through the line decoder and, decoded or as it came,
// through the frame checks and the GSM and radio frame factories; every
// record made is formatted, re-encoded, padded and asked for its events,
// and the texts of driver messages and in-cab records are produced. Radio
// records are also written in their text form and, for remote units, as
// tracked-target sentences against a base fix made of the same bytes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <vector>

#include "comms/fleet/OrbelEvent.h"
#include "comms/messages/GsmMessage.h"
#include "comms/messages/InCabMessage.h"
#include "comms/messages/MsgDiscriminator.h"
#include "comms/messages/RadioMessages.h"
#include "comms/sms/DisplayMessage.h"
#include "shared/log/ScratchLog.h"

namespace {

void ExerciseTexts(const CMessage& message) {
    (void)message.FormatDataForASCIIExport(0);
    (void)message.FormatDataForASCIIExport(1);
    if (const auto* inCab = dynamic_cast<const CGsmInCabMessage*>(&message)) {
        (void)inCab->FormatInCabDataForReportExport();
        (void)inCab->GetInCabMessageDescriptor();
    }
    if (const auto* display = dynamic_cast<const CDisplayMessage*>(&message)) {
        (void)display->GetHyphenatedSerial();
        (void)display->GetSerialDateTime();
        (void)display->GetTextLogPrefix();
        (void)display->IsOutgoingClassified();
        (void)display->GetDisplayIcon();
        (void)display->GetMessageText();
        (void)display->DeliveredBySMS();
    }
}

void ExerciseRadio(const CMessage& message, const std::uint8_t* frame, std::size_t length) {
    (void)message.FormatDebugData();
    (void)message.EncodeMessageForCommOutput();
    (void)message.GetTimeStamp();
    std::ostringstream text;
    message.Output(text);
    if (const auto* fix = dynamic_cast<const CGPSFix*>(&message)) {
        (void)fix->GetVehiclePos();
        (void)fix->GetCourseString(true);
        (void)fix->GetSpeedKphString(true);
    }
    if (const auto* remote = dynamic_cast<const CRadioRemoteFix*>(&message)) {
        CRadioBaseFix base;
        std::memcpy(base.GetMessagePointer(), frame, std::min<std::size_t>(length, base.GetSize()));
        (void)remote->FormatForTrackTargetMessageNMEA(base);
    }
    if (const auto* lost = dynamic_cast<const CRadioRemoteNoFix*>(&message)) {
        (void)lost->FormatForTrackTargetMessageNMEA();
    }
}

void Exercise(const std::uint8_t* frame, std::size_t length) {
    std::uint16_t type = 0;
    const std::uint16_t size = CMsgDiscriminator::GetGsmMsgSizeFromBuffer(frame, length, type);
    if (size != 0 && size <= length) {
        (void)CMsgDiscriminator::IsChecksumInBufferOK(frame, size);
    }
    (void)CMsgDiscriminator::IsChecksumInBufferOK(frame, length);
    bool bad = false;
    if (MessagePtr message = CMsgDiscriminator::CreateNewGsmMsgFromBuffer(frame, length, bad)) {
        (void)message->FormatDebugData();
        (void)message->EncodeMessageForCommOutput();
        (void)message->GetKey();
        if (const auto* core = dynamic_cast<const CGsmCoreMessage*>(message.get())) {
            (void)core->CreatePadMessage();
        }
        if (const auto* eventable = dynamic_cast<const IOrbelEventable*>(message.get())) {
            (void)eventable->CreateOrbelEvents(nullptr, "UNIT");
        }
        ExerciseTexts(*message);
    }
    (void)CMsgDiscriminator::GetRadioMsgSizeFromBuffer(frame, length);
    if (MessagePtr radio = CMsgDiscriminator::CreateNewRadioMsgFromBuffer(frame, length)) {
        ExerciseRadio(*radio, frame, length);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SendLogToScratch();
    // Copies keep the fuzzer's bounds exact for the sanitizers.
    const std::vector<std::uint8_t> input(data, data + size);
    const std::vector<std::uint8_t> frame = CGSMMessage::DecodeMessageFromCommInput(input.data(), input.size());
    if (!frame.empty()) {
        Exercise(frame.data(), frame.size());
    }
    Exercise(input.data(), input.size());
    return 0;
}
