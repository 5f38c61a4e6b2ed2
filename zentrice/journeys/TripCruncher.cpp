/*
 * Cuts one unit's message log into a tiled trip and derives the report's figures from it. Crunch
 * turns each pair of neighbouring ignition records into a chunk, cuts and flags the chunks by
 * shift day, reads odometer values through message indexes stored in the journeys, then crunches
 * the journeys and fills in positions. The flags steer the odometer readings, the position
 * propagation and the daily totals, so they must be set first. FillDailyVehicleData expects a trip
 * that has been through these steps. CrunchPowerTakeOff works apart from them, on real-time
 * events.
 */
#include "zentrice/journeys/TripCruncher.h"

#include <iterator>

#include "comms/messages/DownloadIgnition.h"
#include "comms/messages/DownloadRTEvents.h"
#include "comms/messages/SeqNumber.h"
#include "shared/time/Clock.h"
#include "zentrice/journeys/JourneyCruncher.h"
#include "zentrice/journeys/OnOffChunker.h"
#include "zentrice/reports/ReportObjects.h"

namespace {

// The real-time event ids of power take-off engaged ("PTO-Eng") and
// disengaged ("PTO-Dis").
constexpr int kPowerTakeOffEngaged = 0;
constexpr int kPowerTakeOffDisengaged = 1;

// Null for a chunk of another class, which callers use as a filter: only the classes derived from
// CAnyOrbelChunk carry positions and totals here.
CAnyOrbelChunk* Orbel(CAnyChunk* chunk) { return dynamic_cast<CAnyOrbelChunk*>(chunk); }

bool IsNone(const CIgnitionInfo& info) { return info.GetState() == CIgnitionInfo::eNone; }

const CDownloadIgnition* Ignition(const CIgnitionInfo& info)
{
    return dynamic_cast<const CDownloadIgnition*>(info.GetMessageA());
}

// Null for an index outside the collection and for a record that is not an ignition record;
// SetOdometerReadings then leaves the reading as it was.
CDownloadIgnition* IgnitionAt(CMessageCollection& messages, int index)
{
    if (index < 0 || static_cast<unsigned long>(index) >= messages.GetMessageCount()) {
        return nullptr;
    }
    return dynamic_cast<CDownloadIgnition*>(messages.GetMessageA(static_cast<unsigned int>(index)));
}

// Both records carry ignition sequence numbers and records were lost
// between them.
bool IsSequenceBroken(const CIgnitionInfo& a, const CIgnitionInfo& b)
{
    // A pair with a missing record, or with one that has no sequence numbers, counts as unbroken
    // and is judged by its on and off states alone.
    const CDownloadIgnition* first = Ignition(a);
    const CDownloadIgnition* second = Ignition(b);
    return first != nullptr && second != nullptr && first->HasSequenceNumbers() && second->HasSequenceNumbers() &&
           !CIgnitionSeqNumber::IsSequenceOK(static_cast<std::uint8_t>(first->GetIgnitionSequenceNumber()),
                                             static_cast<std::uint8_t>(second->GetIgnitionSequenceNumber()));
}

bool IsInWorld(double latitude, double longitude)
{
    return CAnyOrbelChunk::GetIsInWorldLatitude(latitude) && CAnyOrbelChunk::GetIsInWorldLongitude(longitude);
}

}  // namespace

COleDateTime CTripCruncher::InvalidTime()
{
    // A default-constructed COleDateTime is a valid date, so the status has to be set explicitly
    // to mark a time that no message has supplied yet.
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    return invalid;
}

void CTripCruncher::Crunch(CTripChunk& trip, CMessageCollection& messages, const CAnyChunk& analysisPeriod,
                           IShiftInfo& shift, int stopMinutes)
{
    // The order matters: flags need the chunks, odometer readings need the first and last flagged
    // journey, and the position work in CrunchJourneys starts at the first flagged chunk.
    CrunchIgnitions(trip, messages);
    FlagShiftChunks(trip, analysisPeriod, shift);
    SetOdometerReadings(trip, messages);
    CrunchJourneys(trip, messages, stopMinutes);
}

