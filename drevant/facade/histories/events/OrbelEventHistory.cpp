/*
 * Keeps logged events in a bounded list, oldest first, and answers searches over it by index.
 * LogInHistory takes new events: an update event is never stored, though a position update may
 * first hand its fix to a held event, while another event passes a duplicate check, is appended
 * and may push out the oldest. Serialize replaces this path when a stored history is read. An
 * index holds only until the list is next trimmed, cleared or loaded, so a caller that keeps one
 * across calls must look it up again.
 */
#include "drevant/facade/histories/events/OrbelEventHistory.h"

#include "comms/fleet/DriverMessageEvents.h"
#include "comms/fleet/UnitEvents.h"
#include "drevant/facade/histories/HistoryPayloads.h"
#include "platform/archive/Archive.h"
#include "shared/time/Clock.h"

#include <typeinfo>

IMPLEMENT_SERIAL(COrbelEventHistory, CObject, COrbelEventHistory::s_wSchema)

using Lock = std::lock_guard<std::recursive_mutex>;

void COrbelEventHistory::SetMaxHistorySize(long size)
{
    if (size <= 0)
        return;
    bool trimmed = false;
    {
        Lock lock(m_lock);
        m_nMaxHistorySize = size;
        // The flag carries the outcome out of the locked block, so that the window is told after
        // this lock is released. A sender holding the lock while the window's thread waits for it
        // could leave both stuck.
        trimmed = TrimHistory() > 0;
    }
    if (trimmed)
        UpdateHistoryUI();
}

long COrbelEventHistory::GetMaxHistorySize() const
{
    Lock lock(m_lock);
    return m_nMaxHistorySize;
}

void COrbelEventHistory::ClearHistory()
{
    Lock lock(m_lock);
    m_events.Clear();
}

bool COrbelEventHistory::LogInHistory(std::unique_ptr<COrbelEvent> event, COrbelEvent*& logged, int& index,
                                      bool force)
{
    Lock lock(m_lock);
    logged = nullptr;
    index = -1;
    if (!event)
        return false;
    if (dynamic_cast<const COrbelUpdateEvent*>(event.get()) != nullptr) {
        if (dynamic_cast<const COrbelPositionUpdateEvent*>(event.get()) != nullptr)
            index = GivePositionUpdateFix(*event);
        // When no event took the fix, index is still -1 and the lookup gives null. The update
        // itself is destroyed on return, as the history never takes it over.
        logged = m_events.Get(index);
        return false;
    }
    // With force set the loop body never runs, so a duplicate goes in. The class test comes first,
    // so IsEventIdentical only compares events of the same class.
    for (int i = m_events.GetCount() - 1; i >= 0 && !force; --i) {
        const COrbelEvent& held = *m_events.Get(i);
        if (typeid(held) == typeid(*event) && held.IsEventIdentical(*event))
            return false;
    }
    logged = m_events.Append(std::move(event));
    // The index is taken after the trim because trimming shifts positions: with 1000 events held
    // and a limit of 1000, the append makes 1001, the oldest goes and the new event is at 999. The
    // limit is never below 1, so the new event survives.
    TrimHistory();
    index = m_events.GetCount() - 1;
    return true;
}

int COrbelEventHistory::GivePositionUpdateFix(const COrbelEvent& update)
{
    const CGPSFix& fix = *dynamic_cast<const COrbelEventFix&>(update).GetGpsFix();
    const COleDateTime fixTime = fix.GetFixTimeStamp();
    const std::string source = update.GetSource();
    int chosen = -1;
    unsigned long chosenGap = 0;
    for (int i = 0; i < m_events.GetCount(); ++i) {
        const COrbelEvent& candidate = *m_events.Get(i);
        if (candidate.GetSource() != source || dynamic_cast<const COrbelEventFix*>(&candidate) == nullptr)
            continue;
        const unsigned long gap = candidate.GetRaisedUTCTimeDifference(fixTime);
        // The strict comparison lets the earlier logged event win a tie. For events raised at
        // 12:00 and 12:10 and a fix from 12:04, the gaps are 240 and 360 seconds, so the first is
        // chosen.
        if (chosen < 0 || gap < chosenGap) {
            chosen = i;
            chosenGap = gap;
        }
    }
    // A gap of exactly 900 seconds still counts; 901 does not.
    if (chosen < 0 || chosenGap > kMaxPositionUpdateGapSeconds)
        return -1;
    auto& target = dynamic_cast<COrbelEventFix&>(*m_events.Get(chosen));
    // Only the nearest event is tried. If it refuses the fix, the result is -1 and the next
    // nearest is not considered.
    return target.InitialiseGPSFix(fix) ? chosen : -1;
}

