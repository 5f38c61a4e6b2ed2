// Turns a stream of switched-on / switched-off events into intervals hung
// under a parent chunk.
//
// Plain form: every on->off pair becomes a plain CChunk under the parent;
// off->on gaps make nothing; an event repeating the kind before it is only
// counted. Classified form: a window of the parent is tiled completely,
// on->off as "active" chunks, off->on as "inactive" ones, repeats as
// "suspicious" ones, each made from a prototype (CreateSimilar), and the
// parts of the parent outside the window become missing-data chunks.
//
// Call order, classified: construct, SetWindow (to narrow it), AddLeadingGap,
// AddTransition per event in time order, Finish. Plain: construct, AddEvent
// per event, then read the repeat count.
//
// Invariants:
// - An event earlier than the last one accepted is ignored: intervals never
//   run backwards and never overlap.
// - The parent owns every chunk added (it is the parent's owner that frees
//   them); the prototypes and the parent are never touched otherwise.
// - A classified parent that received no event at all gets no tiling.
#pragma once

#include "shared/time/Chunk.h"
#include "shared/time/CuteChunk.h"

class COnOffChunker {
public:
    enum E_EventKind { eOn = 0, eOff = 1 };

    explicit COnOffChunker(CAnyCuteChunk& parent);
    COnOffChunker(CAnyCuteChunk& parent, const CAnyChunk& active, const CAnyChunk& inactive,
        const CAnyChunk& suspicious, const CAnyChunk* missingData);
    COnOffChunker(const COnOffChunker&) = delete;
    COnOffChunker& operator=(const COnOffChunker&) = delete;
    virtual ~COnOffChunker() = default;

    // Narrows the window to the given bounds that lie strictly inside the
    // parent; a start later than the end changes nothing.
    void SetWindow(const COleDateTime& start, COleDateTime end);
    void AddEvent(int kind, const COleDateTime& time);
    CAnyChunk* AddTransition(int kind, const COleDateTime& time);
    CAnyChunk* AddLeadingGap();
    CAnyChunk* Finish();

    int GetEventsOffered() const { return m_nEventsOffered; }
    int GetChunksAdded() const { return m_nChunksAdded; }
    int GetRepeatedEvents() const { return m_nRepeatedEvents; }
    const CChunk& GetWindow() const { return m_Window; }

private:
    static constexpr int kNoEventYet = 2;

    const CAnyChunk* ChooseClassifiedPrototype(int kind);
    CAnyChunk* AddMissingData(const COleDateTime& start, const COleDateTime& end);

    CAnyCuteChunk& m_Parent;
    const CAnyChunk* m_pActive = nullptr;
    const CAnyChunk* m_pInactive = nullptr;
    const CAnyChunk* m_pSuspicious = nullptr;
    const CAnyChunk* m_pMissingData = nullptr;
    int m_nEventsOffered = 0;
    int m_nChunksAdded = 0;
    int m_nRepeatedEvents = 0;
    COleDateTime m_LastEventTime;
    int m_iState = kNoEventYet;
    CChunk m_Window;
};
