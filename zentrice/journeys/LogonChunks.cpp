/*
 * Pairs login and logout records into logon spans, hangs journeys under them and sums time,
 * distance and fuel per driver. CrunchLogons puts the spans under a unit's chunk;
 * AttachJourneysToLogons then gives them the journeys they overlap and stores fresh totals, first
 * in the spans and then in the unit. The set's time, distance and fuel getters pass over drivers
 * without a flagged span, and activity, distance and fuel come from totals stored in the driver
 * chunks. RecalculateDriverTotals therefore has to follow UnflagSpansOutside, or those figures
 * still include the unflagged spans. AttachPowerTakeOff works apart from logons, on a trip's
 * journeys.
 */
#include "zentrice/journeys/LogonChunks.h"

#include <algorithm>
#include <iterator>

#include "comms/messages/InCabRecords.h"
#include "zentrice/journeys/SmartSum.h"

namespace {

// A real overlap: an interval of some length both chunks share.
bool Overlaps(const CAnyChunk& a, const CAnyChunk& b)
{
    // Chunks that only touch do not count: 08:00-09:00 and 09:00-10:00 share the instant 09:00,
    // which has no length, so the result is false.
    const CChunk overlap = a.GetIntersection(b);
    return overlap.GetEnd() > overlap.GetStart();
}

// What the span builder remembers of the event before.
enum class ELogonEvent { eNone, eLogin, eLogout };

}  // namespace

// ---- CLogonChunk ----

void CLogonChunk::GetEnvelope(CChunk& out) const
{
    // A span of 08:00-17:00 whose first journey starts at 07:50 and whose last ends at 17:20 gives
    // 07:50-17:20. Only the first and last sub-chunks are looked at, so they must be in time
    // order, and their flags play no part.
    COleDateTime start = GetStart();
    COleDateTime end = GetEnd();
    if (const CAnyChunk* first = GetFirstSubChunk()) {
        start = std::min(start, first->GetStart());
    }
    if (const CAnyChunk* last = GetLastSubChunk()) {
        end = std::max(end, last->GetEnd());
    }
    out.SetStartAndEnd(start, end);
}

long CLogonChunk::GetLoggedOnSeconds() const
{
    long seconds = 0;
    for (const CAnyChunk* sub : GetSubChunks()) {
        // Only logon chunks count, so calling this on a span, whose sub-chunks are journeys, gives
        // 0.
        const auto* span = dynamic_cast<const CLogonChunk*>(sub);
        if (span != nullptr && span->IsFlagged()) {
            CChunk envelope;
            span->GetEnvelope(envelope);
            seconds += envelope.GetSpanInSeconds();
        }
    }
    return seconds;
}

void CLogonChunk::RecalculateTotals()
{
    // Everything is reset first because the additions below build on the stored values; without it
    // a second call, such as one for the next trip, would count the same sub-chunks again. Fuel
    // starts at -1, the mark for not known, so that it differs from a known zero.
    m_lIdlingTotal = m_lMovingTotal = m_lWonkyTotal = 0;
    SetFuelConsumption(-1.0);
    SetDistance(0.0);
    SetPTOTime(s_iUnknown);
    SetCruiseControlTime(s_iUnknown);
    SetTopGearTime(s_iUnknown);
    SetSweetTime(s_iUnknown);
    SetJourneyStats(CJourneyStats());
    for (const CAnyChunk* sub : GetSubChunks()) {
        const auto* chunk = dynamic_cast<const CAnyOrbelChunk*>(sub);
        if (chunk == nullptr || !chunk->IsFlagged()) {
            continue;
        }
        m_lIdlingTotal += chunk->GetIdlingTime();
        m_lMovingTotal += chunk->GetMovingTime();
        m_lWonkyTotal += chunk->GetWonkyTime();
        AddFuelConsumption(chunk->GetFuelConsumption());
        // A negative distance is taken as 0, so 12.5 followed by -1 stays 12.5.
        SetDistance(GetDistance() + std::max(0.0, chunk->GetDistance()));
        AddPTOTime(chunk->GetPTOTime());
        AddCruiseControlTime(chunk->GetCruiseControlTime());
        AddTopGearTime(chunk->GetTopGearTime());
        AddSweetTime(chunk->GetSweetTime());
        AddJourneyStats(chunk->GetJourneyStats());
    }
}

// ---- CLogonCruncher ----

