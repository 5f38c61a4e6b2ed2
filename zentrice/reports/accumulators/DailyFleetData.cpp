/*
 * Collects the vehicles of one report and folds their totals into a fleet total. Callers fill each
 * vehicle through the reference they get when it is opened. The summary step then lets each
 * vehicle total its days, adds the result and fixes the vehicle count on which the averages rest.
 */
#include "zentrice/reports/accumulators/DailyFleetData.h"

CDailyFleetData::CDailyFleetData(const CAnyChunk& analysisPeriod, const std::string& fleetName)
    : m_Summary(analysisPeriod),
      m_AnalysisPeriod(analysisPeriod.GetStart(), analysisPeriod.GetEnd()),
      m_strFleetName(fleetName)
{
}

NReportObjects::IDailyVehicleData& CDailyFleetData::CreateAnotherVehicle(const std::string& vehicleId)
{
    // Each vehicle is its own heap object, so references handed out earlier stay valid when the
    // vector grows.
    m_Vehicles.push_back(std::make_unique<CDailyVehicleData>(vehicleId, m_Summary.GetAnalysisTimeSpan()));
    return *m_Vehicles.back();
}

void CDailyFleetData::CreateSummaryOfAllVehicles()
{
    for (const auto& vehicle : m_Vehicles) {
        vehicle->CreateSummaryOfAllDays();
        m_Summary += vehicle->GetSummary();
    }
    m_boSummaryMade = true;
    m_nVehicles = static_cast<int>(m_Vehicles.size());
}

const CDailyVehicleData* CDailyFleetData::GetDailyVehicleData(const std::string& vehicleId) const
{
    for (const auto& vehicle : m_Vehicles) {
        if (vehicle->GetVehicleID() == vehicleId) {
            return vehicle.get();
        }
    }
    return nullptr;
}

const CCommonVehicleData* CDailyFleetData::GetVehicleDataPtr(const std::string& vehicleId) const
{
    const CDailyVehicleData* vehicle = GetDailyVehicleData(vehicleId);
    return vehicle != nullptr ? &vehicle->GetSummary() : nullptr;
}

std::string CDailyFleetData::GetFleetNameExternal() const
{
    const std::size_t last = m_strFleetName.find_last_not_of(':');
    // "North::" gives last = 4 and keeps five characters; a name that is empty or all colons gives
    // npos and an empty result.
    return last == std::string::npos ? std::string() : m_strFleetName.substr(0, last + 1);
}

double CDailyFleetData::GetAveragePerVehicle(const double& value) const
{
    // The count is -1 before the summary and 0 for an empty fleet; testing it first keeps both out
    // of the division.
    return value < 0 || m_nVehicles <= 0 ? -1.0 : value / m_nVehicles;
}

int CDailyFleetData::GetAveragePerVehicle(int value) const
{
    return value < 0 || m_nVehicles <= 0 ? -1 : RoundedAverage(value, m_nVehicles);
}
