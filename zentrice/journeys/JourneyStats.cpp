/*
 * Stores one journey's statistics and adds such records into totals. The setters overwrite their
 * fields, except for torque average and weight, which keep the first known value; the adders go
 * through AddSmartly, which leaves negative sentinels out. Torque is carried as product and
 * weight, and the average is worked out from these two only when it is asked for.
 */
#include "zentrice/journeys/JourneyStats.h"

#include "zentrice/journeys/SmartSum.h"

using NJourneySums::AddSmartly;

// Overwrites whatever the fields held. Power take-off, torque and distance are left as they are,
// so figures reported for them survive.
void CJourneyStats::SetNotApplicableForStanding()
{
    m_lHarshBraking = m_lGearEngagements = m_lOverRevvings = s_lNotApplicable;
    m_lCoastingCount = m_lCoastingDuration = s_lNotApplicable;
    m_lExhaustBrakeCount = m_lExhaustBrakeDuration = s_lNotApplicable;
    m_lServiceBrakeCount = m_lServiceBrakeDuration = s_lNotApplicable;
    m_lSpeedingCount = m_lSpeedingDuration = s_lNotApplicable;
    m_dblSpeedingThreshold = s_dblNotApplicable;
}

void CJourneyStats::SetCoastingStats(long count, long duration)
{
    m_lCoastingCount = count;
    m_lCoastingDuration = duration;
}

void CJourneyStats::SetExhaustBrakeStats(long count, long duration)
{
    m_lExhaustBrakeCount = count;
    m_lExhaustBrakeDuration = duration;
}

void CJourneyStats::SetServiceBrakeStats(long count, long duration)
{
    m_lServiceBrakeCount = count;
    m_lServiceBrakeDuration = duration;
}

void CJourneyStats::SetPowerTakeOffStats(long count, long duration)
{
    m_lPowerTakeOffCount = count;
    m_lPowerTakeOffDuration = duration;
}

void CJourneyStats::SetSpeedingStats(long count, long duration, const double& threshold)
{
    m_lSpeedingCount = count;
    m_lSpeedingDuration = duration;
    m_dblSpeedingThreshold = threshold;
}

void CJourneyStats::SetAvgTorquePercentage(const double& percent)
{
    // Zero counts as known, so only a negative value can still be replaced. The average and the
    // weight may arrive in either order: whichever setter comes second forms the product, so 50
    // percent and 600 s give 30000 both ways.
    if (m_dblAvgTorque >= 0) {
        return;
    }
    m_dblAvgTorque = percent;
    if (m_dblTorqueWeight >= 0) {
        m_dblTorqueProduct = percent * m_dblTorqueWeight;
    }
}

void CJourneyStats::SetWeight(const double& weight)
{
    if (m_dblTorqueWeight >= 0) {
        return;
    }
    m_dblTorqueWeight = weight;
    if (m_dblAvgTorque >= 0) {
        m_dblTorqueProduct = weight * m_dblAvgTorque;
    }
}

// Reads the sums and not m_dblAvgTorque, which the adders never update. The test also keeps a
// weight of 0 from being used as divisor.
double CJourneyStats::GetAvgTorquePercentage() const
{
    return m_dblTorqueWeight > 0 ? m_dblTorqueProduct / m_dblTorqueWeight : s_dblNoAverage;
}

// Both additions are done before the results are combined; written as one || expression, a count
// that was taken would skip the duration. A count of 2 with a duration of -2 adds the count,
// leaves the duration total alone and returns true.
bool CJourneyStats::AddPair(long& countTotal, long& durationTotal, long count, long duration)
{
    const bool countTaken = AddSmartly(countTotal, count);
    const bool durationTaken = AddSmartly(durationTotal, duration);
    return countTaken || durationTaken;
}

bool CJourneyStats::AddNumHarshBrakingIncidents(long count) { return AddSmartly(m_lHarshBraking, count); }
bool CJourneyStats::AddNumGearEngagements(long count) { return AddSmartly(m_lGearEngagements, count); }
bool CJourneyStats::AddNumOverRevvings(long count) { return AddSmartly(m_lOverRevvings, count); }

bool CJourneyStats::AddCoastingStats(long count, long duration)
{
    return AddPair(m_lCoastingCount, m_lCoastingDuration, count, duration);
}

bool CJourneyStats::AddExhaustBrakeStats(long count, long duration)
{
    return AddPair(m_lExhaustBrakeCount, m_lExhaustBrakeDuration, count, duration);
}

bool CJourneyStats::AddServiceBrakeStats(long count, long duration)
{
    return AddPair(m_lServiceBrakeCount, m_lServiceBrakeDuration, count, duration);
}

bool CJourneyStats::AddPowerTakeOffStats(long count, long duration)
{
    return AddPair(m_lPowerTakeOffCount, m_lPowerTakeOffDuration, count, duration);
}

bool CJourneyStats::AddSpeedingStats(long count, long duration, const double& threshold)
{
    // The latest known threshold wins, even if count and duration are unreported. Adding (1, -2,
    // 90) to (3, 40, 80) gives (4, 40, 90).
    if (threshold >= 0) {
        m_dblSpeedingThreshold = threshold;
    }
    return AddPair(m_lSpeedingCount, m_lSpeedingDuration, count, duration);
}

// Example: 50 percent over 600 s and 80 percent over 300 s sum to 30000 + 24000 = 54000 and 900,
// which gives back an average of 60 percent.
bool CJourneyStats::AddAvgTorque(const double& product, const double& weight)
{
    const bool productTaken = AddSmartly(m_dblTorqueProduct, product);
    const bool weightTaken = AddSmartly(m_dblTorqueWeight, weight);
    return productTaken || weightTaken;
}

bool CJourneyStats::AddDistanceInMetres(const double& metres) { return AddSmartly(m_dblDistance, metres); }

// Passes on the torque product and weight, as averages themselves cannot be summed. Fields at -2
// or -3 in the other record leave the totals unchanged. A newly added statistic needs its own line
// here, or it will be missing from totals.
void CJourneyStats::Add(const CJourneyStats& other)
{
    AddNumHarshBrakingIncidents(other.m_lHarshBraking);
    AddNumGearEngagements(other.m_lGearEngagements);
    AddNumOverRevvings(other.m_lOverRevvings);
    AddCoastingStats(other.m_lCoastingCount, other.m_lCoastingDuration);
    AddExhaustBrakeStats(other.m_lExhaustBrakeCount, other.m_lExhaustBrakeDuration);
    AddServiceBrakeStats(other.m_lServiceBrakeCount, other.m_lServiceBrakeDuration);
    AddPowerTakeOffStats(other.m_lPowerTakeOffCount, other.m_lPowerTakeOffDuration);
    AddSpeedingStats(other.m_lSpeedingCount, other.m_lSpeedingDuration, other.m_dblSpeedingThreshold);
    AddAvgTorque(other.m_dblTorqueProduct, other.m_dblTorqueWeight);
    AddDistanceInMetres(other.m_dblDistance);
}
