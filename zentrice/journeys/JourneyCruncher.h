// Fills one journey (ignition on to off) with what the vehicle did in it.
//
// The jaunt creator cuts the journey's messages into jaunts; each jaunt
// becomes idling, moving, suspicious or wonky sub-chunks according to which
// of its four events (on, movement, stop, off) were found, carrying the
// figures the unit reported. The journey then totals its sub-chunks.
//
// Invariants:
// - Sub-chunks are appended in time order and tile the journey from its
//   start without gaps (AppendSubChunk); the journey owns them.
// - Every chunk's torque weight is the whole journey's span in seconds.
// - A journey whose message range does not fit the collection stays empty.
// - Totals go through the smart additions: no sentinel enters them.
#pragma once

#include "zentrice/journeys/ReportSettings.h"

class CMessageCollection;
class CJourneyChunk;
class CJauntEntry;
class CAnyOrbelChunk;
class CJourneyStats;

class CJourneyCruncher {
public:
    explicit CJourneyCruncher(const CReportCalculationInfo& info);
    CJourneyCruncher(const CJourneyCruncher&) = delete;
    CJourneyCruncher& operator=(const CJourneyCruncher&) = delete;
    virtual ~CJourneyCruncher() = default;

    // Reads the messages of the journey's message index range.
    void CrunchJourney(CJourneyChunk& journey, CMessageCollection& messages, int stopMinutes);
    // Adds every sub-chunk's activity times, fuel, distance, unit times and
    // statistics into the journey.
    static void SumFromSubChunks(CJourneyChunk& journey);
    // Appends the sub-chunks of one jaunt by which of its events were found;
    // `stats` is the statistics record its fully measured chunk carries.
    void AppendJauntChunks(CJourneyChunk& journey, const CJauntEntry& entry, const CJourneyStats& stats) const;

private:
    double DistanceOf(const CJauntEntry& entry) const;

    const CReportCalculationInfo& m_Info;
};