int CLogonCruncher::CrunchLogons(CLogonChunk& unitChunk, CMessageCollection& logins, const CAnyChunk&)
{
    int errors = 0;
    // Only the last accepted event is remembered, so each one is judged against its direct
    // predecessor. Login 7 at 08:00, login 7 at 09:00 and logout 7 at 12:00 give one error and the
    // span 09:00-12:00.
    ELogonEvent lastKind = ELogonEvent::eNone;
    COleDateTime lastTime;
    int lastPin = -1;
    for (unsigned int i = 0; i < logins.GetMessageCount(); ++i) {
        const CMessage* message = logins.GetMessageA(i);
        int pin = -1;
        ELogonEvent kind = ELogonEvent::eNone;
        if (const auto* login = dynamic_cast<const CGsmDownloadLogin*>(message)) {
            kind = ELogonEvent::eLogin;
            pin = login->GetNumericPinWithoutShift();
        } else if (const auto* logout = dynamic_cast<const CGsmDownloadLogout*>(message)) {
            kind = ELogonEvent::eLogout;
            pin = logout->GetNumericPinWithoutShift();
        } else {
            continue;
        }
        const COleDateTime time = message->GetTimeStamp();
        // An event that runs backwards is dropped without being counted and without touching the
        // remembered state. An equal time is accepted, so a span may have zero length.
        if (lastKind != ELogonEvent::eNone && time < lastTime) {
            continue;
        }
        if (lastKind == ELogonEvent::eLogin) {
            if (kind == ELogonEvent::eLogout && pin == lastPin) {
                // The span takes the unit's name and index, so it still tells its unit when it
                // hangs under a driver's chunk. It is not freed here.
                auto* span = new CLogonChunk(lastTime, time, unitChunk.GetName(), pin);
                span->SetUnitIndex(unitChunk.GetUnitIndex());
                unitChunk.AddSubChunk(*span);
            } else {
                // This covers a second login as well as a logout with another PIN. The latter also
                // ends the open login: login 7, logout 9, logout 7 gives two errors and no span.
                ++errors;
            }
        } else if (lastKind == ELogonEvent::eLogout && kind == ELogonEvent::eLogout) {
            ++errors;
        }
        // Mismatched events are remembered too. A logout as the very first event and a login still
        // open at the end are not counted as errors.
        lastKind = kind;
        lastTime = time;
        lastPin = pin;
    }
    return errors;
}

// ---- CLogonChunkSet ----

template <class Visit>
int CLogonChunkSet::ForActiveDrivers(Visit visit) const
{
    // A driver is active with at least one flagged span. The count is returned so that callers can
    // divide by exactly the drivers they visited.
    int active = 0;
    for (const auto& [id, driver] : m_drivers) {
        if (driver->GetNumFlaggedSubChunks() > 0) {
            ++active;
            visit(*driver);
        }
    }
    return active;
}

int CLogonChunkSet::GetNumActiveDrivers() const
{
    return ForActiveDrivers([](const CLogonChunk&) {});
}

int CLogonChunkSet::GetTotalNumFlaggedSubChunks() const
{
    int total = 0;
    for (const auto& [id, driver] : m_drivers) {
        // Drivers without flagged spans add 0 here, so they need no filter.
        total += driver->GetNumFlaggedSubChunks();
    }
    return total;
}

void CLogonChunkSet::GetLoggedOnTimes(int& totalSpan, int& totalEnvelope, int& averageSpan,
                                      int& averageEnvelope) const
{
    // The visitor adds straight into the caller's variables, so they must be zeroed before the
    // walk.
    totalSpan = totalEnvelope = 0;
    const int active = ForActiveDrivers([&](const CLogonChunk& driver) {
        // The first figure is the plain login-to-logout time, the second also takes in journeys
        // that reach beyond it.
        totalSpan += static_cast<int>(driver.GetFlaggedSubChunkSpan());
        totalEnvelope += static_cast<int>(driver.GetLoggedOnSeconds());
    });
    // Seconds are cut off, not rounded: 100 seconds over 3 active drivers gives 33.
    averageSpan = active > 0 ? totalSpan / active : 0;
    averageEnvelope = active > 0 ? totalEnvelope / active : 0;
}

void CLogonChunkSet::GetActivityTimes(int& moving, int& idling, int& wonky, int& averageMoving, int& averageIdling,
                                      int& averageWonky) const
{
    moving = idling = wonky = 0;
    const int active = ForActiveDrivers([&](const CLogonChunk& driver) {
        moving += static_cast<int>(driver.GetMovingTime());
        idling += static_cast<int>(driver.GetIdlingTime());
        wonky += static_cast<int>(driver.GetWonkyTime());
    });
    averageMoving = active > 0 ? moving / active : 0;
    averageIdling = active > 0 ? idling / active : 0;
    averageWonky = active > 0 ? wonky / active : 0;
}

void CLogonChunkSet::GetDistanceAndFuel(double& distance, double& fuel) const
{
    distance = 0.0;
    // Starting at -1 rather than 0 lets the caller tell unknown fuel from none used.
    fuel = -1.0;
    ForActiveDrivers([&](const CLogonChunk& driver) {
        distance += driver.GetDistance();
        NJourneySums::AddSmartly(fuel, driver.GetFuelConsumption());
    });
}

