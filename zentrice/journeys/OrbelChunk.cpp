/*
 * Keeps the measured values of a chunk (distance, fuel, speeds, times, positions) and rolls them
 * up from sub-chunks to their parent. Values are filled at the lowest level first, because
 * CalculateFromSubChunks and its jaunt form read what the sub-chunks have stored. Coordinates pass
 * through one check that replaces a bad value by a marker, and the roll-ups report that marker in
 * their result. Trips and journeys own what hangs below them, so destroying a trip takes its
 * journeys, their activities and the pieces under those with it.
 */
#include "zentrice/journeys/OrbelChunk.h"

#include <cmath>

#include "zentrice/journeys/SmartSum.h"

using NJourneySums::AddSmartly;

namespace {

struct KindName {
    CAnyChunk::E_ChunkType type;
    const char* name;
};

// GetOrbelChunkName searches this table, and a type without an entry gets an empty name.
constexpr KindName kKindNames[] = {
    {CAnyChunk::eIdling, "Idling"},
    {CAnyChunk::eJaunt, "Moving"},
    {CAnyChunk::eStanding, "Standing"},
    {CAnyChunk::eJourney, "Journey"},
    {CAnyChunk::eSuspicious, "Suspicious"},
    {CAnyChunk::eMissingData, "Missing Data"},
    {CAnyChunk::eTrip, "Trip"},
    {CAnyChunk::eLogon, "LogOn"},
    {CAnyChunk::eWonky, "Wonky"},
    {CAnyChunk::eActive, "PTO"},
    {CAnyChunk::eInactive, "Idling less PTO"},
};

// Maximum speed before any sub-chunk offered one.
constexpr double kNoJauntMaxSpeed = -99999.0;

bool IsValidCoordinate(const double& value, int limit)
{
    // The limit itself is allowed on both sides. The unknown and not-applicable markers pass as
    // well, so a chunk without a position is not reported as invalid.
    return std::fabs(value) <= limit || value == CAnyOrbelChunk::s_dblUnknown || value == CAnyOrbelChunk::s_dblNA;
}

bool IsSentinel(const double& value)
{
    return value == CAnyOrbelChunk::s_dblUnknown || value == CAnyOrbelChunk::s_dblNA;
}

const CAnyOrbelChunk* AsOrbel(const CAnyChunk* chunk) { return dynamic_cast<const CAnyOrbelChunk*>(chunk); }

bool CountsTowardsAverage(CAnyChunk::E_ChunkType type)
{
    // Other kinds, such as standing, are left out so that their time does not pull the average
    // speed down.
    return type == CAnyChunk::eJaunt || type == CAnyChunk::eIdling || type == CAnyChunk::eJourney;
}

// The running totals of CalculateFromSubChunks and its jaunt form.
struct MetricsSum {
    // The starting value is also the result when no sub-chunk has a higher speed, so each caller
    // chooses its own mark for no speed.
    explicit MetricsSum(double noMaxSpeed) : maxSpeed(noMaxSpeed) {}

    double distance = 0;
    double fuel = -1.0;
    double maxSpeed;
    double averageDistance = 0;
    long averageSeconds = 0;

    void Add(const CAnyOrbelChunk& sub)
    {
        distance += sub.GetDistance();
        AddSmartly(fuel, sub.GetFuelConsumption());
        if (sub.GetMaxSpeedKph() > maxSpeed) {
            maxSpeed = sub.GetMaxSpeedKph();
        }
        if (CountsTowardsAverage(sub.GetType())) {
            // Distance and time are summed over the same sub-chunks; mixing in the full distance
            // would make the average too high.
            averageDistance += sub.GetDistance();
            averageSeconds += sub.GetSpanInSeconds();
        }
    }

    void StoreInto(CAnyOrbelChunk& parent) const
    {
        parent.SetDistance(distance);
        parent.SetFuelConsumption(fuel);
        parent.SetMaxSpeedKph(maxSpeed);
        // Distance per second times 3600 gives the hourly speed: 30 km in 1800 seconds is 60 km/h.
        // With no counted time the parent keeps its earlier average, and the division by zero is
        // avoided.
        if (averageSeconds > 0) {
            parent.SetAverageSpeedKph(averageDistance / averageSeconds * 3600.0);
        }
    }
};

}  // namespace

std::string GetOrbelChunkName(CAnyChunk::E_ChunkType type)
{
    for (const KindName& kind : kKindNames) {
        if (kind.type == type) {
            return kind.name;
        }
    }
    return {};
}

