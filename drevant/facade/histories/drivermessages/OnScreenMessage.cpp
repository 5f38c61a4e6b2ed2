/*
 * Builds driver messages from sent or received records, answers questions about them, and writes
 * and reads them through an archive. The public constructors all hand over to one private
 * constructor, which clones the record and takes its text. The questions about kind, serial and
 * delivery go back to that record by way of Display, Incoming and Outgoing, which cast it at each
 * call and give null when it does not fit. Units, read state and pending replies are kept beside
 * the record, since they change after the message is made.
 */
#include "drevant/facade/histories/drivermessages/OnScreenMessage.h"

#include "comms/messages/CannedMessages.h"
#include "comms/messages/FreeTextMessages.h"
#include "comms/messages/MessageText.h"
#include "comms/sms/SmsLogRecords.h"
#include "platform/archive/Archive.h"
#include "shared/log/Log.h"
#include "shared/time/Clock.h"

#include <algorithm>
#include <atomic>

IMPLEMENT_SERIAL(COnScreenMessage, CObject, COnScreenMessage::s_wSchema)

namespace {

// The text a displayable record gives, or empty for any other record.
std::string DisplayText(const CMessage& record)
{
    const auto* display = dynamic_cast<const CDisplayMessage*>(&record);
    return display != nullptr ? display->GetMessageText() : std::string();
}

}  // namespace

// The text is taken once, from the caller's record, and then lives on its own in m_strText, so it
// stays available when the message has no record. A record that is not a CDisplayMessage gives an
// empty text.
COnScreenMessage::COnScreenMessage(const CMessage& record, std::vector<std::string> units, bool unread,
                                   int repliesPending)
    : m_vehicles(std::move(units)), m_bUnread(unread), m_nRepliesPending(repliesPending),
      m_message(record.Clone()), m_strText(DisplayText(record))
{
}

// The pending count is taken from the list as given: three units make three pending replies, an
// empty list makes none.
COnScreenMessage::COnScreenMessage(const CGsmUploadInCabFreeText& record, const std::vector<std::string>& units)
    : COnScreenMessage(record, units, false, static_cast<int>(units.size()))
{
}

COnScreenMessage::COnScreenMessage(const CSmsUnclassifiedOutgoing& record, const std::vector<std::string>& units)
    : COnScreenMessage(record, units, false, static_cast<int>(units.size()))
{
}

COnScreenMessage::COnScreenMessage(const CGsmDownloadCannedMessage& record, const std::string& unit)
    : COnScreenMessage(record, {unit}, true, 0)
{
}

COnScreenMessage::COnScreenMessage(const CSmsUnclassifiedIncoming& record, const std::string& unit)
    : COnScreenMessage(record, {unit}, true, 0)
{
}

COnScreenMessage::COnScreenMessage(const CSmsBenefonStatusFix& record, const std::string& unit)
    : COnScreenMessage(record, {unit}, true, 0)
{
}

COnScreenMessage::COnScreenMessage(const CSmsBenefonStatusNoFix& record, const std::string& unit)
    : COnScreenMessage(record, {unit}, true, 0)
{
}

std::uint64_t COnScreenMessage::NextId()
{
    // Atomic because messages may be made on more than one thread, as when a history is read off
    // the user-interface thread.
    static std::atomic<std::uint64_t> s_next {1};  // 0 stands for no message
    return s_next.fetch_add(1);
}

// m_id is left out of the initialisers on purpose: its default initialiser then draws a new number
// for the copy.
COnScreenMessage::COnScreenMessage(const COnScreenMessage& other)
    : CObject(other), m_vehicles(other.m_vehicles), m_bUnread(other.m_bUnread),
      m_nRepliesPending(other.m_nRepliesPending), m_message(other.m_message ? other.m_message->Clone() : nullptr),
      m_strText(other.m_strText)
{
}

