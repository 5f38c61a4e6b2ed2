// The history of driver messages: every text sent to or received from the
// people in the field, in the order of their serial date-times, each reply
// right behind the outgoing message it answers.
//
// Filing:
// - An incoming message goes behind the newest message whose serial
//   date-time is earlier or equal (at the front when there is none). A reply
//   (serial type '2') then lowers the pending replies of the first outgoing
//   message of the same serial date-time, walking towards the front, that
//   was sent to the replying unit.
// - An outgoing message goes behind the newest message whose serial
//   date-time is strictly earlier, so in front of every message of its own
//   serial date-time; but when an outgoing entry of the same whole serial
//   and the same text exists there (one text sent to several units, logged
//   once per unit), the unit is added to that entry instead.
// - Each filing is told to the windows with platform::WM_APP_DRIVER_MESSAGE_LOGGED.
// Deleting completed messages keeps unread incoming messages and every
// outgoing message followed by an unread message of its serial date-time.
//
// Invariants:
// - The list is in ascending serial date-time order (by the tie rules
//   above); the history owns every message in it.
// - One re-entrant lock guards the list; every operation holds it, but no
//   send to the windows is made under it: a window takes the lock to read
//   the history back while its receiver's own lock is held, so sending
//   under it would take the two locks in the other order. All callers run
//   on the user-interface thread. A filing is told by the messages' ids,
//   so a window that reads it late (the message was posted) finds what the
//   history still holds and never an entry it has deleted since.
// - A "position" is the address of a message in the list; operations given
//   one that is not in the list do nothing.
//
// Stored form (schema 1): a 32-bit count, then each message oldest first as
// an archived COnScreenMessage object.
#pragma once

#include "drevant/facade/histories/HistoryMessages.h"
#include "drevant/facade/histories/drivermessages/OnScreenMessage.h"
#include "platform/archive/Object.h"

#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>

class COnScreenMessageHistory : public CObject {
    DECLARE_SERIAL(COnScreenMessageHistory)

public:
    static constexpr std::uint16_t s_wSchema = 1;

    COnScreenMessageHistory() = default;
    COnScreenMessageHistory(const COnScreenMessageHistory& other);
    COnScreenMessageHistory& operator=(const COnScreenMessageHistory& other);
    ~COnScreenMessageHistory() override = default;

    // Null: the main-window sender.
    void SetWindowSender(drevant::histories::IWindowSender* sender) { m_sender = sender; }

    // Each files a new driver message for the record; always true.
    bool LogIncomingMessage(const CGsmDownloadCannedMessage& record, const std::string& unit);
    bool LogIncomingMessage(const CSmsUnclassifiedIncoming& record, const std::string& unit);
    bool LogIncomingMessage(const CSmsBenefonStatusFix& record, const std::string& unit);
    bool LogIncomingMessage(const CSmsBenefonStatusNoFix& record, const std::string& unit);
    // The record as sent to one unit; always true.
    bool LogOutgoingMessage(const CGsmUploadInCabFreeText& record, const std::string& unit);
    bool LogOutgoingMessage(const CSmsUnclassifiedOutgoing& record, const std::string& unit);

    // Whether the message is in the history; `position` is then the message,
    // and for an outgoing message with checkReplies the two counts are
    // filled as by CheckChildren. The outputs start as null, -1 and -1.
    bool LookupMessage(const COnScreenMessage* message, bool checkReplies, COnScreenMessage*& position,
                       int& replies, int& unreadReplies) const;
    // The message with the id (COnScreenMessage::GetId); null when the
    // history holds none (0 included).
    COnScreenMessage* FindById(std::uint64_t id) const;
    // The messages directly following `position` with its serial date-time,
    // and how many of them are unread; 0 and 0 for no position.
    void CheckChildren(const COnScreenMessage* position, int& replies, int& unreadReplies) const;
    // Deletes an incoming message of the history and nulls the pointer;
    // anything else is left unchanged.
    void DeleteIncomingMessage(COnScreenMessage*& message);
    // Deletes the message at the position and, withReplies, the messages
    // directly following it with its serial date-time. The message after
    // those deleted; null at the end or when nothing was deleted.
    COnScreenMessage* DeleteOutgoingMessage(const COnScreenMessage* position, bool withReplies);
    // Deletes every completed message; how many went.
    int DeleteAllMessagesIfPossible();
    // The unit's unread incoming message with the latest local time stamp
    // (the one nearer the front on a tie); null for an empty unit name.
    COnScreenMessage* GetLatestUnreadIncomingMessage(const std::string& unit) const;
    // Deletes every message; the flag is not used, no window is told.
    void ClearHistory(bool flag = false);
    // Tells the windows to rebuild from the whole history.
    void InitialiseUI();

    int GetCount() const;
    // Calls visit with each message, oldest first, under the lock.
    void ForEachMessage(const std::function<void(COnScreenMessage&)>& visit) const;

    // Loading tells no window: whoever takes the loaded history in calls
    // InitialiseUI (a history may be read off the user-interface thread).
    void Serialize(CArchive& ar) override;

private:
    using List = std::list<std::unique_ptr<COnScreenMessage>>;

    // Replaces the list with the archive's, under the lock.
    void Load(CArchive& ar);

    List::iterator Find(const COnScreenMessage* message);
    List::const_iterator Find(const COnScreenMessage* message) const;
    // Each files the message under the lock, then tells the windows.
    void FileIncoming(std::unique_ptr<COnScreenMessage> message);
    void FileOutgoing(std::unique_ptr<COnScreenMessage> message, const std::string& unit);
    // The list changes of the two, under the lock; what the windows are told.
    drevant::histories::SDriverMessageFiled InsertIncoming(std::unique_ptr<COnScreenMessage> message);
    drevant::histories::SDriverMessageFiled InsertOutgoing(std::unique_ptr<COnScreenMessage> message,
                                                           const std::string& unit);
    // The outgoing message, walking from `from` towards the front through
    // messages of the reply's serial date-time, that the reply answers.
    COnScreenMessage* FindAnsweredMessage(List::iterator from, const COnScreenMessage& reply);
    void SendFiled(const drevant::histories::SDriverMessageFiled& filed);
    // The end of the run of messages directly following `position` that
    // share its serial date-time.
    List::const_iterator EndOfChildren(List::const_iterator position) const;
    void CountChildren(List::const_iterator position, int& replies, int& unreadReplies) const;

    mutable std::recursive_mutex m_lock;
    List m_messages;
    drevant::histories::IWindowSender* m_sender = nullptr;
};
