// Messages the office composed for units that are not in a data call yet.
//
// A pending upload message is kept once, under a unique id, in the pending
// upload collection; every addressed unit keeps the id in its list of
// pending ids and the message counts those units. When a unit's call has
// delivered the message the unit drops the id and the count goes down; the
// next clean-up deletes the messages no unit needs any more.
//
// The id: the UTC time of its making "%d%m%y%H%M%S" (day first), then the
// message's stored class id as 8 upper-case hexadecimal digits and the
// caller's number as at least 4 decimal digits.
//
// Invariants:
// - The collection owns its messages; each message owns its unit record.
// - A count below 0 (more finish notices than units) keeps the message.
// - None of these classes locks: the resource collection that holds them
//   serialises every access under its own lock.
// - Archives are outside input: a message without a record can be neither
//   written nor read (the archive raises), and a damaged collection does not
//   replace the collection it was read into.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "comms/messages/Message.h"
#include "comms/sms/StringArrayObject.h"
#include "platform/archive/Object.h"

class CPendingUploadMessage : public CObject {
    DECLARE_SERIAL(CPendingUploadMessage)

public:
    static constexpr std::uint16_t s_wNoMessageType = 0xFFFF;

    // No message, empty id, count -1.
    CPendingUploadMessage() = default;
    // Takes the message; count 0; id from now, its class id and the number.
    CPendingUploadMessage(MessagePtr message, int number);
    // Copies clone the message.
    CPendingUploadMessage(const CPendingUploadMessage& other);
    CPendingUploadMessage& operator=(const CPendingUploadMessage& other);
    ~CPendingUploadMessage() override = default;

    // The record in its stored form, the count as a signed DWORD, the id.
    void Serialize(CArchive& ar) override;

    const std::string& PeekId() const { return m_strId; }
    std::uint16_t GetTypeOfMessage() const;
    // A clone the caller owns; null without a message.
    MessagePtr ObtainCloneOfMessage() const;
    const CMessage* PeekMessage() const { return m_pMessage.get(); }

    // Counts one more unit and gives the id it is to keep.
    std::string ObtainIdForResource();
    void NotifyIdFinishedWith() { --m_nReferenceCount; }
    bool ConfirmReferenceCount(int count) const { return m_nReferenceCount == count; }
    bool IsRedundant() const { return m_nReferenceCount == 0; }
    int GetReferenceCount() const { return m_nReferenceCount; }

    // "%08X\t%s %d": the held record's identity, the id and the count.
    std::string GetDebugString() const;

    static std::string MakeId(std::uint16_t classId, int number);

private:
    MessagePtr m_pMessage;
    std::string m_strId;
    int m_nReferenceCount = -1;
};

class CPendingUploadMessageCollection : public CObject {
    DECLARE_SERIAL(CPendingUploadMessageCollection)

public:
    CPendingUploadMessageCollection() = default;
    CPendingUploadMessageCollection(const CPendingUploadMessageCollection& other);
    CPendingUploadMessageCollection& operator=(const CPendingUploadMessageCollection& other);
    ~CPendingUploadMessageCollection() override = default;

    // The count as a DWORD, then each message as an object, in id order.
    void Serialize(CArchive& ar) override;

    // Takes the message (the caller's pointer becomes null); one stored
    // under the same id is replaced and deleted.
    void AddPendingMessage(std::unique_ptr<CPendingUploadMessage>& message);
    // The stored message or null; the collection keeps it.
    CPendingUploadMessage* GetUploadMessage(const std::string& id) const;
    // Counts the message down; an unknown id is ignored.
    void NotifyIdFinishedWith(const std::string& id);
    void NotifyIdsFinishedWith(const std::vector<std::string>& ids);
    // Deletes every message whose count is exactly 0.
    void CleanUpRedundantMessages();
    void DeleteAll() { m_Messages.clear(); }
    std::size_t GetCount() const { return m_Messages.size(); }

    std::string GetDebugString() const;

private:
    std::map<std::string, std::unique_ptr<CPendingUploadMessage>> m_Messages;
};

// The ids pending for one unit, in no particular order.
class CPendingIdStringArray : public CStringArrayObject {
    DECLARE_SERIAL(CPendingIdStringArray)

public:
    using CStringArrayObject::CStringArrayObject;

    // Replaces the first element equal to id by the last one and shortens
    // the list; false when there is none.
    bool RemoveIdString(const std::string& id);
};