void CTripCruncher::CrunchIgnitions(CTripChunk& trip, CMessageCollection& messages)
{
    const unsigned long count = messages.GetMessageCount();
    m_boHasData = count > 0;
    // Looked up before the early return, so that HasIgnitionData is brought up to date for an
    // empty collection too.
    const CIgnitionInfo first = messages.GetInfoOfNextIgnitionMessage(0);
    m_boHasIgnitionData = !IsNone(first);
    if (!m_boHasData) {
        // Without messages the whole trip is one missing-data chunk. The first and last message
        // times are not set on this path, which is why FlagShiftChunks adds missing data at the
        // ends only when there are messages.
        trip.AppendSubChunk(*new CMissingDataChunk(trip.GetStart(), trip.GetEnd()));
        return;
    }
    m_FirstMessageTime = messages.GetMessageA(0)->GetTimeStamp();
    m_LastMessageTime = messages.GetMessageA(static_cast<unsigned int>(count - 1))->GetTimeStamp();

    // Every consecutive pair of ignition records once, with "none" before
    // the first and after the last: (none, first) ... (last, none).
    const auto after = [&messages](const CIgnitionInfo& info) {
        return IsNone(info) ? CIgnitionInfo() : messages.GetInfoOfNextIgnitionMessage(info.GetFollowOnIndex());
    };
    CIgnitionInfo previous;
    CIgnitionInfo current = first;
    CIgnitionInfo next = after(current);
    // An on followed by an off gives three pairs: (none, on), (on, off) and (off, none), hence a
    // standing, a journey and a standing. The body runs at least once, so messages without any
    // ignition record still get their chunk from the pair (none, none).
    do {
        ChunkIgnitionPair(trip, previous, current);
        previous = current;
        current = next;
        next = after(current);
    } while (!IsNone(previous) || !IsNone(current) || !IsNone(next));
}

void CTripCruncher::ChunkIgnitionPair(CTripChunk& trip, const CIgnitionInfo& a, const CIgnitionInfo& b)
{
    using State = CIgnitionInfo::EIgnitionInfoState;
    enum class Kind { Suspicious, Journey, Standing };
    const auto time = [](const CIgnitionInfo& info) { return info.GetMessageA()->GetTimeStamp(); };
    const State sa = a.GetState();
    const State sb = b.GetState();
    // The default is a suspicious chunk over the whole span of messages. Each branch below
    // replaces only the bounds and the kind that its records establish; with neither record
    // present the default stands.
    Kind kind = Kind::Suspicious;
    bool complete = true;
    COleDateTime start = m_FirstMessageTime;
    COleDateTime end = m_LastMessageTime;
    // Tested before the states, because lost records between an on and an off may include another
    // off and on; such a pair must not pass as one journey.
    if (IsSequenceBroken(a, b)) {
        start = time(a);
        end = time(b);
    } else if (sa != State::eNone && sb != State::eNone) {
        // on-off is a journey, off-on a standing; on-on and off-off contradict each other.
        start = time(a);
        end = time(b);
        if (sa == State::eIgnitionOn && sb == State::eIgnitionOff) {
            kind = Kind::Journey;
        } else if (sa == State::eIgnitionOff && sb == State::eIgnitionOn) {
            kind = Kind::Standing;
        }
    } else if (sa != State::eNone) {  // cut by the end of the data
        // With a last off at 17:00 and a last message at 17:40 the result is an incomplete
        // standing of 40 minutes. A last on stays suspicious, since no off record closes the
        // journey.
        complete = false;
        start = time(a);
        kind = sa == State::eIgnitionOff ? Kind::Standing : Kind::Suspicious;
    } else if (sb != State::eNone) {  // cut by the start of the data
        // The mirror case: a first message at 07:30 and a first on at 08:00 give an incomplete
        // standing of 30 minutes, while a leading off stays suspicious because its on was never
        // seen.
        complete = false;
        end = time(b);
        kind = sb == State::eIgnitionOn ? Kind::Standing : Kind::Suspicious;
    } else if (m_FirstMessageTime == m_LastMessageTime) {
        // A COleDateTime counts in days, so a fraction of a day is added. A lone message at 10:00
        // that is no ignition record yields a chunk from 10:00 to 10:01 instead of one without
        // length.
        end = COleDateTime(end.m_dt + CClock::GetMinuteFraction());
    }
    // Records out of time order never make a chunk that ends before it
    // starts; the trip's tiling starts it where the last sub-chunk ended.
    if (const CAnyChunk* last = trip.GetLastSubChunk(); last != nullptr && end < last->GetEnd()) {
        // If the last sub-chunk ends at 10:05, a pair from 10:02 to 10:03 has its end moved to
        // 10:05.
        end = last->GetEnd();
    }
    // Still needed after the step above, for a pair whose own times run backwards: from 10:07 to
    // 10:04 becomes a chunk without length at 10:07.
    if (end < start) {
        end = start;
    }
    CAnyOrbelChunk* chunk = nullptr;
    if (kind == Kind::Journey) {
        auto* journey = new CJourneyChunk(start, end);
        // These indexes are the only link back to the records; SetOdometerReadings uses them to
        // find the on and the off record of a journey.
        journey->SetMessageIndexRange(a.GetIndex(), b.GetIndex());
        chunk = journey;
    } else if (kind == Kind::Standing) {
        chunk = new CStandingChunk(start, end);
    } else {
        chunk = new CSuspiciousChunk(start, end);
    }
    chunk->SetIncomplete(!complete);
    trip.AppendSubChunk(*chunk);
}

