/*
 * Writes the finished DRUSK analysis to a database file and decides its column layout. The export
 * runs the analysis first, because the sample columns depend on which ids occurred, then extends
 * the fixed columns with one per id and fills both tables through the report frame. Options must
 * be set before the export, since the analysis reads them while it builds the rows.
 */
#include "zentrice/reports/drusk/DruskReport.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "zentrice/journeys/ReportSettings.h"
#include "zentrice/reports/Zentrice.h"

namespace {

using NReportFrame::SColumn;

// The leading columns of the "DRUSK" table, in the order in which CDRUSKData::AddRow adds its
// items. A column added, removed or moved here needs the same change there. The names also count
// as taken when sample columns are named.
const std::vector<SColumn> kFixedColumns{
    {"ID", CField::dbLong},
    {"Time Stamp", CField::dbDate},
    {"Time Stamp Date Only", CField::dbDate},
    {"Time Stamp Time Only", CField::dbDate},
    {"10thOfSecond", CField::dbInteger},
    {"Time Stamp Fidelity", CField::dbByte},
    {"Fix Time Stamp", CField::dbDate},
    {"Fix Offset", CField::dbLong},
    {"Vehicle Msg Time Stamp", CField::dbDate},
    {"Vehicle Msg Offset", CField::dbLong},
    {"Latitude", CField::dbDouble},
    {"Longitude", CField::dbDouble},
    {"Speed", CField::dbDouble},
    {"Heading", CField::dbInteger},
    {"Address", CField::dbText, 255},
    {"Postcode", CField::dbText, 10},
    {"Accelerator Position", CField::dbDouble},
    {"Engine RPM", CField::dbLong},
    {"Wheel RPM", CField::dbLong},
    {"Total Engine Revs", CField::dbLong},
    {"Total Wheel Revs", CField::dbLong},
    {"Fuel Count", CField::dbLong},
    {"Wheel Speed", CField::dbDouble},
    {"Gear", CField::dbInteger},
    {"Brake Status", CField::dbInteger},
    {"Clutch Status", CField::dbInteger},
};

// Matches the items of CDRUSKData::BuildMaster one for one. The names go into the file as they
// stand, spelling and spacing included, so changing one breaks queries that use it.
const std::vector<SColumn> kMasterColumns{
    {"ID", CField::dbInteger},
    {"Vehicle ID", CField::dbText, 255},
    {"Analysis Start Date", CField::dbDate},
    {"Analysis Start Time", CField::dbDate},
    {"Analysis End Date", CField::dbDate},
    {"Analysis End Time", CField::dbDate},
    {"Use Analysisperiod Times", CField::dbBoolean},
    {"Analysis Time Span", CField::dbLong},
    {"Shift Start Time", CField::dbDate},
    {"Shift End Time", CField::dbDate},
    {"Shift Included", CField::dbBoolean},
    {"Time Zone", CField::dbText, 255},
    {"Local Time Used", CField::dbBoolean},
    {"Num Time Stamps", CField::dbLong},
    {"Num High Fidelity Time Stamps", CField::dbLong},
    {"Num High Fidelity Time Stamps Percent", CField::dbDouble},
    {"Num Low Fidelity Time Stamps", CField::dbLong},
    {"Num Low Fidelity Time Stamps Percent", CField::dbDouble},
    {"Num Sample Types", CField::dbInteger},
    {"Lowest  ArbitrationID", CField::dbText, 2},
    {"Highest ArbitrationID", CField::dbText, 2},
    {"Num Samples", CField::dbLong},
    {"Num Descarded Samples", CField::dbLong},
    {"Num Samples Percent", CField::dbDouble},
    {"Num Gabs", CField::dbLong},
    {"Num Gabs Percent", CField::dbDouble},
    {"First Time Stamp", CField::dbDate},
    {"Last Time Stamp", CField::dbDate},
    {"Num DRUSK Emission Messages", CField::dbLong},
    {"Num DRUSK Vehicle Messages", CField::dbLong},
    {"First DRUSK Message Timestamp", CField::dbDate},
    {"Last DRUSK Message Timestamp", CField::dbDate},
    {"Num Corrupted DRUSK Messages", CField::dbLong},
    {"Num Syncs Found", CField::dbLong},
    {"Num Syncs Used", CField::dbLong},
    {"Num Packets", CField::dbLong},
    {"Num Fixes", CField::dbLong},
    {"Lowest Drift Dsec", CField::dbLong},
    {"Highest Drift Dsec", CField::dbLong},
    {"Num Suspicious Events", CField::dbLong},
};

// Used for comparing names, while the written names keep their case. The character goes through
// unsigned char because tolower is undefined for negative values, which plain char can give for
// non-ASCII text.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The name is built from the id, so two sample ids cannot share one: id 10 gives "Sample 0A".
std::string DefaultSampleName(int sampleId)
{
    char text[16];
    std::snprintf(text, sizeof text, "Sample %02X", static_cast<unsigned>(sampleId) & 0xFFu);
    return text;
}

}  // namespace

