/*
 * Splits a message sequence into trips and measures each one, working with message indexes in
 * which -1 means "no such event". GetNextTrip combines forward searches into up to four events,
 * CreateEntry turns their indexes into an entry, and CreateJourneyList repeats this until the
 * messages run out. Later passes then correct places and compute times on the finished list, so
 * they depend on its order. The ignition and fuel flags are shared by these steps and have to be
 * set before the first entry is built.
 */
#include "drevant/extraction/journeys/JEntryCreator.h"

#include "comms/messages/DownloadIgnition.h"
#include "comms/messages/PositionedMessage.h"
#include "shared/geo/OrbelMetrics.h"
#include "shared/time/Clock.h"
#include "zentrice/journeys/ReportSettings.h"
#include "zentrice/logdb/MessageCollection.h"

namespace {

constexpr double kMissing = -1.0;
// Differs from kMissing so that the initial standing entry can be told apart, yet it is still
// negative like other missing values.
constexpr double kInitialStandingIgnitionDistance = -2.0;

// A dynamic_cast of null gives null, so the result of MessageAt can be passed in unchecked, here
// and in AsIgnition.
const CGPSFix* AsFix(const CMessage* message) { return dynamic_cast<const CGPSFix*>(message); }
CDownloadIgnition* AsIgnition(CMessage* message) { return dynamic_cast<CDownloadIgnition*>(message); }

// The limit is inclusive: a fix at exactly 2 km/h counts as moving.
bool IsMoving(const CGPSFix& fix) { return fix.GetSpeedKph() >= CJEntryCreator::s_iMinKphSpeedForMoving; }

double HaversineKm(double longitude1, double latitude1, double longitude2, double latitude2)
{
    double bearing = 0.0;
    return NOrbelMetrics::GetDistance(longitude1, latitude1, longitude2, latitude2, bearing,
                                      NOrbelMetrics::eDistanceHaversine, true);
}

bool IsValid(const COleDateTime& time) { return time.GetStatus() == COleDateTime::valid; }

// A place: coordinates and their address; 999.0 coordinates when none.
struct SPlace {
    double longitude = CJourneyEntry::s_dblMissingCoordinate;
    double latitude = CJourneyEntry::s_dblMissingCoordinate;
    CPostCode address;
};

SPlace StartOf(const CJourneyEntry& entry)
{
    SPlace place;
    entry.GetStartLocationInfo(place.longitude, place.latitude, place.address);
    return place;
}

SPlace EndOf(const CJourneyEntry& entry)
{
    SPlace place;
    entry.GetStopLocationInfo(place.longitude, place.latitude, place.address);
    return place;
}

}  // namespace

CJEntryCreator::CJEntryCreator(CMessageCollection& messages, int minutesForVehicleStationary, bool localTime,
                               bool metric, const CShift& shift)
    : m_messages(messages),
      m_localTime(localTime),
      m_metric(metric),
      m_shift(shift),
      m_stationarySpan(0, 0, minutesForVehicleStationary, 0),
      m_messageCount(static_cast<int>(messages.GetMessageCount()))
{
    if (m_localTime) {
        m_messages.GetLocalAnalysisTimeSpan(m_analysisStart, m_analysisEnd);
    } else {
        m_messages.GetUTCAnalysisTimeSpan(m_analysisStart, m_analysisEnd);
    }
    // Must run before the list is built: CreateEntry picks the source of the average speed by
    // m_ignitionData, and GetFuelConsumptionInfo gives nothing unless m_fuelData is set.
    ScanForIgnitionAndFuel();
    CreateJourneyList();
    m_overallAverageSpeed = 0.0;
    CalculateMaximumSpeeds(m_maxFixSpeed, m_maxIgnitionSpeed, m_shiftMaxIgnitionSpeed);
    CalculateAllDistanceTotals();
    CalculateAllFuelTotals(m_totalIgnition, m_shiftIgnitionDistance);
    CalculateTotalDrivingStandingIdlingTimes();
}

bool CJEntryCreator::GetIsShiftActive() const { return m_shift.GetIsActive(); }

