/*
 * Turns the jaunts found in one journey's messages into the journey's sub-chunks and then totals
 * them. CrunchJourney lets CJauntCreator cut the message range, and for each jaunt
 * AppendJauntChunks picks the kShapes row that matches the events found. Each step of that row
 * becomes one chunk, allocated here and handed over to the journey, with its times, its positions
 * and, in a fully measured step, the unit's figures. SumFromSubChunks has to run last and only
 * once, because it adds to the totals the journey already holds.
 */
#include "zentrice/journeys/JourneyCruncher.h"

#include <iterator>

#include "zentrice/journeys/JauntCreator.h"
#include "zentrice/journeys/OrbelChunk.h"

namespace {

enum class EEvent { eOn, eMove, eStop, eOff };
// eIdlingOrWonky is no final kind: MakeChunk settles it from the two distances of the entry. It is
// used where ignition on and off were found with neither movement nor stop between them.
enum class EKind { eIdling, eMoving, eSuspicious, eIdlingOrWonky };
// Where a chunk lies: S is the jaunt's start position, E its end position.
enum class ELocation { eNone, eStartToStart, eStartToEnd, eEndToEnd };

// When the event that should open a span was not found, from and to name the same event, as in
// eMove to eMove for a jaunt without ignition-on. Both times are then equal, and the chunk gets a
// length only through the gapless tiling done by AppendSubChunk.
struct ChunkStep {
    EKind kind;
    EEvent from;
    EEvent to;
    ELocation location;
    // At most one step of a row sets this, so the unit's figures for a jaunt enter the journey
    // totals no more than once. Rows without such a step, for example on, movement and off without
    // a stop, contribute times but none of those figures.
    bool fullMetrics;
};

struct JauntShape {
    bool on, move, stop, off;
    // Only the first `steps` elements of chunks are meaningful; the rest are zero-filled and would
    // read as idling steps.
    int steps;
    ChunkStep chunks[3];
};

using K = EKind;
using E = EEvent;
using L = ELocation;

// The sub-chunks of a jaunt by the events found (on, movement, stop, off).
constexpr JauntShape kShapes[] = {
    {true, true, true, true, 3,
        {{K::eIdling, E::eOn, E::eMove, L::eStartToStart, false}, {K::eMoving, E::eMove, E::eStop, L::eStartToEnd, true},
            {K::eIdling, E::eStop, E::eOff, L::eEndToEnd, false}}},
    {true, true, true, false, 2,
        {{K::eIdling, E::eOn, E::eMove, L::eStartToStart, false},
            {K::eMoving, E::eMove, E::eStop, L::eStartToEnd, true}}},
    {true, true, false, true, 2,
        {{K::eIdling, E::eOn, E::eMove, L::eStartToStart, false},
            {K::eSuspicious, E::eMove, E::eOff, L::eNone, false}}},
    {true, true, false, false, 1, {{K::eIdling, E::eOn, E::eMove, L::eStartToStart, false}}},
    {true, false, true, true, 2,
        {{K::eSuspicious, E::eOn, E::eStop, L::eNone, false}, {K::eIdling, E::eStop, E::eOff, L::eEndToEnd, false}}},
    {true, false, true, false, 1, {{K::eSuspicious, E::eOn, E::eStop, L::eNone, false}}},
    {true, false, false, true, 1, {{K::eIdlingOrWonky, E::eOn, E::eOff, L::eStartToEnd, true}}},
    {true, false, false, false, 0, {}},
    {false, true, true, true, 3,
        {{K::eIdling, E::eMove, E::eMove, L::eStartToStart, false},
            {K::eMoving, E::eMove, E::eStop, L::eStartToEnd, true}, {K::eIdling, E::eStop, E::eOff, L::eEndToEnd, false}}},
    {false, true, true, false, 2,
        {{K::eIdling, E::eMove, E::eMove, L::eStartToStart, false},
            {K::eMoving, E::eMove, E::eStop, L::eStartToEnd, true}}},
    {false, true, false, true, 2,
        {{K::eIdling, E::eMove, E::eMove, L::eStartToStart, false},
            {K::eSuspicious, E::eMove, E::eOff, L::eNone, false}}},
    {false, true, false, false, 1, {{K::eIdling, E::eMove, E::eMove, L::eStartToStart, false}}},
    {false, false, true, true, 2,
        {{K::eSuspicious, E::eStop, E::eStop, L::eNone, false}, {K::eIdling, E::eStop, E::eOff, L::eEndToEnd, false}}},
    {false, false, true, false, 1, {{K::eSuspicious, E::eStop, E::eStop, L::eNone, false}}},
    {false, false, false, true, 1, {{K::eSuspicious, E::eOff, E::eOff, L::eNone, false}}},
    {false, false, false, false, 0, {}},
};

// The table has a row for each of the sixteen combinations of the four flags, so the loop finds
// exactly one match. A changed table must keep that property, or the unmatched jaunt falls through
// to the last row and yields no chunks.
const JauntShape& ShapeOf(const CJauntEntry& entry)
{
    for (const JauntShape& shape : kShapes) {
        if (shape.on == entry.HasIgnitionOn() && shape.move == entry.HasMovement() &&
            shape.stop == entry.HasStop() && shape.off == entry.HasIgnitionOff()) {
            return shape;
        }
    }
    return kShapes[std::size(kShapes) - 1];
}

// The reference points into the entry, so it must not outlive it. The time is invalid if the event
// was not found; the rows of kShapes name only events that their own flags mark as found.
const COleDateTime& TimeOf(const CJauntEntry& entry, EEvent event)
{
    switch (event) {
    case EEvent::eOn:
        return entry.GetIgnitionOnTime();
    case EEvent::eMove:
        return entry.GetMovementTime();
    case EEvent::eStop:
        return entry.GetStopTime();
    default:
        return entry.GetIgnitionOffTime();
    }
}

// The unit said it went nowhere, yet its odometer moved.
bool IsWonky(const CJauntEntry& entry)
{
    // An unreported journey distance (-1) passes the first test just as 0 does, while an
    // unreported odometer distance (-1) fails the second. So -1 and 3.2 make a wonky jaunt, 0 and
    // -1 do not.
    return entry.GetJourneyDistance() <= 0 && entry.GetOdometerDistance() > 0;
}

// Used for wonky chunks only: the odometer shows movement there, so a reported speed of 0 cannot
// be right and is turned into unknown rather than shown as a standstill.
double KnownSpeedOrUnknown(double kph) { return kph > 0 ? kph : CAnyOrbelChunk::s_dblUnknown; }

// The caller receives a raw pointer and owns the chunk until AppendSubChunk hands it to the
// journey.
CAnyOrbelChunk* MakeChunk(EKind kind, const CJauntEntry& entry, const COleDateTime& start, const COleDateTime& end)
{
    switch (kind) {
    case EKind::eIdling:
        return new CIdlingChunk(start, end);
    case EKind::eMoving:
        return new CJauntChunk(start, end);
    case EKind::eSuspicious:
        return new CSuspiciousChunk(start, end);
    default:
        if (IsWonky(entry)) {
            return new CWonkyChunk(start, end);
        }
        return new CIdlingChunk(start, end);
    }
}

void SetLocation(CAnyOrbelChunk& chunk, const CJauntEntry& entry, ELocation location)
{
    const double sLat = entry.GetStartLatitude();
    const double sLon = entry.GetStartLongitude();
    const double eLat = entry.GetEndLatitude();
    const double eLon = entry.GetEndLongitude();
    switch (location) {
    case ELocation::eStartToStart:
        chunk.SetLocation(sLat, sLon, sLat, sLon);
        break;
    case ELocation::eStartToEnd:
        chunk.SetLocation(sLat, sLon, eLat, eLon);
        break;
    case ELocation::eEndToEnd:
        chunk.SetLocation(eLat, eLon, eLat, eLon);
        break;
    default:
        break;
    }
}

}  // namespace

