/*
 * Keeps driver messages in one list sorted by serial date-time, with replies behind the outgoing
 * message they belong to. No link between the two is stored: replies are found by walking the
 * neighbours that share a serial date-time, so counting, deleting and answering all depend on
 * where filing puts an entry. Filing changes the list under m_lock, returns the ids concerned, and
 * tells the windows once the lock is released. The lock is recursive, which lets public methods
 * call one another while holding it.
 */
#include "drevant/facade/histories/drivermessages/OnScreenMessageHistory.h"

#include "comms/messages/CannedMessages.h"
#include "comms/messages/FreeTextMessages.h"
#include "comms/sms/SmsLogRecords.h"
#include "drevant/facade/histories/HistoryPayloads.h"
#include "platform/archive/Archive.h"
#include "shared/log/Log.h"

#include <algorithm>
#include <iterator>

IMPLEMENT_SERIAL(COnScreenMessageHistory, CObject, COnScreenMessageHistory::s_wSchema)

using Lock = std::lock_guard<std::recursive_mutex>;

namespace {

// Serial date-times tie when both their status and their value are equal.
bool SameSerialTime(const COleDateTime& a, const COleDateTime& b)
{
    return a.GetStatus() == b.GetStatus() && static_cast<DATE>(a) == static_cast<DATE>(b);
}

// Compares the values alone; status counts only in SameSerialTime.
bool IsEarlierOrEqual(const COleDateTime& a, const COleDateTime& b)
{
    return static_cast<DATE>(a) <= static_cast<DATE>(b);
}

}  // namespace

// Goes through the assignment with an empty list. The new history has its own lock and no window
// sender, as m_sender is not copied.
COnScreenMessageHistory::COnScreenMessageHistory(const COnScreenMessageHistory& other) : CObject(other)
{
    *this = other;
}

COnScreenMessageHistory& COnScreenMessageHistory::operator=(const COnScreenMessageHistory& other)
{
    if (this == &other)
        return *this;
    // The other history is copied under its own lock, which is released before this one's is
    // taken, so two histories assigned to each other cannot deadlock. The copied messages have new
    // ids, so ids from the other history do not find them here.
    List copy;
    other.ForEachMessage([&copy](COnScreenMessage& message) {
        copy.push_back(std::make_unique<COnScreenMessage>(message));
    });
    Lock lock(m_lock);
    // The former messages end up in the local list, which was declared before the lock and so is
    // destroyed after the lock is released.
    m_messages.swap(copy);
    return *this;
}

// ---- filing ----

bool COnScreenMessageHistory::LogIncomingMessage(const CGsmDownloadCannedMessage& record, const std::string& unit)
{
    FileIncoming(std::make_unique<COnScreenMessage>(record, unit));
    return true;
}

bool COnScreenMessageHistory::LogIncomingMessage(const CSmsUnclassifiedIncoming& record, const std::string& unit)
{
    FileIncoming(std::make_unique<COnScreenMessage>(record, unit));
    return true;
}

bool COnScreenMessageHistory::LogIncomingMessage(const CSmsBenefonStatusFix& record, const std::string& unit)
{
    FileIncoming(std::make_unique<COnScreenMessage>(record, unit));
    return true;
}

bool COnScreenMessageHistory::LogIncomingMessage(const CSmsBenefonStatusNoFix& record, const std::string& unit)
{
    FileIncoming(std::make_unique<COnScreenMessage>(record, unit));
    return true;
}

bool COnScreenMessageHistory::LogOutgoingMessage(const CGsmUploadInCabFreeText& record, const std::string& unit)
{
    // The message starts with this one unit. The unit is also passed by itself, because filing may
    // drop the new message and add just the unit to an existing entry.
    FileOutgoing(std::make_unique<COnScreenMessage>(record, std::vector<std::string> {unit}), unit);
    return true;
}

bool COnScreenMessageHistory::LogOutgoingMessage(const CSmsUnclassifiedOutgoing& record, const std::string& unit)
{
    FileOutgoing(std::make_unique<COnScreenMessage>(record, std::vector<std::string> {unit}), unit);
    return true;
}