// Answers null for an index outside the messages, including -1. The measuring methods rely on this
// to turn a missing event into a missing value without checks of their own.
CMessage* CJEntryCreator::MessageAt(int index) const
{
    if (index < 0 || index >= m_messageCount) {
        return nullptr;
    }
    return m_messages.GetMessageA(static_cast<unsigned int>(index));
}

// One ignition record sets the ignition flag, but the scan goes on until a record with non-zero
// fuel is found. Fuel data therefore implies ignition data, and a unit whose records all hold zero
// fuel counts as having none.
void CJEntryCreator::ScanForIgnitionAndFuel()
{
    for (int i = 0; i < m_messageCount; ++i) {
        const CDownloadIgnition* ignition = AsIgnition(MessageAt(i));
        if (ignition == nullptr) {
            continue;
        }
        m_ignitionData = true;
        if (ignition->GetFuelConsumptionRaw() != 0) {
            m_fuelData = true;
            return;
        }
    }
}

// ---- Searching ----

CTripFind CJEntryCreator::SearchMessages(int first, bool ignitionOn, bool ignitionOff, bool startMoving,
                                         bool stopMoving) const
{
    // A stop is confirmed late but reported early. With a span of 3 minutes and slow fixes at
    // 10:00, 10:02 and 10:03, the deadline is 10:03; the third fix confirms the stop and the index
    // of the 10:00 fix is returned.
    bool deadlineSet = false;
    COleDateTime deadline;
    int candidate = s_iInvalidIndex;
    for (int i = first < 0 ? 0 : first; i < m_messageCount; ++i) {
        CMessage* message = MessageAt(i);
        if (startMoving || stopMoving) {
            if (const CGPSFix* fix = AsFix(message)) {
                if (startMoving && IsMoving(*fix)) {
                    return CTripFind(CTripFind::eTripStartMoving, i);
                }
                if (stopMoving) {
                    // One moving fix discards the run, so short halts such as 10:00 to 10:02 under
                    // a 3-minute span never become stops.
                    if (IsMoving(*fix)) {
                        deadlineSet = false;
                        candidate = s_iInvalidIndex;
                    } else {
                        const COleDateTime t = fix->GetFixTimeStamp();
                        if (!deadlineSet) {
                            candidate = i;
                            deadline = t + m_stationarySpan;
                            deadlineSet = true;
                        }
                        // Tested for the first slow fix too, so a span of 0 minutes makes that fix
                        // a stop at once.
                        if (t >= deadline) {
                            return CTripFind(CTripFind::eTripStopMoving, candidate);
                        }
                    }
                }
            }
        }
        // Ignition is tested after movement, and it ends the search even when a slow run has begun
        // but not reached its deadline. GetNextTrip then has to find the stop by walking
        // backwards.
        if (ignitionOn || ignitionOff) {
            if (const CDownloadIgnition* ignition = AsIgnition(message)) {
                const bool on = ignition->IsIgnitionOn();
                if (ignitionOn && on) {
                    return CTripFind(CTripFind::eTripIgnitionOn, i);
                }
                if (ignitionOff && !on) {
                    return CTripFind(CTripFind::eTripIgnitionOff, i);
                }
            }
        }
    }
    return CTripFind();
}

// Walks back from the ignition-off, moving slowStart to each earlier slow fix until a moving fix
// ends the run. With 4 moving, 5 and 6 slow and the off at 7, it returns 5; if 5 and 6 were not
// fixes, it would return 4.
int CJEntryCreator::GetBeginningOfStopMovingPeriodPriorToIgnitionOffIndex(int index) const
{
    int slowStart = s_iInvalidIndex;
    int result = s_iInvalidIndex;
    for (int i = index - 1; i >= 0; --i) {
        CMessage* message = MessageAt(i);
        if (const CGPSFix* fix = AsFix(message)) {
            if (IsMoving(*fix)) {
                return slowStart == s_iInvalidIndex ? i : slowStart;
            }
            slowStart = i;
        }
        // Matters when no moving fix is met before the first message: the result is then the slow
        // fix known at the earliest ignition record passed.
        if (AsIgnition(message) != nullptr) {
            result = slowStart;
        }
    }
    return result;
}