void CTripCruncher::AddMissingDataAtEnds(CTripChunk& trip)
{
    // The chunks added here bypass AppendSubChunk, so their bounds must meet the neighbouring
    // chunks exactly.
    auto& subs = trip.GetSubChunks();
    if (trip.GetStart() < m_FirstMessageTime) {
        subs.push_front(new CMissingDataChunk(trip.GetStart(), m_FirstMessageTime));
    }
    // After the last sub-chunk, which ends after the last message when that
    // message stood alone (its one-minute chunk): the tiling stays gapless.
    COleDateTime dataEnd = m_LastMessageTime;
    if (!subs.empty() && subs.back()->GetEnd() > dataEnd) {
        dataEnd = subs.back()->GetEnd();
    }
    if (trip.GetEnd() > dataEnd) {
        subs.push_back(new CMissingDataChunk(dataEnd, trip.GetEnd()));
    }
}

int CTripCruncher::FlagShiftChunks(CTripChunk& trip, const CAnyChunk& analysisPeriod, IShiftInfo& shift)
{
    if (m_boHasData) {
        AddMissingDataAtEnds(trip);
    }
    auto& subs = trip.GetSubChunks();
    for (auto it = subs.begin(); it != subs.end(); ++it) {
        if ((*it)->GetType() == CAnyChunk::eJourney) {
            continue;
        }
        COleDateTime boundary;
        // Each cut leaves the part after the boundary to be tested again, so a standing that spans
        // two boundaries ends up as three chunks. A null second part ends the cutting, which also
        // keeps null out of the list.
        while (shift.GetShiftBoundaryInside(**it, boundary)) {
            CAnyChunk* second = (*it)->Cleavage(boundary);
            if (second == nullptr) {
                break;
            }
            // The iterator is taken from the insertion, so it remains valid and points at the
            // second part, the one that may contain further boundaries.
            it = subs.insert(std::next(it), second);
        }
    }

    // The period's days as the shift counts them: its end read on the clock
    // of its start, on which the shift's times of day were set, so a local
    // day of 23 or 25 hours is still one shift day.
    const COleDateTime end = m_boLocalDays ? CClock::OnClockOf(analysisPeriod.GetStart(), analysisPeriod.GetEnd())
                                           : analysisPeriod.GetEnd();
    // The flagged days form a half-open range: firstDay belongs to it, endDay does not.
    COleDateTime firstDay = CClock::GetDateOnly(analysisPeriod.GetStart());
    COleDateTime endDay = CClock::GetDateOnly(end);
    // Times of day in whole seconds: day fractions of dates years apart
    // differ in their last bits.
    if (CClock::GetSecondsInTimePart(shift.GetStartTimeOfDay()) <
        CClock::GetSecondsInTimePart(analysisPeriod.GetStart())) {
        // For a period from the 1st at 06:00 to the 3rd at 06:00 and a shift starting at 04:00,
        // the shift of the 1st began before the period. The range moves from the 1st and 2nd to
        // the 2nd and 3rd. With a shift start of 06:00 or later it stays.
        firstDay = CClock::AddOneDayToDateTime(firstDay);
        endDay = CClock::AddOneDayToDateTime(endDay);
    }
    int flagged = 0;
    for (CAnyChunk* sub : subs) {
        COleDateTime shiftStart;
        // The day is that of the shift's start, not of the chunk's. If the shift start found for a
        // chunk at 02:00 on the 2nd is 22:00 on the 1st, the chunk counts for the 1st.
        if (shift.GetShiftStart(sub->GetStart(), shiftStart)) {
            const COleDateTime day = CClock::GetDateOnly(shiftStart);
            if (day >= firstDay && day < endDay) {
                sub->SetFlag(true);
                ++flagged;
            }
        }
    }
    return flagged;
}

