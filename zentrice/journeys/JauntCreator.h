// Cuts one journey's messages into jaunts.
//
// Within one ignition cycle a vehicle may drive, stand with the engine
// running, and drive again. The creator walks the messages of a range of a
// message collection and records, per jaunt, up to four events (ignition
// on, first movement, the stop, ignition off) with their times, the start
// and end positions, and the unit's own summary of the journey taken from
// the records it logs at ignition off: distance, speeds, fuel, the CAN
// journey statistics, speeding, gear usage and the time in the engine's
// sweet spot.
//
// A fix is moving at 2 km/h or more. A stop is a run of stationary fixes
// lasting the stop span; an ignition-off ends a drive even without one.
//
// Invariants:
// - Only messages are read; the collection is not changed.
// - Every index read lies inside the collection: a range that does not fit
//   it gives no jaunt, and the walks around an ignition-off stop at the
//   collection's ends (backwards, at the range's first message).
// - Each step of CreateJaunts starts later than the one before, so a run
//   ends whatever the order or content of the records.
// - A figure the unit did not report stays at its sentinel (-1, or -2 in
//   the statistics); a sentinel never enters a sum.
#pragma once

#include <memory>
#include <vector>

#include "platform/datetime/COleDateTime.h"
#include "zentrice/journeys/JourneyStats.h"

class CMessage;
class CMessageCollection;
class CDownloadIgnition;
class CGPSFix;

// One jaunt: its events and the unit's figures for it.
class CJauntEntry {
public:
    static constexpr double s_dblNoPosition = 999.0;
    static constexpr double s_dblUnknown = -1.0;
    static constexpr long s_lUnknown = -1;

    CJauntEntry();
    virtual ~CJauntEntry() = default;

    // Invalid when the event was not found.
    const COleDateTime& GetIgnitionOnTime() const { return m_IgnitionOn; }
    const COleDateTime& GetMovementTime() const { return m_Movement; }
    const COleDateTime& GetStopTime() const { return m_Stop; }
    const COleDateTime& GetIgnitionOffTime() const { return m_IgnitionOff; }
    bool HasIgnitionOn() const { return IsFound(m_IgnitionOn); }
    bool HasMovement() const { return IsFound(m_Movement); }
    bool HasStop() const { return IsFound(m_Stop); }
    bool HasIgnitionOff() const { return IsFound(m_IgnitionOff); }

    double GetStartLatitude() const { return m_dblStartLatitude; }
    double GetStartLongitude() const { return m_dblStartLongitude; }
    double GetEndLatitude() const { return m_dblEndLatitude; }
    double GetEndLongitude() const { return m_dblEndLongitude; }
    double GetAverageSpeed() const { return m_dblAverageSpeed; }
    double GetMaxSpeed() const { return m_dblMaxSpeed; }
    double GetJourneyDistance() const { return m_dblJourneyDistance; }
    double GetJourneyFuel() const { return m_dblJourneyFuel; }
    double GetOdometerDistance() const { return m_dblOdometerDistance; }
    long GetPTOTime() const { return m_lPTOTime; }
    long GetCruiseControlTime() const { return m_lCruiseTime; }
    long GetTopGearTime() const { return m_lTopGearTime; }
    long GetSweetTime() const { return m_lSweetTime; }
    const CJourneyStats& GetJourneyStats() const { return m_JourneyStats; }

    // Filled by the creator.
    void SetEventTimes(const COleDateTime& on, const COleDateTime& movement, const COleDateTime& stop,
        const COleDateTime& off);
    void SetStartPosition(double latitude, double longitude);
    void SetEndPosition(double latitude, double longitude);
    // The ignition-off record's figures.
    void SetUnitJourney(double distance, double maxSpeed, double averageSpeed, double fuel);
    void SetOdometerDistance(double km) { m_dblOdometerDistance = km; }
    void SetPTOTime(long seconds) { m_lPTOTime = seconds; }
    void SetCruiseControlTime(long seconds) { m_lCruiseTime = seconds; }
    void SetTopGearTime(long seconds) { m_lTopGearTime = seconds; }
    void SetSweetTime(long seconds) { m_lSweetTime = seconds; }
    CJourneyStats& GetJourneyStats() { return m_JourneyStats; }

private:
    static bool IsFound(const COleDateTime& time) { return time.GetStatus() == COleDateTime::valid; }

