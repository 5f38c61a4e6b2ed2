// The speeding report: starts and ends paired per unit into "Events" rows,
// the addresses by the age of the records' last fixes, the "Units" and
// "Master" rows, written to a file.
#include "../ReportFileTest.h"
#include "../ReportTestSupport.h"
#include "FleetListRecords.h"
#include "zentrice/reports/speeding/SpeedingReport.h"

namespace report_test {
namespace {
namespace speeding_report_cases {

namespace {

using fleet_lists::SpeedingRecord;
using Ids = std::vector<std::string>;
using Rows = std::vector<std::vector<std::string>>;

constexpr int kStart = 1;
constexpr int kEnd = 2;

COleDateTime AtSecond(int hour, int minute, int second, int day = 1)
{
    return COleDateTime(2005, 3, day, hour, minute, second);
}

// Each unit's records (braces cannot hold records, which only move).
template <class... U>
std::vector<std::vector<MessagePtr>> Units(U&&... units)
{
    std::vector<std::vector<MessagePtr>> list;
    (list.push_back(std::move(units)), ...);
    return list;
}

CChunk WholeDay() { return CChunk(At(0), At(0, 0, 2)); }

class SpeedingReportTest : public ReportFileTest {
protected:
    // Feeds each unit's records, builds the rows and writes the file.
    SReportFile Write(std::vector<std::vector<MessagePtr>> units, const CChunk& shift = WholeDay())
    {
        CSpeedingData data("Fleet A", false, kTwoDayPeriod, m_display, CShiftInfo(shift));
        int n = 0;
        for (auto& records : units) {
            auto messages = CollectionOf(std::move(records));
            messages->SetVehicleID("TRUCK" + std::to_string(++n));
            data.CreateEventList(*messages);
        }
        m_units = data.CreateData();
        CSpeedingReport report(data);
        EXPECT_EQ(report.ExportInAccessFormat(Path("Speeding.sqlite")), 1);
        return ReadReportFile(Path("Speeding.sqlite"));
    }

