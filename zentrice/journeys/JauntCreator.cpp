/*
 * Splits a range of a message collection into jaunts and appends one entry per jaunt with its
 * times, positions and figures. CreateJaunts drives the run: FindNextJaunt and its two
 * continuation steps find the on, movement, stop and off events by message index and return where
 * the next search begins. The Fill methods then read the fixes and the records near the
 * ignition-off into the entry. Start positions are adjusted last, once every entry of the run
 * exists. m_iRangeFirst must be set before the searches, because the backward walks stop there.
 */
#include "zentrice/journeys/JauntCreator.h"

#include <algorithm>
#include <climits>

#include "comms/messages/DownloadIgnition.h"
#include "comms/messages/PositionedMessage.h"
#include "comms/messages/VehicleBusRecords.h"
#include "shared/geo/OrbelMetrics.h"
#include "shared/log/Log.h"
#include "shared/time/Clock.h"
#include "zentrice/logdb/MessageCollection.h"
#include "zentrice/reports/RevbandRally.h"

namespace {

// Passed to GetTopNGearsDuration, so the top-gear time covers the three highest gears.
constexpr int kTopGears = 3;
// Turns a band's minimum id into rpm: id 12 stands for 1200 rpm.
constexpr int kRpmPerBandId = 100;
constexpr double kMinimumJourneyKm = 0.05;
constexpr double kSameStartKm = 1.0;

// An event that was not found still gets a real date, but with the status set to invalid. Readers
// must check the status, not the date value.
COleDateTime MissingEventTime()
{
    COleDateTime missing = CClock::GetSafeDateInPast();
    missing.SetStatus(COleDateTime::invalid);
    return missing;
}

// The limits themselves are allowed, so latitude 90 and longitude -180 pass. A NaN coordinate
// fails, because every comparison with it is false.
bool IsInWorld(double latitude, double longitude)
{
    return latitude >= -90.0 && latitude <= 90.0 && longitude >= -180.0 && longitude <= 180.0;
}

}  // namespace

// All four events start as missing, so an entry whose times were never set reports no event
// instead of a chance date.
CJauntEntry::CJauntEntry()
    : m_IgnitionOn(MissingEventTime())
    , m_Movement(MissingEventTime())
    , m_Stop(MissingEventTime())
    , m_IgnitionOff(MissingEventTime())
{
}

void CJauntEntry::SetEventTimes(const COleDateTime& on, const COleDateTime& movement, const COleDateTime& stop,
    const COleDateTime& off)
{
    m_IgnitionOn = on;
    m_Movement = movement;
    m_Stop = stop;
    m_IgnitionOff = off;
}

void CJauntEntry::SetStartPosition(double latitude, double longitude)
{
    m_dblStartLatitude = latitude;
    m_dblStartLongitude = longitude;
}

void CJauntEntry::SetEndPosition(double latitude, double longitude)
{
    m_dblEndLatitude = latitude;
    m_dblEndLongitude = longitude;
}

// All four arguments are doubles, so the compiler will not notice a swapped order.
// FillFromIgnitionOff supplies km, maximum and average speed in km/h, then litres.
void CJauntEntry::SetUnitJourney(double distance, double maxSpeed, double averageSpeed, double fuel)
{
    m_dblJourneyDistance = distance;
    m_dblMaxSpeed = maxSpeed;
    m_dblAverageSpeed = averageSpeed;
    m_dblJourneyFuel = fuel;
}

// The stop span holds whole minutes: how long the vehicle must stand before ScanForEvent reports a
// stop.
CJauntCreator::CJauntCreator(CMessageCollection& messages, int stopMinutes, bool localTime)
    : m_Messages(messages), m_boLocalTime(localTime), m_StopSpan(0, 0, stopMinutes, 0)
{
}

CJauntCreator::~CJauntCreator() = default;

// ---- Reading messages ----

