// Chunks that carry journey metrics, and the kinds of activity they stand for.
//
// A unit's history is cut into intervals that say what the vehicle did:
// idling, moving, standing, on a journey, suspicious, missing data, wonky,
// power take-off engaged or not. CAnyOrbelChunk is their common base: a
// chunk with sub-chunks (CAnyCuteChunk) that also carries the interval's
// distance, speeds, fuel, positions, unit-reported times and CAN statistics,
// and answers per activity how many seconds of it the interval holds. The
// crunchers build trees of them (trip > journey > idling/moving > power
// take-off) and the report calculations read the trees.
//
// Invariants:
// - Unknown values are negative sentinels and are never added to a total:
//   every adder goes through the smart addition (SmartSum.h).
// - A position setter stores a coordinate only when it is valid (within
//   the world, or one of the "unknown"/"not applicable" sentinels); any
//   other value is stored as s_dblInvalid (-666) and the setter says false.
// - Only journey and trip chunks own (and delete) their sub-chunks; every
//   other kind just lists them.
// - A copy takes the interval, the flag and every metric, never the
//   sub-chunks, so two chunks never own the same sub-chunk.
#pragma once

#include <string>

#include "shared/time/CuteChunk.h"
#include "zentrice/journeys/JourneyStats.h"

class CAnyOrbelChunk : public CAnyCuteChunk {
public:
    static constexpr int s_dblMaxLat = 90;
    static constexpr int s_dblMaxLong = 180;
    static constexpr int s_dblInvalid = -666;
    static constexpr int s_dblUnknown = -1111;
    static constexpr int s_dblNA = -9999;
    static constexpr int s_iUnknown = -1;
    static constexpr int s_iNA = -999;

    CAnyOrbelChunk() = default;
    CAnyOrbelChunk(const COleDateTime& start, const COleDateTime& end) : CAnyCuteChunk(start, end) {}
    explicit CAnyOrbelChunk(const CAnyChunk& interval) : CAnyCuteChunk(interval) {}
    CAnyOrbelChunk(const CAnyOrbelChunk& other) = default;
    ~CAnyOrbelChunk() override = 0;

    // Seconds of each activity in this interval.
    virtual long GetStandingTime() const { return 0; }
    virtual long GetIgnitionTime() const { return 0; }
    virtual long GetSuspiciousTime() const { return 0; }
    virtual long GetMissingTime() const { return 0; }
    virtual long GetWonkyTime() const { return 0; }
    virtual long GetIdlingTime() const { return 0; }
    virtual long GetMovingTime() const { return 0; }
    // Power take-off engaged / not engaged: summed over the sub-chunks.
    virtual long GetActiveTime() const;
    virtual long GetInactiveTime() const;
    long GetNotReportedTime() const { return GetMissingTime() + GetSuspiciousTime(); }

    // Coordinate validity: within the world or a sentinel (-1111, -9999).
    static bool GetIsValidLatitude(const double& latitude);
    static bool GetIsInWorldLatitude(const double& latitude);
    static bool GetIsValidLongitude(const double& longitude);
    static bool GetIsInWorldLongitude(const double& longitude);

    void SetIncomplete(bool incomplete) { m_boComplete = !incomplete; }
    bool IsComplete() const { return m_boComplete; }
    int GetIndexOfFirstMessage() const { return m_iFirstMessage; }
    int GetIndexOfLastMessage() const { return m_iLastMessage; }

    void SetFuelConsumption(const double& litres) { m_dblFuel = litres; }
    void SetDistance(const double& km) { m_dblDistance = km; }
    void SetMaxSpeedKph(const double& kph) { m_dblMaxSpeed = kph; }
    void SetAverageSpeedKph(const double& kph) { m_dblAverageSpeed = kph; }
    double GetFuelConsumption() const { return m_dblFuel; }
    double GetDistance() const { return m_dblDistance; }
    double GetMaxSpeedKph() const { return m_dblMaxSpeed; }
    double GetAverageSpeedKph() const { return m_dblAverageSpeed; }
    // The distance only when not negative; the other three always.
    void SetMetrics(const double& distance, const double& fuel, const double& maxSpeed, const double& averageSpeed);
    bool AddFuelConsumption(const double& litres);