void CTripCruncher::SetOdometerReadings(CTripChunk& trip, CMessageCollection& messages)
{
    // Without a flagged journey neither reading is set. With just one, the initial reading comes
    // from its on record and the final ones from its off record.
    if (const CJourneyChunk* first = trip.GetFirstFlaggedJourney()) {
        if (CDownloadIgnition* on = IgnitionAt(messages, first->GetIndexOfFirstMessage())) {
            trip.SetInitialOdometerReading(on->GetOdometerInKm());
        }
    }
    if (const CJourneyChunk* last = trip.GetLastFlaggedJourney()) {
        if (CDownloadIgnition* off = IgnitionAt(messages, last->GetIndexOfLastMessage())) {
            trip.SetFinalOdometerReading(off->GetOdometerInKm());
            trip.SetFinalEngineTimeReading(off->GetEngineTime());
        }
    }
}

void CTripCruncher::CrunchJourneys(CTripChunk& trip, CMessageCollection& messages, int stopMinutes)
{
    // Journeys outside the shift days are crunched as well; the flag is not consulted here.
    for (CAnyChunk* sub : trip.GetSubChunks()) {
        auto* journey = dynamic_cast<CJourneyChunk*>(sub);
        if (journey == nullptr) {
            continue;
        }
        CJourneyCruncher(*m_pInfo).CrunchJourney(*journey, messages, stopMinutes);
        journey->CalculateJauntsFromSubChunks();
        trip.SetSweetSpotLowRPM(journey->GetSweetSpotLowRPM());
        trip.SetSweetSpotHighRPM(journey->GetSweetSpotHighRPM());
    }
    // The trip's totals are built after every journey has its own. Standings copy positions from
    // their neighbours, so gaps in the journeys must be filled before FillStandingPositions runs.
    trip.CalculateFromSubChunks();
    PropagateKnownPositions(trip);
    FillStandingPositions(trip);
}

void CTripCruncher::PropagateKnownPositions(CTripChunk& trip)
{
    auto& subs = trip.GetSubChunks();
    auto firstFlagged = subs.begin();
    while (firstFlagged != subs.end() && !(*firstFlagged)->IsFlagged()) {
        ++firstFlagged;
    }
    if (firstFlagged == subs.end()) {
        return;
    }
    // The search below may take the first usable start position from a later chunk, so a journey
    // ahead of the first position fix can still be given one. If none is found, the invalid value
    // is what gets passed on.
    double knownLatitude = CAnyOrbelChunk::s_dblInvalid;
    double knownLongitude = CAnyOrbelChunk::s_dblInvalid;
    for (auto it = firstFlagged; it != subs.end(); ++it) {
        const CAnyOrbelChunk* chunk = Orbel(*it);
        if (chunk != nullptr && IsInWorld(chunk->GetStartLatitude(), chunk->GetStartLongitude())) {
            knownLatitude = chunk->GetStartLatitude();
            knownLongitude = chunk->GetStartLongitude();
            break;
        }
    }
    for (auto it = firstFlagged; it != subs.end(); ++it) {
        auto* journey = dynamic_cast<CJourneyChunk*>(*it);
        if (journey == nullptr) {
            continue;
        }
        if (IsInWorld(journey->GetEndLatitude(), journey->GetEndLongitude())) {
            knownLatitude = journey->GetEndLatitude();
            knownLongitude = journey->GetEndLongitude();
            continue;
        }
        // Only a journey made of a single idling or wonky chunk takes over the known position. If
        // the journey before it ended at 51.5, -0.1, both its ends and those of its chunk become
        // 51.5, -0.1.
        if (journey->GetNumSubChunks() != 1) {
            continue;
        }
        CAnyOrbelChunk* only = Orbel(journey->GetFirstSubChunk());
        if (only != nullptr && (only->GetType() == CAnyChunk::eIdling || only->GetType() == CAnyChunk::eWonky) &&
            !IsInWorld(only->GetStartLatitude(), only->GetStartLongitude())) {
            only->SetLocation(knownLatitude, knownLongitude, knownLatitude, knownLongitude);
            journey->SetLocation(knownLatitude, knownLongitude, knownLatitude, knownLongitude);
        }
    }
}