CMessage* CJauntCreator::MessageAt(int index) const
{
    // Callers rely on this check: a negative index, as used for an event that was not found, gives
    // null instead of a read outside the collection.
    if (index < 0 || static_cast<unsigned long>(index) >= m_Messages.GetMessageCount()) {
        return nullptr;
    }
    return m_Messages.GetMessageA(static_cast<unsigned int>(index));
}

// Both tests are needed: the message must have the ignition type and also report itself as an
// ignition message. Anything else, including an index out of range, gives null.
CDownloadIgnition* CJauntCreator::IgnitionAt(int index) const
{
    auto* ignition = dynamic_cast<CDownloadIgnition*>(MessageAt(index));
    return ignition != nullptr && ignition->IsIgnitionMessage() ? ignition : nullptr;
}

// Null for an index out of range as well as for a message that is no fix, since a dynamic_cast of
// a null pointer yields null.
const CGPSFix* CJauntCreator::FixAt(int index) const { return dynamic_cast<const CGPSFix*>(MessageAt(index)); }

// The threshold counts as moving: a fix at exactly s_iMovingKph is a movement, not part of a stop.
bool CJauntCreator::IsMovingFix(const CGPSFix& fix) const { return fix.GetSpeedKph() >= s_iMovingKph; }

COleDateTime CJauntCreator::EventTime(const SEvent& event) const
{
    const CMessage* message = event.Found() ? MessageAt(event.index) : nullptr;
    if (message == nullptr) {
        return MissingEventTime();
    }
    // Conversion to local time happens only here, for output. The searches compare the unconverted
    // time stamps.
    return CClock::ConvertUTCTime(message->GetTimeStamp(), m_boLocalTime);
}

// ---- Events ----

CJauntCreator::SEvent CJauntCreator::ScanForEvent(int from, int to, bool lookOn, bool lookOff, bool lookMove,
    bool lookStop) const
{
    // Returns the first event of a requested kind between from and to, both included and clamped
    // to the collection. A stop needs two still fixes at least the stop span apart with no moving
    // fix between them. With a span of 5 minutes, still fixes at 10:00, 10:03 and 10:06 confirm a
    // stop at the third, yet the index returned is that of the 10:00 fix.
    const int count = static_cast<int>(m_Messages.GetMessageCount());
    from = std::max(from, 0);
    to = std::min(to, count - 1);
    int candidate = -1;
    COleDateTime deadline;
    for (int index = from; index <= to; ++index) {
        if (const CGPSFix* fix = FixAt(index)) {
            const bool moving = IsMovingFix(*fix);
            // Tested before the stop logic, so when both are wanted a moving fix ends the scan at
            // once.
            if (lookMove && moving) {
                return {eMovement, index};
            }
            if (lookStop) {
                const COleDateTime fixTime = fix->GetFixTimeStamp();
                if (moving) {
                    // Any moving fix cancels the standstill so far; the next still fix starts a
                    // new span.
                    candidate = -1;
                } else if (candidate < 0) {
                    candidate = index;
                    deadline = fixTime + m_StopSpan;
                } else if (fixTime.m_dt >= deadline.m_dt) {
                    return {eStop, candidate};
                }
            }
        } else if (CDownloadIgnition* ignition = IgnitionAt(index)) {
            if (lookOn && ignition->IsIgnitionOn()) {
                return {eIgnitionOn, index};
            }
            if (lookOff && ignition->IsIgnitionOff()) {
                return {eIgnitionOff, index};
            }
        }
    }
    // A standstill that the range cuts off before its deadline is not reported as a stop.
    return {};
}