CJourneyCruncher::CJourneyCruncher(const CReportCalculationInfo& info) : m_Info(info) {}

// The odometer distance when asked for; otherwise (the default, and any
// method the settings do not produce) the journey distance the unit reported.
double CJourneyCruncher::DistanceOf(const CJauntEntry& entry) const
{
    if (m_Info.GetDistanceCalculationMethod() == CReportCalculationInfo::eDistanceFromOdometer) {
        return entry.GetOdometerDistance();
    }
    return entry.GetJourneyDistance();
}

// Works through the row's steps in order, which is also the time order the journey's tiling relies
// on. A jaunt with movement and off only, for example, gives a zero-span idling step at the
// movement and a suspicious one from movement to off.
void CJourneyCruncher::AppendJauntChunks(CJourneyChunk& journey, const CJauntEntry& entry,
    const CJourneyStats& stats) const
{
    const JauntShape& shape = ShapeOf(entry);
    for (int i = 0; i < shape.steps; ++i) {
        const ChunkStep& step = shape.chunks[i];
        CAnyOrbelChunk* chunk = MakeChunk(step.kind, entry, TimeOf(entry, step.from), TimeOf(entry, step.to));
        SetLocation(*chunk, entry, step.location);
        if (step.fullMetrics) {
            const bool wonky = chunk->GetType() == CAnyChunk::eWonky;
            // A wonky chunk takes the odometer distance whatever the settings ask for, since its
            // journey distance is 0 or less by definition.
            const double distance = wonky ? entry.GetOdometerDistance() : DistanceOf(entry);
            const double maxSpeed = wonky ? KnownSpeedOrUnknown(entry.GetMaxSpeed()) : entry.GetMaxSpeed();
            const double averageSpeed =
                wonky ? KnownSpeedOrUnknown(entry.GetAverageSpeed()) : entry.GetAverageSpeed();
            chunk->SetMetrics(distance, entry.GetJourneyFuel(), maxSpeed, averageSpeed);
            chunk->SetJourneyStats(entry.GetPTOTime(), entry.GetCruiseControlTime(), entry.GetTopGearTime(),
                entry.GetSweetTime());
            chunk->SetJourneyStats(stats);
        }
        journey.AppendSubChunk(*chunk);
        // Checked after the append, as the tiling can move the chunk's start. With movement at
        // 08:10 and a stop at 08:05, the moving chunk ends at 08:10 and has no length.
        if (chunk->GetEnd().m_dt < chunk->GetStart().m_dt) {
            chunk->SetEnd(chunk->GetStart());  // events out of time order: never a negative span
        }
    }
}