// Finds one trip by a chain of searches, each starting from what the last one found. Events that
// were not found stay reset. The result is the index for the next call, or m_messageCount when
// nothing is left to search.
int CJEntryCreator::GetNextTrip(int first, CTripFind& ignitionOn, CTripFind& startMoving, CTripFind& stopMoving,
                                CTripFind& ignitionOff) const
{
    ignitionOn.Reset();
    startMoving.Reset();
    stopMoving.Reset();
    ignitionOff.Reset();

    // Step 1: what opens the trip.
    const CTripFind opening = SearchMessages(first, true, true, true, false);
    switch (opening.GetState()) {
    // An ignition-off with no opening event before it still forms a trip, with the off as its sole
    // event.
    case CTripFind::eTripIgnitionOff:
        ignitionOff = opening;
        return opening.GetIndex() + 1;
    case CTripFind::eTripIgnitionOn:
        ignitionOn = opening;
        startMoving = SearchMessages(opening.GetIndex() + 1, true, true, true, false);
        break;
    case CTripFind::eTripStartMoving:
        startMoving = opening;
        break;
    // All four events stay unset here, which CreateJourneyList takes as the end of the list.
    default:
        return m_messageCount;
    }

    for (;;) {
        // Step 2: after the ignition-on (or at the first movement).
        const int j = startMoving.GetIndex();
        switch (startMoving.GetState()) {
        case CTripFind::eTripIgnitionOn:
            // The trip is the earlier ignition-on alone; this one is passed over.
            startMoving.Reset();
            return j + 1;
        // On followed by off without movement: a journey that stood still, whose place is filled
        // in later from the entry before it.
        case CTripFind::eTripIgnitionOff:
            ignitionOff = startMoving;
            startMoving.Reset();
            return j + 1;
        case CTripFind::eTripStartMoving:
            break;
        default:
            startMoving.Reset();
            return m_messageCount;
        }

        // Step 3: while moving.
        const CTripFind moving = SearchMessages(j, true, true, false, true);
        const int k = moving.GetIndex();
        switch (moving.GetState()) {
        case CTripFind::eTripIgnitionOn:
            // A new ignition-on while moving: the movement so far is dropped.
            ignitionOn = moving;
            // Going round again applies step 2 to the new ignition-on, so the trip may still end
            // there as one without movement.
            startMoving = SearchMessages(k + 1, true, true, true, false);
            continue;
        case CTripFind::eTripIgnitionOff:
            ignitionOff = moving;
            // The ignition went off before a slow run lasted the full span, so no stop was
            // confirmed and its index is sought backwards from the off.
            stopMoving = CTripFind(CTripFind::eTripStopMoving, GetBeginningOfStopMovingPeriodPriorToIgnitionOffIndex(k));
            return k + 1;
        case CTripFind::eTripStopMoving: {
            stopMoving = moving;
            // Looks for what follows the stop. Searching from the stop fix again is harmless
            // because it is slow and cannot count as a new start.
            const CTripFind after = SearchMessages(k, true, true, true, false);
            switch (after.GetState()) {
            case CTripFind::eTripIgnitionOff:
                ignitionOff = after;
                return after.GetIndex() + 1;
            case CTripFind::eTripIgnitionOn:
            case CTripFind::eTripStartMoving:
                // The event is left unconsumed and opens the next trip. With a stop at 20 and
                // movement again at 35, 35 is returned and the next call begins with that fix; an
                // off would have been consumed.
                return after.GetIndex();
            default:
                return m_messageCount;
            }
        }
        default:
            return m_messageCount;
        }
    }
}

// ---- Building the list ----