COnScreenMessage& COnScreenMessage::operator=(const COnScreenMessage& other)
{
    if (this != &other) {
        // The copy is finished before any member changes, so an exception while cloning leaves the
        // target as it was. The old units, record and text leave with the temporary. m_id is not
        // exchanged, which keeps the target's number; the temporary uses up one of its own.
        COnScreenMessage copy(other);
        std::swap(m_vehicles, copy.m_vehicles);
        m_bUnread = copy.m_bUnread;
        m_nRepliesPending = copy.m_nRepliesPending;
        std::swap(m_message, copy.m_message);
        std::swap(m_strText, copy.m_strText);
    }
    return *this;
}

void COnScreenMessage::NotifyResponseReceived()
{
    // Further replies from a unit are harmless to the count: with two pending, three calls give 1,
    // 0 and 0.
    if (m_nRepliesPending > 0)
        --m_nRepliesPending;
}

int COnScreenMessage::GetVehicles(std::vector<std::string>& units) const
{
    units = m_vehicles;
    return static_cast<int>(units.size());
}

bool COnScreenMessage::ListsVehicle(const std::string& unit) const
{
    return std::find(m_vehicles.begin(), m_vehicles.end(), unit) != m_vehicles.end();
}

bool COnScreenMessage::AddVehicle(const std::string& unit)
{
    // List and count grow together, so a message made for one unit awaits three replies after two
    // more are added. The unit is not compared with those already listed.
    m_vehicles.push_back(unit);
    ++m_nRepliesPending;
    return true;
}

const CDisplayMessage* COnScreenMessage::Display() const
{
    return dynamic_cast<const CDisplayMessage*>(m_message.get());
}

const CDisplayMessage* COnScreenMessage::Incoming() const
{
    // The cast is the test of direction: it gives null for an outgoing record and for no record at
    // all, so callers check for null before asking anything further.
    return dynamic_cast<const CDisplayMessageIncoming*>(m_message.get());
}

const CDisplayMessage* COnScreenMessage::Outgoing() const
{
    return dynamic_cast<const CDisplayMessageOutgoing*>(m_message.get());
}

std::string COnScreenMessage::GetSerial() const
{
    return Display() != nullptr ? Display()->GetSerial() : std::string();
}

COleDateTime COnScreenMessage::GetSerialDateTime() const
{
    return Display() != nullptr ? Display()->GetSerialDateTime() : COleDateTime(0.0);
}

COleDateTime COnScreenMessage::GetLocalTimeStamp() const
{
    return m_message ? CClock::ConvertSmartlyFromUTCToLocal(m_message->GetTimeStamp()) : COleDateTime(0.0);
}

bool COnScreenMessage::IsDeliveredBySms() const
{
    return Display() != nullptr && Display()->DeliveredBySMS();
}

bool COnScreenMessage::AreResponsesBySMS() const
{
    // Tests for the one concrete class instead of using Outgoing(), so a free-text SMS or an
    // incoming record answers false.
    const auto* inCab = dynamic_cast<const CGsmUploadInCabFreeText*>(m_message.get());
    return inCab != nullptr && inCab->IsResponseUrgent();
}

bool COnScreenMessage::IsOutgoing() const
{
    return Outgoing() != nullptr;
}

bool COnScreenMessage::IsIncomingUnclassifiedBenefon() const
{
    return Incoming() != nullptr && Incoming()->IsIncomingUnclassifiedBenefon();
}

bool COnScreenMessage::IsIncomingUnclassifiedRemote() const
{
    return Incoming() != nullptr && Incoming()->IsIncomingUnclassifiedRemote();
}

bool COnScreenMessage::IsIncomingUnclassifiedAlarm() const
{
    return Incoming() != nullptr && Incoming()->IsIncomingUnclassifiedAlarm();
}

bool COnScreenMessage::IsOutgoingReplyWanted() const
{
    return Outgoing() != nullptr && Outgoing()->IsOutgoingResponseRequired();
}

bool COnScreenMessage::IsOutgoingNoReply() const
{
    return Outgoing() != nullptr && Outgoing()->IsOutgoingNoResponse();
}

