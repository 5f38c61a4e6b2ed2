/*
 * Keeps composed messages together with a count of the units that still need them, and stores and
 * restores both. A message is filed under its own id; ObtainIdForResource raises its count for
 * each unit, the finish notices lower it, and only CleanUpRedundantMessages deletes at zero. A new
 * message starts at zero, so its ids must be given out before the next clean-up or it is lost.
 * Loading and copying a collection build the new content aside and swap it in at the end.
 */
#include "comms/sms/PendingUploads.h"

#include <algorithm>

#include "comms/messages/MessageText.h"
#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveException.h"
#include "shared/log/Log.h"
#include "shared/time/Clock.h"

// The field order in the Serialize methods below is the stored form; they check no version
// themselves, so a changed order makes existing archives unreadable.
IMPLEMENT_SERIAL(CPendingUploadMessage, CObject, 1)
IMPLEMENT_SERIAL(CPendingUploadMessageCollection, CObject, 1)
IMPLEMENT_SERIAL(CPendingIdStringArray, CStringArrayObject, 1)

// CPendingUploadMessage ------------------------------------------------------

CPendingUploadMessage::CPendingUploadMessage(MessagePtr message, int number)
    : m_pMessage(std::move(message)),
      m_strId(MakeId(m_pMessage ? m_pMessage->GetThisMessageType() : s_wNoMessageType, number)),
      m_nReferenceCount(0) {}

// The clone gives each copy a record of its own, but id and count are taken over unchanged, so
// adding a copy to the same collection replaces the original.
CPendingUploadMessage::CPendingUploadMessage(const CPendingUploadMessage& other)
    : CObject(other),
      m_pMessage(other.ObtainCloneOfMessage()),
      m_strId(other.m_strId),
      m_nReferenceCount(other.m_nReferenceCount) {}

CPendingUploadMessage& CPendingUploadMessage::operator=(const CPendingUploadMessage& other) {
    // Without this check a self-assignment would swap the record for its clone and leave pointers
    // from PeekMessage dangling.
    if (this != &other) {
        m_pMessage = other.ObtainCloneOfMessage();
        m_strId = other.m_strId;
        m_nReferenceCount = other.m_nReferenceCount;
    }
    return *this;
}

// Class 0x1A2 with number 7 at 14:07:09 on 5 March 2024 gives "050324140709" + "000001A2" +
// "0007". The time counts whole seconds, so messages of one class made within the same second need
// different numbers to get different ids.
std::string CPendingUploadMessage::MakeId(std::uint16_t classId, int number) {
    return CClock::GetUTCCurrentDateTime().Format("%d%m%y%H%M%S") +
           FormatMessageText("%08X%04d", static_cast<unsigned>(classId), number);
}

void CPendingUploadMessage::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // The record goes first and must be written before the count and id, since loading reads
        // in this order.
        if (!m_pMessage || !m_pMessage->WriteToArchive(ar)) {
            CLog::AddToLog(CLog::Error, "CPendingUploadMessage::Serialize() No message to store for id=%s",
                           m_strId.c_str());
            throw CArchiveException(CArchiveException::generic);
        }
        ar << static_cast<std::int32_t>(m_nReferenceCount) << m_strId;
        return;
    }
    MessagePtr message = CMessage::GetNextMessageFromArchive(ar);
    if (!message) {
        CLog::AddToLog(CLog::Error, "CPendingUploadMessage::Serialize() The stored message cannot be read");
        throw CArchiveException(CArchiveException::generic);
    }
    // Read into locals so that an archive that raises halfway leaves this object as it was.
    std::int32_t count = 0;
    std::string id;
    ar >> count >> id;
    m_pMessage = std::move(message);
    m_nReferenceCount = count;
    m_strId = std::move(id);
}

std::uint16_t CPendingUploadMessage::GetTypeOfMessage() const {
    return m_pMessage ? m_pMessage->GetThisMessageType() : s_wNoMessageType;
}

MessagePtr CPendingUploadMessage::ObtainCloneOfMessage() const {
    return m_pMessage ? m_pMessage->Clone() : nullptr;
}

std::string CPendingUploadMessage::ObtainIdForResource() {
    // Call this once per unit, as each call counts; PeekId gives the same id without counting.
    ++m_nReferenceCount;
    return m_strId;
}