void CTripCruncher::FillStandingPositions(CTripChunk& trip)
{
    // Must run from front to back: a standing cut at a shift boundary is followed by another
    // standing, and the second takes its start from the end just filled in for the first.
    auto& subs = trip.GetSubChunks();
    for (auto it = subs.begin(); it != subs.end(); ++it) {
        CAnyOrbelChunk* standing = Orbel(*it);
        if (standing == nullptr || standing->GetType() != CAnyChunk::eStanding) {
            continue;
        }
        double startLatitude = CAnyOrbelChunk::s_dblUnknown;
        double startLongitude = CAnyOrbelChunk::s_dblUnknown;
        if (it != subs.begin()) {
            if (const CAnyOrbelChunk* before = Orbel(*std::prev(it))) {
                before->GetEndLocation(startLatitude, startLongitude);
            }
        }
        // The last sub-chunk has no follower: it stays where it stood.
        double endLatitude = startLatitude;
        double endLongitude = startLongitude;
        const auto next = std::next(it);
        // A following standing has not been filled in yet, so its start is not used; this one then
        // ends where it began.
        if (next != subs.end() && (*next)->GetType() != CAnyChunk::eStanding) {
            if (const CAnyOrbelChunk* after = Orbel(*next)) {
                after->GetStartLocation(endLatitude, endLongitude);
            }
        }
        // A standing with no known position before it, such as the first sub-chunk, takes the
        // position where the next chunk starts, provided that longitude is known.
        if ((startLatitude == CAnyOrbelChunk::s_dblUnknown || startLongitude == CAnyOrbelChunk::s_dblUnknown) &&
            endLongitude != CAnyOrbelChunk::s_dblUnknown) {
            startLatitude = endLatitude;
            startLongitude = endLongitude;
        }
        standing->SetLocation(startLatitude, startLongitude, endLatitude, endLongitude);
    }
}

void CTripCruncher::CrunchPowerTakeOff(CAnyCuteChunk& parent, CMessageCollection& events, const CAnyChunk& period)
{
    if (events.GetMessageCount() == 0) {
        return;
    }
    const CActiveChunk active;
    const CInactiveChunk inactive;
    const CSuspiciousChunk suspicious;
    const CMissingDataChunk missing;
    COnOffChunker chunker(parent, active, inactive, suspicious, &missing);
    chunker.SetWindow(period.GetStart(), period.GetEnd());
    chunker.AddLeadingGap();
    for (unsigned int i = 0; i < events.GetMessageCount(); ++i) {
        const auto* record = dynamic_cast<const CGsmDownloadRTEvents*>(events.GetMessageA(i));
        if (record == nullptr) {
            continue;
        }
        const CLocation position(record->GetLatitude(), record->GetLongitude());
        // The count comes from the record itself, so it is limited to the number of events a
        // record can hold before it is used as an index bound.
        const int count = std::min(record->GetEventCount(), CGsmDownloadRTEvents::s_nMaxEvents);
        for (int n = 0; n < count; ++n) {
            const int id = record->GetIndexedEvent(n);
            if (id != kPowerTakeOffEngaged && id != kPowerTakeOffDisengaged) {
                continue;
            }
            const int kind = id == kPowerTakeOffEngaged ? COnOffChunker::eOn : COnOffChunker::eOff;
            // The interval returned runs from the previous power take-off event to this one, hence
            // the remembered position for its start and the record's position for its end.
            if (CAnyOrbelChunk* interval = Orbel(chunker.AddTransition(kind, record->GetTimeStamp()))) {
                interval->SetStartLocation(m_LastEventPosition.GetLat(), m_LastEventPosition.GetLong());
                interval->SetEndLocation(position.GetLat(), position.GetLong());
            }
            // Updated even when no interval was returned, so that the next one starts at this
            // event. Events with other ids never reach this line and leave the position alone.
            m_LastEventPosition = position;
        }
    }
    chunker.Finish();
}