void COnScreenMessageHistory::FileIncoming(std::unique_ptr<COnScreenMessage> message)
{
    // InsertIncoming's lock ends when it returns, before SendFiled starts. A caller must not hold
    // m_lock here: with a recursive lock, the inner release would leave it held during the send.
    SendFiled(InsertIncoming(std::move(message)));
}

drevant::histories::SDriverMessageFiled COnScreenMessageHistory::InsertIncoming(
    std::unique_ptr<COnScreenMessage> message)
{
    Lock lock(m_lock);
    const COleDateTime serialTime = message->GetSerialDateTime();
    // Here end() means that no predecessor was found. The search starts at the newest end. With
    // entries at 10:00, 10:00 and 11:00, a message of 10:00 passes 11:00, stops at the second
    // 10:00 and goes right behind it.
    auto predecessor = m_messages.end();
    for (auto newer = m_messages.rbegin(); newer != m_messages.rend(); ++newer) {
        if (IsEarlierOrEqual((*newer)->GetSerialDateTime(), serialTime)) {
            // A reverse iterator's base() lies one place past the element it refers to, so
            // std::prev leads back to that element.
            predecessor = std::prev(newer.base());
            break;
        }
    }
    const bool atFront = predecessor == m_messages.end();
    // The pointer has been moved from after this line, so the message is reached through the
    // returned iterator.
    const auto added = m_messages.insert(atFront ? m_messages.begin() : std::next(predecessor), std::move(message));
    // At the front there is nothing before the reply that it could answer.
    if (!atFront && (*added)->IsIncomingReply()) {
        if (COnScreenMessage* answered = FindAnsweredMessage(predecessor, **added))
            answered->NotifyResponseReceived();
    }
    // An id of 0 in first place says that the message went to the front.
    return {atFront ? 0 : (*predecessor)->GetId(), (*added)->GetId()};
}

COnScreenMessage* COnScreenMessageHistory::FindAnsweredMessage(List::iterator from, const COnScreenMessage& reply)
{
    const COleDateTime serialTime = reply.GetSerialDateTime();
    const std::string unit = reply.GetVehicles().empty() ? std::string() : reply.GetVehicles().front();
    // Reversing std::next(from) makes the walk begin at `from` itself. The list is ordered, so the
    // first entry with another serial date-time ends the search. Other replies, and outgoing
    // messages to other units, are passed over.
    for (auto it = std::make_reverse_iterator(std::next(from)); it != m_messages.rend(); ++it) {
        COnScreenMessage& met = **it;
        if (!SameSerialTime(met.GetSerialDateTime(), serialTime))
            return nullptr;
        if (met.IsOutgoing() && met.ListsVehicle(unit))
            return &met;
    }
    return nullptr;
}

void COnScreenMessageHistory::FileOutgoing(std::unique_ptr<COnScreenMessage> message, const std::string& unit)
{
    SendFiled(InsertOutgoing(std::move(message), unit));
}

drevant::histories::SDriverMessageFiled COnScreenMessageHistory::InsertOutgoing(
    std::unique_ptr<COnScreenMessage> message, const std::string& unit)
{
    Lock lock(m_lock);
    const COleDateTime serialTime = message->GetSerialDateTime();
    const std::string serial = message->GetSerial();
    // The walk passes later entries and those of the same serial date-time, looking among the
    // latter for one to join. Only a strictly earlier entry stops it, which puts a new outgoing
    // message in front of replies already filed for its time.
    auto predecessor = m_messages.end();
    for (auto newer = m_messages.rbegin(); newer != m_messages.rend(); ++newer) {
        COnScreenMessage& met = **newer;
        const COleDateTime metTime = met.GetSerialDateTime();
        if (static_cast<DATE>(serialTime) > static_cast<DATE>(metTime)) {
            predecessor = std::prev(newer.base());
            break;
        }
        // A text logged for units A, B and C makes one entry: the first call inserts it with one
        // reply pending, the next two land here and raise that to three.
        if (SameSerialTime(metTime, serialTime) && met.IsOutgoing() && met.GetSerial() == serial &&
            met.GetMessageText() == message->GetMessageText()) {
            met.AddVehicle(unit);
            // The 0 in second place says that no entry was added; the first id is then the entry
            // that gained the unit. The message passed in is discarded.
            return {met.GetId(), 0};
        }
    }
    const bool atFront = predecessor == m_messages.end();
    const auto added = m_messages.insert(atFront ? m_messages.begin() : std::next(predecessor), std::move(message));
    return {atFront ? 0 : (*predecessor)->GetId(), (*added)->GetId()};
}

