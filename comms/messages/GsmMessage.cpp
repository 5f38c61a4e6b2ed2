/*
 * Holds the framing shared by the GSM records and the making of pad records. FillFramingTemplate
 * writes the fixed bytes of a blank record according to its class's framing. CreatePadMessageFor
 * goes from a record's class id through the class table to the pad class, creates the pad and
 * copies the radix.
 */
#include "comms/messages/GsmMessage.h"

#include <cstring>

#include "comms/messages/MessageClassTable.h"
#include "comms/messages/MessageRegistry.h"
#include "comms/messages/RecordImpl.h"
#include "comms/messages/RecordWords.h"
#include "shared/log/Log.h"

namespace {

constexpr std::uint16_t kRadioSync = 0x5555;
constexpr std::uint16_t kPlaceholderWord = 0xFFFF;

}  // namespace

void FillFramingTemplate(std::uint8_t* record, std::size_t size, const MessageClassInfo& info) {
    switch (info.framing) {
        case EMessageFraming::Gsm:
            // Sync, wire type, checksum and the two end bytes need 8 bytes; a smaller buffer is
            // left untouched.
            if (size >= 8) {
                record[0] = '$';
                record[1] = '$';
                RecordWords::Write(record + 2, info.wireType);
                RecordWords::Write(record + size - 4, kPlaceholderWord);
                record[size - 2] = 0x0A;
                // Equals radix 0 in the stored form, which is radix + 13.
                record[size - 1] = 0x0D;
            }
            break;
        case EMessageFraming::Radio:
            if (size >= 6) {
                RecordWords::Write(record, kRadioSync);
                RecordWords::Write(record + 2, info.wireType);
                RecordWords::Write(record + size - 2, kPlaceholderWord);
            }
            break;
        case EMessageFraming::None:
            break;
    }
}

std::vector<std::uint8_t> CGSMMessage::EncodeMessageForCommOutput() const {
    return GsmLine::Encode(GetMessagePointer(), GetSize());
}

std::uint16_t CGSMMessage::GetWireType() const {
    return RecordWords::Read(GetMessagePointer() + 2);
}

MessagePtr CGsmCoreMessage::CreatePadMessage() const { return CreatePadMessageFor(*this); }

MessagePtr CreatePadMessageFor(const CMessage& record) {
    const MessageClassInfo* info = MessageClassTable::FindByClassId(record.GetThisMessageType());
    // Having no pad is a normal answer and is not logged, unlike the failed creation below.
    if (info == nullptr || info->padClassId == 0) {
        return nullptr;
    }
    MessagePtr pad = MessageRegistry::Create(info->padClassId, nullptr);
    if (!pad) {
        CLog::AddToLog(CLog::Error, "CreatePadMessage() No pad for Class ID=%d", record.GetThisMessageType());
        return nullptr;
    }
    // The pad takes the record's log slot, so it must carry the same radix.
    pad->SetSequencingRadix(record.GetSequencingRadix());
    return pad;
}
