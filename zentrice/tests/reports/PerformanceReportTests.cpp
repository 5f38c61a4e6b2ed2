// The performance report written to a file: data first, the message rows,
// the summed counters and the odometer readings of the first and last
// ignition record.
#include "ReportFileTest.h"
#include "ReportTestSupport.h"
#include "shared/geo/OrbelMetrics.h"
#include "zentrice/reports/performance/PerformanceReport.h"

namespace report_test {
namespace {
namespace performance_report_cases {

namespace {

using Ids = std::vector<std::string>;

// 1 June 00:00 to 3 June 00:00 (UTC, no local time).
const CChunk kTwoJuneDays(COleDateTime(2006, 6, 1, 0, 0, 0), COleDateTime(2006, 6, 3, 0, 0, 0));
// A full hour in June 2006, in UTC; London local time is one hour later throughout that month.
COleDateTime June(int day, int hour) { return COleDateTime(2006, 6, day, hour, 0, 0); }

// Fixture that keeps exporting and reading apart, because some tests are about the export's return
// value and one expects no file to read.
class PerformanceReportTest : public ReportFileTest {
protected:
    // Returns the export's result unchecked, so that a test can expect 2, 1 or 0. The four unit
    // numbers differ from each other, which lets the test of the odometer unit recognise the last
    // one, 4.
    long Export(std::vector<MessagePtr> records, bool local = false)
    {
        auto messages = CollectionOf(std::move(records));
        messages->SetVehicleID("TRUCK1");
        const CShift shift = WholeDays();
        CPerformanceReport report(*messages, local, kTwoJuneDays, shift, 1, 2, 3, 4);
        return report.ExportInAccessFormat(Path("Performance.sqlite"));
    }
    // Call it only after an Export that wrote something; it reads the path Export uses.
    SReportFile Read() const { return ReadReportFile(Path("Performance.sqlite")); }
};

// Two journey statistics records lie between an ignition on and an ignition off record, so that
// both the sums and the odometer distance have known values.
TEST_F(PerformanceReportTest, MessagesAreListedAndTheirCountersSummed)
{
    // Counters of the first record 1..14, of the second 100..113.
    ScopedReportZone london("GMT0BST,M3.5.0/1,M10.5.0");
    // Four records go in but the result is 2: the ignition records supply readings and times and
    // are not counted as messages.
    ASSERT_EQ(Export(Records(IgnitionRecord(true, June(1, 7), 1, 1000), JourneyStatsRecord(June(1, 8), 41, 1),
                      JourneyStatsRecord(June(2, 9), 42, 100), IgnitionRecord(false, June(2, 17), 1, 1250)),
                     true),
              2);
    const SReportFile file = Read();
    const SReportTable& messages = file.Table("Performance Messages");
    ASSERT_EQ(messages.rows.size(), 2u);
    // Row number, record id and time, then the fourteen counters in order, with 1 first and 14
    // last.
    EXPECT_EQ(messages.rows[0], (Ids{"0", "41", "2006-06-01 08:00:00", "1", "2", "3", "4", "5", "6", "7", "8", "9",
                                     "10", "11", "12", "13", "14"}));
    EXPECT_EQ(messages.rows[1].at(1), "42");
    const SReportTable& metrics = file.Table("Performance Metrics");
    ASSERT_EQ(metrics.rows.size(), 1u);
    EXPECT_EQ(metrics.Column("Odometer Unit"), Ids{"4"});
    EXPECT_EQ(metrics.Column("TotalClutchEngaged"), Ids{"101"});          // 1 + 100
    EXPECT_EQ(metrics.Column("TotalCoastingDuration"), Ids{"127"});       // 14 + 113
    // The start is read from the ignition on record and the finish from the ignition off record:
    // 1250 - 1000 = 250 km.
    EXPECT_EQ(metrics.Column("Odometer Start Km"), Ids{"1000.0"});
    EXPECT_EQ(metrics.Column("Odometer Finish Km"), Ids{"1250.0"});
    EXPECT_EQ(metrics.Column("Total Odometer Distance Km"), Ids{"250.0"});
    // Each reading is converted before the subtraction, and the result is compared with a
    // tolerance because it comes back from the file as text.
    const double miles = NOrbelMetrics::ConvertKmToImperialMiles(1250) - NOrbelMetrics::ConvertKmToImperialMiles(1000);
    EXPECT_NEAR(std::stod(metrics.Column("Total Odometer Distance Miles").at(0)), miles, 1e-9);
    // Ignition times stay in UTC; only the period follows local time.
    EXPECT_EQ(metrics.Column("First Ignition Time"), Ids{"2006-06-01 07:00:00"});
    EXPECT_EQ(metrics.Column("Last Ignition Time"), Ids{"2006-06-02 17:00:00"});
    // Midnight UTC on 1 June is 01:00 summer time in London.
    EXPECT_EQ(metrics.Column("Analysis Start"), Ids{"2006-06-01 01:00:00"});
    EXPECT_EQ(metrics.Column("Analysis Time Span"), Ids{"172800"});
}

// Here local time is off, so the start stays at midnight and 3 June 00:00 is shown as the last
// second of 2 June. The span still covers both days in full, 2 * 86400 = 172800.
TEST_F(PerformanceReportTest, ThePeriodEndsTheSecondBeforeAMidnight)
{
    ASSERT_EQ(Export(Records(JourneyStatsRecord(June(1, 8), 1, 1))), 1);
    const SReportFile file = Read();
        const SReportTable& metrics = file.Table("Performance Metrics");
    EXPECT_EQ(metrics.Column("Analysis Start"), Ids{"2006-06-01 00:00:00"});
    EXPECT_EQ(metrics.Column("Analysis End"), Ids{"2006-06-02 23:59:59"});
    EXPECT_EQ(metrics.Column("Analysis Time Span"), Ids{"172800"});
}

// A distance needs both readings. With one missing, its column and the total hold -1, so that 600
// km without a start is not taken for a distance of 601.
TEST_F(PerformanceReportTest, OdometerReadingsOfOneOrNoIgnitionRecord)
{
    // The text expected in a time column when there is no such ignition record: date zero, as
    // Stored renders it.
    const std::string invalid = Stored(COleDateTime(0.0));
    struct SCase {
        const char* name;
        std::function<MessagePtr()> ignition;  // none when empty
        Ids startKm, finishKm, totalKm, firstTime, lastTime;
    };
    // The on record feeds only the start reading and first time, the off record only the finish
    // reading and last time, so each case leaves the other side at its default.
    const SCase cases[] = {
        {"no ignition record", {}, {"-1.0"}, {"-1.0"}, {"-1.0"}, {invalid}, {invalid}},
        {"ignition on only", [] { return IgnitionRecord(true, June(1, 7), 1, 500); }, {"500.0"}, {"-1.0"}, {"-1.0"},
         {"2006-06-01 07:00:00"}, {invalid}},
        {"ignition off only", [] { return IgnitionRecord(false, June(1, 9), 1, 600); }, {"-1.0"}, {"600.0"},
         {"-1.0"}, {invalid}, {"2006-06-01 09:00:00"}},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<MessagePtr> records;
        // Needed in each case, since an export without journey statistics returns 0 and writes no
        // file.
        records.push_back(JourneyStatsRecord(June(1, 8), 1, 1));
        // Calling an empty std::function throws, and the first case has none.
        if (test.ignition) {
            records.push_back(test.ignition());
        }
        ASSERT_EQ(Export(std::move(records)), 1);
        const SReportFile file = Read();
        const SReportTable& metrics = file.Table("Performance Metrics");
        EXPECT_EQ(metrics.Column("Odometer Start Km"), test.startKm);
        EXPECT_EQ(metrics.Column("Odometer Finish Km"), test.finishKm);
        EXPECT_EQ(metrics.Column("Total Odometer Distance Km"), test.totalKm);
        // Not part of the table, because none of the cases has both readings.
        EXPECT_EQ(metrics.Column("Total Odometer Distance Miles"), Ids{"-1.0"});
        EXPECT_EQ(metrics.Column("First Ignition Time"), test.firstTime);
        EXPECT_EQ(metrics.Column("Last Ignition Time"), test.lastTime);
    }
}

// An ignition record alone is not enough for a report: the result is 0, no file appears and the
// user is not called on.
TEST_F(PerformanceReportTest, WithoutJourneyStatisticsNothingIsAskedOrWritten)
{
    EXPECT_EQ(Export(Records(IgnitionRecord(true, June(1, 7), 1, 500))), 0);
    EXPECT_EQ(ReportFiles(), 0);
    EXPECT_TRUE(m_services.Calls().empty());
}

// A counter over its column's limit is reported in the log but neither cut down nor dropped, so
// the file still shows 40000.
TEST_F(PerformanceReportTest, ACounterTooBigForItsColumnIsLoggedAndWritten)
{
    ASSERT_EQ(Export(Records(JourneyStatsRecord(June(1, 8), 1, 40000))), 1);
    EXPECT_EQ(Read().Table("Performance Messages").Column("ClutchEngaged"), Ids{"40000"});
    // Exactly one line is expected for this field. The record's further counters count up from
    // 40000, so the search names the field and the value.
    EXPECT_EQ(LogLinesWith("Field=ClutchEngaged not big enough for 40000"), 1);
}

}  // namespace

}  // namespace performance_report_cases
}  // namespace
}  // namespace report_test