COleDateTime CLogonChunkSet::GetFirstLoggedOnTime(const CAnyCuteChunk& chunk)
{
    if (const CAnyChunk* first = chunk.GetFirstFlaggedSubChunk()) {
        return first->GetStart();
    }
    COleDateTime invalid;
    // A default COleDateTime counts as valid, so the status has to be set by hand for callers to
    // notice that nothing was flagged.
    invalid.SetStatus(COleDateTime::invalid);
    return invalid;
}

COleDateTime CLogonChunkSet::GetLastLoggedOnTime(const CAnyCuteChunk& chunk)
{
    if (const CAnyChunk* last = chunk.GetLastFlaggedSubChunk()) {
        return last->GetStart();
    }
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    return invalid;
}

void CLogonChunkSet::RecalculateDriverTotals()
{
    for (auto& [id, driver] : m_drivers) {
        // This adds up the totals stored in the spans and does not refresh the spans themselves.
        // If flags of journeys change, the spans must be recalculated first.
        driver->RecalculateTotals();
    }
}

void CLogonChunkSet::UnflagSpansOutside(const CAnyChunk& analysisPeriod)
{
    for (auto& [id, driver] : m_drivers) {
        for (CAnyChunk* sub : driver->GetSubChunks()) {
            auto* span = dynamic_cast<CAnyCuteChunk*>(sub);
            if (span == nullptr) {
                continue;
            }
            const bool outside = span->IsCompletelyOutsideOf(analysisPeriod, true, true) ||
                                 span->GetStart() < analysisPeriod.GetStart() ||
                                 (span->GetNumSubChunks() > 0 && span->GetNumFlaggedSubChunks() == 0);
            // Flags are only ever cleared here, so a later call with a wider period does not bring
            // a span back.
            if (outside) {
                span->SetFlag(false);
            }
        }
    }
}

// ---- Merges ----

void AttachJourneysToLogons(CTripChunk& trip, CLogonChunk& unitChunk)
{
    for (CAnyChunk* sub : unitChunk.GetSubChunks()) {
        auto* span = dynamic_cast<CLogonChunk*>(sub);
        if (span == nullptr) {
            continue;
        }
        bool begun = false;
        // The trip is walked from its start for each span, so a journey that overlaps two spans is
        // added to both. The early exit relies on the trip's parts being in time order.
        for (CAnyChunk* tripPart : trip.GetSubChunks()) {
            if (!Overlaps(*span, *tripPart)) {
                // Past the span: the rest of the trip is later still. An
                // empty part inside the span overlaps nothing and is passed.
                if (begun && tripPart->GetStart() >= span->GetEnd()) {
                    break;
                }
                continue;
            }
            begun = true;
            if (tripPart->GetType() == CAnyChunk::eJourney) {
                span->AddSubChunk(*tripPart);
            }
        }
        span->RecalculateTotals();
    }
    // The unit's totals are sums of the spans' stored totals, so this must come after the loop.
    unitChunk.RecalculateTotals();
}

void AttachPowerTakeOff(CAnyCuteChunk& powerTakeOff, CTripChunk& trip)
{
    auto& intervals = powerTakeOff.GetSubChunks();
    auto cursor = intervals.begin();
    for (CAnyChunk* tripPart : trip.GetSubChunks()) {
        auto* journey = dynamic_cast<CAnyCuteChunk*>(tripPart);
        if (journey == nullptr || journey->GetNumSubChunks() == 0) {
            continue;
        }
        for (CAnyChunk* activity : journey->GetSubChunks()) {
            auto* target = dynamic_cast<CAnyOrbelChunk*>(activity);
            if (target == nullptr) {
                continue;
            }
            bool added = false;
            for (auto it = cursor; it != intervals.end(); ++it) {
                const CAnyChunk& interval = **it;
                if (Overlaps(interval, *target)) {
                    const CChunk overlap = interval.GetIntersection(*target);
                    // Each activity gets its own cut of the interval: 10:00-10:30 over moving
                    // 09:50-10:10 and idling 10:10-10:40 gives 10:00-10:10 and 10:10-10:30. The
                    // pieces are new chunks, which the journey's destructor frees along with its
                    // activities.
                    CAnyChunk* piece = interval.CreateSimilar(overlap.GetStart(), overlap.GetEnd());
                    piece->SetFlag(true);
                    target->AddSubChunk(*piece);
                    added = true;
                } else if (!added && interval.GetStart() > target->GetEnd()) {
                    cursor = it;
                    break;
                }
            }
            // The outermost pieces take the activity's own start and end positions, replacing
            // whatever CreateSimilar gave them. Pieces in between keep theirs.
            if (target->GetNumSubChunks() > 0) {
                auto* first = dynamic_cast<CAnyOrbelChunk*>(target->GetFirstSubChunk());
                auto* last = dynamic_cast<CAnyOrbelChunk*>(target->GetLastSubChunk());
                if (first != nullptr) {
                    first->SetStartLocation(target->GetStartLatitude(), target->GetStartLongitude());
                }
                if (last != nullptr) {
                    last->SetEndLocation(target->GetEndLatitude(), target->GetEndLongitude());
                }
            }
        }
    }
}