// Finds where the vehicle came to rest when an off arrived before a stop was confirmed. Walking
// back, it remembers the earliest still fix reached and returns it at the first moving fix. With
// fix 10 moving, 11 and 12 still and the off at 13, the answer is 11; without still fixes it is
// the moving fix itself.
int CJauntCreator::FindStopBeforeOff(int off) const
{
    int remembered = -1;
    int atLastIgnition = -1;
    const int lowest = std::max(m_iRangeFirst, 0);
    for (int index = std::min(off, static_cast<int>(m_Messages.GetMessageCount())) - 1; index >= lowest; --index) {
        if (const CGPSFix* fix = FixAt(index)) {
            if (IsMovingFix(*fix)) {
                return remembered >= 0 ? remembered : index;
            }
            remembered = index;
        } else if (IgnitionAt(index) != nullptr) {
            // Fallback for a range with no moving fix: the earliest still fix after the ignition
            // record reached last. It stays -1 if there is none.
            atLastIgnition = remembered;
        }
    }
    return atLastIgnition;
}

// Fills events for one jaunt and returns the index at which the next search starts. An off with
// nothing before it makes a jaunt of its own. If nothing is found, events stays empty, which tells
// CreateJaunts to end.
int CJauntCreator::FindNextJaunt(int from, int to, SJauntEvents& events) const
{
    events = SJauntEvents();
    SEvent found = ScanForEvent(from, to, true, true, true, false);
    switch (found.state) {
    case eIgnitionOff:
        events.off = found;
        return found.index + 1;
    case eIgnitionOn:
        events.on = found;
        return ContinueFromScan(to, ScanForEvent(found.index + 1, to, true, true, true, false), events);
    case eMovement:
        return ContinueFromScan(to, found, events);
    default:
        return to;
    }
}

// The step after an ignition-on (or the first scan): a movement leads on
// to the stop; an off ends the jaunt; a second on ends it after that on.
int CJauntCreator::ContinueFromScan(int to, SEvent result, SJauntEvents& events) const
{
    switch (result.state) {
    case eIgnitionOff:
        events.off = result;
        return result.index + 1;
    case eIgnitionOn:
        return result.index + 1;
    case eMovement:
        events.move = result;
        // The scan begins at the movement fix and no longer asks for movement, so further moving
        // fixes only put off the stop.
        return ContinueAfterMovement(to, ScanForEvent(result.index, to, true, true, false, true), events);
    default:
        return to;
    }
}

// The step after a movement: look for how the drive ended.
int CJauntCreator::ContinueAfterMovement(int to, SEvent result, SJauntEvents& events) const
{
    switch (result.state) {
    case eIgnitionOn:
        // The engine was switched off unseen: this on starts the jaunt anew.
        events.on = result;
        // The movement seen before this on is dropped, so the entry does not pair it with a later
        // ignition-on. The new scan begins one past the on, so each round advances and the
        // recursion ends.
        events.move = SEvent();
        return ContinueFromScan(to, ScanForEvent(result.index + 1, to, true, true, true, false), events);
    case eIgnitionOff:
        events.off = result;
        // The off came before the standstill had lasted the stop span, so the stop is searched
        // backwards from it.
        events.stop = {eStop, FindStopBeforeOff(result.index)};
        if (events.stop.index < 0) {
            events.stop = SEvent();
        }
        return result.index + 1;
    case eStop: {
        events.stop = result;
        // After a confirmed stop, an off still belongs to this jaunt. An on or a new movement
        // belongs to the next one, so its own index is returned, not the one after it, and the
        // next search finds it again.
        const SEvent after = ScanForEvent(result.index, to, true, true, true, false);
        if (after.state == eIgnitionOff) {
            events.off = after;
            return after.index + 1;
        }
        return after.Found() ? after.index : to;
    }
    default:
        return to;
    }
}

// ---- Figures of one entry ----

void CJauntCreator::FillPositions(CJauntEntry& entry, const SJauntEvents& events, int next) const
{
    // The start is the first fix from the ignition-on up to, but not including, next, where the
    // following jaunt begins. Without such a fix the movement fix serves. The end position comes
    // from the stop alone and stays unset without one.
    int startFix = -1;
    if (events.on.Found()) {
        for (int index = events.on.index; index < next && startFix < 0; ++index) {
            if (FixAt(index) != nullptr) {
                startFix = index;
            }
        }
    }
    if (startFix < 0) {
        startFix = events.move.index;
    }
    if (const CGPSFix* fix = FixAt(startFix)) {
        entry.SetStartPosition(fix->GetLatitude(), fix->GetLongitude());
    }
    if (const CGPSFix* fix = FixAt(events.stop.index)) {
        entry.SetEndPosition(fix->GetLatitude(), fix->GetLongitude());
    }
}

