#include "comms/messages/GsmMessage.h"

#include <cstring>

#include "comms/messages/MessageClassTable.h"
#include "comms/messages/MessageRegistry.h"
#include "comms/messages/RecordImpl.h"
#include "shared/log/Log.h"

namespace {

constexpr std::uint16_t kRadioSync = 0x5555;
constexpr std::uint16_t kPlaceholderWord = 0xFFFF;

void PutWord(std::uint8_t* p, std::uint16_t value) {
    p[0] = static_cast<std::uint8_t>(value & 0xFF);
    p[1] = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace

void FillFramingTemplate(std::uint8_t* record, std::size_t size, const MessageClassInfo& info) {
    switch (info.framing) {
        case EMessageFraming::Gsm:
            if (size >= 8) {
                record[0] = '$';
                record[1] = '$';
                PutWord(record + 2, info.wireType);
                PutWord(record + size - 4, kPlaceholderWord);
                record[size - 2] = 0x0A;
                record[size - 1] = 0x0D;
            }
            break;
        case EMessageFraming::Radio:
            if (size >= 6) {
                PutWord(record, kRadioSync);
                PutWord(record + 2, info.wireType);
                PutWord(record + size - 2, kPlaceholderWord);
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
    const std::uint8_t* record = GetMessagePointer();
    return static_cast<std::uint16_t>(record[2] | (record[3] << 8));
}

MessagePtr CGsmCoreMessage::CreatePadMessage() const { return CreatePadMessageFor(*this); }

MessagePtr CreatePadMessageFor(const CMessage& record) {
    const MessageClassInfo* info = MessageClassTable::FindByClassId(record.GetThisMessageType());
    if (info == nullptr || info->padClassId == 0) {
        return nullptr;
    }
    MessagePtr pad = MessageRegistry::Create(info->padClassId, nullptr);
    if (!pad) {
        CLog::AddToLog(CLog::Error, "CreatePadMessage() No pad for Class ID=%d", record.GetThisMessageType());
        return nullptr;
    }
    pad->SetSequencingRadix(record.GetSequencingRadix());
    return pad;
}
