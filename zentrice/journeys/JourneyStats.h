// The engine and driving statistics a unit's CAN interface reports for one
// journey, and their totals over several journeys.
//
// Every field starts at a sentinel (-2 not reported; a standing interval
// sets most of them to -3, not applicable) so that "unknown" and "zero"
// stay apart. The adders use the smart addition (SmartSum.h): a negative
// value is never added, and a total stays negative only while nothing was
// reported.
//
// The torque average of several journeys is a weighted one: each journey
// carries its average percentage times its weight (its duration in seconds)
// and the weight; the sums of both give the average back.
#pragma once

class CJourneyStats {
public:
    static constexpr long s_lNotReported = -2;
    static constexpr long s_lNotApplicable = -3;
    static constexpr double s_dblNotReported = -2.0;
    static constexpr double s_dblNotApplicable = -3.0;
    static constexpr double s_dblNoAverage = -1.0;

    CJourneyStats() = default;
    CJourneyStats(const CJourneyStats&) = default;
    CJourneyStats& operator=(const CJourneyStats&) = default;
    virtual ~CJourneyStats() = default;

    // A standing interval: braking, gears, over-revving, coasting, exhaust
    // and service brake and speeding become "not applicable".
    void SetNotApplicableForStanding();

    void SetNumHarshBrakingIncidents(long count) { m_lHarshBraking = count; }
    void SetNumGearEngagements(long count) { m_lGearEngagements = count; }
    void SetNumOverRevvings(long count) { m_lOverRevvings = count; }
    void SetCoastingStats(long count, long duration);
    void SetExhaustBrakeStats(long count, long duration);
    void SetServiceBrakeStats(long count, long duration);
    void SetPowerTakeOffStats(long count, long duration);
    void SetSpeedingStats(long count, long duration, const double& threshold);
    void SetDistanceInMeters(const double& metres) { m_dblDistance = metres; }
    // Set once each: a second call changes nothing. When both are known the
    // product is their product.
    void SetAvgTorquePercentage(const double& percent);
    void SetWeight(const double& weight);

    long GetNumHarshBrakingsIncidents() const { return m_lHarshBraking; }
    long GetNumGearEngagements() const { return m_lGearEngagements; }
    long GetNumCoastingIncidents() const { return m_lCoastingCount; }
    long GetDurCoasting() const { return m_lCoastingDuration; }
    long GetNumExhaustBrakeEngagements() const { return m_lExhaustBrakeCount; }
    long GetDurExhaustBrakes() const { return m_lExhaustBrakeDuration; }
    long GetNumServiceBrakeEngagements() const { return m_lServiceBrakeCount; }
    long GetDurServiceBrakes() const { return m_lServiceBrakeDuration; }
    long GetNumPowerTakeOffEngagements() const { return m_lPowerTakeOffCount; }
    long GetDurPowerTakeOff() const { return m_lPowerTakeOffDuration; }
    long GetNumOverRevvings() const { return m_lOverRevvings; }
    long GetNumSpeedingIncidents() const { return m_lSpeedingCount; }
    long GetDurSpeeding() const { return m_lSpeedingDuration; }
    double GetSpeedingThreshold() const { return m_dblSpeedingThreshold; }
    double GetDistanceInMeters() const { return m_dblDistance; }
    // Product over weight; -1 while the weight is not positive.
    double GetAvgTorquePercentage() const;
    double GetTorqueWeightProduct() const { return m_dblTorqueProduct; }
    double GetTorqueWeight() const { return m_dblTorqueWeight; }

    // Smart additions; true when at least one value was taken.
    bool AddNumHarshBrakingIncidents(long count);
    bool AddNumGearEngagements(long count);
    bool AddNumOverRevvings(long count);
    bool AddCoastingStats(long count, long duration);
    bool AddExhaustBrakeStats(long count, long duration);
    bool AddServiceBrakeStats(long count, long duration);
    bool AddPowerTakeOffStats(long count, long duration);
    // The threshold is not summed: a known one replaces the stored one, and
    // it does not count towards the result.
    bool AddSpeedingStats(long count, long duration, const double& threshold);
    bool AddAvgTorque(const double& product, const double& weight);
    bool AddDistanceInMetres(const double& metres);
    // Adds every field of the other record through the adders above.
    void Add(const CJourneyStats& other);

private:
    static bool AddPair(long& countTotal, long& durationTotal, long count, long duration);

    long m_lHarshBraking = s_lNotReported;
    long m_lGearEngagements = s_lNotReported;
    long m_lCoastingCount = s_lNotReported;
    long m_lExhaustBrakeCount = s_lNotReported;
    long m_lServiceBrakeCount = s_lNotReported;
    long m_lPowerTakeOffCount = s_lNotReported;
    long m_lOverRevvings = s_lNotReported;
    long m_lSpeedingCount = s_lNotReported;
    long m_lCoastingDuration = s_lNotReported;
    long m_lExhaustBrakeDuration = s_lNotReported;
    long m_lServiceBrakeDuration = s_lNotReported;
    long m_lPowerTakeOffDuration = s_lNotReported;
    long m_lSpeedingDuration = s_lNotReported;
    double m_dblAvgTorque = s_dblNotReported;
    double m_dblTorqueProduct = s_dblNotReported;
    double m_dblTorqueWeight = s_dblNotReported;
    double m_dblSpeedingThreshold = s_dblNotReported;
    double m_dblDistance = s_dblNotReported;
};