    CReportDisplayInfo m_display;
    fleet_lists::ScopedAddressService m_addresses;
    long m_units = -1;
};

// Columns of "Events": number, unit event, unit, type, start, start address,
// start postcode, end, end address, end postcode, interval, kph.
Ids EventColumns(const std::vector<std::string>& row)
{
    return Ids(row.begin(), row.begin() + 12);
}

TEST_F(SpeedingReportTest, StartsAndEndsPairIntoEventsWithAddressesByTheAgeOfTheLastFix)
{
    const SReportFile file = Write(Units(Records(
        // An end without a start is ignored; a later start replaces a pending one.
        SpeedingRecord(At(9), kEnd, 90),
        SpeedingRecord(At(9, 30), kStart, 72, 30, 50.0),
        SpeedingRecord(At(10), kStart, 81, 30, 51.5),
        SpeedingRecord(AtSecond(10, 12, 30), kEnd, 90, 90, 52.0),
        // Last fixes 600 s old or more, or none, give no address.
        SpeedingRecord(At(11), kStart, 81, 600),
        SpeedingRecord(At(11, 5), kEnd, 108, std::nullopt),
        // A record of another kind and an unknown event type are logged.
        FixRecord(At(12)), SpeedingRecord(At(12), 3, 90))));
    EXPECT_EQ(file.Table("Events").rows.size(), 2u);
    EXPECT_EQ(EventColumns(file.Table("Events").rows[0]),
              (Ids{"1", "1", "1", "0", "2005-03-01 10:00:00", "Addr 51.50,-0.10", "PC 51.50",
                   "2005-03-01 10:12:30", "Addr 52.00,-0.10  (Last Known)", "PC 52.00", "00:12:30",
                   "90.0"}));
    EXPECT_EQ(EventColumns(file.Table("Events").rows[1]),
              (Ids{"2", "2", "1", "0", "2005-03-01 11:00:00", "Start Address Not Availiable", "",
                   "2005-03-01 11:05:00", "End Address Not Availiable", "", "00:05:00", "108.0"}));
    // Limit: the latest accepted start (81 km/h); maximum: the fastest end.
    EXPECT_EQ(file.Table("Units").rows,
              (Rows{{"1", "1", "TRUCK1", "2", "00:17:30", "81.0", file.Table("Units").rows[0][6],
                     file.Table("Units").rows[0][7], "108.0", file.Table("Units").rows[0][9],
                     file.Table("Units").rows[0][10]}}));
    EXPECT_EQ(LogLinesWith("CSpeedingData::CreateEventList() Not CGsmDownloadSpeeding Message"), 1);
    EXPECT_EQ(LogLinesWith("CSpeedingData::CreateEventList() Speeding Error EventType=3"), 1);
}

TEST_F(SpeedingReportTest, AMissingAddressTakesTheOtherEndsAndDurationsKeepWholeDays)
{
    const SReportFile file = Write(Units(Records(
        // Only the end has an address: both show it.
        SpeedingRecord(At(8), kStart, 90, std::nullopt), SpeedingRecord(At(8, 10), kEnd, 90, 10, 53.0),
        // Only the start has one: the end shows the start's.
        SpeedingRecord(At(9), kStart, 90, 61, 54.0),
        // 25 hours later: the whole day stays in the interval.
        SpeedingRecord(At(10, 0, 2), kEnd, 90, std::nullopt))));
    const SReportTable& events = file.Table("Events");
    ASSERT_EQ(events.rows.size(), 2u);
    EXPECT_EQ(Ids(events.rows[0].begin() + 5, events.rows[0].begin() + 11),
              (Ids{"Addr 53.00,-0.10", "PC 53.00", "2005-03-01 08:10:00", "Addr 53.00,-0.10",
                   "PC 53.00", "00:10:00"}));
    EXPECT_EQ(Ids(events.rows[1].begin() + 5, events.rows[1].begin() + 11),
              (Ids{"Addr 54.00,-0.10  (Last Known)", "PC 54.00", "2005-03-02 10:00:00",
                   "Addr 54.00,-0.10  (Last Known)", "PC 54.00", "25:00:00"}));
    EXPECT_EQ(file.Table("Units").Column("Unit Speeding Duration"), Ids{"25:10:00"});
}

TEST_F(SpeedingReportTest, StartsCountInsideTheShiftAndPeriodByShiftDayEndsInsideThePeriod)
{
    // Shift 22:00 to 06:00. The start at 01:00 on 1 March belongs to the
    // shift day of 28 February, before the period; the start at 12:00 lies
    // outside the shift; the end at 3 March 00:00 lies after the period.
    const CChunk night(At(22), At(6, 0, 2));
    const SReportFile file = Write(Units(Records(SpeedingRecord(At(1), kStart, 90), SpeedingRecord(At(1, 10), kEnd, 90),
                                            SpeedingRecord(At(12), kStart, 90), SpeedingRecord(At(12, 10), kEnd, 90),
                                            SpeedingRecord(At(23, 50, 2), kStart, 90),
                                            SpeedingRecord(At(0, 0, 3), kEnd, 90)),
                                    Records(SpeedingRecord(At(23), kStart, 90),
                                            SpeedingRecord(At(0, 20, 2), kEnd, 90))),
                                   night);
    // The first unit completes nothing: its one "n/a" row holds the latest
    // accepted start and the latest end inside the period.
    EXPECT_EQ(file.Table("Events").rows,
              (Rows{{"1", "0", "1", "1", "2005-03-02 23:50:00", "n/a", "n/a", "2005-03-01 12:10:00",
                     "n/a", "n/a", "n/a", "0.0", "0.0", "0.0"},
                    {"2", "1", "2", "0", "2005-03-01 23:00:00", "Addr 51.50,-0.10", "PC 51.50",
                     "2005-03-02 00:20:00", "Addr 51.50,-0.10", "PC 51.50", "01:20:00", "90.0",
                     file.Table("Events").rows[1][12], file.Table("Events").rows[1][13]}}));
    EXPECT_EQ(file.Table("Units").Column("Unit Id"), (Ids{"TRUCK1", "TRUCK2"}));
    EXPECT_EQ(file.Table("Units").Column("Unit Completed Speeding Events"), (Ids{"0", "1"}));
    const SReportTable& master = file.Table("Master");
    ASSERT_EQ(master.rows.size(), 1u);
    EXPECT_EQ(master.Column("M Vehicle ID"), Ids{"Fleet A"});
    EXPECT_EQ(master.Column("M Number Of Units"), Ids{"2"});
    EXPECT_EQ(master.Column("M Total Speed Events"), Ids{"1"});
    EXPECT_EQ(master.Column("M Analysis Time Span"), Ids{"172800"});
    EXPECT_EQ(master.Column("M Speed Maximum KPH"), Ids{"90.0"});
    EXPECT_EQ(m_units, 2);
}

TEST_F(SpeedingReportTest, AUnitWithoutRecordsStillGetsItsRows)
{
    const SReportFile file = Write(Units(std::vector<MessagePtr>{}));
    EXPECT_EQ(file.Table("Events").rows,
              (Rows{{"1", "0", "1", "1", "1899-12-30 00:00:00", "n/a", "n/a", "1899-12-30 00:00:00",
                     "n/a", "n/a", "n/a", "0.0", "0.0", "0.0"}}));
    EXPECT_EQ(file.Table("Units").rows.size(), 1u);
    EXPECT_EQ(file.Table("Units").Column("Unit Speeding Duration"), Ids{"00:00:00"});
    EXPECT_EQ(file.Table("Master").rows.size(), 1u);
}

}  // namespace

}  // namespace speeding_report_cases
}  // namespace
}  // namespace report_test