void CJEntryCreator::CreateJourneyList()
{
    CTripFind on;
    CTripFind start;
    CTripFind stop;
    CTripFind off;
    int i = 0;
    // Guards the empty collection. Otherwise `i` grows with every trip, since GetNextTrip returns
    // an index beyond the trip's opening event, so the loop ends.
    while (m_messageCount > 0) {
        const int next = GetNextTrip(i, on, start, stop, off);
        // Messages before the first ignition-on become a standing entry of their own. With the on
        // at index 5 the entry is added; with the on at 0 nothing precedes it. It goes in before
        // the trip to keep the list in time order.
        if (i == 0 && on.GetIndex() != s_iInvalidIndex && on.GetIndex() != 0) {
            m_journeys.push_back(CreateInitialStandingTimeJourney());
        }
        if (on.GetIndex() == s_iInvalidIndex && start.GetIndex() == s_iInvalidIndex &&
            stop.GetIndex() == s_iInvalidIndex && off.GetIndex() == s_iInvalidIndex) {
            break;
        }
        m_journeys.push_back(CreateEntry(on.GetIndex(), start.GetIndex(), stop.GetIndex(), off.GetIndex()));
        if (next >= m_messageCount) {
            break;
        }
        i = next;
    }
    // Places of standing journeys must be filled in first, because the next pass reads the end of
    // such an entry as a possible parking place.
    FillInLocationsWhenVehicleNotMovedInJourney();
    if (m_ignitionData) {
        FalsifyIgnitionOnLocation();
    }
    CalculateShiftStartDays();
    CalculateDrivingTimes();
    CalculateStandingTimes();
    CalculateIdlingTimes();
}

// Any of the four indexes may be -1; the matching times, places and measurements then come out as
// missing.
std::unique_ptr<CJourneyEntry> CJEntryCreator::CreateEntry(int on, int start, int stop, int off) const
{
    SPlace startPlace;
    SPlace endPlace;
    if (const CGPSFix* fix = AsFix(MessageAt(start))) {
        startPlace.longitude = fix->GetLongitude();
        startPlace.latitude = fix->GetLatitude();
    }
    if (const CGPSFix* fix = AsFix(MessageAt(stop))) {
        endPlace.longitude = fix->GetLongitude();
        endPlace.latitude = fix->GetLatitude();
    }
    double accumulated = kMissing;
    double baseCalculated = kMissing;
    GetOrbelCalculatedDistancesInKm(start, stop, accumulated, baseCalculated);
    // Zero for a trip with both start and stop, missing otherwise; it is passed at two positions
    // of the constructor call below.
    const double moved = (start == s_iInvalidIndex || stop == s_iInvalidIndex) ? kMissing : 0.0;
    double ignitionFuel = kMissing;
    double totalFuel = kMissing;
    double consumption = kMissing;
    GetFuelConsumptionInfo(on, off, ignitionFuel, totalFuel, consumption);
    const double drivingHours = GetDrivingTimeInHours(start, stop);
    double averageKph = kMissing;
    // When the unit has ignition records, the average comes from the ignition-off alone, and a
    // journey without one has none. The other branch divides distance by time: 30 km in 0.5 hours
    // gives 60 km/h.
    if (m_ignitionData) {
        averageKph = GetIgnitionAvgSpeedInKPH(off);
    } else if (accumulated >= 0 && drivingHours > 0) {
        // Driving hours of 0 (start and stop at one time stamp) give no speed.
        averageKph = accumulated / drivingHours;
    }
    // The times go in as on, off, start, stop, which is not the order of this method's parameters.
    // Many arguments are plain doubles, so a swapped pair would still compile.
    return std::make_unique<CJourneyEntry>(
        GetTime(on), GetTime(off), GetTime(start), GetTime(stop), startPlace.longitude, startPlace.latitude,
        endPlace.longitude, endPlace.latitude, accumulated, baseCalculated, moved, GetIgnitionDistanceInKm(off), moved,
        drivingHours, GetSpeedMeasurementsKph(start, stop), GetIgnitionMaxSpeedInKPH(off), averageKph, ignitionFuel,
        totalFuel, consumption, m_metric, m_localTime);
}

// Describes the time before the first ignition-on: no times, both ends at the first fix of the
// whole collection, and 0.0 driving hours instead of a missing value.
std::unique_ptr<CJourneyEntry> CJEntryCreator::CreateInitialStandingTimeJourney() const
{
    SPlace first;
    for (int i = 0; i < m_messageCount; ++i) {
        if (const CGPSFix* fix = AsFix(MessageAt(i))) {
            first.longitude = fix->GetLongitude();
            first.latitude = fix->GetLatitude();
            break;
        }
    }
    const COleDateTime none = GetTime(s_iInvalidIndex);
    auto entry = std::make_unique<CJourneyEntry>(
        none, none, none, none, first.longitude, first.latitude, first.longitude, first.latitude, kMissing, kMissing,
        kMissing, kInitialStandingIgnitionDistance, kMissing, 0.0, kMissing, kMissing, kMissing, kMissing, kMissing,
        kMissing, m_metric, m_localTime);
    entry->SetJourneyAsInitialStandingTime();
    return entry;
}

