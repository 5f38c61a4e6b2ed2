/*
 * Defines the file's two tables and writes them from CPerformanceData. Layout and rows meet only
 * by position: table index and column order here must match the ETable values and the AddItem
 * calls there. The export computes the rows first, and their number decides whether a file is
 * written and what is returned.
 */
#include "zentrice/reports/performance/PerformanceReport.h"

namespace {

// Builds the metrics table in the order in which CPerformanceData fills the row: 11 leading
// columns, 14 totals, 6 odometer readings and 2 ignition times, 33 in all.
NReportFrame::STable MetricsTable()
{
    NReportFrame::STable table{"Performance Metrics",
                               {{"ID", CField::dbInteger},
                                {"Vehicle ID", CField::dbText, 255},
                                {"Odometer Unit", CField::dbInteger},
                                {"Analysis Start", CField::dbDate},
                                {"Analysis End", CField::dbDate},
                                {"Analysis Time Span", CField::dbLong},
                                {"Shift Start Time", CField::dbDate},
                                {"Shift End Time", CField::dbDate},
                                {"Shift Included", CField::dbBoolean},
                                {"Time Zone", CField::dbText, 255},
                                {"Local Time Used", CField::dbBoolean}}};
    // Same order as the counters of a message row, as each total is summed and added by its
    // position.
    for (const char* total :
         {"TotalClutchEngaged", "TotalClutchDuration", "TotalCruiseControlEngaged", "TotalCruiseControlDuration",
          "TotalPowerTakeOffEngaged", "TotalPowerTakeOffDuration", "TotalServiceBrakeEngaged",
          "TotalServiceBrakeDuration", "TotalExhaustBrakeEngaged", "TotalExhaustBrakeDuration",
          "TotalHarshBreakCount", "TotalGearCount", "TotalCoastingCount", "TotalCoastingDuration"}) {
        table.columns.push_back({total, CField::dbLong});
    }
    // Each reading comes in km and then in miles, the order in which AddOdometerReadings adds
    // them.
    for (const char* reading : {"Odometer Start Km", "Odometer Start Miles", "Odometer Finish Km",
                                "Odometer Finish Miles", "Total Odometer Distance Km",
                                "Total Odometer Distance Miles"}) {
        table.columns.push_back({reading, CField::dbDouble});
    }
    // These two come last because the times are added after the readings.
    table.columns.push_back({"First Ignition Time", CField::dbDate});
    table.columns.push_back({"Last Ignition Time", CField::dbDate});
    return table;
}

// The message table has 17 columns: ID, sequence number and time stamp, then the 14 counters in
// the order of AddCounters.
const NReportFrame::SLayout kLayout{
    "Performance Data.sqlite",
    {
        {"Performance Messages",
         {{"ID", CField::dbInteger},
          {"Sequence Number", CField::dbLong},
          {"Time Stamp", CField::dbDate},
          {"ClutchEngaged", CField::dbInteger},
          {"ClutchDuration", CField::dbLong},
          {"CruiseControlEngaged", CField::dbInteger},
          {"CruiseControlDuration", CField::dbLong},
          {"PowerTakeOffEngaged", CField::dbInteger},
          {"PowerTakeOffDuration", CField::dbLong},
          {"ServiceBrakeEngaged", CField::dbInteger},
          {"ServiceBrakeDuration", CField::dbLong},
          {"ExhaustBrakeEngaged", CField::dbInteger},
          {"ExhaustBrakeDuration", CField::dbLong},
          {"HarshBreakCount", CField::dbInteger},
          {"GearCount", CField::dbInteger},
          {"CoastingCount", CField::dbInteger},
          {"CoastingDuration", CField::dbInteger}}},
        MetricsTable(),
    },
};

}  // namespace

// The data object holds the addresses of messages and shift, so both must stay alive until the
// export has computed its rows.
CPerformanceReport::CPerformanceReport(CMessageCollection& messages, bool localTime, const CChunk& period,
                                       const CShift& shift, long distanceUnits, long fluidUnits, long economyUnits,
                                       long odometerUnits)
    : m_Data(&messages, localTime, period, &shift, distanceUnits, fluidUnits, economyUnits, odometerUnits),
      m_Frame(kLayout)
{
}

long CPerformanceReport::ExportInAccessFormat(const std::string& path)
{
    const int rows = m_Data.CreateData();
    if (rows == 0) {
        return 0;
    }
    const std::optional<std::string> chosen = m_Frame.ChoosePath(path);
    if (!chosen) {
        return 0;
    }
    // The rows already exist here, so the callback only fills the tables, in index order.
    m_Frame.Write(*chosen, [this] {
        for (std::size_t table = 0; table < CPerformanceData::eTableCount; ++table) {
            m_Frame.Populate(table, m_Data.Rows(table));
        }
    });
    return rows;
}