CAnyOrbelChunk::~CAnyOrbelChunk() = default;

long CAnyOrbelChunk::GetActiveTime() const
{
    // This base form passes the question down the tree, and without sub-chunks it gives 0. Flags
    // are not looked at.
    long total = 0;
    for (const CAnyChunk* sub : GetSubChunks()) {
        if (const CAnyOrbelChunk* orbel = AsOrbel(sub)) {
            total += orbel->GetActiveTime();
        }
    }
    return total;
}

long CAnyOrbelChunk::GetInactiveTime() const
{
    long total = 0;
    for (const CAnyChunk* sub : GetSubChunks()) {
        if (const CAnyOrbelChunk* orbel = AsOrbel(sub)) {
            total += orbel->GetInactiveTime();
        }
    }
    return total;
}

bool CAnyOrbelChunk::GetIsValidLatitude(const double& latitude) { return IsValidCoordinate(latitude, s_dblMaxLat); }
bool CAnyOrbelChunk::GetIsValidLongitude(const double& longitude)
{
    return IsValidCoordinate(longitude, s_dblMaxLong);
}
bool CAnyOrbelChunk::GetIsInWorldLatitude(const double& latitude)
{
    // Unlike the plain validity check this refuses the markers, so true means a real position on
    // the globe.
    return GetIsValidLatitude(latitude) && !IsSentinel(latitude);
}
bool CAnyOrbelChunk::GetIsInWorldLongitude(const double& longitude)
{
    return GetIsValidLongitude(longitude) && !IsSentinel(longitude);
}

void CAnyOrbelChunk::SetMetrics(const double& distance, const double& fuel, const double& maxSpeed,
    const double& averageSpeed)
{
    // A negative distance leaves the stored one as it is, while the other three values are taken
    // over unchecked, markers included.
    if (distance >= 0) {
        m_dblDistance = distance;
    }
    m_dblFuel = fuel;
    m_dblMaxSpeed = maxSpeed;
    m_dblAverageSpeed = averageSpeed;
}

bool CAnyOrbelChunk::AddFuelConsumption(const double& litres) { return AddSmartly(m_dblFuel, litres); }

void CAnyOrbelChunk::SetJourneyStats(long pto, long cruise, long topGear, long sweet)
{
    // Each field is paired with its new value by reference, so the loop writes into the chunk
    // itself. A negative value leaves its field alone: (120, -1, 60, -1) sets the PTO and top gear
    // times only.
    const struct {
        long& field;
        long value;
    } times[] = {{m_lPTOTime, pto}, {m_lCruiseTime, cruise}, {m_lTopGearTime, topGear}, {m_lSweetTime, sweet}};
    for (const auto& time : times) {
        if (time.value >= 0) {
            time.field = time.value;
        }
    }
}

bool CAnyOrbelChunk::AddPTOTime(long seconds) { return AddSmartly(m_lPTOTime, seconds); }
bool CAnyOrbelChunk::AddCruiseControlTime(long seconds) { return AddSmartly(m_lCruiseTime, seconds); }
bool CAnyOrbelChunk::AddTopGearTime(long seconds) { return AddSmartly(m_lTopGearTime, seconds); }
bool CAnyOrbelChunk::AddSweetTime(long seconds) { return AddSmartly(m_lSweetTime, seconds); }

void CAnyOrbelChunk::GetStartLocation(double& latitude, double& longitude) const
{
    latitude = m_dblStartLatitude;
    longitude = m_dblStartLongitude;
}

void CAnyOrbelChunk::GetEndLocation(double& latitude, double& longitude) const
{
    latitude = m_dblEndLatitude;
    longitude = m_dblEndLongitude;
}

void CAnyOrbelChunk::GetLocation(double& startLatitude, double& startLongitude, double& endLatitude,
    double& endLongitude) const
{
    GetStartLocation(startLatitude, startLongitude);
    GetEndLocation(endLatitude, endLongitude);
}

bool CAnyOrbelChunk::StoreCoordinate(double& field, const double& value, bool (*isValid)(const double&))
{
    if (isValid(value)) {
        field = value;
        return true;
    }
    // A refused value does not leave the old coordinate in place. The marker stored here is what
    // HasInvalidCoordinate looks for later.
    field = s_dblInvalid;
    return false;
}

