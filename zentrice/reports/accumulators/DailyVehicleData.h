// The days of one vehicle, the vehicle's summary of them, and its final
// odometer and engine-time readings.
//
// The trip cruncher opens a day per shift day with activity and adds the
// day's chunks to it; the summary of all days then adds every day in
// creation order, names itself after the vehicle and is sealed.
//
// Invariants:
// - The object owns its days; a day is never sealed.
// - The summary is meant to be made once: making it twice adds twice.
// - Readings stay -1 until the cruncher sets them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "zentrice/reports/accumulators/CommonVehicleData.h"

class CDailyVehicleData : public NReportObjects::IDailyVehicleData {
public:
    CDailyVehicleData(const std::string& vehicleId, const CAnyChunk& analysisPeriod);
    CDailyVehicleData(const CDailyVehicleData&) = delete;
    CDailyVehicleData& operator=(const CDailyVehicleData&) = delete;

    NReportObjects::ICommonVehicleData& CreateAnotherDay(const CChunk& dayWindow) override;
    void CreateSummaryOfAllDays() override;
    const NReportObjects::ICommonVehicleData* GetSummaryPtr() const override { return &m_Summary; }
    void SetFinalOdometerReading(const double& km) override { m_dblFinalOdometer = km; }
    void SetFinalEngineTimeReading(long seconds) override { m_lFinalEngineTime = seconds; }

    const CCommonVehicleData& GetSummary() const { return m_Summary; }
    bool IsCreatedSummaryOfAllDays() const { return m_boSummaryMade; }
    const std::string& GetVehicleID() const { return m_strVehicleId; }
    double GetFinalOdometerReading() const { return m_dblFinalOdometer; }
    long GetFinalEngineTimeReading() const { return m_lFinalEngineTime; }
    const std::vector<std::unique_ptr<CCommonVehicleData>>& GetDays() const { return m_Days; }

private:
    std::vector<std::unique_ptr<CCommonVehicleData>> m_Days;
    CCommonVehicleData m_Summary;
    bool m_boSummaryMade = false;
    std::string m_strVehicleId;
    double m_dblFinalOdometer = -1.0;
    long m_lFinalEngineTime = -1;
};