// A journey without movement stands where the journey before it ended; the
// first such journey has no earlier place, so it starts with none (999.0),
// not at (0, 0), which is a real spot at sea.
void CJEntryCreator::FillInLocationsWhenVehicleNotMovedInJourney()
{
    SPlace kept;
    for (auto& entry : m_journeys) {
        // Standing means a complete on/off pair with no movement times. The initial standing entry
        // has no times and so fails this test; its place is kept for a standing journey that
        // follows it.
        const bool stood = IsValid(entry->GetIgnitionOnTime()) && IsValid(entry->GetIgnitionOffTime()) &&
                           !IsValid(entry->GetStartMovingTime()) && !IsValid(entry->GetStopMovingTime());
        if (stood) {
            entry->SetStartLocationInfo(kept.longitude, kept.latitude, kept.address);
            entry->SetStopLocationInfo(kept.longitude, kept.latitude, kept.address);
        } else {
            kept = EndOf(*entry);
        }
    }
}

// A journey starting less than 1 km from where the vehicle was parked
// starts at the parking place (the first fix after ignition-on is often
// some way along). A ghost journey (ignition distance below 0.05) leaves
// the earlier parking place in force; before any parking place is known
// nothing is moved.
void CJEntryCreator::FalsifyIgnitionOnLocation()
{
    SPlace parking;
    // True while no ignition-off has supplied a parking place to compare with; false from an
    // ignition-off until the next entry that has ignition times.
    bool waiting = true;
    for (auto& entry : m_journeys) {
        const bool onValid = IsValid(entry->GetIgnitionOnTime());
        const bool offValid = IsValid(entry->GetIgnitionOffTime());
        if (!waiting) {
            if (onValid) {
                const SPlace start = StartOf(*entry);
                // Both places must be valid, or the 999.0 markers would be measured as
                // coordinates. The limit is strict: a start 0.4 km away is moved, one exactly 1 km
                // away stays.
                if (entry->IsStartLocationValid() && CJourneyEntry::IsPlaceValid(parking.longitude, parking.latitude) &&
                    HaversineKm(start.longitude, start.latitude, parking.longitude, parking.latitude) <
                        s_dblMaxNonFerryDistanceKm) {
                    entry->SetStartLocationInfo(parking.longitude, parking.latitude, parking.address);
                }
                waiting = true;
            } else if (!offValid) {
                // An entry without ignition times neither uses nor replaces the parking place,
                // which stays in force for the next entry.
                continue;
            } else {
                waiting = true;
            }
        }
        if (offValid) {
            // A missing distance is negative and falls below the limit too, so such an entry also
            // leaves the earlier parking place unchanged.
            if (entry->GetIgnitionDistance() >= s_dblMaxDistanceForGhostJourney) {
                parking = EndOf(*entry);
            }
            waiting = false;
        }
    }
}

// ---- Measuring one trip ----

COleDateTime CJEntryCreator::GetTime(int index) const
{
    if (const CMessage* message = MessageAt(index)) {
        return message->GetTimeStamp();
    }
    // The date is just a filler; the invalid status is what marks the time as missing, so callers
    // must check the status before using the value.
    COleDateTime none = CClock::GetSafeDateInPast();
    none.SetStatus(COleDateTime::invalid);
    return none;
}

