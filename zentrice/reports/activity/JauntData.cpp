/*
 * Turns a trip and its power take-off chunk into the rows of the activity report, one step per
 * table. Each step resets the shared row writer, walks the sub-chunks in order and adds those its
 * table shows. The chunk and jaunt steps also number the trip's chunks; the standing, idling and
 * journey steps only read those numbers, so one of the two must have run before them.
 */
#include "zentrice/reports/activity/JauntData.h"

#include <memory>

#include "zentrice/journeys/OrbelChunk.h"
#include "zentrice/journeys/ReportSettings.h"

using NActivity::ELookupGroup;
using NActivity::Lookups;

namespace {

// Stands for "no shift day"; the writer then leaves the day column at the zero date.
const COleDateTime kZeroDate(0.0);

// Gives null for a null pointer as well as for a chunk of another class, so callers test the
// result once.
CAnyOrbelChunk* Orbel(CAnyChunk* chunk) { return dynamic_cast<CAnyOrbelChunk*>(chunk); }

Lookups LookupsOf(std::initializer_list<std::pair<ELookupGroup, NActivity::SLookup>> wanted)
{
    // Groups that are not listed keep both look-ups off, and their addresses read "Not Done".
    Lookups lookups{};
    for (const auto& [group, lookup] : wanted) {
        lookups[static_cast<std::size_t>(group)] = lookup;
    }
    return lookups;
}

bool IsKind(const CAnyChunk& chunk, std::initializer_list<CAnyChunk::E_ChunkType> kinds)
{
    for (CAnyChunk::E_ChunkType kind : kinds) {
        if (chunk.GetType() == kind) {
            return true;
        }
    }
    return false;
}

// The power take-off pieces an idling display mode shows in place of the
// idling chunk: 0 those without, 1 those with, 2 both.
bool ShowsPiece(int mode, const CAnyChunk& piece)
{
    const bool withPto = piece.GetType() == CAnyChunk::eActive;
    const bool withoutPto = piece.GetType() == CAnyChunk::eInactive;
    return (withoutPto && (mode == 0 || mode == 2)) || (withPto && (mode == 1 || mode == 2));
}

}  // namespace

CJauntData::CJauntData(const CTripChunk& trip, const CCuteChunk& powerTakeOff, const CCommonVehicleData& totals,
                       bool localTime, const CAnyChunk& analysisPeriod, IShiftInfo& shift,
                       const CReportDisplayInfo& display, long distanceUnit, long fluidUnit, long economyUnit,
                       long odometerUnit, int minutesToDetectStop, int secondsBetweenFixes,
                       const CReportCalculationInfo& calculation)
    : m_Trip(trip),
      m_PowerTakeOff(powerTakeOff),
      m_Totals(totals),
      m_boLocalTime(localTime),
      m_AnalysisPeriod(analysisPeriod.GetStart(), analysisPeriod.GetEnd()),
      m_Shift(shift),
      m_Display(display),
      m_Calculation(calculation),
      m_lDistanceUnit(distanceUnit),
      m_lFluidUnit(fluidUnit),
      m_lEconomyUnit(economyUnit),
      m_lOdometerUnit(odometerUnit),
      m_nMinutesToDetectStop(minutesToDetectStop),
      m_nSecondsBetweenFixes(secondsBetweenFixes),
      m_Writer(localTime, analysisPeriod.GetStart())
{
}

COleDateTime CJauntData::ShiftDayOf(const CAnyChunk& chunk) const { return m_Shift.GetShiftStartOfChunk(chunk); }

void CJauntData::AddRow(const CAnyOrbelChunk& chunk, const COleDateTime& shiftDay, ETable table)
{
    // One writer serves all tables and its row count carries on between calls, so each step must
    // call BeginStep before its first row.
    m_Writer.Add(chunk, shiftDay, m_Rows[table]);
}