void COnScreenMessageHistory::SendFiled(const drevant::histories::SDriverMessageFiled& filed)
{
    // Sent with m_lock released: the windows take it to read the list.
    drevant::histories::SendPayloadMessage<platform::WM_APP_DRIVER_MESSAGE_LOGGED>(m_sender, filed);
}

// ---- lookups and deletions ----

COnScreenMessageHistory::List::iterator COnScreenMessageHistory::Find(const COnScreenMessage* message)
{
    // Compares addresses and never looks into `message`, so a pointer to an entry already deleted
    // can be passed. Callers test for null themselves.
    auto it = m_messages.begin();
    while (it != m_messages.end() && it->get() != message)
        ++it;
    return it;
}

COnScreenMessageHistory::List::const_iterator COnScreenMessageHistory::Find(const COnScreenMessage* message) const
{
    auto it = m_messages.begin();
    while (it != m_messages.end() && it->get() != message)
        ++it;
    return it;
}

COnScreenMessageHistory::List::const_iterator COnScreenMessageHistory::EndOfChildren(
    List::const_iterator position) const
{
    // `position` must refer to an entry, not to end(). The run is decided by serial date-time
    // alone, so another outgoing message of the same time belongs to it too.
    const COleDateTime serialTime = (*position)->GetSerialDateTime();
    auto it = std::next(position);
    while (it != m_messages.end() && SameSerialTime((*it)->GetSerialDateTime(), serialTime))
        ++it;
    return it;
}

COnScreenMessage* COnScreenMessageHistory::FindById(std::uint64_t id) const
{
    Lock lock(m_lock);
    const auto it = std::find_if(m_messages.begin(), m_messages.end(),
                                 [id](const auto& message) { return message->GetId() == id; });
    // The lock ends with this call, so the pointer is good only until the entry is deleted.
    return id != 0 && it != m_messages.end() ? it->get() : nullptr;
}

bool COnScreenMessageHistory::LookupMessage(const COnScreenMessage* message, bool checkReplies,
                                            COnScreenMessage*& position, int& replies, int& unreadReplies) const
{
    Lock lock(m_lock);
    position = nullptr;
    replies = -1;
    unreadReplies = -1;
    const auto it = Find(message);
    if (message == nullptr || it == m_messages.end())
        return false;
    position = it->get();
    // Counts of -1 mean that they were not taken, while 0 means that nothing follows.
    // CheckChildren takes the lock a second time, which needs it to be recursive.
    if (checkReplies && position->IsOutgoing())
        CheckChildren(position, replies, unreadReplies);
    return true;
}

void COnScreenMessageHistory::CheckChildren(const COnScreenMessage* position, int& replies, int& unreadReplies) const
{
    Lock lock(m_lock);
    replies = 0;
    unreadReplies = 0;
    const auto it = Find(position);
    if (position != nullptr && it != m_messages.end())
        CountChildren(it, replies, unreadReplies);
}

// Neither locks nor searches: the caller holds m_lock and passes an iterator to an existing entry.
void COnScreenMessageHistory::CountChildren(List::const_iterator position, int& replies, int& unreadReplies) const
{
    replies = 0;
    unreadReplies = 0;
    const auto end = EndOfChildren(position);
    for (auto child = std::next(position); child != end; ++child) {
        ++replies;
        if (!(*child)->IsRead())
            ++unreadReplies;
    }
}

void COnScreenMessageHistory::DeleteIncomingMessage(COnScreenMessage*& message)
{
    Lock lock(m_lock);
    const auto it = Find(message);
    // The order of the tests matters: IsIncoming is called only once the pointer is known to
    // belong to a living entry.
    if (message == nullptr || it == m_messages.end() || !message->IsIncoming())
        return;
    m_messages.erase(it);
    message = nullptr;
}