void CJauntCreator::FillFromIgnitionOff(CJauntEntry& entry, int off) const
{
    CDownloadIgnition* ignition = IgnitionAt(off);
    if (ignition == nullptr) {
        return;
    }
    entry.SetUnitJourney(ignition->GetDistanceInKm(), ignition->GetGPSMaxSpeedInKph(),
        ignition->GetCalculatedAverageSpeedInKph(), ignition->GetFuelConsumptionLitres());
}

// Shows visit the messages around an off: first backwards over those not earlier than the off,
// then forwards up to s_lStatsSecondsAfterOff seconds later. The flag is true for messages behind
// the off. When visit returns false the whole walk ends, the forward part included.
template <class Visit>
void CJauntCreator::WalkAroundOff(int off, Visit visit) const
{
    const CMessage* offMessage = MessageAt(off);
    if (offMessage == nullptr) {
        return;
    }
    const COleDateTime offTime = offMessage->GetTimeStamp();
    for (int index = off - 1; index >= std::max(m_iRangeFirst, 0); --index) {
        const CMessage* message = MessageAt(index);
        if (CClock::GetDifferenceInSeconds(message->GetTimeStamp(), offTime) > 0) {
            break;  // earlier than the off
        }
        if (!visit(*message, false)) {
            return;
        }
    }
    // The forward walk is bounded by the collection, not by the range given to CreateJaunts, so
    // records that follow an off at the end of the range are still found.
    const int count = static_cast<int>(m_Messages.GetMessageCount());
    for (int index = off + 1; index < count; ++index) {
        const CMessage* message = MessageAt(index);
        if (CClock::GetDifferenceInSeconds(offTime, message->GetTimeStamp()) > s_lStatsSecondsAfterOff) {
            break;
        }
        if (!visit(*message, true)) {
            return;
        }
    }
}

// Only the first statistics record met is used, so one stored before the off with the same time
// wins over one after it.
void CJauntCreator::FillJourneyStats(CJauntEntry& entry, int off) const
{
    WalkAroundOff(off, [&entry](const CMessage& message, bool) {
        const auto* record = dynamic_cast<const CGsmDownloadJourneyStats*>(&message);
        if (record == nullptr) {
            return true;
        }
        // The power take-off duration is kept twice, on the entry and in its statistics below;
        // change both together.
        entry.SetPTOTime(record->GetPowerTakeOffDuration());
        entry.SetCruiseControlTime(record->GetCruiseControlDuration());
        CJourneyStats& stats = entry.GetJourneyStats();
        stats.SetNumHarshBrakingIncidents(record->GetHarshBrakeCount());
        stats.SetNumGearEngagements(record->GetGearEngaged());
        stats.SetCoastingStats(record->GetCoastingCount(), record->GetCoastingDuration());
        stats.SetExhaustBrakeStats(record->GetExhaustBrakeEngaged(), record->GetExhaustBrakeDuration());
        stats.SetServiceBrakeStats(record->GetServiceBrakeEngaged(), record->GetServiceBrakeDuration());
        stats.SetPowerTakeOffStats(record->GetPowerTakeOffEngaged(), record->GetPowerTakeOffDuration());
        stats.SetAvgTorquePercentage(record->GetAverageEngineTorquePercentage());
        return false;
    });
}

void CJauntCreator::FillSpeeding(CJauntEntry& entry, int off) const
{
    WalkAroundOff(off, [&entry](const CMessage& message, bool) {
        const auto* record = dynamic_cast<const CGsmDownloadJourneyStats2*>(&message);
        if (record == nullptr) {
            return true;
        }
        entry.GetJourneyStats().SetSpeedingStats(record->GetOverSpeedCount(), record->GetOverSpeedDuration(),
            record->GetOverSpeedThresholdMs());
        return false;
    });
}

