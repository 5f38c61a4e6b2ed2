/*
 * Gathers the days of one vehicle and, once they are filled, adds them into a single named and
 * sealed summary.
 */
#include "zentrice/reports/accumulators/DailyVehicleData.h"

CDailyVehicleData::CDailyVehicleData(const std::string& vehicleId, const CAnyChunk& analysisPeriod)
    : m_Summary(analysisPeriod), m_strVehicleId(vehicleId)
{
}

NReportObjects::ICommonVehicleData& CDailyVehicleData::CreateAnotherDay(const CChunk& dayWindow)
{
    // The day lives on the heap, so the returned reference survives later growth of the vector.
    m_Days.push_back(std::make_unique<CCommonVehicleData>(dayWindow));
    return *m_Days.back();
}

void CDailyVehicleData::CreateSummaryOfAllDays()
{
    for (const auto& day : m_Days) {
        for (int t = 0; t < CCommonVehicleData::eTimeCount; ++t) {
            const auto time = static_cast<CCommonVehicleData::ETime>(t);
            m_Summary.Add(time, static_cast<int>(day->Get(time)));
        }
        m_Summary.AddFuelConsumption(day->GetFuelConsumption());
        m_Summary.AddDistance(day->GetDistance());
        // Fuel and distance add up over the days, but a top speed does not, so each day's is put
        // forward as a candidate.
        m_Summary.ChallengeMaxSpeedKph(day->GetMaxSpeedKph());
    }
    m_Summary.SetName(m_strVehicleId);
    // Sealing comes last, after the totals of all days and the name are in.
    m_Summary.SealVehicle();
    m_boSummaryMade = true;
}
