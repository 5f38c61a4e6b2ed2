/*
 * Turns received GSM and radio frames, and class ids of stored records, into message objects. The
 * frame paths read the type word at offset 2, look up its row in the class table, have the
 * registry build a default object and then fill it from the frame with a checksum check. GSM
 * messages also pass a time stamp check, which may swap in a placeholder, and a correction step.
 * The stored-record path only creates the default object, leaving its content to the caller.
 */
#include "comms/messages/MsgDiscriminator.h"

#include <atomic>

#include "comms/messages/GsmMessage.h"
#include "comms/messages/MessageClassTable.h"
#include "comms/messages/MessageRegistry.h"
#include "comms/messages/RecordWords.h"
#include "shared/log/Log.h"

namespace {

constexpr std::size_t kTypeOffset = 2;
constexpr std::size_t kHeadSize = 4;

// Atomic, so the maker can be set while other threads are creating messages.
std::atomic<CMsgDiscriminator::InvalidTimeStampPlaceholderMaker> s_placeholderMaker{nullptr};

}  // namespace

void CMsgDiscriminator::SetInvalidTimeStampPlaceholderMaker(InvalidTimeStampPlaceholderMaker maker) {
    s_placeholderMaker = maker;
}

bool CMsgDiscriminator::IsChecksumInBufferOK(const std::uint8_t* frame, std::size_t length) {
    // The length test also keeps the subtraction of 4 below from wrapping around.
    if (frame == nullptr || length < kHeadSize || frame[0] != '$' || frame[length - 1] != 0x0D) {
        return false;
    }
    // The checksum word sits just before the two closing bytes: in a 10-byte frame it is at offset
    // 6, and the sum covers the 3 words before it.
    const std::size_t checksumOffset = length - 4;
    return RecordWords::Sum(frame, checksumOffset / 2) == RecordWords::Read(frame + checksumOffset);
}

std::uint16_t CMsgDiscriminator::GetGsmMsgSizeFromBuffer(const std::uint8_t* frame, std::size_t length,
                                                          std::uint16_t& type) {
    // On this return type keeps the caller's value; for an unknown wire type it is set although
    // the size is 0.
    if (frame == nullptr || length < kHeadSize) {
        return 0;
    }
    type = RecordWords::Read(frame + kTypeOffset);
    const MessageClassInfo* info = MessageClassTable::FindGsmFrameClass(type);
    return info != nullptr ? info->size : 0;
}

MessagePtr CMsgDiscriminator::CreateNewGsmMsgFromBuffer(const std::uint8_t* frame, std::size_t length, bool& bad) {
    bad = false;
    if (frame == nullptr || length < kHeadSize) {
        CLog::AddToLog(CLog::Warning, "CMsgDiscriminator::CreateNewGsmMsgFromBuffer() Frame too short, length=%zu",
                       length);
        bad = true;
        return nullptr;
    }
    const std::uint16_t wireType = RecordWords::Read(frame + kTypeOffset);
    // Wire type 11 gives class 420, the real-time fix, as the follow-up row is not built from
    // frames. Wire type 99 has no such row and ends as a bad frame.
    const MessageClassInfo* info = MessageClassTable::FindGsmFrameClass(wireType);
    MessagePtr message = info != nullptr ? MessageRegistry::Create(info->classId, nullptr) : nullptr;
    if (!message) {
        CLog::AddToLog(CLog::Warning, "CMsgDiscriminator::CreateNewGsmMsgFromBuffer() wMsgType=INVALID(%d)", wireType);
        bad = true;
        return nullptr;
    }
    // Must come before the bytes are stored, so that a record is never filled from a shorter
    // frame; a longer buffer is accepted.
    if (length < message->GetSize()) {
        CLog::AddToLog(CLog::Warning,
                       "CMsgDiscriminator::CreateNewGsmMsgFromBuffer() Frame too short, wMsgType=%d length=%zu",
                       wireType, length);
        bad = true;
        return nullptr;
    }
    if (!message->StoreBytesFromBufferAndVerifyCheckSum(frame, length)) {
        bad = true;
        return nullptr;
    }
    // Only messages derived from CGsmCoreMessage are checked. If no maker is set, the message with
    // the invalid time stamp is kept and goes on.
    if (s_ValidateMessages && dynamic_cast<const CGsmCoreMessage*>(message.get()) != nullptr &&
        !message->ValidateTimeStamp()) {
        CLog::AddToLog(CLog::Warning, "CMsgDiscriminator::CreateNewGsmMsgFromBuffer() Invalid time stamp");
        const InvalidTimeStampPlaceholderMaker maker = s_placeholderMaker.load();
        if (maker != nullptr) {
            MessagePtr placeholder = maker(message->GetSequenceNumber(), message->GetTimeStamp());
            if (!placeholder) {
                // bad stays false, so the caller can tell this from a rejected frame.
                return nullptr;  // out of memory
            }
            message = std::move(placeholder);
        }
    }
    message->CheckAndCorrectMessageDataWhenArriving();
    return message;
}

std::uint16_t CMsgDiscriminator::GetRadioMsgSizeFromBuffer(const std::uint8_t* frame, std::size_t length) {
    if (frame == nullptr || length < kHeadSize) {
        return 0;
    }
    const MessageClassInfo* info = MessageClassTable::FindRadioFrameClass(RecordWords::Read(frame + kTypeOffset));
    return info != nullptr ? info->size : 0;
}

MessagePtr CMsgDiscriminator::CreateNewRadioMsgFromBuffer(const std::uint8_t* frame, std::size_t length) {
    if (frame == nullptr || length < kHeadSize) {
        return nullptr;
    }
    const MessageClassInfo* info = MessageClassTable::FindRadioFrameClass(RecordWords::Read(frame + kTypeOffset));
    MessagePtr message = info != nullptr ? MessageRegistry::Create(info->classId, nullptr) : nullptr;
    // The order matters: the object must exist before its size is asked for, and the length must
    // suffice before bytes are stored. Every failure gives a plain null, without a log entry here.
    if (!message || length < message->GetSize() || !message->StoreBytesFromBufferAndVerifyCheckSum(frame, length)) {
        return nullptr;
    }
    return message;
}

MessagePtr CMsgDiscriminator::CreateNewMsgFromClassId(std::uint16_t classId, CMessagePlacement* placement) {
    const MessageClassInfo* info = MessageClassTable::FindByClassId(classId);
    // Rows without a stored form, such as 803, are refused even if their class is registered.
    MessagePtr message = (info != nullptr && info->storedForm) ? MessageRegistry::Create(classId, placement) : nullptr;
    if (!message) {
        if (placement != nullptr) {
            CLog::AddToLog(CLog::Warning, "CreateNewMsgFromClassId: (placement new) Unknown Class ID=%d", classId);
        } else {
            CLog::AddToLog(CLog::Warning, "CreateNewMsgFromClassId: (standard new) Unknown Class ID=%d", classId);
        }
    }
    return message;
}