void CJourneyCruncher::CrunchJourney(CJourneyChunk& journey, CMessageCollection& messages, int stopMinutes)
{
    // Passed in as defaults and overwritten by CreateJaunts if it reads a rev-band record, so they
    // may be stored in the journey only after that call.
    long sweetSpotLow = CJourneyChunk::s_lDefaultSweetSpotLowRpm;
    long sweetSpotHigh = CJourneyChunk::s_lDefaultSweetSpotHighRpm;
    CJauntCreator creator(messages, stopMinutes, false);
    creator.CreateJaunts(journey.GetIndexOfFirstMessage(), journey.GetIndexOfLastMessage(), sweetSpotLow,
        sweetSpotHigh);
    journey.SetSweetSpotLowRPM(sweetSpotLow);
    journey.SetSweetSpotHighRPM(sweetSpotHigh);

    CJourneyStats working;
    for (const auto& entry : creator.GetEntries()) {
        // The fresh copy leaves the entry untouched and also drops the weight set in the previous
        // pass; SetWeight ignores a call while a weight is already known.
        working = entry->GetJourneyStats();
        working.SetWeight(journey.GetSpanInSeconds());
        AppendJauntChunks(journey, *entry, working);
    }
    SumFromSubChunks(journey);
}

// Runs over all sub-chunks of the journey, not just those of the latest jaunt, which is why
// CrunchJourney calls it after its loop and not inside it.
void CJourneyCruncher::SumFromSubChunks(CJourneyChunk& journey)
{
    for (CAnyChunk* chunk : journey.GetSubChunks()) {
        // The list holds the base type; a sub-chunk that is no CAnyOrbelChunk has none of these
        // figures and is passed over.
        const auto* sub = dynamic_cast<const CAnyOrbelChunk*>(chunk);
        if (sub == nullptr) {
            continue;
        }
        journey.AddIdlingTotal(sub->GetIdlingTime());
        journey.AddMovingTotal(sub->GetMovingTime());
        journey.AddWonkyTotal(sub->GetWonkyTime());
        journey.AddFuelConsumption(sub->GetFuelConsumption());
        journey.SetDistance(journey.GetDistance() + sub->GetDistance());
        journey.AddPTOTime(sub->GetPTOTime());
        journey.AddCruiseControlTime(sub->GetCruiseControlTime());
        journey.AddTopGearTime(sub->GetTopGearTime());
        journey.AddSweetTime(sub->GetSweetTime());
        journey.AddJourneyStats(sub->GetJourneyStats());
    }
}