    COleDateTime m_IgnitionOn;
    COleDateTime m_Movement;
    COleDateTime m_Stop;
    COleDateTime m_IgnitionOff;
    double m_dblStartLongitude = s_dblNoPosition;
    double m_dblStartLatitude = s_dblNoPosition;
    double m_dblEndLongitude = s_dblNoPosition;
    double m_dblEndLatitude = s_dblNoPosition;
    double m_dblAverageSpeed = s_dblUnknown;
    double m_dblMaxSpeed = s_dblUnknown;
    double m_dblJourneyDistance = s_dblUnknown;
    double m_dblJourneyFuel = s_dblUnknown;
    double m_dblOdometerDistance = s_dblUnknown;
    long m_lPTOTime = s_lUnknown;
    long m_lCruiseTime = s_lUnknown;
    long m_lTopGearTime = s_lUnknown;
    long m_lSweetTime = s_lUnknown;
    CJourneyStats m_JourneyStats;
};

class CJauntCreator {
public:
    enum E_EventState { eNothing = 0, eIgnitionOn = 1, eIgnitionOff = 2, eMovement = 3, eStop = 4 };
    struct SEvent {
        E_EventState state = eNothing;
        int index = -1;
        bool Found() const { return state != eNothing; }
    };
    struct SJauntEvents {
        SEvent on, move, stop, off;
        bool AnyFound() const { return on.Found() || move.Found() || stop.Found() || off.Found(); }
    };

    static constexpr int s_iMovingKph = 2;
    static constexpr long s_lStatsSecondsAfterOff = 10;

    CJauntCreator(CMessageCollection& messages, int stopMinutes, bool localTime);
    CJauntCreator(const CJauntCreator&) = delete;
    CJauntCreator& operator=(const CJauntCreator&) = delete;
    virtual ~CJauntCreator();

    // Fills the entries from the messages first..last (inclusive). The
    // sweet-spot limits go in as defaults and come out as those of the last
    // rev-band record read after an ignition-off. Returns 0.
    int CreateJaunts(int first, int last, long& sweetSpotLowRpm, long& sweetSpotHighRpm);
    const std::vector<std::unique_ptr<CJauntEntry>>& GetEntries() const { return m_Entries; }

    // The first event of the kinds looked for in from..to; nothing found
    // gives (eNothing, -1).
    SEvent ScanForEvent(int from, int to, bool lookOn, bool lookOff, bool lookMove, bool lookStop) const;
    // The first fix of the rest before the ignition-off at `off`; -1 when
    // none is known.
    int FindStopBeforeOff(int off) const;
    // The events of the jaunt starting at `from`; returns where the next
    // scan starts (always later than `from`).
    int FindNextJaunt(int from, int to, SJauntEvents& events) const;

private:
    CMessage* MessageAt(int index) const;
    CDownloadIgnition* IgnitionAt(int index) const;
    const CGPSFix* FixAt(int index) const;
    bool IsMovingFix(const CGPSFix& fix) const;
    COleDateTime EventTime(const SEvent& event) const;

    int ContinueAfterMovement(int to, SEvent result, SJauntEvents& events) const;
    int ContinueFromScan(int to, SEvent result, SJauntEvents& events) const;

    void FillPositions(CJauntEntry& entry, const SJauntEvents& events, int next) const;
    void FillFromIgnitionOff(CJauntEntry& entry, int off) const;
    // Calls visit(index, forward) for each message near the off by the rule
    // of the records a unit logs with it: backwards while stamped as the
    // off, forwards while at most 10 s after it; stops when visit says so.
    template <class Visit>
    void WalkAroundOff(int off, Visit visit) const;
    void FillJourneyStats(CJauntEntry& entry, int off) const;
    void FillSpeeding(CJauntEntry& entry, int off) const;
    void FillGearsAndRevBands(CJauntEntry& entry, int off, long& sweetSpotLowRpm, long& sweetSpotHighRpm) const;
    void FillOdometerDistance(CJauntEntry& entry, int off, int firstOn) const;
    void MergeStartPositions();

    CMessageCollection& m_Messages;
    bool m_boLocalTime;
    COleDateTimeSpan m_StopSpan;
    int m_iRangeFirst = 0;
    std::vector<std::unique_ptr<CJauntEntry>> m_Entries;
};
