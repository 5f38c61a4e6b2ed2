/*
 * Keeps short messages in a bounded list, oldest first, with each access to the list made under
 * one re-entrant lock. New messages enter through LogInHistory, which appends and then trims,
 * while Serialize saves or reloads the whole list. InitialiseUI is the only method here that sends
 * a window message.
 */
#include "drevant/facade/histories/sms/SmsHistory.h"

#include "drevant/facade/histories/HistoryPayloads.h"
#include "platform/archive/Archive.h"

IMPLEMENT_SERIAL(CSmsHistory, CObject, CSmsHistory::s_wSchema)

using Lock = std::lock_guard<std::recursive_mutex>;

bool CSmsHistory::SetMaxHistorySize(long size)
{
    Lock lock(m_lock);
    if (size <= 0)
        return false;
    m_nMaxHistorySize = size;
    // The new limit stays in force even when the result is false, which then means only that
    // nothing had to go.
    return m_messages.Trim(m_nMaxHistorySize) > 0;
}

long CSmsHistory::GetMaxHistorySize() const
{
    Lock lock(m_lock);
    return m_nMaxHistorySize;
}

void CSmsHistory::ClearHistory()
{
    Lock lock(m_lock);
    m_messages.Clear();
}

bool CSmsHistory::LogInHistory(std::unique_ptr<CSmsTextMessage> message, CSmsTextMessage*& logged, int& index)
{
    Lock lock(m_lock);
    logged = nullptr;
    index = -1;
    if (!message)
        return false;
    logged = m_messages.Append(std::move(message));
    m_messages.Trim(m_nMaxHistorySize);
    // Read after the trim, which may have shifted positions; the newest message is last.
    index = m_messages.GetCount() - 1;
    return true;
}

void CSmsHistory::Serialize(CArchive& ar)
{
    Lock lock(m_lock);
    // Loaded messages need no further set-up, hence the empty callback.
    if (ar.IsStoring())
        m_messages.Save(ar);
    else
        m_messages.Load(ar, "CSmsHistory", [](CSmsTextMessage&) {});
}

void CSmsHistory::InitialiseUI()
{
    Lock lock(m_lock);
    drevant::histories::SendPayloadMessage<platform::WM_APP_SMS_HISTORY_INITIALISED>(m_sender, this);
}

int CSmsHistory::GetCount() const
{
    Lock lock(m_lock);
    return m_messages.GetCount();
}

CSmsTextMessage* CSmsHistory::GetTextMessage(int index) const
{
    Lock lock(m_lock);
    return m_messages.Get(index);
}

int CSmsHistory::GetTextMessageIndex(const CSmsTextMessage* message) const
{
    Lock lock(m_lock);
    return m_messages.IndexOf(message);
}
