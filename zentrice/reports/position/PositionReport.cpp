/*
 * Defines the columns of the three report tables and writes a data object's finished rows into
 * them. The table functions run once, during static initialisation, to build a shared layout that
 * every report hands to its frame. On export, one table number selects both the rows in the data
 * and the table in the layout, so the layout's order and CPositionData::ETable have to change
 * together. The rows are read at export and not at construction, so the units and then the master
 * row must have been added by then.
 */
#include "zentrice/reports/position/PositionReport.h"

#include "zentrice/reports/Zentrice.h"

#include <iterator>

namespace {

using NReportFrame::SColumn;
using NReportFrame::STable;

// Columns of doubles, in order.
void AddDistanceColumns(STable& table, const std::vector<const char*>& names)
{
    // Takes any column whose type is dbDouble, which is why the m/s speed is passed in along with
    // the distances. The names are appended, so their order in the list becomes their order in the
    // table.
    for (const char* name : names) {
        table.columns.push_back({name, CField::dbDouble});
    }
}

// The table is put together in five pieces because whole-number and double columns alternate. The
// pieces hold 12, 4, 4, 6 and 6 columns, 32 in all, so "Average Speed Kph" sits at index 12 + 4 =
// 16. Moving one of the appending steps shifts the index of the columns after it.
STable PositionsTable()
{
    STable table{"Positions",
                 {{"Record Nr", CField::dbLong},
                  {"Unit Record Nr", CField::dbLong},
                  {"Record Type", CField::dbInteger},
                  {"Unit Index", CField::dbLong},
                  {"Num Compressions", CField::dbLong},
                  {"Shift Day", CField::dbDate},
                  {"Fix Timestamp", CField::dbDate},
                  {"Is Suspicious", CField::dbBoolean},
                  {"Latitude", CField::dbDouble},
                  {"Longitude", CField::dbDouble},
                  {"Address", CField::dbText, 255},
                  {"Postcode", CField::dbText, 10}}};
    AddDistanceColumns(table, {"Distance From Previous Hev (Km)", "Distance From Previous Hev (Imp Miles)",
                               "Distance From Previous Hev (Nau Miles)", "Average Speed ms"});
    // These columns are long and integer, so they can't go through AddDistanceColumns. They are
    // appended here to stand between the m/s speed and the distances from home.
    const SColumn speeds[] = {{"Average Speed Kph", CField::dbLong},
                              {"Average Speed Mph", CField::dbLong},
                              {"Average Speed Knots", CField::dbLong},
                              {"Bearing", CField::dbInteger}};
    table.columns.insert(table.columns.end(), std::begin(speeds), std::end(speeds));
    AddDistanceColumns(table, {"Distance From Home (Km)", "Distance From Home (Imp Miles)",
                               "Distance From Home (Nau Miles)", "Distance From Previous Gps (Km)",
                               "Distance From Previous Gps (Imp Miles)", "Distance From Previous Gps (Nau Miles)"});
    const SColumn fix[] = {{"Fix Speed Kph", CField::dbInteger},
                           {"Fix Speed Mph", CField::dbInteger},
                           {"Fix Speed Knots", CField::dbInteger},
                           {"Course Over Ground", CField::dbInteger},
                           {"Depth Metres", CField::dbDouble},
                           {"Fix Timestamp UTC", CField::dbDate}};
    table.columns.insert(table.columns.end(), std::begin(fix), std::end(fix));
    return table;
}

// "Unit Index" is unique here but an ordinary column in "Positions", where many rows can carry the
// same unit's index. The 0 before ePrimaryKey only fills the size position, so that the key flag
// can be given after it. Average speeds are doubles in this table, while the average speeds per
// kph, mph and knots in "Positions" are longs.
STable UnitsTable()
{
    return {"Units",
            {{"Record Nr", CField::dbLong},
             {"Unit Index", CField::dbLong, 0, CField::ePrimaryKey},
             {"Unit Id", CField::dbText, 255},
             {"Is Suspicious", CField::dbBoolean},
             {"First Fix Timestamp", CField::dbDate},
             {"Last Fix Timestamp", CField::dbDate},
             {"Start Latitude", CField::dbDouble},
             {"Start Longitude", CField::dbDouble},
             {"Start Address", CField::dbText, 255},
             {"Start Postcode", CField::dbText, 255},
             {"End Latitude", CField::dbDouble},
             {"End Longitude", CField::dbDouble},
             {"End Address", CField::dbText, 255},
             {"End Postcode", CField::dbText, 255},
             {"Accumulated Distance Km", CField::dbDouble},
             {"Accumulated Distance Imp Miles", CField::dbDouble},
             {"Accumulated Distance Nau Miles", CField::dbDouble},
             {"Fix Speed Max Kph", CField::dbInteger},
             {"Fix Speed Max Mph", CField::dbInteger},
             {"Fix Speed Max Knots", CField::dbInteger},
             {"Speed Average Kph", CField::dbDouble},
             {"Speed Average Mph", CField::dbDouble},
             {"Speed Average Knots", CField::dbDouble},
             {"Num Envoys", CField::dbLong},
             {"Num Fixes", CField::dbLong},
             {"Num Geo References", CField::dbLong}}};
}

// The single master row holds the settings of the run next to its totals. The analysis and shift
// times have separate "M UTC" columns beside the plain ones, so a change to one set of times needs
// a look at the other.
STable MasterTable()
{
    return {"Master",
            {{"M Company", CField::dbText, 50},
             {"M Number of Units", CField::dbInteger},
             {"M Report Title", CField::dbText, 55},
             {"M Distance Unit", CField::dbInteger},
             {"M Analysis Start", CField::dbDate},
             {"M Analysis End", CField::dbDate},
             {"M Analysis Time Span", CField::dbLong},
             {"M NoData Time", CField::dbLong},
             {"M Filter For Shift", CField::dbBoolean},
             {"M Shift Start Time", CField::dbDate},
             {"M Shift End Time", CField::dbDate},
             {"M First Day Start Time", CField::dbDate},
             {"M First Day End Time", CField::dbDate},
             {"M Use First Day Last Day", CField::dbBoolean},
             {"M Time Zone", CField::dbText, 100},
             {"M Local Time Used", CField::dbBoolean},
             {"M Reduction Method", CField::dbInteger},
             {"M First Fix Timestamp", CField::dbDate},
             {"M Last Fix Timestamp", CField::dbDate},
             {"M Total Accumulated Distance Km", CField::dbDouble},
             {"M Total Accumulated Distance Imp Miles", CField::dbDouble},
             {"M Total Accumulated Distance Nau Miles", CField::dbDouble},
             {"M Fix Speed Maximum Kph", CField::dbInteger},
             {"M Fix Speed Maximum Mph", CField::dbInteger},
             {"M Fix Speed Maximum Knots", CField::dbInteger},
             {"M Num Envoys", CField::dbLong},
             {"M Num Fixes", CField::dbLong},
             {"M Num Geo References", CField::dbLong},
             {"M Seconds Between Fixes", CField::dbLong},
             {"M UTC Analysis Start", CField::dbDate},
             {"M UTC Analysis End", CField::dbDate},
             {"M UTC Shift Start Time", CField::dbDate},
             {"M UTC Shift End Time", CField::dbDate}}};
}

// In the order of CPositionData::ETable; no save dialog is ever shown.
const NReportFrame::SLayout kLayout{nullptr, {PositionsTable(), UnitsTable(), MasterTable()}};

}  // namespace

// Only a reference to the data is stored, so the data must stay alive until the last export.
CPositionReport::CPositionReport(const CPositionData& data) : m_Data(data), m_Frame(kLayout) {}

long CPositionReport::ExportInAccessFormat(const std::string& path)
{
    // The unset-path marker of CZentrice counts as no path, just like an empty string. The test
    // comes before the frame is used, so neither case reaches Write.
    if (path.empty() || path == CZentrice::s_szUnsetFileCreationPath) {
        return kNoPath;
    }
    m_Frame.Write(path, [this] {
        // eTableCount is 3, so the loop passes 0, 1 and 2 for positions, units and master. A new
        // table needs an enumerator before eTableCount and a layout entry at the same place.
        for (std::size_t table = 0; table < CPositionData::eTableCount; ++table) {
            m_Frame.Populate(table, m_Data.Rows(table));
        }
    });
    // The result does not depend on the number of rows, so a report with empty tables also gives
    // 1.
    return 1;
}
