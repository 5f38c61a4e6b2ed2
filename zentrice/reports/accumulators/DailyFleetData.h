// The vehicles of one fleet report and the fleet's summary of them.
//
// The group report opens one CDailyVehicleData per selected unit, in the
// order of the selection, also for a unit without data; the summary of all
// vehicles makes each vehicle's summary and sums it into the fleet's.
//
// Invariants:
// - The object owns its vehicles; look-ups by id are exact and find the
//   first vehicle with that id.
// - The number of vehicles is -1 until the summary is made; then it counts
//   every selected unit, while the summary counts those with activity.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "zentrice/reports/accumulators/DailyVehicleData.h"

class CDailyFleetData : public NReportObjects::IDailyFleetData {
public:
    CDailyFleetData(const CAnyChunk& analysisPeriod, const std::string& fleetName);
    CDailyFleetData(const CDailyFleetData&) = delete;
    CDailyFleetData& operator=(const CDailyFleetData&) = delete;

    NReportObjects::IDailyVehicleData& CreateAnotherVehicle(const std::string& vehicleId) override;
    void CreateSummaryOfAllVehicles() override;

    bool IsCreatedSummaryOfAllVehicles() const { return m_boSummaryMade; }
    int GetNumVehicles() const { return m_nVehicles; }
    // Null before the summary is made.
    const CCommonVehicleData* GetSummaryOfAllVehiclesPtr() const { return m_boSummaryMade ? &m_Summary : nullptr; }
    const CCommonVehicleData* GetVehicleDataPtr(const std::string& vehicleId) const;
    const CDailyVehicleData* GetDailyVehicleData(const std::string& vehicleId) const;
    CChunk GetAnalysisPeriode() const { return m_AnalysisPeriod; }
    const std::string& GetFleetNameInternal() const { return m_strFleetName; }
    // The name without its trailing ':' characters.
    std::string GetFleetNameExternal() const;

    // Per vehicle of the report, with or without activity: -1 for a
    // negative value or no vehicles; whole seconds rounded half up.
    double GetAveragePerVehicle(const double& value) const;
    int GetAveragePerVehicle(int value) const;

private:
    std::vector<std::unique_ptr<CDailyVehicleData>> m_Vehicles;
    CCommonVehicleData m_Summary;
    bool m_boSummaryMade = false;
    CChunk m_AnalysisPeriod;
    std::string m_strFleetName;
    int m_nVehicles = -1;
};