    // Each time only when not negative.
    void SetJourneyStats(long pto, long cruise, long topGear, long sweet);
    void SetJourneyStats(const CJourneyStats& stats) { m_JourneyStats = stats; }
    void AddJourneyStats(const CJourneyStats& stats) { m_JourneyStats.Add(stats); }
    const CJourneyStats& GetJourneyStats() const { return m_JourneyStats; }
    CJourneyStats& GetJourneyStats() { return m_JourneyStats; }

    long GetPTOTime() const { return m_lPTOTime; }
    long GetCruiseControlTime() const { return m_lCruiseTime; }
    long GetTopGearTime() const { return m_lTopGearTime; }
    long GetSweetTime() const { return m_lSweetTime; }
    void SetPTOTime(long seconds) { m_lPTOTime = seconds; }
    void SetCruiseControlTime(long seconds) { m_lCruiseTime = seconds; }
    void SetTopGearTime(long seconds) { m_lTopGearTime = seconds; }
    void SetSweetTime(long seconds) { m_lSweetTime = seconds; }
    bool AddPTOTime(long seconds);
    bool AddCruiseControlTime(long seconds);
    bool AddTopGearTime(long seconds);
    bool AddSweetTime(long seconds);

    double GetStartLatitude() const { return m_dblStartLatitude; }
    double GetEndLatitude() const { return m_dblEndLatitude; }
    double GetStartLongitude() const { return m_dblStartLongitude; }
    double GetEndLongitude() const { return m_dblEndLongitude; }
    void GetStartLocation(double& latitude, double& longitude) const;
    void GetEndLocation(double& latitude, double& longitude) const;
    void GetLocation(double& startLatitude, double& startLongitude, double& endLatitude, double& endLongitude) const;
    bool SetStartLatitude(const double& latitude);
    bool SetEndLatitude(const double& latitude);
    bool SetStartLongitude(const double& longitude);
    bool SetEndLongitude(const double& longitude);
    bool SetStartLocation(const double& latitude, const double& longitude);
    bool SetEndLocation(const double& latitude, const double& longitude);
    bool SetLocation(const double& startLatitude, const double& startLongitude, const double& endLatitude,
        const double& endLongitude);

    void SetJourneyID(int id) { m_iJourneyId = id; }
    int GetJourneyID() const { return m_iJourneyId; }

    // Fills this chunk from its flagged sub-chunks (distance, fuel, speeds,
    // positions, unit times and statistics). False when a resulting
    // coordinate is invalid (-666).
    bool CalculateFromSubChunks();
    // The same over every sub-chunk, flagged or not, without the times and
    // statistics.
    bool CalculateJauntsFromSubChunks();

    void testCAnyOrbelChunkInvariant() const {}

protected:
    void SetMessageIndexes(int first, int last);

private:
    static bool StoreCoordinate(double& field, const double& value, bool (*isValid)(const double&));
    bool HasInvalidCoordinate() const;

    bool m_boComplete = true;
    int m_iFirstMessage = s_iUnknown;
    int m_iLastMessage = s_iUnknown;
    double m_dblFuel = -1.0;
    double m_dblMaxSpeed = 0.0;
    double m_dblAverageSpeed = 0.0;
    double m_dblStartLatitude = s_dblUnknown;
    double m_dblEndLatitude = s_dblUnknown;
    double m_dblStartLongitude = s_dblUnknown;
    double m_dblEndLongitude = s_dblUnknown;
    int m_iJourneyId = s_iUnknown;
    double m_dblDistance = 0.0;
    long m_lPTOTime = s_iUnknown;
    long m_lCruiseTime = s_iUnknown;
    long m_lTopGearTime = s_iUnknown;
    long m_lSweetTime = s_iUnknown;
    CJourneyStats m_JourneyStats;
};

// The activity whose slot a kind answers with its own span.
enum class EOrbelActivity { eNone, eStanding, eIgnition, eSuspicious, eMissing, eWonky, eIdling, eMoving, eActive, eInactive };

// The display name of a chunk kind ("Idling", "Moving", ...); empty for a
// code that names no kind.
std::string GetOrbelChunkName(CAnyChunk::E_ChunkType type);