// Adds up all gear and rev-band records around the off, so visit never ends the walk early. The
// sweet-spot limits are in-out: a value found here stays in force for later jaunts and goes back
// to the caller.
void CJauntCreator::FillGearsAndRevBands(CJauntEntry& entry, int off, long& sweetSpotLowRpm,
    long& sweetSpotHighRpm) const
{
    bool gearRecordFound = false;
    bool topGearUnknown = false;
    long topGearTotal = 0;
    long overRevTotal = 0;
    CRevbandRally rally;
    WalkAroundOff(off, [&](const CMessage& message, bool forward) {
        if (const auto* gears = dynamic_cast<const CGsmDownloadCanGearUsage*>(&message)) {
            gearRecordFound = true;
            overRevTotal += gears->GetGearOverRevsCount();
            const long duration = gears->GetTopNGearsDuration(kTopGears);
            // One gear record with a negative duration makes the whole top-gear time unknown,
            // while its over-revs still count.
            topGearUnknown = topGearUnknown || duration < 0;
            topGearTotal += std::max(duration, 0L);
        } else if (const auto* bands = dynamic_cast<const CGsmDownloadCanRevBand*>(&message)) {
            const int claimed = bands->GetRevBandCount();
            if (claimed > CGsmDownloadCanRevBand::kBands) {
                CLog::AddToLog(CLog::Warning,
                    "CJauntCreator: rev-band record of %s claims %d bands; only the %d it holds are counted",
                    message.GetTimeStamp().Format("%x %X").c_str(), claimed, CGsmDownloadCanRevBand::kBands);
            }
            // The loop is held to the bands the record can store, whatever count it claims.
            for (int band = 0; band < std::min(claimed, CGsmDownloadCanRevBand::kBands); ++band) {
                // Capped because the rally takes the seconds as int, and a larger long would not
                // survive the cast.
                const long seconds = std::min<long>(bands->GetIndexedDuration(band), INT_MAX);
                rally.AddBand(bands->GetIndexedMinRPM_ID(band) * kRpmPerBandId, static_cast<int>(seconds));
            }
            // Only records behind the off may change the limits, and only with a positive value;
            // otherwise the earlier limits remain.
            if (forward && bands->GetSweetSpotLoEnd() > 0) {
                sweetSpotLowRpm = bands->GetSweetSpotLoEnd();
            }
            if (forward && bands->GetSweetSpotHiEnd() > 0) {
                sweetSpotHighRpm = bands->GetSweetSpotHiEnd();
            }
        }
        return true;
    });
    entry.SetTopGearTime(gearRecordFound && !topGearUnknown ? topGearTotal : CJauntEntry::s_lUnknown);
    entry.GetJourneyStats().SetNumOverRevvings(gearRecordFound ? overRevTotal : CJourneyStats::s_lNotReported);
    // Summed after the walk, so limits found in a late record apply to every band collected before
    // it.
    entry.SetSweetTime(
        rally.GetTotalForRpmRange(static_cast<int>(sweetSpotLowRpm), static_cast<int>(sweetSpotHighRpm)));
}

// The distance runs from the first ignition-on of the whole run, not from the on of this jaunt.
// With 1000 km at that on, offs at 1020 and 1050 km give 20 and 50 km. A reading of zero counts as
// absent and leaves the distance unset.
void CJauntCreator::FillOdometerDistance(CJauntEntry& entry, int off, int firstOn) const
{
    CDownloadIgnition* offRecord = IgnitionAt(off);
    CDownloadIgnition* onRecord = IgnitionAt(firstOn);
    if (offRecord == nullptr || onRecord == nullptr) {
        return;
    }
    const double offKm = offRecord->GetOdometerInKm();
    const double onKm = onRecord->GetOdometerInKm();
    if (offKm > 0 && onKm > 0) {
        entry.SetOdometerDistance(offKm - onKm);
    }
}