int CTripCruncher::FillDailyVehicleData(CTripChunk& trip, NReportObjects::IDailyVehicleData& data,
                                        IShiftInfo& shift, const CAnyChunk& shiftPeriod)
{
    CChunk dayTemplate(shiftPeriod.GetStart(), shiftPeriod.GetEnd());
    // The reduction works on a local copy, so the caller's period keeps its dates; each day is
    // created from this one template.
    ReduceShiftToTimesOfDay(dayTemplate);
    COleDateTime currentDay(0.0);
    NReportObjects::ICommonVehicleData* day = nullptr;
    for (CAnyChunk* sub : trip.GetSubChunks()) {
        const CAnyOrbelChunk* chunk = Orbel(sub);
        if (chunk == nullptr || !chunk->IsFlagged()) {
            continue;
        }
        COleDateTime shiftStart;
        // The result is not tested because FlagShiftChunks flags a chunk only after the same
        // lookup succeeded. The shift passed here must therefore be the one used for flagging.
        shift.GetShiftStart(chunk->GetStart(), shiftStart);
        const COleDateTime date = CClock::GetDateOnly(shiftStart);
        // Relies on the chunks being in time order. Shift dates of the 3rd, 3rd and 5th create two
        // days, and the 4th, having no flagged chunk, gets none.
        if (date > currentDay) {
            day = &data.CreateAnotherDay(dayTemplate);
            currentDay = date;
        }
        if (day == nullptr) {
            continue;
        }
        day->AddStandingTime(chunk->GetStandingTime());
        day->AddIgnitionTime(chunk->GetIgnitionTime());
        day->AddIdlingTime(chunk->GetIdlingTime());
        day->AddMovingTime(chunk->GetMovingTime());
        day->AddWonkyTime(chunk->GetWonkyTime());
        day->AddSuspiciousTime(chunk->GetSuspiciousTime());
        day->AddMissingTime(chunk->GetMissingTime());
        day->AddFuelConsumption(chunk->GetFuelConsumption());
        day->AddDistance(chunk->GetDistance());
        day->ChallengeMaxSpeedKph(chunk->GetMaxSpeedKph());
        // The split into active and inactive time exists only for journeys; other chunks
        // contribute just the totals above.
        if (const auto* journey = dynamic_cast<const CJourneyChunk*>(chunk)) {
            day->AddActiveTime(journey->GetActiveTime());
            day->AddActiveIdlingTime(journey->GetActiveTimeOfType(CAnyChunk::eIdling));
            day->AddActiveMovingTime(journey->GetActiveTimeOfType(CAnyChunk::eJaunt));
            day->AddActiveWonkyTime(journey->GetActiveTimeOfType(CAnyChunk::eWonky));
            day->AddActiveOtherTime(journey->GetActiveTimeOfType(CAnyChunk::eMissingData) +
                                    journey->GetActiveTimeOfType(CAnyChunk::eSuspicious));
            day->AddInactiveTime(journey->GetInactiveTime());
            day->AddInactiveIdlingTime(journey->GetInactiveTimeOfType(CAnyChunk::eIdling));
            day->AddInactiveMovingTime(journey->GetInactiveTimeOfType(CAnyChunk::eJaunt));
            day->AddInactiveWonkyTime(journey->GetInactiveTimeOfType(CAnyChunk::eWonky));
            day->AddInactiveOtherTime(journey->GetInactiveTimeOfType(CAnyChunk::eMissingData) +
                                      journey->GetInactiveTimeOfType(CAnyChunk::eSuspicious));
        }
    }
    // These readings belong to the vehicle as a whole and come from the last flagged journey, by
    // way of SetOdometerReadings.
    data.SetFinalOdometerReading(trip.GetFinalOdometerReading());
    data.SetFinalEngineTimeReading(trip.GetFinalEngineTimeReading());
    return 0;
}
