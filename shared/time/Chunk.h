// Intervals of time with a flag: the building block of journey analysis.
//
// The reports cut a unit's log into chunks (journeys, stops, idling, missing
// data ...), nest chunks inside chunks, intersect them with report periods
// and shifts, and add up their lengths. CAnyChunk holds the interval and all
// of its arithmetic; each concrete kind says what it is and how to make
// another of its kind. CChunk is the plain kind.
//
// Invariants:
// - Nothing forces start <= end; each operation states what it does with
//   the values as they are.
// - Comparisons use the day values of the date-times; their status is not
//   looked at.
// - "Inclusive" flags say whether an instant equal to the start (or the end)
//   counts as inside.
#pragma once

#include "platform/datetime/COleDateTime.h"

#include <string>

class CChunk;

class CAnyChunk {
public:
    // The kind codes of every chunk class of the system.
    enum E_ChunkType {
        eIdling = 1,
        eJaunt = 2,
        eStanding = 3,
        eJourney = 4,
        eSuspicious = 5,
        eMissingData = 6,
        eTrip = 7,
        eChunk = 8,
        eCute = 9,
        eWatch = 10,
        eLogon = 11,
        eWonky = 13,
        eActive = 14,
        eInactive = 15,
    };
    enum E_TimeLocationType { eBefore = 1, eInside = 2, eAfter = 3 };

    CAnyChunk();  // start and end 0 (valid), not flagged
    CAnyChunk(const COleDateTime& start, const COleDateTime& end);
    CAnyChunk(const CAnyChunk& other);

    // A new chunk of the same kind with the given interval, not flagged and
    // empty; the caller owns it.
    virtual CAnyChunk* CreateSimilar(const COleDateTime& start, const COleDateTime& end) const = 0;
    virtual ~CAnyChunk() = default;
    // "<kind> <start> -> <end> (<start text> -> <end text>) [Flagged!]"
    virtual std::string GetDiagnosticString() const;
    virtual std::string GetFormatedType() const = 0;
    virtual E_ChunkType GetType() const = 0;

    bool operator<(const CAnyChunk& other) const { return m_Start.m_dt < other.m_Start.m_dt; }

    const COleDateTime& GetStart() const { return m_Start; }
    const COleDateTime& GetEnd() const { return m_End; }
    COleDateTime GetStartDateOnly() const;
    COleDateTime GetEndDateOnly() const;
    void SetStart(const COleDateTime& start) { m_Start = start; }
    void SetEnd(const COleDateTime& end) { m_End = end; }
    void SetStartAndEnd(const COleDateTime& start, const COleDateTime& end);
    bool IsFlagged() const { return m_boFlag; }
    void SetFlag(bool flag) { m_boFlag = flag; }

    // End minus start in whole seconds, truncated toward zero.
    int GetSpanInSeconds() const;
    // Calendar days touched: whole days between the start's midnight and the
    // end's next midnight (the end itself when at midnight); at least 1.
    int GetNumberOfDays() const;
    // "dd/mm/yy-HH:MM:SS"
    std::string GetFormatedStart() const;
    std::string GetFormatedEnd() const;

    bool DoesContain(const COleDateTime& t, bool startInclusive, bool endInclusive) const;
    E_TimeLocationType GetLocationInTime(const COleDateTime& t, bool startInclusive, bool endInclusive) const;
    bool DoesCompletelyContain(const CAnyChunk& other, bool startInclusive, bool endInclusive) const;
    // Wholly after or wholly before the other; with the flags true a shared
    // instant counts as overlap.
    bool IsCompletelyOutsideOf(const CAnyChunk& other, bool startInclusive, bool endInclusive) const;

    // Moves the start earlier and the end later by whole days; a count of 0
    // or less leaves that side alone.
    void Bloat(int daysBefore, int daysAfter);
    // Start to its midnight, end to its next midnight unless already there.
    void BloatToFullDay();
    bool DoesSpanOverFullDays() const;

    // The first instant at or after the start whose time of day is that of
    // timeOfDay (to the second), when it lies inside; else found is 0.
    bool DoesContainTime(const COleDateTime& timeOfDay, bool startInclusive, bool endInclusive,
        COleDateTime& found) const;
    // Splits at t when start < t < end: this chunk ends at t and the second
    // half, of the same kind and not flagged, is returned (the caller owns
    // it). Otherwise null and nothing changes.
    CAnyChunk* Cleavage(const COleDateTime& t);

    // The overlap (a zero-length chunk for a shared instant; start and end 0
    // when none) and the span from the earlier start to the later end.
    CChunk GetIntersection(const CAnyChunk& other) const;
    CChunk GetUnion(const CAnyChunk& other) const;

    void testInvariant() const {}

protected:
    CAnyChunk& operator=(const CAnyChunk& other);

private:
    COleDateTime m_Start;
    COleDateTime m_End;
    bool m_boFlag = false;
};

class CChunk : public CAnyChunk {
public:
    using CAnyChunk::CAnyChunk;
    CChunk() = default;
    CChunk(const CChunk&) = default;
    CChunk& operator=(const CChunk& other)
    {
        CAnyChunk::operator=(other);
        return *this;
    }

    CAnyChunk* CreateSimilar(const COleDateTime& start, const COleDateTime& end) const override;
    std::string GetFormatedType() const override { return "Chunk"; }
    E_ChunkType GetType() const override { return eChunk; }
};
