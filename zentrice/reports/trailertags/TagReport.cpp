/*
 * Describes the database tables of the trailer tag report and hands the rows of a finished
 * CTagData to the base class that writes them. The data object is only referenced, so its
 * CreateData must have run before the export and it must stay alive throughout.
 */
#include "zentrice/reports/trailertags/TagReport.h"

namespace {

// The tables stand in the order of CTagData::ETable (tags 0, attachments 1, master 2), since Rows
// passes a table index straight on to the data. The columns must keep the order in which CTagData
// adds its items; moving one here without the other puts values under the wrong heading.
const NReportFrame::SLayout kLayout{
    "Trailer.sqlite",
    {
        {"Trailer Tags",
         {{"Id", CField::dbLong},
          {"Indexed Tag SerialNo", CField::dbLong, 0, CField::ePrimaryKey},
          {"Trailer Tag Name", CField::dbText, 75}}},
        {"Attachments",
         {{"Id", CField::dbLong},
          {"Indexed Tag SerialNo", CField::dbLong},
          {"Start DateTime", CField::dbDate},
          {"Start Latitude", CField::dbDouble},
          {"Start Longitude", CField::dbDouble},
          {"Start Location", CField::dbText, 75},
          {"Start Postcode", CField::dbText, 10},
          {"Start Fix Timestamp", CField::dbDate},
          {"Start Fix Offset", CField::dbLong},
          {"End DateTime", CField::dbDate},
          {"End Latitude", CField::dbDouble},
          {"End Longitude", CField::dbDouble},
          {"End Location", CField::dbText, 75},
          {"End Postcode", CField::dbText, 10},
          {"End Fix Timestamp", CField::dbDate},
          {"End Fix Offset", CField::dbLong},
          {"Duration", CField::dbLong},
          {"Tag Name", CField::dbText, 15},
          {"Trailer", CField::dbInteger},
          {"Tractor", CField::dbInteger}}},
        {"Master",
         {{"M Company", CField::dbText, 50},
          {"M Num Trailer Units", CField::dbLong},
          {"M Analysis Start", CField::dbDate},
          {"M Analysis End", CField::dbDate},
          {"M Analysis Time Span", CField::dbLong},
          {"M Num Attachments", CField::dbLong},
          {"M Title", CField::dbText, 100},
          {"M Is Group", CField::dbBoolean},
          {"M Show Details", CField::dbBoolean},
          {"M Time Zone", CField::dbText, 100},
          {"M Local Time Used", CField::dbBoolean},
          {"M Seconds Between Fixes", CField::dbLong}}},
    },
};

}  // namespace

CTagReport::CTagReport(const CTagData& data) : CRowsOnOpenReport(kLayout), m_Data(data) {}

std::unique_ptr<NReportObjects::IAccessReport> CTagReport::Make(NReportObjects::IReportData& data)
{
    return std::make_unique<CTagReport>(dynamic_cast<const CTagData&>(data));
}

long CTagReport::ExportInAccessFormat(const std::string& path)
{
    // The base result only decides whether the export succeeded. With 3 tag rows a positive result
    // becomes 3; with no tag rows the answer is 0 even though the base export succeeded.
    return CRowsOnOpenReport::ExportInAccessFormat(path) > 0 ? static_cast<long>(m_Data.Rows(CTagData::eTrailerTags).Size())
                                                             : 0;
}