// What the simple kinds share: type, name, the slot of their own activity,
// and CreateSimilar. A power take-off kind (active or inactive) answers the
// other of the two slots with 0 instead of the sum over its sub-chunks.
template <class Derived, CAnyChunk::E_ChunkType Type, EOrbelActivity Activity>
class TOrbelKind : public CAnyOrbelChunk {
public:
    using CAnyOrbelChunk::CAnyOrbelChunk;
    ~TOrbelKind() override = default;

    CAnyChunk* CreateSimilar(const COleDateTime& start, const COleDateTime& end) const override
    {
        return new Derived(start, end);
    }
    std::string GetFormatedType() const override { return GetOrbelChunkName(Type); }
    E_ChunkType GetType() const override { return Type; }

    long GetStandingTime() const override { return Own(EOrbelActivity::eStanding); }
    long GetIgnitionTime() const override { return Own(EOrbelActivity::eIgnition); }
    long GetSuspiciousTime() const override { return Own(EOrbelActivity::eSuspicious); }
    long GetMissingTime() const override { return Own(EOrbelActivity::eMissing); }
    long GetWonkyTime() const override { return Own(EOrbelActivity::eWonky); }
    long GetIdlingTime() const override { return Own(EOrbelActivity::eIdling); }
    long GetMovingTime() const override { return Own(EOrbelActivity::eMoving); }
    long GetActiveTime() const override
    {
        return IsPowerTakeOffKind() ? Own(EOrbelActivity::eActive) : CAnyOrbelChunk::GetActiveTime();
    }
    long GetInactiveTime() const override
    {
        return IsPowerTakeOffKind() ? Own(EOrbelActivity::eInactive) : CAnyOrbelChunk::GetInactiveTime();
    }

private:
    static constexpr bool IsPowerTakeOffKind()
    {
        return Activity == EOrbelActivity::eActive || Activity == EOrbelActivity::eInactive;
    }
    long Own(EOrbelActivity slot) const { return slot == Activity ? GetSpanInSeconds() : 0; }
};

class CIdlingChunk final : public TOrbelKind<CIdlingChunk, CAnyChunk::eIdling, EOrbelActivity::eIdling> {
public:
    using TOrbelKind::TOrbelKind;
};

class CJauntChunk final : public TOrbelKind<CJauntChunk, CAnyChunk::eJaunt, EOrbelActivity::eMoving> {
public:
    using TOrbelKind::TOrbelKind;
};

class CStandingChunk final : public TOrbelKind<CStandingChunk, CAnyChunk::eStanding, EOrbelActivity::eStanding> {
public:
    // Its statistics are "not applicable": the engine was off.
    CStandingChunk(const COleDateTime& start, const COleDateTime& end);
};

class CSuspiciousChunk final
    : public TOrbelKind<CSuspiciousChunk, CAnyChunk::eSuspicious, EOrbelActivity::eSuspicious> {
public:
    using TOrbelKind::TOrbelKind;
    CSuspiciousChunk() = default;
};

class CMissingDataChunk final
    : public TOrbelKind<CMissingDataChunk, CAnyChunk::eMissingData, EOrbelActivity::eMissing> {
public:
    using TOrbelKind::TOrbelKind;
    CMissingDataChunk() = default;
};

class CWonkyChunk final : public TOrbelKind<CWonkyChunk, CAnyChunk::eWonky, EOrbelActivity::eWonky> {
public:
    using TOrbelKind::TOrbelKind;
};

// Power take-off pieces copy the positions of the chunk they are made from.
class CActiveChunk final : public TOrbelKind<CActiveChunk, CAnyChunk::eActive, EOrbelActivity::eActive> {
public:
    using TOrbelKind::TOrbelKind;
    CActiveChunk() = default;
    CAnyChunk* CreateSimilar(const COleDateTime& start, const COleDateTime& end) const override;
};

class CInactiveChunk final : public TOrbelKind<CInactiveChunk, CAnyChunk::eInactive, EOrbelActivity::eInactive> {
public:
    using TOrbelKind::TOrbelKind;
    CInactiveChunk() = default;
    CAnyChunk* CreateSimilar(const COleDateTime& start, const COleDateTime& end) const override;
};

