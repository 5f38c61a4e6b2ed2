/*
 * Defines the tables and columns of "Driver.sqlite" and writes a finished CDriverData into them.
 * Small functions build one table definition each, and the layout gathers them in the order of the
 * data's table enum. On export the frame settles the path, then calls back to have the tables
 * filled one by one. Columns and cells meet by position only, so a column added, moved or removed
 * here needs the same change in the builders of CDriverData.
 */
#include "zentrice/reports/driver/DriverReport.h"

#include <iterator>
#include <tuple>

namespace {

using NReportFrame::SColumn;
using NReportFrame::STable;

// The columns a "Drivers" row and a "DriverDetails" row share, from
// "Driving Time" to "Economy US MPG"; the two tables name the
// not-allocated percentage differently.
void AddActivityColumns(STable& table, const char* notAllocatedPercent)
{
    // Built inside the function because one name is a parameter. These 17 columns and the nine
    // below match the cells of AddActivityFigures() one to one, and must be appended after a
    // table's own columns, since the rows add their activity cells last.
    const SColumn columns[] = {
        {"Driving Time", CField::dbLong},
        {"Driving Time Percent", CField::dbDouble},
        {"Idling Time", CField::dbLong},
        {"Idling Time Percent", CField::dbDouble},
        {"Not Allocated EngineOn Time", CField::dbLong},
        {notAllocatedPercent, CField::dbDouble},
        {"Other Time", CField::dbLong},
        {"Other Time Percent", CField::dbDouble},
        {"NoData Time", CField::dbLong},
        {"Cruise Control Time", CField::dbLong},
        {"Cruise Control Percent", CField::dbDouble},
        {"Sweet Spot Time", CField::dbLong},
        {"Sweet Spot Percent", CField::dbDouble},
        {"Top3 Gears Time", CField::dbLong},
        {"Top3 Gears Percent", CField::dbDouble},
        {"PTO Time", CField::dbLong},
        {"PTO Percent", CField::dbDouble},
    };
    table.columns.insert(table.columns.end(), std::begin(columns), std::end(columns));
    for (const char* name : {"Distance Km", "Distance Imp Miles", "Distance Nau Miles", "Fuel Used Litres",
                             "Fuel Used Imp Gallons", "Fuel Used US Gallons", "Economy LitresPer100Km",
                             "Economy Imp MPG", "Economy US MPG"}) {
        table.columns.push_back({name, CField::dbDouble});
    }
}

// "Logon ID" holds the running number counted while the rows are built, so it identifies a logon
// only within one report. The driver index repeats from row to row here and therefore cannot be a
// key.
STable DiagnosticsTable()
{
    return {"Diagnostics",
            {{"ID", CField::dbLong},
             {"Driver Index", CField::dbInteger},
             {"Is Flagged Driver", CField::dbBoolean},
             {"Is Flagged Logon", CField::dbBoolean},
             {"Is Flagged Chunk", CField::dbBoolean},
             {"Logon ID", CField::dbLong},
             {"Login UTC", CField::dbDate},
             {"Logout UTC", CField::dbDate},
             {"Snapped Login UTC", CField::dbDate},
             {"Snapped Logout UTC", CField::dbDate},
             {"Chunk Type", CField::dbText, 50},
             {"Chunk Start UTC", CField::dbDate},
             {"Chunk End UTC", CField::dbDate},
             {"Chunk Span", CField::dbLong},
             {"Cruise Control Time", CField::dbLong},
             {"Top3Gears Time", CField::dbLong},
             {"Sweet Spot Time", CField::dbLong}}};
}

STable UnitsTable()
{
    // The key is the unit index, not the running "ID", so two rows with the same index would
    // clash. The 0 only fills the size position to reach the key flag.
    return {"Units",
            {{"ID", CField::dbInteger},
             {"Unit Index", CField::dbInteger, 0, CField::ePrimaryKey},
             {"Unit Name", CField::dbText, 255},
             {"Num Drivers", CField::dbInteger},
             {"Logon Time", CField::dbLong},
             {"Num Logon Sessions", CField::dbLong},
             {"Effective Analysis Start", CField::dbDate},
             {"Effective Analysis End", CField::dbDate}}};
}

// Keyed by driver index in the same way as the units; "DriverDetails" and "Diagnostics" rows carry
// that index to point back here. The 11 columns listed are the driver's own, and the shared
// activity columns follow.
STable DriversTable()
{
    STable table{"Drivers",
                 {{"ID", CField::dbInteger},
                  {"Driver Index", CField::dbInteger, 0, CField::ePrimaryKey},
                  {"Driver Name", CField::dbText, 255},
                  {"Driver Reference", CField::dbText, 255},
                  {"Driver PIN", CField::dbInteger},
                  {"Num Units", CField::dbInteger},
                  {"Logon Time", CField::dbLong},
                  {"Snapped Logon Time", CField::dbLong},
                  {"Num Logon Sessions", CField::dbLong},
                  {"Effective Analysis Start", CField::dbDate},
                  {"Effective Analysis End", CField::dbDate}}};
    AddActivityColumns(table, "Not Allocated EngineOn Percent");
    return table;
}

// One driver or unit can have many logons, so neither index is a key in this table. Both date
// columns and the four login and logout columns hold times already converted for the user, unlike
// the UTC columns of "Diagnostics".
STable DriverDetailsTable()
{
    STable table{"DriverDetails",
                 {{"ID", CField::dbLong},
                  {"Driver Index", CField::dbInteger},
                  {"Shift-Day", CField::dbDate},
                  {"Snapped Shift-Day", CField::dbDate},
                  {"Unit Index", CField::dbInteger},
                  {"Login", CField::dbDate},
                  {"Logout", CField::dbDate},
                  {"Logon Time", CField::dbLong},
                  {"Snapped Login", CField::dbDate},
                  {"Snapped Logout", CField::dbDate},
                  {"Snapped Logon Time", CField::dbLong},
                  {"Num Journeys", CField::dbLong},
                  {"Start First Journey", CField::dbDate},
                  {"End Last Journey", CField::dbDate}}};
    AddActivityColumns(table, "Not Allocated EngineOn Time Percent");
    return table;
}

// Holds a single row and so has no "ID" column. Its 13 opening columns, the activity triples, the
// distance and fuel figures and the closing settings follow the steps of CreateMasterArray()
// exactly.
STable MasterTable()
{
    STable table{"Master",
                 {{"M Company", CField::dbText, 50},
                  {"M Num Drivers", CField::dbInteger},
                  {"M Num Selected Drivers", CField::dbInteger},
                  {"M Analysis Start", CField::dbDate},
                  {"M Analysis End", CField::dbDate},
                  {"M Analysis Time Span", CField::dbLong},
                  {"M Effective Analysis Start", CField::dbDate},
                  {"M Effective Analysis End", CField::dbDate},
                  {"M Num Logon Sessions", CField::dbLong},
                  {"M Logon Time", CField::dbLong},
                  {"M Logon Time Avg/Driver", CField::dbLong},
                  {"M Snapped Logon Time", CField::dbLong},
                  {"M Snapped Logon Time Avg/Driver", CField::dbLong}}};
    // The names are spelled out because they follow no single pattern: the not-allocated average
    // and percentage lack the word "Time" that the total has. Each pass adds total, average and
    // percentage, giving 12 columns in all.
    for (const auto& [time, average, percent] :
         {std::tuple{"M Driving Time", "M Driving Time Avg/Driver", "M Driving Time Percent"},
          std::tuple{"M Idling Time", "M Idling Time Avg/Driver", "M Idling Time Percent"},
          std::tuple{"M Not Allocated EngineOn Time", "M Not Allocated EngineOn Avg/Driver",
                     "M Not Allocated EngineOn Percent"},
          std::tuple{"M Other Time", "M Other Time Avg/Driver", "M Other Time Percent"}}) {
        table.columns.push_back({time, CField::dbLong});
        table.columns.push_back({average, CField::dbLong});
        table.columns.push_back({percent, CField::dbDouble});
    }
    table.columns.push_back({"M NoData Time", CField::dbLong});
    for (const char* name : {"M Distance Km", "M Distance Imp Miles", "M Distance Nau Miles", "M Fuel Used Litres",
                             "M Fuel Used Imp Gallons", "M Fuel Used US Gallons", "M Economy LitresPer100Km",
                             "M Economy Imp MPG", "M Economy US MPG"}) {
        table.columns.push_back({name, CField::dbDouble});
    }
    // Group name, unit count and display settings come last, with the two UTC dates at the very
    // end, where the row has its zero dates.
    const SColumn closing[] = {
        {"M Group Name", CField::dbText, 100},
        {"M Number of Units", CField::dbInteger},
        {"M Show Details", CField::dbBoolean},
        {"M Time Zone", CField::dbText, 100},
        {"M Local Time Used", CField::dbBoolean},
        {"M Distance Unit", CField::dbInteger},
        {"M Fluid Unit", CField::dbInteger},
        {"M Fuel Economy Unit", CField::dbInteger},
        {"M UTC Analysis Start", CField::dbDate},
        {"M UTC Analysis End", CField::dbDate},
    };
    table.columns.insert(table.columns.end(), std::begin(closing), std::end(closing));
    return table;
}

// In the order of CDriverData::ETable.
const NReportFrame::SLayout kLayout{
    "Driver.sqlite",
    {DiagnosticsTable(), UnitsTable(), DriversTable(), DriverDetailsTable(), MasterTable()},
};

// The tables are filled in this order.
constexpr CDriverData::ETable kFillOrder[] = {CDriverData::eDiagnostics, CDriverData::eDrivers, CDriverData::eUnits,
                                              CDriverData::eDriverDetails, CDriverData::eMaster};

}  // namespace

CDriverReport::CDriverReport(const CDriverData& data) : m_Data(data), m_Frame(kLayout) {}

// Returns 0 when no path comes back from the frame, in which case nothing is written, and 1 once
// Write() has returned. The result is not a row count.
long CDriverReport::ExportInAccessFormat(const std::string& path)
{
    const std::optional<std::string> chosen = m_Frame.ChoosePath(path);
    if (!chosen) {
        return 0;
    }
    // The tables are filled inside the callback, so the frame decides when that happens in the
    // course of writing the file.
    m_Frame.Write(*chosen, [this] {
        for (CDriverData::ETable table : kFillOrder) {
            // One enum value picks both the table in the layout and the rows in the data, so the
            // fill order may differ from the declared order: "Drivers" (2) is filled before
            // "Units" (1), and each still gets its own rows.
            m_Frame.Populate(table, m_Data.Rows(table));
        }
    });
    return 1;
}
