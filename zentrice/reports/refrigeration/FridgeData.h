// The rows of the refrigeration report: refrigerated trailers followed over
// an analysis period through their temperature records (sensors 1-4), the
// refrigeration events among their real-time events (fridge, door,
// defrost) and their trailer tag records (the tractor coupled).
//
// - "Temperature": one row per temperature record and per refrigeration
//   event inside the period (both ends included), numbered across units.
// - "Trailer Units": one row per unit added, also a unit without records.
// - "Master": one row, after the last unit.
//
// Each unit is read from one day before the period, so that the door,
// fridge and defrost states and the tractor are known when the period
// starts; what happens that day changes the states but is never counted.
//
// Temperatures are held in Kelvin and written in Kelvin, Celsius and
// Fahrenheit ("Farenheit" in the column names). Negative values are
// sentinels that every conversion passes unchanged: -4000 no such sensor,
// -3000 sensor disabled (and no reading yet for a minimum or maximum),
// -2000 sensor enabled but no reading in this row, -1000 invalid reading.
//
// Every time in "Temperature" is shown as the user asked (local time or
// UTC), refrigeration events like temperature records; the first and last
// temperature times of "Trailer Units" stay in UTC. Fix offsets are taken
// between the UTC times.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <set>

#include "shared/time/Chunk.h"
#include "zentrice/journeys/ReportSettings.h"
#include "zentrice/reports/ReportObjects.h"
#include "zentrice/reports/frame/ReportFrame.h"

class CGsmDownloadRTEvents;
class CGsmDownloadTemperature;
class CGsmDownloadTrailerTag;
class CNearestFixFinder;
class CZentrice;

class CFridgeData : public NReportObjects::IVehicleListData {
public:
    // Tables in the order the report creates and fills them.
    enum ETable : std::size_t { eTrailerUnits, eTemperature, eMaster, eTableCount };

    static constexpr int kSensors = 4;
    static constexpr long kFixWindowSeconds = 600;

    CFridgeData(const CReportDisplayInfo& display, const CReportCalculationInfo& calculation,
                const CAnyChunk& period);
    static std::unique_ptr<NReportObjects::IVehicleListData> Make(const CZentrice& request);

    // Adds one unit: its temperature, real-time event and trailer tag
    // records, and its GPS fixes, each in time order.
    void AddVehicleData(const CMessageCollection& records, const CMessageCollection& fixes);
    // The run's form: `second` holds the fixes (none: no fixes).
    void AddVehicleData(CMessageCollection& records, CMessageCollection* second, int unitNumber) override;
    // Appends the "Master" row; 1.
    long CreateData() override;

    const CTableRows& Rows(std::size_t table) const { return m_rows.at(table); }

private:
    struct SUnit;
    struct SRow;

    void AddTemperature(const CGsmDownloadTemperature& record, SUnit& unit, CNearestFixFinder& finder);
    void AddEvents(const CGsmDownloadRTEvents& record, SUnit& unit);
    static void AddTag(const CGsmDownloadTrailerTag& record, SUnit& unit);
    void FillPosition(double latitude, double longitude, SRow& row) const;
    void AppendTemperatureRow(SRow& row, const SUnit& unit);
    void AppendUnitRow(const SUnit& unit, const std::string& unitId);
    void AddConverted(CTableEntry& row, double kelvin, int unitsCode) const;

    const CReportDisplayInfo& m_Display;
    const CReportCalculationInfo& m_Calculation;
    const CAnyChunk& m_AnalysisPeriod;
    std::array<CTableRows, eTableCount> m_rows;
    int m_nAlarmIncidents = 0;
    int m_nUnits = 0;
    int m_nTemperatureRows = 0;
    int m_nFridgeEvents = 0;
    int m_nDoorOpenings = 0;
    int m_nFridgeOff = 0;
    int m_nDefrostOn = 0;
    std::set<int> m_Tractors;
    std::set<int> m_DeviceTypes;
};
