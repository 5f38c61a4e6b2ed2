// Driver logon spans, the set of them a driver report reads, and the merges
// that hang journeys under logons and power take-off under journeys.
//
// A driver logs on to a unit's in-cab terminal with a PIN and logs off
// again; the unit logs both. CLogonCruncher turns a unit's login and logout
// records into logon spans (CLogonChunk). A logon chunk is used at three
// levels: a unit's chunk over the report period (its sub-chunks are the
// unit's spans), a span (its sub-chunks are the journeys driven during it)
// and a driver's chunk (its sub-chunks are that driver's spans from every
// unit). CLogonChunkSet answers the driver report's totals over them.
//
// Invariants:
// - A logon chunk never owns its sub-chunks: the spans belong to the
//   report's unit list, the journeys to their trip.
// - A span exists only for a login followed by a logout with the same PIN;
//   an event earlier than the one before it is ignored.
// - Totals are recomputed from the flagged sub-chunks each time, with the
//   smart additions, so no unknown value enters a total.
#pragma once

#include <list>
#include <map>
#include <string>

#include "zentrice/logdb/MessageCollection.h"
#include "zentrice/journeys/OrbelChunk.h"

class CLogonChunk final : public CAnyOrbelChunk {
public:
    CLogonChunk(const COleDateTime& start, const COleDateTime& end, const std::string& name, int driverId)
        : CAnyOrbelChunk(start, end), m_strName(name), m_nDriverId(driverId) {}
    ~CLogonChunk() override = default;

    CAnyChunk* CreateSimilar(const COleDateTime& start, const COleDateTime& end) const override
    {
        return new CLogonChunk(start, end, "", -1);
    }
    std::string GetFormatedType() const override { return GetOrbelChunkName(eLogon); }
    E_ChunkType GetType() const override { return eLogon; }
    long GetIgnitionTime() const override { return GetSpanInSeconds(); }
    long GetWonkyTime() const override { return m_lWonkyTotal; }
    long GetIdlingTime() const override { return m_lIdlingTotal; }
    long GetMovingTime() const override { return m_lMovingTotal; }

    std::string GetName() const { return m_strName; }
    int GetUnitIndex() const { return m_nUnitIndex; }
    void SetUnitIndex(int index) { m_nUnitIndex = index; }
    int GetDriverIndex() const { return m_nDriverIndex; }
    void SetDriverIndex(int index) { m_nDriverIndex = index; }
    int GetDriverId() const { return m_nDriverId; }

    long GetFlaggedSubChunkSpan() const { return GetSubChunkSpanInSeconds(true); }
    // From the earlier of its start and its first sub-chunk's start to the
    // later of its end and its last sub-chunk's end.
    void GetEnvelope(CChunk& out) const;
    // A driver's chunk: the envelopes of its flagged spans, so journeys that
    // run past a logout still count.
    long GetLoggedOnSeconds() const;
    // Activity, fuel, distance, times and statistics of the flagged
    // sub-chunks.
    void RecalculateTotals();

private:
    std::string m_strName;
    int m_nUnitIndex = 0;
    int m_nDriverIndex = 0;
    int m_nDriverId;
    long m_lIdlingTotal = 0;
    long m_lMovingTotal = 0;
    long m_lWonkyTotal = 0;
};

class CLogonCruncher {
public:
    CLogonCruncher() = default;
    virtual ~CLogonCruncher() = default;

    // Adds a span to the unit chunk for each login matched by a logout of the
    // same PIN; the number of events that did not fit (repeated logins or
    // logouts, a logout of another PIN). The period is not used.
    int CrunchLogons(CLogonChunk& unitChunk, CMessageCollection& logins, const CAnyChunk& period);
};

using LogonUnitList = std::list<CLogonChunk*>;
using LogonDriverMap = std::map<int, CLogonChunk*>;

class CLogonChunkSet {
public:
    CLogonChunkSet(LogonUnitList& units, LogonDriverMap& drivers) : m_units(units), m_drivers(drivers) {}
    virtual ~CLogonChunkSet() = default;

    const LogonUnitList& GetUnits() const { return m_units; }
    const LogonDriverMap& GetDrivers() const { return m_drivers; }
    int GetNumUnits() const { return static_cast<int>(m_units.size()); }
    int GetNumDrivers() const { return static_cast<int>(m_drivers.size()); }
    int GetNumActiveDrivers() const;
    int GetTotalNumFlaggedSubChunks() const;
    // Over the active drivers; averages by whole-number division, 0 when
    // no driver is active.
    void GetLoggedOnTimes(int& totalSpan, int& totalEnvelope, int& averageSpan, int& averageEnvelope) const;
    void GetActivityTimes(int& moving, int& idling, int& wonky, int& averageMoving, int& averageIdling,
                          int& averageWonky) const;
    // Fuel stays -1 when no active driver's fuel is known.
    void GetDistanceAndFuel(double& distance, double& fuel) const;
    // The start of the chunk's first (last) flagged sub-chunk; invalid when
    // none is flagged.
    static COleDateTime GetFirstLoggedOnTime(const CAnyCuteChunk& chunk);
    static COleDateTime GetLastLoggedOnTime(const CAnyCuteChunk& chunk);
    void RecalculateDriverTotals();
    // Unflags each driver's span that lies wholly outside the period, starts
    // before it, or has sub-chunks none of which is flagged.
    void UnflagSpansOutside(const CAnyChunk& analysisPeriod);

private:
    template <class Visit>
    int ForActiveDrivers(Visit visit) const;

    LogonUnitList& m_units;
    LogonDriverMap& m_drivers;
};

// Adds to each span of the unit chunk the trip's journeys that overlap it,
// then recomputes the spans' and the unit chunk's totals.
void AttachJourneysToLogons(CTripChunk& trip, CLogonChunk& unitChunk);
// Hangs a piece of each power take-off interval of the parent under every
// activity chunk of the trip's journeys that it overlaps.
void AttachPowerTakeOff(CAnyCuteChunk& powerTakeOff, CTripChunk& trip);