COnScreenMessage* COnScreenMessageHistory::DeleteOutgoingMessage(const COnScreenMessage* position, bool withReplies)
{
    Lock lock(m_lock);
    const auto it = Find(position);
    if (position == nullptr || it == m_messages.end())
        return nullptr;
    // Without replies the range is just the one entry. Its replies then stay in the list, and the
    // first of them is what gets returned.
    const auto last = withReplies ? EndOfChildren(it) : std::next(it);
    const auto after = m_messages.erase(it, last);
    return after == m_messages.end() ? nullptr : after->get();
}

int COnScreenMessageHistory::DeleteAllMessagesIfPossible()
{
    Lock lock(m_lock);
    int deleted = 0;
    // Goes from front to back so that an outgoing message is judged while its replies are still
    // there. With one read and one unread reply behind it, the outgoing message stays, the read
    // reply goes and the unread one stays. Replies still pending do not hold an entry back; only
    // unread ones do.
    for (auto it = m_messages.begin(); it != m_messages.end();) {
        int replies = 0;
        int unreadReplies = 0;
        if ((*it)->IsOutgoing())
            CountChildren(it, replies, unreadReplies);
        const bool completed = (*it)->IsOutgoing() ? unreadReplies == 0 : (*it)->IsRead();
        if (completed) {
            it = m_messages.erase(it);
            ++deleted;
        } else {
            ++it;
        }
    }
    return deleted;
}

COnScreenMessage* COnScreenMessageHistory::GetLatestUnreadIncomingMessage(const std::string& unit) const
{
    if (unit.empty())
        return nullptr;
    Lock lock(m_lock);
    COnScreenMessage* latest = nullptr;
    COleDateTime latestTime;
    for (const auto& message : m_messages) {
        if (!message->IsIncoming() || message->IsRead() || message->GetVehicles().empty() ||
            message->GetVehicles().front() != unit)
            continue;
        const COleDateTime time = message->GetLocalTimeStamp();
        // List order follows serial date-time, not time stamp, so the whole list is searched. The
        // first match is taken without comparing, as latestTime has no meaning until then, and the
        // strict comparison keeps the earlier entry on a tie.
        if (latest == nullptr || static_cast<DATE>(time) > static_cast<DATE>(latestTime)) {
            latest = message.get();
            latestTime = time;
        }
    }
    return latest;
}

void COnScreenMessageHistory::ClearHistory(bool)
{
    Lock lock(m_lock);
    m_messages.clear();
}

void COnScreenMessageHistory::InitialiseUI()
{
    // Sent with m_lock released: the windows take it to read the list.
    drevant::histories::SendPayloadMessage<platform::WM_APP_DRIVER_MESSAGE_HISTORY_INITIALISED>(m_sender, this);
}

int COnScreenMessageHistory::GetCount() const
{
    Lock lock(m_lock);
    return static_cast<int>(m_messages.size());
}

void COnScreenMessageHistory::ForEachMessage(const std::function<void(COnScreenMessage&)>& visit) const
{
    // The visitor may call other methods of this history on the same thread, but must not delete
    // entries, as that could invalidate the loop's iterator.
    Lock lock(m_lock);
    for (const auto& message : m_messages)
        visit(*message);
}

void COnScreenMessageHistory::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // Held until the last message is written, so the count stays true for the messages that
        // follow it.
        Lock lock(m_lock);
        ar << static_cast<std::uint32_t>(m_messages.size());
        for (const auto& message : m_messages)
            ar << message.get();
        return;
    }
    Load(ar);
}

void COnScreenMessageHistory::Load(CArchive& ar)
{
    Lock lock(m_lock);
    m_messages.clear();
    std::uint32_t count = 0;
    ar >> count;
    for (std::uint32_t i = 0; i < count; ++i) {
        // Entries are appended as they come and not sorted again, so the archive must hold them in
        // list order. If reading throws, the messages read before it remain and the former ones
        // are gone.
        m_messages.push_back(ReadPresentObject<COnScreenMessage>(ar));
    }
}