bool CAnyOrbelChunk::SetStartLatitude(const double& latitude)
{
    return StoreCoordinate(m_dblStartLatitude, latitude, &GetIsValidLatitude);
}
bool CAnyOrbelChunk::SetEndLatitude(const double& latitude)
{
    return StoreCoordinate(m_dblEndLatitude, latitude, &GetIsValidLatitude);
}
bool CAnyOrbelChunk::SetStartLongitude(const double& longitude)
{
    return StoreCoordinate(m_dblStartLongitude, longitude, &GetIsValidLongitude);
}
bool CAnyOrbelChunk::SetEndLongitude(const double& longitude)
{
    return StoreCoordinate(m_dblEndLongitude, longitude, &GetIsValidLongitude);
}

bool CAnyOrbelChunk::SetStartLocation(const double& latitude, const double& longitude)
{
    // Both setters run before the results are joined; putting the calls into the && would skip the
    // longitude whenever the latitude was refused.
    const bool latitudeOk = SetStartLatitude(latitude);
    const bool longitudeOk = SetStartLongitude(longitude);
    return latitudeOk && longitudeOk;
}

bool CAnyOrbelChunk::SetEndLocation(const double& latitude, const double& longitude)
{
    const bool latitudeOk = SetEndLatitude(latitude);
    const bool longitudeOk = SetEndLongitude(longitude);
    return latitudeOk && longitudeOk;
}

bool CAnyOrbelChunk::SetLocation(const double& startLatitude, const double& startLongitude,
    const double& endLatitude, const double& endLongitude)
{
    // Start and end are both stored for the same reason, even if the first fails.
    const bool startOk = SetStartLocation(startLatitude, startLongitude);
    const bool endOk = SetEndLocation(endLatitude, endLongitude);
    return startOk && endOk;
}

void CAnyOrbelChunk::SetMessageIndexes(int first, int last)
{
    m_iFirstMessage = first;
    m_iLastMessage = last;
}

bool CAnyOrbelChunk::HasInvalidCoordinate() const
{
    for (double coordinate : {m_dblStartLatitude, m_dblStartLongitude, m_dblEndLatitude, m_dblEndLongitude}) {
        // Exact comparison works because StoreCoordinate assigns this very constant.
        if (coordinate == s_dblInvalid) {
            return true;
        }
    }
    return false;
}

bool CAnyOrbelChunk::CalculateFromSubChunks()
{
    // Without sub-chunks nothing is changed, and the coordinates are not checked either.
    if (GetSubChunks().empty()) {
        return true;
    }
    MetricsSum sum(s_dblNA);
    const CAnyOrbelChunk* first = nullptr;
    const CAnyOrbelChunk* last = nullptr;
    for (const CAnyChunk* chunk : GetSubChunks()) {
        const CAnyOrbelChunk* sub = AsOrbel(chunk);
        if (sub == nullptr || !sub->IsFlagged()) {
            continue;
        }
        if (first == nullptr) {
            first = sub;
            // The parent starts where its first flagged sub-chunk starts and ends where the last
            // one ends, so the sub-chunks must be in time order.
            SetStartLocation(sub->GetStartLatitude(), sub->GetStartLongitude());
        }
        last = sub;
        // Statistics and times are added to what this chunk already holds, whereas distance, fuel
        // and top speed are replaced afterwards. A second call would therefore count these times
        // again.
        AddJourneyStats(sub->GetJourneyStats());
        AddSweetTime(sub->GetSweetTime());
        AddCruiseControlTime(sub->GetCruiseControlTime());
        AddTopGearTime(sub->GetTopGearTime());
        sum.Add(*sub);
    }
    // This runs even if nothing was flagged; the distance then becomes 0, the fuel -1 and the top
    // speed the not-applicable marker, while the positions stay as they were.
    sum.StoreInto(*this);
    if (last != nullptr) {
        SetEndLocation(last->GetEndLatitude(), last->GetEndLongitude());
    }
    return !HasInvalidCoordinate();
}

