// The stored-record form: uint16 class id (little-endian), then the record.
// Readers go through the stored-record factory and refuse short or failed
// reads without leaking the half-read object.

#include <cstring>

#include "comms/messages/Message.h"
#include "comms/messages/MsgDiscriminator.h"
#include "comms/messages/RecordWords.h"
#include "platform/files/ExclusiveFile.h"
#include "shared/log/Log.h"

// The result is the id followed by the record's bytes exactly as they lie in memory, so a change
// to a packed raw struct changes the stored format too. Class id 1100 is 0x044C and is stored as
// 4C 04.
std::vector<std::uint8_t> CMessage::GetStoredForm() const {
    std::vector<std::uint8_t> bytes(kStoredClassIdSize + GetSize());
    RecordWords::Write(bytes.data(), GetThisMessageType());
    std::memcpy(bytes.data() + kStoredClassIdSize, GetMessagePointer(), GetSize());
    return bytes;
}

// Id and record go out in a single Write call. A failure is logged here with the class id, so the
// caller only has to act on the false.
bool CMessage::WriteToFile(platform::ExclusiveFile& file) const {
    const std::vector<std::uint8_t> bytes = GetStoredForm();
    if (!file.Write(bytes.data(), bytes.size())) {
        CLog::AddToLog(CLog::Error, "CMessage::WriteToFile() Write failed, Class ID=%d", GetThisMessageType());
        return false;
    }
    return true;
}

bool CMessage::WriteToFileCache(std::uint8_t*& cursor, const std::uint8_t* end) const {
    const std::size_t needed = kStoredClassIdSize + GetSize();
    // The null and order tests must come before the cast: a negative distance turned into size_t
    // would be huge and would pass as enough room.
    if (cursor == nullptr || end < cursor || static_cast<std::size_t>(end - cursor) < needed) {
        CLog::AddToLog(CLog::Error, "CMessage::WriteToFileCache() No room for Class ID=%d", GetThisMessageType());
        return false;
    }
    const std::vector<std::uint8_t> bytes = GetStoredForm();
    std::memcpy(cursor, bytes.data(), bytes.size());
    // The cursor moves only after the copy, so after a failure it still points where the caller
    // left it.
    cursor += needed;
    return true;
}

MessagePtr CMessage::GetNextMessageFromStream(const StoredRecordSource& source, CMessagePlacement* placement) {
    std::uint8_t id[kStoredClassIdSize];
    const std::optional<std::size_t> got = source(id, sizeof id);
    // The end of the source and a torn id both give null without a log line.
    if (!got || *got != sizeof id) {
        return nullptr;
    }
    const std::uint16_t classId = RecordWords::Read(id);
    // The stream carries no record length; the size is known only from the object made for the id.
    // If none is made, the source is left just past the id.
    MessagePtr message = CMsgDiscriminator::CreateNewMsgFromClassId(classId, placement);
    if (!message) {
        return nullptr;
    }
    const std::optional<std::size_t> read = source(message->GetMessagePointer(), message->GetSize());
    if (!read || *read != message->GetSize()) {
        CLog::AddToLog(CLog::Warning, "CMessage::GetNextMessageFromStream() Short record, Class ID=%d", classId);
        return nullptr;
    }
    return message;
}

MessagePtr CMessage::GetNextMessageFromStream(const StoredRecordSource& source, std::uint16_t wantedClassId,
                                              CMessagePlacement* placement) {
    MessagePtr message = GetNextMessageFromStream(source, placement);
    // The unwanted record has already been consumed, so the next call continues with the record
    // after it. Null here therefore does not have to mean the end of the source.
    if (message && message->GetThisMessageType() != wantedClassId) {
        return nullptr;
    }
    return message;
}

namespace {

StoredRecordSource FileSource(platform::ExclusiveFile& file) {
    // The lambda keeps a reference to the file, so the source must not outlive it. Both callers
    // use it up within their own call.
    return [&file](void* buffer, std::size_t count) { return file.Read(buffer, count); };
}

}  // namespace

MessagePtr CMessage::GetNextMessageFromFile(platform::ExclusiveFile& file, CMessagePlacement* placement) {
    return GetNextMessageFromStream(FileSource(file), placement);
}

MessagePtr CMessage::GetNextMessageFromFile(platform::ExclusiveFile& file, std::uint16_t wantedClassId,
                                            CMessagePlacement* placement) {
    return GetNextMessageFromStream(FileSource(file), wantedClassId, placement);
}

MessagePtr CMessage::CreateMessageFromBuffer(const std::uint8_t*& cursor, const std::uint8_t* end,
                                             CMessagePlacement* placement) {
    if (cursor == nullptr || end < cursor || end - cursor < static_cast<std::ptrdiff_t>(kStoredClassIdSize)) {
        return nullptr;
    }
    const std::uint16_t classId = RecordWords::Read(cursor);
    MessagePtr message = CMsgDiscriminator::CreateNewMsgFromClassId(classId, placement);
    if (!message) {
        return nullptr;
    }
    const std::size_t needed = kStoredClassIdSize + message->GetSize();
    // This check has to wait until the object exists, because only the object knows its size. The
    // cursor moves only on success, so a short record leaves it at the id.
    if (static_cast<std::size_t>(end - cursor) < needed) {
        CLog::AddToLog(CLog::Warning, "CMessage::CreateMessageFromBuffer() Short record, Class ID=%d", classId);
        return nullptr;
    }
    std::memcpy(message->GetMessagePointer(), cursor + kStoredClassIdSize, message->GetSize());
    cursor += needed;
    return message;
}