long COrbelEventHistory::TrimHistory()
{
    return m_events.Trim(m_nMaxHistorySize);
}

void COrbelEventHistory::UpdateHistoryUI()
{
    drevant::histories::SendPayloadMessage<platform::WM_APP_EVENT_HISTORY_INITIALISED>(m_sender, this);
}

void COrbelEventHistory::Serialize(CArchive& ar)
{
    Lock lock(m_lock);
    if (ar.IsStoring()) {
        m_events.Save(ar);
        return;
    }
    // Each restored event is given the callbacks as they stand now, so SetEventCallbacks has to
    // come before loading.
    m_events.Load(ar, "COrbelEventHistory", [this](COrbelEvent& event) { event.Actualise(m_callbacks); });
}

void COrbelEventHistory::InitialiseUI()
{
    UpdateHistoryUI();
}

int COrbelEventHistory::FindMostRecentEvent(const COrbelEvent& example) const
{
    Lock lock(m_lock);
    for (int i = m_events.GetCount() - 1; i >= 0; --i) {
        const COrbelEvent& held = *m_events.Get(i);
        // An exact class match, unlike the dynamic casts elsewhere here, which also accept derived
        // classes.
        if (typeid(held) == typeid(example))
            return i;
    }
    return -1;
}

namespace {

// Accepts null, since a dynamic cast of null gives null; an index outside the list therefore
// counts as needing no acknowledgement.
const COrbelEmergencyEvent* AsUnacknowledgedEmergency(const COrbelEvent* event)
{
    const auto* emergency = dynamic_cast<const COrbelEmergencyEvent*>(event);
    return emergency != nullptr && !emergency->IsEmergencyAcknowledged() ? emergency : nullptr;
}

}  // namespace

bool COrbelEventHistory::DoAnyEventsRequireAck() const
{
    Lock lock(m_lock);
    for (int i = 0; i < m_events.GetCount(); ++i) {
        if (AsUnacknowledgedEmergency(m_events.Get(i)) != nullptr)
            return true;
    }
    return false;
}

bool COrbelEventHistory::DoesEventRequireAck(int index) const
{
    Lock lock(m_lock);
    return AsUnacknowledgedEmergency(m_events.Get(index)) != nullptr;
}

COleDateTime COrbelEventHistory::AcknowledgeEvent(int index, COrbelEvent*& event)
{
    Lock lock(m_lock);
    // Starts out invalid, so both the wrong kind of event and a refused Acknowledge return an
    // invalid time.
    COleDateTime result(0.0);
    result.SetStatus(COleDateTime::invalid);
    auto* emergency = dynamic_cast<COrbelEmergencyEvent*>(m_events.Get(index));
    if (emergency == nullptr)
        return result;
    const COleDateTime now = CClock::GetLocalDateTime();
    if (emergency->Acknowledge(now)) {
        result = now;
        event = emergency;
    }
    return result;
}

int COrbelEventHistory::GetCount() const
{
    Lock lock(m_lock);
    return m_events.GetCount();
}

COrbelEvent* COrbelEventHistory::GetEvent(int index) const
{
    Lock lock(m_lock);
    return m_events.Get(index);
}

int COrbelEventHistory::GetEventIndex(const COrbelEvent* event) const
{
    Lock lock(m_lock);
    return m_events.IndexOf(event);
}

int COrbelEventHistory::GetIndexOfLastUnreadMsgForVehicle(const std::string& unitId) const
{
    Lock lock(m_lock);
    for (int i = m_events.GetCount() - 1; i >= 0; --i) {
        const auto* message = dynamic_cast<const COrbelInCabMsgReceivedEvent*>(m_events.Get(i));
        if (message != nullptr && message->GetSource() == unitId && !message->IsMessageRead())
            return i;
    }
    return -1;
}