bool CAnyOrbelChunk::CalculateJauntsFromSubChunks()
{
    if (GetSubChunks().empty()) {
        return true;
    }
    // Differs from CalculateFromSubChunks in three ways: flags are ignored, times and statistics
    // are not carried over, and the top speed falls back to kNoJauntMaxSpeed.
    MetricsSum sum(kNoJauntMaxSpeed);
    const CAnyOrbelChunk* first = nullptr;
    const CAnyOrbelChunk* last = nullptr;
    for (const CAnyChunk* chunk : GetSubChunks()) {
        const CAnyOrbelChunk* sub = AsOrbel(chunk);
        if (sub == nullptr) {
            continue;
        }
        if (first == nullptr) {
            first = sub;
            SetStartLocation(sub->GetStartLatitude(), sub->GetStartLongitude());
        }
        last = sub;
        sum.Add(*sub);
    }
    sum.StoreInto(*this);
    if (last != nullptr) {
        SetEndLocation(last->GetEndLatitude(), last->GetEndLongitude());
    }
    return !HasInvalidCoordinate();
}

CStandingChunk::CStandingChunk(const COleDateTime& start, const COleDateTime& end) : TOrbelKind(start, end)
{
    GetJourneyStats().SetNotApplicableForStanding();
}

namespace {

// The new chunk gets the prototype's full positions even if its times cover only part of it. A
// caller that cuts an interval has to correct the ends, as AttachPowerTakeOff does for the
// outermost pieces.
template <class Kind>
CAnyChunk* SimilarWithPositions(const Kind& from, const COleDateTime& start, const COleDateTime& end)
{
    auto* similar = new Kind(start, end);
    similar->SetLocation(from.GetStartLatitude(), from.GetStartLongitude(), from.GetEndLatitude(),
        from.GetEndLongitude());
    return similar;
}

}  // namespace

CAnyChunk* CActiveChunk::CreateSimilar(const COleDateTime& start, const COleDateTime& end) const
{
    return SimilarWithPositions(*this, start, end);
}

CAnyChunk* CInactiveChunk::CreateSimilar(const COleDateTime& start, const COleDateTime& end) const
{
    return SimilarWithPositions(*this, start, end);
}

CJourneyChunk::~CJourneyChunk()
{
    // The pieces under the activities go first, since they can no longer be reached once the
    // activities are destroyed.
    for (CAnyChunk* sub : GetSubChunks()) {
        if (auto* cute = dynamic_cast<CAnyCuteChunk*>(sub)) {
            cute->DestroySubChunks();
        }
    }
    DestroySubChunks();
}

namespace {

template <class Read>
long SumOverType(const CAnyCuteChunk& parent, CAnyChunk::E_ChunkType type, Read read)
{
    long total = 0;
    // Only direct sub-chunks of exactly this type are read, flagged or not.
    for (const CAnyChunk* sub : parent.GetSubChunks()) {
        const CAnyOrbelChunk* orbel = AsOrbel(sub);
        if (orbel != nullptr && orbel->GetType() == type) {
            total += read(*orbel);
        }
    }
    return total;
}

}  // namespace

long CJourneyChunk::GetActiveTimeOfType(E_ChunkType type) const
{
    // For eIdling this is the active time that falls within the journey's idling chunks.
    return SumOverType(*this, type, [](const CAnyOrbelChunk& sub) { return sub.GetActiveTime(); });
}

long CJourneyChunk::GetInactiveTimeOfType(E_ChunkType type) const
{
    return SumOverType(*this, type, [](const CAnyOrbelChunk& sub) { return sub.GetInactiveTime(); });
}

// Logon spans only point to these journeys, so they must not be read for journeys after their trip
// is gone.
CTripChunk::~CTripChunk() { DestroySubChunks(); }

namespace {

CJourneyChunk* AsFlaggedJourney(CAnyChunk* chunk)
{
    // The flag and the type are tested before the cast, so other trip parts give null. The chunk
    // itself must not be null.
    return chunk->IsFlagged() && chunk->GetType() == CAnyChunk::eJourney ? dynamic_cast<CJourneyChunk*>(chunk)
                                                                         : nullptr;
}

}  // namespace

CJourneyChunk* CTripChunk::GetFirstFlaggedJourney() const
{
    // The journey found still belongs to the trip and must not be deleted by the caller; null
    // means that none is flagged.
    for (CAnyChunk* sub : GetSubChunks()) {
        if (CJourneyChunk* journey = AsFlaggedJourney(sub)) {
            return journey;
        }
    }
    return nullptr;
}

CJourneyChunk* CTripChunk::GetLastFlaggedJourney() const
{
    // Searching from the back finds the last match without visiting the earlier parts.
    for (auto it = GetSubChunks().rbegin(); it != GetSubChunks().rend(); ++it) {
        if (CJourneyChunk* journey = AsFlaggedJourney(*it)) {
            return journey;
        }
    }
    return nullptr;
}