void CJEntryCreator::GetOrbelCalculatedDistancesInKm(int start, int stop, double& accumulated,
                                                     double& baseCalculated) const
{
    accumulated = kMissing;
    baseCalculated = kMissing;
    if (start == s_iInvalidIndex || stop == s_iInvalidIndex) {
        return;
    }
    accumulated = 0.0;
    baseCalculated = 0.0;
    const CGPSFix* previous = nullptr;
    // Finds the last fix before the start so that the leg leading into the first moving fix is
    // counted. With fixes at 3, 5 and 8 and a trip from 5 to 8, the legs are 3 to 5 and 5 to 8.
    for (int i = start - 1; i >= 0 && previous == nullptr; --i) {
        previous = AsFix(MessageAt(i));
    }
    for (int i = start; i <= stop; ++i) {
        const CGPSFix* fix = AsFix(MessageAt(i));
        if (fix == nullptr) {
            continue;
        }
        // Without an earlier fix the first one adds to neither sum, which keeps both sums over the
        // same legs.
        if (previous != nullptr) {
            baseCalculated += HaversineKm(previous->GetLongitude(), previous->GetLatitude(), fix->GetLongitude(),
                                          fix->GetLatitude());
            accumulated += fix->GetKmFromPreviousFix();
        }
        previous = fix;
    }
}

double CJEntryCreator::GetIgnitionDistanceInKm(int off) const
{
    CDownloadIgnition* ignition = AsIgnition(MessageAt(off));
    return ignition != nullptr ? ignition->GetDistanceInKm() : kMissing;
}

void CJEntryCreator::GetFuelConsumptionInfo(int on, int off, double& ignitionFuel, double& totalFuel,
                                            double& consumption) const
{
    ignitionFuel = kMissing;
    totalFuel = kMissing;
    consumption = kMissing;
    // Without this, zero fuel from a unit that reports none would pass for a measured value.
    if (!m_fuelData) {
        return;
    }
    if (CDownloadIgnition* ignition = AsIgnition(MessageAt(on))) {
        ignitionFuel = ignition->GetFuelConsumptionLitres();
    }
    if (CDownloadIgnition* ignition = AsIgnition(MessageAt(off))) {
        totalFuel = ignition->GetFuelConsumptionLitres();
        // The economy uses the distance of the same ignition-off record, not the distance summed
        // from fixes.
        consumption = NOrbelMetrics::GetLitresPer100KmFuelEconomy(totalFuel, ignition->GetDistanceInKm());
    }
}

double CJEntryCreator::GetSpeedMeasurementsKph(int start, int stop) const
{
    if (start == s_iInvalidIndex && stop == s_iInvalidIndex) {
        return kMissing;
    }
    // A single missing end widens the range to the first or last message; GetDrivingTimeInHours
    // does the same.
    const int from = start == s_iInvalidIndex ? 0 : start;
    const int to = stop == s_iInvalidIndex ? m_messageCount - 1 : stop;
    double highest = 0.0;
    for (int i = from; i <= to; ++i) {
        if (const CGPSFix* fix = AsFix(MessageAt(i))) {
            if (fix->GetSpeedKph() > highest) {
                highest = fix->GetSpeedKph();
            }
        }
    }
    return highest;
}

double CJEntryCreator::GetDrivingTimeInHours(int start, int stop) const
{
    if (start == s_iInvalidIndex && stop == s_iInvalidIndex) {
        return kMissing;
    }
    const int from = start == s_iInvalidIndex ? 0 : start;
    const int to = stop == s_iInvalidIndex ? m_messageCount - 1 : stop;
    // Dates convert to days, so dividing by the length of an hour in days gives hours: 0.0625 days
    // is 1.5 hours.
    const double days = static_cast<double>(GetTime(to)) - static_cast<double>(GetTime(from));
    return days / CClock::GetHourFraction();
}

double CJEntryCreator::GetIgnitionMaxSpeedInKPH(int off) const
{
    // This maximum comes from the ignition-off record, separate from the one
    // GetSpeedMeasurementsKph takes from the fixes.
    CDownloadIgnition* ignition = AsIgnition(MessageAt(off));
    return ignition != nullptr ? ignition->GetGPSMaxSpeedInKph() : kMissing;
}

double CJEntryCreator::GetIgnitionAvgSpeedInKPH(int off) const
{
    CDownloadIgnition* ignition = AsIgnition(MessageAt(off));
    return ignition != nullptr ? ignition->GetCalculatedAverageSpeedInKph() : kMissing;
}
