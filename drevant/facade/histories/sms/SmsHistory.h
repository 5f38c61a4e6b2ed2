// The SMS history: the bounded, ordered list of every short message the
// system received or sent, shown in the short message history window and
// kept in the fleet document.
//
// Every message offered is kept (no duplicate test); beyond the limit the
// oldest go. Changing the limit and loading tell no window: their callers do
// (the preferences command and the document).
//
// Invariants:
// - Messages are owned by the history, oldest first.
// - One re-entrant lock guards the list and the limit; every operation
//   holds it, platform::WM_APP_SMS_HISTORY_INITIALISED is sent with it held.
// - Loading neither trims nor sends.
//
// Stored form (schema 1): a 32-bit count, then each message oldest first as
// a persistent record (see PersistentRecordList.h).
#pragma once

#include "comms/sms/SmsTextMessage.h"
#include "drevant/facade/histories/HistoryMessages.h"
#include "drevant/facade/histories/PersistentRecordList.h"
#include "platform/archive/Object.h"

#include <memory>
#include <mutex>

class CSmsHistory : public CObject {
    DECLARE_SERIAL(CSmsHistory)

public:
    static constexpr std::uint16_t s_wSchema = 1;
    static constexpr long s_nDefaultMaxHistorySize = 1000;

    CSmsHistory() = default;
    CSmsHistory(const CSmsHistory&) = delete;
    CSmsHistory& operator=(const CSmsHistory&) = delete;
    ~CSmsHistory() override = default;

    // Null: the main-window sender.
    void SetWindowSender(drevant::histories::IWindowSender* sender) { m_sender = sender; }

    // False, without change, for a size of 0 or less. Otherwise the limit
    // becomes size; true when trimming removed a message.
    bool SetMaxHistorySize(long size);
    long GetMaxHistorySize() const;
    void ClearHistory();

    // Appends and trims; `logged` is the message now owned by the history
    // and `index` its place. True for every message (false, null and -1,
    // only for no message at all).
    bool LogInHistory(std::unique_ptr<CSmsTextMessage> message, CSmsTextMessage*& logged, int& index);

    void Serialize(CArchive& ar) override;
    void InitialiseUI();

    int GetCount() const;
    // Still owned by the history; null outside 0 to count - 1.
    CSmsTextMessage* GetTextMessage(int index) const;
    int GetTextMessageIndex(const CSmsTextMessage* message) const;

private:
    mutable std::recursive_mutex m_lock;
    drevant::histories::TPersistentRecordList<CSmsTextMessage> m_messages;
    long m_nMaxHistorySize = s_nDefaultMaxHistorySize;
    drevant::histories::IWindowSender* m_sender = nullptr;
};
