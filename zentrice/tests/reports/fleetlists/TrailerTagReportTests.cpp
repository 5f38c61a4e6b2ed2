// The trailer tag report: tag records turned into attachment intervals per
// unit, positioned at their ends by the nearest fix, the tag list and the
// master row, written to a file.
#include "../ReportFileTest.h"
#include "../ReportTestSupport.h"
#include "FleetListRecords.h"
#include "zentrice/reports/trailertags/TagInfo.h"
#include "zentrice/reports/trailertags/TagReport.h"

namespace report_test {
namespace {
namespace trailer_tag_report_cases {

namespace {

using fleet_lists::TagRecord;
using Ids = std::vector<std::string>;

constexpr int kTrailer = 1;
constexpr int kTractor = 0;
constexpr int kUnknownKind = -1;
constexpr std::uint8_t kTagInfoType0 = 1;  // the raw byte that reads type 0

struct SUnit {
    std::string id;
    int kind;
    std::vector<MessagePtr> records;
};

class TrailerTagReportTest : public ReportFileTest {
protected:
    // Feeds the units, builds the rows and writes the file; the export's
    // result goes to m_exported.
    SReportFile Write(std::vector<SUnit> units)
    {
        CTagInfo info(kTwoDayPeriod);
        for (SUnit& unit : units) {
            auto messages = CollectionOf(std::move(unit.records));
            messages->SetVehicleID(unit.id);
            EXPECT_EQ(info.AddVehicleData(*messages, unit.kind), 2);
        }
        m_display.SetTitleInfo("Trailers", CReportDisplayInfo::eEntityGroup);
        CTagData data(info, m_display, m_calculation);
        m_attachments = data.CreateData();
        CTagReport report(data);
        m_exported = report.ExportInAccessFormat(Path("Trailer.sqlite"));
        return ReadReportFile(Path("Trailer.sqlite"));
    }

    template <class... R>
    static SUnit Unit(const std::string& id, int kind, R&&... records)
    {
        return {id, kind, Records(std::forward<R>(records)...)};
    }