// A jaunt that starts right where an earlier journey of at least 50 m ended
// (within 1 km) starts exactly there.
void CJauntCreator::MergeStartPositions()
{
    double keptLatitude = 0;
    double keptLongitude = 0;
    bool previousHadOff = false;
    for (const auto& entry : m_Entries) {
        // Entries without any ignition event are passed over and leave previousHadOff as it was.
        if (!entry->HasIgnitionOn() && !entry->HasIgnitionOff()) {
            continue;
        }
        const double startLatitude = entry->GetStartLatitude();
        const double startLongitude = entry->GetStartLongitude();
        if (entry->HasIgnitionOn() && previousHadOff && IsInWorld(startLatitude, startLongitude)) {
            double bearing = 0;
            const double km = NOrbelMetrics::GetDistance(keptLongitude, keptLatitude, startLongitude, startLatitude,
                bearing, NOrbelMetrics::eDistanceHaversine, true);
            // The limit is exclusive: a start 0.4 km away is moved, one exactly 1 km away is not.
            if (km < kSameStartKm) {
                entry->SetStartPosition(keptLatitude, keptLongitude);
            }
        }
        // Updated after the comparison, so an entry is measured against an earlier end and never
        // its own. A journey too short or without a usable end leaves the kept position unchanged.
        if (entry->HasIgnitionOff() && entry->GetJourneyDistance() >= kMinimumJourneyKm &&
            IsInWorld(entry->GetEndLatitude(), entry->GetEndLongitude())) {
            keptLatitude = entry->GetEndLatitude();
            keptLongitude = entry->GetEndLongitude();
        }
        previousHadOff = entry->HasIgnitionOff();
    }
}

// ---- The run ----

int CJauntCreator::CreateJaunts(int first, int last, long& sweetSpotLowRpm, long& sweetSpotHighRpm)
{
    const int count = static_cast<int>(m_Messages.GetMessageCount());
    // Both ends are indexes and last is included, so an empty collection is refused too. A refused
    // range is logged and leaves the entries and sweet-spot limits untouched.
    if (first < 0 || last >= count || first > last) {
        CLog::AddToLog(CLog::Warning, "CJauntCreator: message range %d..%d does not fit a collection of %d",
            first, last, count);
        return 0;
    }
    m_iRangeFirst = first;
    int position = first;
    int firstOn = -1;
    while (position < last) {
        SJauntEvents events;
        // At least one step forward is forced, so the loop ends whatever the search returns.
        const int next = std::max(FindNextJaunt(position, last, events), position + 1);
        // An empty result means the search reached the end of the range without an event, so no
        // jaunt can follow.
        if (!events.AnyFound()) {
            break;
        }
        // Set once, by the first jaunt that has an ignition-on, and then kept as the odometer base
        // for the later ones.
        if (firstOn < 0) {
            firstOn = events.on.index;
        }
        auto entry = std::make_unique<CJauntEntry>();
        FillPositions(*entry, events, next);
        // The unit's own figures all hang on the ignition-off, so a jaunt without one keeps only
        // its times and positions.
        if (events.off.Found()) {
            FillFromIgnitionOff(*entry, events.off.index);
            FillJourneyStats(*entry, events.off.index);
            FillSpeeding(*entry, events.off.index);
            FillGearsAndRevBands(*entry, events.off.index, sweetSpotLowRpm, sweetSpotHighRpm);
            FillOdometerDistance(*entry, events.off.index, firstOn);
        }
        entry->SetEventTimes(EventTime(events.on), EventTime(events.move), EventTime(events.stop),
            EventTime(events.off));
        m_Entries.push_back(std::move(entry));
        position = next;
    }
    // Goes over the whole entry list, which is not cleared at the start of a run, so entries from
    // earlier calls take part as well.
    MergeStartPositions();
    return 0;
}
