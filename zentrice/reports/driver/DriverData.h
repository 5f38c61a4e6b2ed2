// The rows of the driver report: for the drivers of a driver list, when they
// were logged on to which units and what the units did meanwhile.
//
// Input is the logon set a driver run prepared: the unit list (each unit's
// chunk holding its logons), the driver map (each listed driver's chunk
// holding that driver's logons from every unit, in driver-id order), every
// logon holding the journeys it overlaps, flags and totals set. Five tables:
//
// - "Diagnostics": one row per journey of every logon of every driver
//   (flagged or not). The logon number counts every logon met, also one
//   without journeys, which gives no row.
// - "Units": one row per unit chunk; a unit chunk without logons is logged
//   at error level and gives no row.
// - "Drivers": one row per listed driver, whether or not it logged on.
// - "DriverDetails": one row per flagged logon; its count is the result of
//   CreateData. Times are shown to the user (local when asked).
// - "Master": one row of totals over the active drivers (those with a
//   flagged logon), averages truncated per active driver, 0 without one.
//
// A logon's snapped login and logout are the envelope of the logon and its
// journeys; its other time is the snapped logon time minus driving, idling
// and not-allocated time and can be negative, in which case all four time
// percentages are -1. Values the report does not compute are fixed: -1 and
// the zero date (30 December 1899).
#pragma once

#include <array>
#include <cstddef>

#include "zentrice/reports/ReportObjects.h"
#include "zentrice/reports/frame/ReportFrame.h"

class CLogonChunk;
class CLogonChunkSet;
class CReportDisplayInfo;

class CDriverData : public NReportObjects::IReportData {
public:
    // Tables in the order the report declares them.
    enum ETable : std::size_t { eDiagnostics, eUnits, eDrivers, eDriverDetails, eMaster, eTableCount };

    CDriverData(const CLogonChunkSet& logons, const CReportDisplayInfo& display);

    // Builds every table; the number of "DriverDetails" rows.
    long CreateData() override;
    const CTableRows& Rows(std::size_t table) const { return m_rows.at(table); }

private:
    void CreateDiagnosticsArray();
    void CreateUnitsArray();
    void CreateDriversArray();
    void CreateDriverDetailsArray();
    void CreateMasterArray();

    std::array<CTableRows, eTableCount> m_rows;
    const CLogonChunkSet& m_logons;
    const CReportDisplayInfo& m_display;
};
