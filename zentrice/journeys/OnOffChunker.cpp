/*
 * Walks through on and off events in time order and adds a chunk under the parent for the stretch
 * that each event closes. The last accepted time and kind are the whole state: a new event decides
 * what the time since then was, then replaces both. AddEvent and AddTransition share that state,
 * so one chunker should serve only one of the two forms.
 */
#include "zentrice/journeys/OnOffChunker.h"

namespace {

bool IsValid(const COleDateTime& time) { return time.GetStatus() == COleDateTime::valid; }

}  // namespace

COnOffChunker::COnOffChunker(CAnyCuteChunk& parent) : m_Parent(parent) {}

COnOffChunker::COnOffChunker(CAnyCuteChunk& parent, const CAnyChunk& active, const CAnyChunk& inactive,
    const CAnyChunk& suspicious, const CAnyChunk* missingData)
    : m_Parent(parent)
    , m_pActive(&active)
    , m_pInactive(&inactive)
    , m_pSuspicious(&suspicious)
    , m_pMissingData(missingData)
{
    // This also sets the last event time to the parent's start, so the first transition has a
    // stretch to close. The prototypes are kept by address and must outlive the chunker.
    SetWindow(parent.GetStart(), parent.GetEnd());
}

void COnOffChunker::SetWindow(const COleDateTime& start, COleDateTime end)
{
    if (IsValid(start) && IsValid(end) && start.m_dt > end.m_dt) {
        return;
    }
    // Each bound is judged alone and falls back to the parent's: for a parent of 08:00-18:00,
    // asking for 06:00-12:00 gives 08:00-12:00.
    const auto strictlyInsideParent = [this](const COleDateTime& time) {
        return IsValid(time) && time.m_dt > m_Parent.GetStart().m_dt && time.m_dt < m_Parent.GetEnd().m_dt;
    };
    m_Window.SetStartAndEnd(strictlyInsideParent(start) ? start : m_Parent.GetStart(),
        strictlyInsideParent(end) ? end : m_Parent.GetEnd());
    // Moving the last event time means the window must be set before any event is offered.
    m_LastEventTime = m_Window.GetStart();
}

void COnOffChunker::AddEvent(int kind, const COleDateTime& time)
{
    if (time.m_dt < m_LastEventTime.m_dt) {
        return;
    }
    if (m_iState == eOn) {
        if (kind == eOff) {
            m_Parent.AddSubChunk(*new CChunk(m_LastEventTime, time));
        } else if (kind == eOn) {
            ++m_nRepeatedEvents;
        }
    } else if (m_iState == eOff && kind == eOff) {
        ++m_nRepeatedEvents;
    }
    // A repeated on moves the start forward: on 08:00, on 09:00, off 10:00 gives the chunk
    // 09:00-10:00 and one repeat.
    m_LastEventTime = time;
    m_iState = kind;
}

const CAnyChunk* COnOffChunker::ChooseClassifiedPrototype(int kind)
{
    if (kind != eOn && kind != eOff) {
        return nullptr;
    }
    const bool repeat = m_iState == kind;
    if (repeat) {
        ++m_nRepeatedEvents;
        return m_pSuspicious;
    }
    // The event tells what came before it, so an on closes an inactive stretch. This holds for the
    // first event too.
    return kind == eOn ? m_pInactive : m_pActive;
}

CAnyChunk* COnOffChunker::AddTransition(int kind, const COleDateTime& time)
{
    ++m_nEventsOffered;
    if (time.m_dt < m_LastEventTime.m_dt) {
        return nullptr;
    }
    const CAnyChunk* prototype = ChooseClassifiedPrototype(kind);
    // The old time is saved before it is overwritten, as it is the new chunk's start.
    const COleDateTime from = m_LastEventTime;
    m_LastEventTime = time;
    m_iState = kind;
    if (prototype == nullptr) {
        return nullptr;
    }
    CAnyChunk* chunk = prototype->CreateSimilar(from, time);
    m_Parent.AddSubChunk(*chunk);
    ++m_nChunksAdded;
    return chunk;
}

CAnyChunk* COnOffChunker::AddMissingData(const COleDateTime& start, const COleDateTime& end)
{
    CAnyChunk* chunk = m_pMissingData->CreateSimilar(start, end);
    m_Parent.AddSubChunk(*chunk);
    return chunk;
}

CAnyChunk* COnOffChunker::AddLeadingGap()
{
    if (m_pMissingData == nullptr || !(m_Parent.GetStart().m_dt < m_Window.GetStart().m_dt)) {
        return nullptr;
    }
    return AddMissingData(m_Parent.GetStart(), m_Window.GetStart());
}

CAnyChunk* COnOffChunker::Finish()
{
    // The stretch still open is closed by a made-up event of the opposite kind at the window's
    // end, which also raises the counters.
    CAnyChunk* closing = nullptr;
    if (m_iState == eOn) {
        closing = AddTransition(eOff, m_Window.GetEnd());
    } else if (m_iState == eOff) {
        closing = AddTransition(eOn, m_Window.GetEnd());
    }
    if (m_pMissingData != nullptr && m_Window.GetEnd().m_dt < m_Parent.GetEnd().m_dt) {
        AddMissingData(m_Window.GetEnd(), m_Parent.GetEnd());
    }
    // Missing-data chunks do not raise m_nChunksAdded, so 0 means that only gaps hang here. They
    // are destroyed, and a pointer returned by AddLeadingGap is then no longer usable.
    if (m_pMissingData != nullptr && m_nChunksAdded == 0 && m_Parent.GetNumSubChunks() > 0) {
        m_Parent.DestroySubChunks();
    }
    return closing;
}
