// Fuzz target: a line or frame from a unit, as the modem threads hand it on.
// The input goes through the line decoder and, decoded or as it came,
// through the frame checks and the GSM and radio frame factories; every
// record made is formatted and re-encoded, and the texts of driver messages
// and in-cab records are produced.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "comms/messages/GsmMessage.h"
#include "comms/messages/InCabMessage.h"
#include "comms/messages/MsgDiscriminator.h"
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
        ExerciseTexts(*message);
    }
    (void)CMsgDiscriminator::GetRadioMsgSizeFromBuffer(frame, length);
    if (MessagePtr radio = CMsgDiscriminator::CreateNewRadioMsgFromBuffer(frame, length)) {
        (void)radio->FormatDebugData();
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
