// One driver message: a text exchanged between the office and the people in
// the field, as the message view lists it. It holds a clone of the record
// that was sent or received, the units it went to or came from, its read
// state and, for an outgoing message, how many replies it still awaits.
//
// The six kinds, by record class: incoming CGsmDownloadCannedMessage (reply
// or report from an in-cab display), CSmsBenefonStatusFix and
// CSmsBenefonStatusNoFix (Benefon status), CSmsUnclassifiedIncoming (an SMS
// no rule recognised); outgoing CGsmUploadInCabFreeText (in-cab text) and
// CSmsUnclassifiedOutgoing (free-text SMS).
//
// Invariants:
// - The record, when there is one, is a displayable message (CDisplayMessage):
//   it gives the serial, whose first twelve characters are the UTC creation
//   time and whose last is the type digit. A message without a record has an
//   empty serial, serial date-time zero (valid), no kind, and counts as
//   incoming.
// - Incoming messages list exactly one unit, start unread, 0 replies pending;
//   outgoing ones start read with one pending reply per unit listed. Replies
//   pending never falls below 0.
// - Copies clone the record.
//
// Stored form (schema 1): unit count (32-bit), each unit as an archived
// string, unread (32-bit 0/1), replies pending (32-bit), the text as an
// archived string, record present (32-bit 0/1), then the record as a stored
// message record.
#pragma once

#include "comms/messages/Message.h"
#include "comms/sms/DisplayMessage.h"
#include "platform/archive/Object.h"
#include "platform/datetime/COleDateTime.h"

#include <cstdint>
#include <string>
#include <vector>

class CGsmDownloadCannedMessage;
class CGsmUploadInCabFreeText;
class CSmsBenefonStatusFix;
class CSmsBenefonStatusNoFix;
class CSmsUnclassifiedIncoming;
class CSmsUnclassifiedOutgoing;

class COnScreenMessage : public CObject {
    DECLARE_SERIAL(COnScreenMessage)

public:
    static constexpr std::uint16_t s_wSchema = 1;

    // Indexes into the message view's strip of images.
    enum EDisplayIcon : int {
        eIconOutgoingClassified = 0,
        eIconIncomingReply = 1,
        eIconIncomingReport = 2,  // also Benefon status
        eIconOther = 6,
        eIconOutgoingUnclassified = 7,
    };

    COnScreenMessage() = default;
    // Outgoing: read, one pending reply per unit.
    COnScreenMessage(const CGsmUploadInCabFreeText& record, const std::vector<std::string>& units);
    COnScreenMessage(const CSmsUnclassifiedOutgoing& record, const std::vector<std::string>& units);
    // Incoming: unread, none pending.
    COnScreenMessage(const CGsmDownloadCannedMessage& record, const std::string& unit);
    COnScreenMessage(const CSmsUnclassifiedIncoming& record, const std::string& unit);
    COnScreenMessage(const CSmsBenefonStatusFix& record, const std::string& unit);
    COnScreenMessage(const CSmsBenefonStatusNoFix& record, const std::string& unit);
    COnScreenMessage(const COnScreenMessage& other);
    COnScreenMessage& operator=(const COnScreenMessage& other);
    ~COnScreenMessage() override = default;

    // A number no other driver message of this process has had: a copy gets
    // its own, and an assignment keeps the target's. Window messages name an
    // entry of the history by it, never by its address.
    std::uint64_t GetId() const { return m_id; }

    bool IsRead() const { return !m_bUnread; }
    void NotifyRead() { m_bUnread = false; }
    void NotifyUnRead() { m_bUnread = true; }

    void NotifyResponseReceived();
    int AreResponsesPending() const { return m_nRepliesPending; }

    // Replaces the list with a copy of the units; their count.
    int GetVehicles(std::vector<std::string>& units) const;
    const std::vector<std::string>& GetVehicles() const { return m_vehicles; }
    bool ListsVehicle(const std::string& unit) const;
    // Adds a unit that awaits a reply.
    bool AddVehicle(const std::string& unit);

    const std::string& GetMessageText() const { return m_strText; }
    std::string GetSerial() const;
    COleDateTime GetSerialDateTime() const;
    // The record's time stamp in local time; zero without a record.
    COleDateTime GetLocalTimeStamp() const;
    bool IsDeliveredBySms() const;
    const CMessage* GetMessageObject() const { return m_message.get(); }
    // Whether replies come back by SMS: an in-cab text asking for an urgent
    // reply.
    bool AreResponsesBySMS() const;

    bool IsIncoming() const { return !IsOutgoing(); }
    bool IsOutgoing() const;
    bool IsIncomingReply() const { return Incoming() != nullptr && Incoming()->IsIncomingResponse(); }
    bool IsIncomingReport() const { return Incoming() != nullptr && Incoming()->IsIncomingUnsolicited(); }
    bool IsIncomingUnclassified() const { return Incoming() != nullptr && Incoming()->IsIncomingUnclassified(); }
    bool IsIncomingUnclassifiedBenefon() const;
    bool IsIncomingUnclassifiedRemote() const;
    bool IsIncomingUnclassifiedAlarm() const;
    bool IsIncomingBenefonStatus() const { return Incoming() != nullptr && Incoming()->IsIncomingBenefonStatus(); }
    bool IsOutgoingReplyWanted() const;
    bool IsOutgoingNoReply() const;
    bool IsOutgoingUnclassified() const;
    bool IsOutgoingClassified() const;
    int GetDisplayIcon() const;
    // One line for diagnostics.
    std::string GetDebugText() const;

    void Serialize(CArchive& ar) override;

private:
    COnScreenMessage(const CMessage& record, std::vector<std::string> units, bool unread, int repliesPending);

    const CDisplayMessage* Display() const;
    // The record as a displayable message of that direction, or null.
    const CDisplayMessage* Incoming() const;
    const CDisplayMessage* Outgoing() const;

    static std::uint64_t NextId();

    std::uint64_t m_id = NextId();
    std::vector<std::string> m_vehicles;
    bool m_bUnread = false;
    std::int32_t m_nRepliesPending = 0;
    MessagePtr m_message;
    std::string m_strText;
};