void CJauntData::CreateChunkRows()
{
    // With a threshold of 0 and no look-ups, short chunks get rows too and every address reads
    // "Not Done".
    m_Writer.BeginStep(0);
    int number = 0;
    for (CAnyChunk* sub : m_Trip.GetSubChunks()) {
        // Counted before any chunk is skipped, so the number is the chunk's place in the trip,
        // from 1. CreateJauntRows counts the same way, which keeps "Alpha ID" equal across the
        // tables.
        ++number;
        CAnyOrbelChunk* chunk = Orbel(sub);
        if (chunk == nullptr) {
            continue;
        }
        chunk->SetJourneyID(number);
        const COleDateTime shiftDay = ShiftDayOf(*chunk);
        auto* journey = dynamic_cast<CJourneyChunk*>(chunk);
        // A journey with pieces is represented by them alone, since its own row would count the
        // same time twice. All pieces take the journey's number and shift day. A journey without
        // pieces gets its own row further down.
        if (journey != nullptr && journey->GetNumSubChunks() > 0) {
            for (CAnyChunk* piece : journey->GetSubChunks()) {
                if (CAnyOrbelChunk* orbel = Orbel(piece)) {
                    orbel->SetJourneyID(number);
                    AddRow(*orbel, shiftDay, eChunks);
                }
            }
            continue;
        }
        if (journey != nullptr || IsKind(*chunk, {CAnyChunk::eStanding, CAnyChunk::eSuspicious,
                                                 CAnyChunk::eMissingData, CAnyChunk::eWonky})) {
            AddRow(*chunk, shiftDay, eChunks);
        }
    }
}

void CJauntData::CreateDiagnosticPtoRows()
{
    m_Writer.BeginStep(0);
    for (CAnyChunk* sub : m_PowerTakeOff.GetSubChunks()) {
        if (const CAnyOrbelChunk* chunk = Orbel(sub)) {
            // These chunks are not matched to a shift, so their rows carry no shift day.
            AddRow(*chunk, kZeroDate, eDiagnosticPto);
        }
    }
}

void CJauntData::CreateIdlingRows()
{
    // Idling happens in one place, so the start address is enough.
    m_Writer.BeginStep(static_cast<int>(m_lMinimumShowTime),
                       LookupsOf({{ELookupGroup::eIdlings, {true, false}}, {ELookupGroup::eUnaccounted, {true, false}}}));
    for (CAnyChunk* sub : m_Trip.GetSubChunks()) {
        const auto* journey = dynamic_cast<const CJourneyChunk*>(sub);
        if (journey != nullptr && journey->IsFlagged() && journey->GetNumSubChunks() > 0) {
            AddIdlingPieces(*journey, ShiftDayOf(*journey));
        }
    }
}

void CJauntData::AddIdlingPieces(const CJourneyChunk& journey, const COleDateTime& shiftDay)
{
    const int mode = m_Display.GetIdlingDisplayMode();
    for (CAnyChunk* piece : journey.GetSubChunks()) {
        CAnyOrbelChunk* chunk = Orbel(piece);
        const bool idling = chunk != nullptr && chunk->GetType() == CAnyChunk::eIdling;
        // Unaccounted engine-on time is listed only when no minimum time is set.
        const bool unaccounted = chunk != nullptr && chunk->GetType() == CAnyChunk::eWonky && m_lMinimumShowTime == 0;
        if (!idling && !unaccounted) {
            continue;
        }
        // The default mode shows the chunk whole. The other modes show its power take-off pieces
        // instead, so a chunk without pieces gives no row there.
        if (mode == CReportDisplayInfo::eIdlingDisplayDefault) {
            AddRow(*chunk, shiftDay, eIdlings);
            continue;
        }
        for (CAnyChunk* sub : chunk->GetSubChunks()) {
            CAnyOrbelChunk* pto = Orbel(sub);
            if (pto != nullptr && ShowsPiece(mode, *pto)) {
                // The piece takes its parent's number, so its row can be traced to the same
                // journey. The threshold applies to each piece by itself: with a minimum of 180
                // seconds, 300 seconds of idling split into 200 and 100 shows only the 200.
                pto->SetJourneyID(chunk->GetJourneyID());
                AddRow(*pto, shiftDay, eIdlings);
            }
        }
    }
}

void CJauntData::CreateStandingRows()
{
    // A standing chunk does not move, so only its start is looked up.
    m_Writer.BeginStep(static_cast<int>(m_lMinimumShowTime), LookupsOf({{ELookupGroup::eStandings, {true, false}}}));
    for (CAnyChunk* sub : m_Trip.GetSubChunks()) {
        const CAnyOrbelChunk* chunk = Orbel(sub);
        if (chunk != nullptr && chunk->IsFlagged() && chunk->GetType() == CAnyChunk::eStanding) {
            AddRow(*chunk, ShiftDayOf(*chunk), eStandings);
        }
    }
}