    CReportDisplayInfo m_display;
    CReportCalculationInfo m_calculation;
    fleet_lists::ScopedAddressService m_addresses;
    long m_attachments = -1;
    long m_exported = -1;
};

template <class... U>
std::vector<SUnit> Units(U&&... units)
{
    std::vector<SUnit> list;
    (list.push_back(std::move(units)), ...);
    return list;
}

// "Id", "Indexed Tag SerialNo", "Start DateTime", then "End DateTime" to
// "End Fix Offset", then "Tag Name", "Trailer", "Tractor".
Ids Shown(const std::vector<std::string>& row)
{
    Ids shown(row.begin(), row.begin() + 3);
    shown.insert(shown.end(), row.begin() + 9, row.begin() + 16);
    shown.insert(shown.end(), row.begin() + 17, row.end());
    return shown;
}

TEST_F(TrailerTagReportTest, TagChangesCloseIntervalsPositionedByTheNearestFixToTheirEnd)
{
    const SReportFile file = Write(Units(Unit(
        "TRAILER1", kTrailer, TagRecord(At(8), 7, "AB12CDE"), FixRecord(At(8, 30), 52.0, -1.0),
        TagRecord(At(9), 7, "AB12CDE"), FixRecord(At(10, 1), 53.0, -2.0), TagRecord(At(10), 9, "XY99ZZZ"),
        TagRecord(At(11), -1, ""))));
    const SReportTable& attachments = file.Table("Attachments");
    ASSERT_EQ(attachments.rows.size(), 2u);
    // Tag 7 from 08:00 to 10:00, its end fix 60 s later; tag 9 from 10:00
    // to 11:00 with no fix within 120 s of 11:00.
    Ids first = Shown(attachments.rows[0]);
    EXPECT_NEAR(std::stod(first[4]), 53.0, 1e-6);
    EXPECT_NEAR(std::stod(first[5]), -2.0, 1e-6);
    first[4] = first[5] = "";
    EXPECT_EQ(first, (Ids{"1", "7", "2005-03-01 08:00:00", "2005-03-01 10:00:00", "", "", "Addr 53.00,-2.00",
                          "PC 53.00", "2005-03-01 10:01:00", "60", "TRAILER1", "1", "0"}));
    EXPECT_EQ(Shown(attachments.rows[1]),
              (Ids{"2", "9", "2005-03-01 10:00:00", "2005-03-01 11:00:00", "1111.1111", "1111.1111", "-", "-",
                   "1899-12-30 00:00:00", "-999999", "TRAILER1", "1", "0"}));
    // The start columns keep their defaults.
    EXPECT_EQ(Ids(attachments.rows[0].begin() + 3, attachments.rows[0].begin() + 9),
              (Ids{"-999.0", "-999.0", "-", "-", "1899-12-30 00:00:00", "-999999"}));
    EXPECT_EQ(attachments.Column("Duration"), (Ids{"-1", "-1"}));
    EXPECT_EQ(m_attachments, 2);
}

TEST_F(TrailerTagReportTest, OpenIntervalsFirstRecordTagTimeAndUnitKinds)
{
    const SReportFile file = Write(Units(
        // The first record of type 0 with an earlier previous-tag time
        // starts there; the interval is still open at the end.
        Unit("TRACTOR1", kTractor, TagRecord(At(9), 7, "AB12CDE", kTagInfoType0, At(7)), FixRecord(At(9))),
        // A first record without a tag uses up the first-record rule.
        Unit("TRACTOR2", kUnknownKind, TagRecord(At(8), -1, ""),
             TagRecord(At(10), 5, "LATER", kTagInfoType0, At(7)), TagRecord(At(12), -1, ""))));
    const SReportTable& attachments = file.Table("Attachments");
    ASSERT_EQ(attachments.rows.size(), 2u);
    EXPECT_EQ(Shown(attachments.rows[0]),
              (Ids{"1", "7", "2005-03-01 07:00:00", "1899-12-30 00:00:00", "1111.1111", "1111.1111", "-", "-",
                   "1899-12-30 00:00:00", "-999999", "TRACTOR1", "0", "1"}));
    const Ids second = Shown(attachments.rows[1]);
    EXPECT_EQ(second.at(2), "2005-03-01 10:00:00");
    EXPECT_EQ(Ids(second.end() - 3, second.end()), (Ids{"TRACTOR2", "0", "0"}));
    EXPECT_EQ(m_exported, 2);
}

TEST_F(TrailerTagReportTest, TagsAreListedOnceByIdWithTheLaterRegistrationAndTheMasterRow)
{
    const SReportFile file = Write(Units(Unit("T1", kTrailer, TagRecord(At(8), 9, "NINE"), TagRecord(At(9), 3, "OLD"),
                                              TagRecord(At(10), -1, "")),
                                         Unit("T2", kTrailer, TagRecord(At(8), 3, "NEW"))));
    EXPECT_EQ(file.Table("Trailer Tags").rows,
              (std::vector<Ids>{{"1", "3", "NEW"}, {"2", "9", "NINE"}}));
    EXPECT_EQ(m_exported, 2);
    const SReportTable& master = file.Table("Master");
    ASSERT_EQ(master.rows.size(), 1u);
    EXPECT_EQ(master.Column("M Company"), Ids{"-"});
    EXPECT_EQ(master.Column("M Num Trailer Units"), Ids{"2"});
    EXPECT_EQ(master.Column("M Num Attachments"), Ids{"3"});
    EXPECT_EQ(master.Column("M Analysis Time Span"), Ids{"-1"});
    EXPECT_EQ(master.Column("M Title"), Ids{"Trailers"});
    EXPECT_EQ(master.Column("M Is Group"), Ids{"1"});
    EXPECT_EQ(master.Column("M Show Details"), Ids{"1"});
}

TEST_F(TrailerTagReportTest, NoTagSeenWritesEmptyTablesAndCountsAsNotWritten)
{
    const SReportFile file = Write(Units(Unit("T1", kTrailer, TagRecord(At(8), -1, ""), FixRecord(At(8)))));
    EXPECT_TRUE(file.Table("Trailer Tags").rows.empty());
    EXPECT_TRUE(file.Table("Attachments").rows.empty());
    EXPECT_EQ(file.Table("Master").Column("M Num Attachments"), Ids{"0"});
    EXPECT_EQ(m_exported, 0);
}

}  // namespace

}  // namespace trailer_tag_report_cases
}  // namespace
}  // namespace report_test