// One ignition cycle. Its idling, moving and wonky seconds are totals its
// cruncher stores; its power take-off seconds come from its grandchildren.
// It owns its sub-chunks and their own sub-chunks.
class CJourneyChunk final : public TOrbelKind<CJourneyChunk, CAnyChunk::eJourney, EOrbelActivity::eIgnition> {
public:
    static constexpr long s_lDefaultSweetSpotLowRpm = 1000;
    static constexpr long s_lDefaultSweetSpotHighRpm = 1500;

    using TOrbelKind::TOrbelKind;
    CJourneyChunk(const CJourneyChunk&) = delete;
    CJourneyChunk& operator=(const CJourneyChunk&) = delete;
    ~CJourneyChunk() override;

    long GetWonkyTime() const override { return m_lWonkyTotal; }
    long GetIdlingTime() const override { return m_lIdlingTotal; }
    long GetMovingTime() const override { return m_lMovingTotal; }
    void AddWonkyTotal(long seconds) { m_lWonkyTotal += seconds; }
    void AddIdlingTotal(long seconds) { m_lIdlingTotal += seconds; }
    void AddMovingTotal(long seconds) { m_lMovingTotal += seconds; }

    long GetSweetSpotLowRPM() const { return m_lSweetSpotLow; }
    long GetSweetSpotHighRPM() const { return m_lSweetSpotHigh; }
    void SetSweetSpotLowRPM(long rpm) { m_lSweetSpotLow = rpm; }
    void SetSweetSpotHighRPM(long rpm) { m_lSweetSpotHigh = rpm; }

    void SetMessageIndexRange(int first, int last) { SetMessageIndexes(first, last); }
    // Power take-off seconds over the sub-chunks of one type.
    long GetActiveTimeOfType(E_ChunkType type) const;
    long GetInactiveTimeOfType(E_ChunkType type) const;

private:
    long m_lIdlingTotal = 0;
    long m_lMovingTotal = 0;
    long m_lWonkyTotal = 0;
    long m_lSweetSpotLow = s_lDefaultSweetSpotLowRpm;
    long m_lSweetSpotHigh = s_lDefaultSweetSpotHighRpm;
};

// A report period of one unit: journeys, standings, suspicious intervals
// and missing data. It owns its sub-chunks.
class CTripChunk final : public TOrbelKind<CTripChunk, CAnyChunk::eTrip, EOrbelActivity::eNone> {
public:
    using TOrbelKind::TOrbelKind;
    CTripChunk(const CTripChunk&) = delete;
    CTripChunk& operator=(const CTripChunk&) = delete;
    ~CTripChunk() override;

    double GetFinalOdometerReading() const { return m_dblFinalOdometer; }
    void SetFinalOdometerReading(const double& km) { m_dblFinalOdometer = km; }
    double GetInitialOdometerReading() const { return m_dblInitialOdometer; }
    void SetInitialOdometerReading(const double& km) { m_dblInitialOdometer = km; }
    long GetFinalEngineTimeReading() const { return m_lFinalEngineTime; }
    void SetFinalEngineTimeReading(long seconds) { m_lFinalEngineTime = seconds; }
    // The journeys' defaults until the trip cruncher sets the band of its
    // last journey.
    long GetSweetSpotLowRPM() const { return m_lSweetSpotLow; }
    void SetSweetSpotLowRPM(long rpm) { m_lSweetSpotLow = rpm; }
    long GetSweetSpotHighRPM() const { return m_lSweetSpotHigh; }
    void SetSweetSpotHighRPM(long rpm) { m_lSweetSpotHigh = rpm; }

    CJourneyChunk* GetFirstFlaggedJourney() const;
    CJourneyChunk* GetLastFlaggedJourney() const;

private:
    double m_dblFinalOdometer = -1.0;
    double m_dblInitialOdometer = -1.0;
    long m_lFinalEngineTime = -1;
    long m_lSweetSpotLow = CJourneyChunk::s_lDefaultSweetSpotLowRpm;
    long m_lSweetSpotHigh = CJourneyChunk::s_lDefaultSweetSpotHighRpm;
};