// The analysis keeps references to both collections and to the display settings, so these must
// outlive the report.
CDRUSKReport::CDRUSKReport(CMessageCollection& records, CMessageCollection& events, const CAnyChunk& period,
                           const CReportDisplayInfo& display)
    : m_Data(records, events, period, display), m_Display(display)
{
}

std::unique_ptr<NReportObjects::IDruskReport> CDRUSKReport::Make(const CZentrice& request,
                                                                 CMessageCollection& records,
                                                                 CMessageCollection& events)
{
    return std::make_unique<CDRUSKReport>(records, events, request.GetAnalysisPeriod(), request.GetDisplayInfo());
}

void CDRUSKReport::SetOptions(bool geoReference, const double& distanceMetres)
{
    m_Data.SetGeoReferencing(geoReference);
    m_Data.SetGeoReferencingDistance(distanceMetres);
}

std::string CDRUSKReport::GetSampleColumnName(int sampleId) const
{
    const std::string name = m_Display.GetName(sampleId);
    return name.empty() ? DefaultSampleName(sampleId) : name;
}

// Needs the sample counts of a finished CreateData and gives one name for each id that occurred,
// in rising id order like the cells of AddRow.
std::vector<std::string> CDRUSKReport::SampleColumnNames() const
{
    std::vector<std::string> taken;
    for (const SColumn& column : kFixedColumns) {
        taken.push_back(Lower(column.name));
    }
    std::vector<std::string> names;
    for (int id = 0; id < CSampleStore::kSampleIds; ++id) {
        if (m_Data.Samples().GetCountOfId(id) == 0) {
            continue;
        }
        std::string name = GetSampleColumnName(id);
        // SQLite ignores case in column names and refuses a table with duplicates. An id 10 with
        // the display name "speed" clashes with "Speed" and becomes "Sample 0A"; of two ids with
        // the same display name, the first keeps it.
        if (std::find(taken.begin(), taken.end(), Lower(name)) != taken.end()) {
            name = DefaultSampleName(id);
        }
        taken.push_back(Lower(name));
        names.push_back(name);
    }
    return names;
}

// Returns the number of "DRUSK" rows written, or 0 when there was nothing to report or no path was
// chosen. The analysis comes before the choice of path, so an empty report does not ask for one.
long CDRUSKReport::ExportInAccessFormat(const std::string& path)
{
    const int rows = m_Data.CreateData();
    if (rows <= 0) {
        return 0;
    }
    const std::vector<std::string> names = SampleColumnNames();
    // The tables must stand in the order of CDRUSKData::ETable, because eRows and eMaster serve as
    // indexes both here and in Populate.
    NReportFrame::SLayout layout{"DRUSK.sqlite", {{"DRUSK", kFixedColumns}, {"DRUSK Master", kMasterColumns}}};
    for (const std::string& name : names) {
        // The text behind c_str() belongs to names, which must stay unchanged and alive until the
        // file is written.
        layout.tables[CDRUSKData::eRows].columns.push_back({name.c_str(), CField::dbLong});
    }
    CReportFrame frame(layout);
    const std::optional<std::string> chosen = frame.ChoosePath(path);
    if (!chosen) {
        return 0;
    }
    frame.Write(*chosen, [&] {
        frame.Populate(CDRUSKData::eRows, m_Data.Rows(CDRUSKData::eRows));
        frame.Populate(CDRUSKData::eMaster, m_Data.Rows(CDRUSKData::eMaster));
    });
    return rows;
}