bool COnScreenMessage::IsOutgoingUnclassified() const
{
    return Outgoing() != nullptr && Outgoing()->IsOutgoingUnclassified();
}

bool COnScreenMessage::IsOutgoingClassified() const
{
    // IsOutgoing is needed here because IsOutgoingUnclassified is also false for incoming messages
    // and for those without a record.
    return IsOutgoing() && !IsOutgoingUnclassified();
}

int COnScreenMessage::GetDisplayIcon() const
{
    // The first match wins, so Benefon status is settled before the reply and report tests. An
    // incoming message matching none of the three, or a message without a record, falls through to
    // eIconOther.
    if (IsIncomingBenefonStatus())
        return eIconIncomingReport;
    if (IsIncomingReply())
        return eIconIncomingReply;
    if (IsIncomingReport())
        return eIconIncomingReport;
    if (IsOutgoingClassified())
        return eIconOutgoingClassified;
    if (IsOutgoingUnclassified())
        return eIconOutgoingUnclassified;
    return eIconOther;
}

std::string COnScreenMessage::GetDebugText() const
{
    // An outgoing line shows all units and the pending count; an incoming one shows the first unit
    // and '!' while unread.
    const char delivery = IsDeliveredBySms() ? 'S' : 'D';
    if (IsOutgoing()) {
        std::string units;
        for (const std::string& unit : m_vehicles)
            units += unit + ", ";
        return FormatMessageText("%c Ser=%s   %s:     %s, '%s', Resp=%d", delivery, GetSerial().c_str(), "To",
                                 units.c_str(), m_strText.c_str(), static_cast<int>(m_nRepliesPending));
    }
    const std::string unit = m_vehicles.empty() ? std::string() : m_vehicles.front();
    return FormatMessageText("%c %c Ser=%s   %s: %s, '%s'", delivery, m_bUnread ? '!' : ' ', GetSerial().c_str(),
                             "From", unit.c_str(), m_strText.c_str());
}

void COnScreenMessage::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<std::uint32_t>(m_vehicles.size());
        for (const std::string& unit : m_vehicles)
            ar << unit;
        // The flag for the record's presence must come directly before the record, as it tells the
        // reader whether to look for one.
        ar << m_bUnread << m_nRepliesPending << m_strText << static_cast<bool>(m_message);
        // The flag has already promised a record, so a failed write has to end the save.
        if (m_message && !m_message->WriteToArchive(ar))
            throw CArchiveException(CArchiveException::generic);
        return;
    }
    std::uint32_t count = 0;
    ar >> count;
    m_vehicles.clear();
    // The count only bounds the loop and reserves no memory, so a damaged count does not cause one
    // huge allocation up front.
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string unit;
        ar >> unit;
        m_vehicles.push_back(std::move(unit));
    }
    bool present = false;
    ar >> m_bUnread >> m_nRepliesPending >> m_strText >> present;
    // Keeps the count from falling below 0 whatever was stored: -3 is read as 0, 2 stays 2.
    m_nRepliesPending = std::max<std::int32_t>(m_nRepliesPending, 0);
    // Serialize may run on a message that already holds a record; without this the old one would
    // remain beside the new text when none is stored.
    m_message.reset();
    if (!present)
        return;
    MessagePtr record = CMessage::GetNextMessageFromArchive(ar);
    if (!record) {
        CLog::AddToLog(CLog::Warning, "COnScreenMessage::Serialize() stored record unreadable");
        throw CArchiveException(CArchiveException::badClass);
    }
    // Display and the casts by direction rely on a displayable record. Another kind has been read
    // in full by now, so the archive stands at the next object and only the record is given up:
    // units, read state and text stay.
    if (dynamic_cast<const CDisplayMessage*>(record.get()) == nullptr) {
        CLog::AddToLog(CLog::Warning, "COnScreenMessage::Serialize() dropped a record of class %u that shows no text",
                       static_cast<unsigned>(record->GetThisMessageType()));
        return;
    }
    m_message = std::move(record);
}