std::string CPendingUploadMessage::GetDebugString() const {
    // On a 64-bit platform this keeps only the low 32 bits of the address: enough to tell records
    // apart in a log, not a unique key.
    const auto identity = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(m_pMessage.get()));
    return FormatMessageText("%08X\t%s %d", identity, m_strId.c_str(), m_nReferenceCount);
}

// CPendingUploadMessageCollection --------------------------------------------

CPendingUploadMessageCollection::CPendingUploadMessageCollection(const CPendingUploadMessageCollection& other)
    : CObject(other) {
    *this = other;
}

CPendingUploadMessageCollection& CPendingUploadMessageCollection::operator=(
    const CPendingUploadMessageCollection& other) {
    if (this != &other) {
        // The clones are finished before the old messages go, so a failure while copying leaves
        // this collection whole. Afterwards pointers from GetUploadMessage into the old content
        // are invalid.
        std::map<std::string, std::unique_ptr<CPendingUploadMessage>> copies;
        for (const auto& [id, message] : other.m_Messages) {
            copies.emplace(id, std::make_unique<CPendingUploadMessage>(*message));
        }
        m_Messages = std::move(copies);
    }
    return *this;
}

void CPendingUploadMessageCollection::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<std::uint32_t>(m_Messages.size());
        for (const auto& [id, message] : m_Messages) {
            ar.WriteObject(message.get());
        }
        return;
    }
    std::uint32_t count = 0;
    ar >> count;
    // Messages are filed under the id they carry, so of two stored with the same id the later one
    // wins and the collection ends up smaller than the stored count.
    CPendingUploadMessageCollection read;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::unique_ptr<CPendingUploadMessage> message = ReadPresentObject<CPendingUploadMessage>(ar);
        read.AddPendingMessage(message);
    }
    m_Messages = std::move(read.m_Messages);
}

void CPendingUploadMessageCollection::AddPendingMessage(std::unique_ptr<CPendingUploadMessage>& message) {
    if (!message) {
        return;
    }
    // Taken before the move, after which the caller's pointer is null.
    const std::string id = message->PeekId();
    m_Messages[id] = std::move(message);
}

CPendingUploadMessage* CPendingUploadMessageCollection::GetUploadMessage(const std::string& id) const {
    const auto found = m_Messages.find(id);
    return found == m_Messages.end() ? nullptr : found->second.get();
}

void CPendingUploadMessageCollection::NotifyIdFinishedWith(const std::string& id) {
    if (CPendingUploadMessage* message = GetUploadMessage(id)) {
        // Reaching zero deletes nothing yet, so a pointer to the message stays usable until the
        // clean-up.
        message->NotifyIdFinishedWith();
    }
}

void CPendingUploadMessageCollection::NotifyIdsFinishedWith(const std::vector<std::string>& ids) {
    // An id listed twice is counted down twice, so the list should hold one entry per unit that
    // has finished.
    for (const std::string& id : ids) {
        NotifyIdFinishedWith(id);
    }
}

void CPendingUploadMessageCollection::CleanUpRedundantMessages() {
    std::erase_if(m_Messages, [](const auto& entry) { return entry.second->IsRedundant(); });
}

std::string CPendingUploadMessageCollection::GetDebugString() const {
    std::string text = "CPendingUploadMessageCollection:";
    if (m_Messages.empty()) {
        return text + " *** EMPTY ***\n";
    }
    text += "\n";
    for (const auto& [id, message] : m_Messages) {
        text += "\t" + message->GetDebugString() + "\n";
    }
    return text + "End pending collection:\n\n";
}

// CPendingIdStringArray ------------------------------------------------------

bool CPendingIdStringArray::RemoveIdString(const std::string& id) {
    // Filling the gap with the last element avoids shifting the rest: removing "a" from a, b, c
    // leaves c, b. If an id is present twice, one stays. When the match is itself the last
    // element, pop_back alone removes it.
    const auto found = std::find(m_Texts.begin(), m_Texts.end(), id);
    if (found == m_Texts.end()) {
        return false;
    }
    *found = std::move(m_Texts.back());
    m_Texts.pop_back();
    return true;
}
