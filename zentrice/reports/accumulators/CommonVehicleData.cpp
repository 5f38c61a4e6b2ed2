/*
 * Keeps activity totals that can be filled piece by piece, sealed as one vehicle and then summed
 * into larger groups. The count of active vehicles ties these steps together: sealing raises it,
 * summing adds it up and derives the activity flag from it, and the averages divide by it.
 */
#include "zentrice/reports/accumulators/CommonVehicleData.h"

CCommonVehicleData::CCommonVehicleData(const CAnyChunk& analysisTimeSpan)
    : m_AnalysisTimeSpan(analysisTimeSpan.GetStart(), analysisTimeSpan.GetEnd())
{
}

CCommonVehicleData& CCommonVehicleData::operator=(const CCommonVehicleData& other)
{
    if (this != &other) {
        m_times = other.m_times;
        m_dblFuel = other.m_dblFuel;
        m_dblDistance = other.m_dblDistance;
        m_dblMaxSpeed = other.m_dblMaxSpeed;
        m_nVehiclesWithActivity = other.m_nVehiclesWithActivity;
        m_boHasActivity = other.m_boHasActivity;
    }
    return *this;
}

CCommonVehicleData& CCommonVehicleData::operator+=(const CCommonVehicleData& other)
{
    // The count is added before the early return, so the flag is right even when the summand is
    // inactive.
    m_nVehiclesWithActivity += other.m_nVehiclesWithActivity;
    m_boHasActivity = m_nVehiclesWithActivity != 0;
    if (!other.m_boHasActivity) {
        return *this;
    }
    for (std::size_t t = 0; t < m_times.size(); ++t) {
        m_times[t] += other.m_times[t];
    }
    m_dblDistance += other.m_dblDistance;
    CombineFuel(other.m_dblFuel);
    ChallengeMaxSpeedKph(other.m_dblMaxSpeed);
    return *this;
}

void CCommonVehicleData::AddFuelConsumption(const double& litres) { CombineFuel(litres); }

void CCommonVehicleData::CombineFuel(const double& litres)
{
    if (litres < 0) {
        return;
    }
    // The first figure replaces the -1 marker instead of being added to it: 12.5 and then 3 give
    // 15.5, not 14.5. A first figure of 0 also counts as known fuel.
    m_dblFuel = m_dblFuel < 0 ? litres : m_dblFuel + litres;
}

void CCommonVehicleData::ChallengeMaxSpeedKph(double kph)
{
    if (kph > m_dblMaxSpeed) {
        m_dblMaxSpeed = kph;
    }
}

long CCommonVehicleData::GetNotReportedTime() const
{
    return m_boHasActivity ? m_times[eMissing] + m_times[eSuspicious] : kNoActivity;
}

long CCommonVehicleData::GetReportedTime() const
{
    return m_boHasActivity ? m_times[eIdling] + m_times[eMoving] + m_times[eWonky] + m_times[eStanding]
                           : kNoActivity;
}

long CCommonVehicleData::GetTotalTime() const
{
    return m_boHasActivity ? GetReportedTime() + GetNotReportedTime() : kNoActivity;
}

double CCommonVehicleData::GetAveragePerVehicle(const double& value) const
{
    return m_nVehiclesWithActivity == 0 ? -1.0 : value / m_nVehiclesWithActivity;
}

int CCommonVehicleData::GetAveragePerVehicle(int value) const
{
    return RoundedAverage(value, m_nVehiclesWithActivity);
}

// Call once per vehicle, after its times are complete; a second call would count an active vehicle
// twice.
void CCommonVehicleData::SealVehicle()
{
    if (m_times[eStanding] != 0 || m_times[eIdling] != 0 || m_times[eMoving] != 0 || m_times[eWonky] != 0) {
        ++m_nVehiclesWithActivity;
    } else {
        m_boHasActivity = false;
    }
}

int RoundedAverage(int value, int count)
{
    if (count == 0) {
        return -1;
    }
    // Adding 0.5 before the cast cuts the fraction rounds halves up: 7 over 2 is 3.5, then 4.0, so
    // 4.
    return static_cast<int>(static_cast<double>(value) / count + 0.5);
}