void CJauntData::CreateJourneyRows()
{
    // A journey begins and ends in different places, so both addresses are wanted.
    m_Writer.BeginStep(static_cast<int>(m_lMinimumShowTime), LookupsOf({{ELookupGroup::eJourneys, {true, true}}}));
    for (CAnyChunk* sub : m_Trip.GetSubChunks()) {
        const CAnyOrbelChunk* chunk = Orbel(sub);
        if (chunk != nullptr && chunk->IsFlagged() && chunk->GetType() == CAnyChunk::eJourney) {
            AddRow(*chunk, ShiftDayOf(*chunk), eJourneys);
        }
    }
}

void CJauntData::CreateJauntRows()
{
    // Only idling and unaccounted rows get addresses in this table; journey, moving and standing
    // rows read "Not Done".
    m_Writer.BeginStep(static_cast<int>(m_lMinimumShowTime),
                       LookupsOf({{ELookupGroup::eIdlings, {true, false}}, {ELookupGroup::eUnaccounted, {true, true}}}));
    const CAnyOrbelChunk* previous = nullptr;
    COleDateTime previousDay = kZeroDate;
    const CAnyOrbelChunk* lastAdding = nullptr;
    COleDateTime lastAddingDay = kZeroDate;
    int number = 0;
    for (CAnyChunk* sub : m_Trip.GetSubChunks()) {
        ++number;
        CAnyOrbelChunk* chunk = Orbel(sub);
        if (chunk == nullptr || !chunk->IsFlagged()) {
            continue;
        }
        chunk->SetJourneyID(number);
        const COleDateTime shiftDay = ShiftDayOf(*chunk);
        // When a journey is followed by a chunk of a later shift day, its own day is closed before
        // the new day's rows start. For example, a journey in Monday's shift followed by a
        // standing in Tuesday's gets a closing row dated Monday.
        if (previous != nullptr && previous->GetType() == CAnyChunk::eJourney && previousDay.m_dt != 0.0 &&
            shiftDay.m_dt > previousDay.m_dt) {
            AddClosingStanding(*previous, previousDay);
        }
        const auto* journey = dynamic_cast<const CJourneyChunk*>(chunk);
        if (journey != nullptr && journey->GetNumSubChunks() > 0) {
            // Unlike in CreateChunkRows, the journey's own row comes first and its pieces follow
            // under the same number.
            AddRow(*journey, shiftDay, eJaunts);
            for (CAnyChunk* piece : journey->GetSubChunks()) {
                if (CAnyOrbelChunk* orbel = Orbel(piece)) {
                    orbel->SetJourneyID(number);
                    AddRow(*orbel, shiftDay, eJaunts);
                }
            }
            // This tracks only chunks of the kinds listed in this table, whereas previous moves on
            // with every flagged chunk. An unaccounted chunk after the last journey therefore does
            // not stop that journey from being closed at the end.
            lastAdding = chunk;
            lastAddingDay = shiftDay;
        } else if (IsKind(*chunk, {CAnyChunk::eStanding, CAnyChunk::eMissingData, CAnyChunk::eSuspicious})) {
            AddRow(*chunk, shiftDay, eJaunts);
            lastAdding = chunk;
            lastAddingDay = shiftDay;
        }
        previous = chunk;
        previousDay = shiftDay;
    }
    // No later day follows to close the last journey, so it is done here.
    if (lastAdding != nullptr && lastAdding->GetType() == CAnyChunk::eJourney) {
        AddClosingStanding(*lastAdding, lastAddingDay);
    }
}

// A standing of no length at the journey's end closes its day's travel.
void CJauntData::AddClosingStanding(const CAnyOrbelChunk& journey, const COleDateTime& shiftDay)
{
    // Start and end are both the journey's end, so the span is 0 and the writer drops the row
    // whenever the minimum show time is above 0.
    CStandingChunk standing(journey.GetEnd(), journey.GetEnd());
    standing.SetJourneyID(journey.GetJourneyID());
    // Without the flag the writer would mark the row as outside the shift and leave its day at the
    // zero date.
    standing.SetFlag(true);
    AddRow(standing, shiftDay, eJaunts);
}
