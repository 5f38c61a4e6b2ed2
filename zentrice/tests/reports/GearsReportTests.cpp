// The gears report written to a file: entry rows, groups per forward gear
// and the summary row, with the expected values worked out by hand.
#include "ReportFileTest.h"
#include "ReportTestSupport.h"
#include "shared/time/Clock.h"
#include "zentrice/reports/gears/GearsReport.h"

namespace report_test {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Fixture shared by the gears tests. A test builds its records, Write turns them into a report
// file, and the test compares cells of the tables read back, which arrive as text, so numbers are
// expected as strings such as "110".
class GearsReportTest : public ReportFileTest {
protected:
    // Takes the records over, exports them under one fixed file name and returns what was read
    // back from that same path. The defaults give a UTC report over 1 and 2 March 2005 with
    // whole-day shifts, so a test names only what it varies.
    SReportFile Write(std::vector<MessagePtr> records, bool local = false, const CChunk& period = kTwoDayPeriod,
                      const CShift& shift = WholeDays())
    {
        // Declared before the report, so the collection is still alive when the report is
        // destroyed.
        auto messages = CollectionOf(std::move(records));
        messages->SetVehicleID("TRUCK1");
        CGearsReport report(*messages, local, period, shift);
        // EXPECT, not ASSERT: the ASSERT macros return without a value and do not compile in a
        // function that returns one. After a failed export the read below therefore still runs.
        EXPECT_EQ(report.ExportInAccessFormat(Path("Gears.sqlite")), 1);
        return ReadReportFile(Path("Gears.sqlite"));
    }
};

TEST_F(GearsReportTest, EntriesAreListedAndForwardGearsSummedPerGroup)
{
    // Bottom 126 and top 137: groups Fwd 01 to Fwd 12. Neutral (125) and
    // reverse (124) entries are listed but summed nowhere.
    const SReportFile file = Write(Records(GearRecord(At(8), 126, 137, {{126, 100, 3, 0}, {125, 50, 1, 0}, {124, 20, 2, 0}}),
                                    GearRecord(At(9), 126, 137, {{126, 10, 1, 1}, {130, 40, 2, 0}})));
    // The first column numbers the entries across records: the 09:00 record goes on with 3 and 4
    // instead of starting again at 0. Each entry carries the time of the record it came from.
    EXPECT_EQ(file.Table("Gears").rows, (Rows{{"0", "126", "2005-03-01 08:00:00", "100", "3", "0"},
                                              {"1", "125", "2005-03-01 08:00:00", "50", "1", "0"},
                                              {"2", "124", "2005-03-01 08:00:00", "20", "2", "0"},
                                              {"3", "126", "2005-03-01 09:00:00", "10", "1", "1"},
                                              {"4", "130", "2005-03-01 09:00:00", "40", "2", "0"}}));
    const SReportTable& groups = file.Table("Gear Groups");
    // ASSERT, because the fixed indexes up to 11 below would run past a shorter table.
    ASSERT_EQ(groups.rows.size(), 12u);
    // Gear 126 occurs in both records: 100 + 10 = 110, 3 + 1 = 4 engagements and 0 + 1 = 1
    // incident.
    EXPECT_EQ(groups.rows[0], (std::vector<std::string>{"0", "126", "Fwd 01", "110", "4", "1"}));
    // The group name counts from 126 as Fwd 01, so 130 is 130 - 125 = 5, at index 4.
    EXPECT_EQ(groups.rows[4], (std::vector<std::string>{"4", "130", "Fwd 05", "40", "2", "0"}));
    // A forward gear without entries keeps its group, with zeros.
    EXPECT_EQ(groups.rows[11], (std::vector<std::string>{"11", "137", "Fwd 12", "0", "0", "0"}));
    const SReportTable& metrics = file.Table("Gear Metrics");
    ASSERT_EQ(metrics.rows.size(), 1u);
    EXPECT_EQ(metrics.Column("Vehicle ID"), std::vector<std::string>{"TRUCK1"});
    // 110 for gear 126 plus 40 for gear 130. With neutral and reverse counted in it would be 220.
    EXPECT_EQ(metrics.Column("Total Duration"), std::vector<std::string>{"150"});
    EXPECT_EQ(metrics.Column("Total Engagements"), std::vector<std::string>{"6"});
    EXPECT_EQ(metrics.Column("Total REV Incidents"), std::vector<std::string>{"1"});
    EXPECT_EQ(metrics.Column("Lowest Gear"), std::vector<std::string>{"126"});
    EXPECT_EQ(metrics.Column("Highest Gear"), std::vector<std::string>{"137"});
    // 1 March to 3 March 00:00 is shown ending 2 March 23:59:59.
    EXPECT_EQ(metrics.Column("Analysis End"), std::vector<std::string>{"2005-03-02 23:59:59"});
    // Two full days of 86400 seconds. The span is taken from the period itself; from the end as
    // displayed it would come out one second short.
    EXPECT_EQ(metrics.Column("Analysis Time Span"), std::vector<std::string>{"172800"});
}

// Runs several record sets through one set of checks: how many groups there are, what the last one
// holds, and which lowest and highest gear the metrics state.
TEST_F(GearsReportTest, GroupsReachTheLargestTopGearAndEveryForwardEntryIsSummed)
{
    struct SCase {
        const char* name;
        // Functions that make the records rather than the records themselves, since the table is
        // const and Write takes its records over.
        std::vector<std::function<MessagePtr()>> records;
        std::size_t groups;
        std::string lowest, highest;
        std::string lastGroupName, lastGroupDuration;
    };
    // The expected group count is the last group's gear minus 125, for example 135 - 125 = 10.
    // Groups and metrics can differ: with an entry at 136 over a top gear of 130 the groups reach
    // Fwd 11 while the highest gear stays 130.
    const SCase cases[] = {
        // The smaller top gear does not cut off the gears above it.
        {"different top gears",
         {[] { return GearRecord(At(8), 126, 130, {{127, 5, 1, 0}}); },
          [] { return GearRecord(At(9), 126, 135, {{135, 30, 1, 0}}); }},
         10, "126", "135", "Fwd 10", "30"},
        // A reverse bottom gear adds no groups past the last forward gear.
        {"reverse bottom gear",
         {[] { return GearRecord(At(8), 120, 128, {{128, 7, 1, 0}, {120, 9, 1, 0}}); }},
         3, "120", "128", "Fwd 03", "7"},
        // An entry above every reported top gear still gets its group.
        {"entry above the top gear",
         {[] { return GearRecord(At(8), 126, 130, {{136, 11, 1, 0}}); }},
         11, "126", "130", "Fwd 11", "11"},
        // No bottom or top gear reported: Fwd 01 to Fwd 16.
        {"no gears reported", {[] { return GearRecord(At(8), 0, 0, {{126, 1, 1, 0}}); }}, 16, "126", "141",
         "Fwd 16", "0"},
        // A record counting no entries still says what its gears are.
        {"gear count 0",
         {[] { return GearRecord(At(8), 124, 129, {}); }, [] { return GearRecord(At(9), 0, 0, {{126, 2, 1, 0}}); }},
         4, "124", "129", "Fwd 04", "0"},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<MessagePtr> records;
        for (const auto& make : test.records) {
            records.push_back(make());
        }
        // The cases export under the same name in turn, so the row counts hold only if nothing of
        // the previous case is left in the tables.
        const SReportFile file = Write(std::move(records));
        const SReportTable& groups = file.Table("Gear Groups");
        // Also guards front() and back() below, which must not be called on an empty table.
        ASSERT_EQ(groups.rows.size(), test.groups);
        EXPECT_EQ(groups.rows.front().at(2), "Fwd 01");
        EXPECT_EQ(groups.rows.back().at(2), test.lastGroupName);
        EXPECT_EQ(groups.rows.back().at(3), test.lastGroupDuration);
        const SReportTable& metrics = file.Table("Gear Metrics");
        EXPECT_EQ(metrics.Column("Lowest Gear"), std::vector<std::string>{test.lowest});
        EXPECT_EQ(metrics.Column("Highest Gear"), std::vector<std::string>{test.highest});
    }
}

TEST_F(GearsReportTest, EntryPositionsPastTheThirdGiveMinusOneAndKeepTheIds)
{
    // The trailing 5 is the record's gear count, although only three entries are given. Positions
    // four and five thus have no data behind them.
    const SReportFile file = Write(Records(GearRecord(At(8), 126, 130, {{126, 5, 1, 0}, {127, 6, 1, 0}, {128, 7, 1, 0}}, 5),
                                    GearRecord(At(9), 126, 130, {{126, 1, 1, 0}})));
    const SReportTable& gears = file.Table("Gears");
    // Five positions of the first record plus one of the second.
    ASSERT_EQ(gears.rows.size(), 6u);
    EXPECT_EQ(gears.rows[3], (std::vector<std::string>{"3", "-1", "2005-03-01 08:00:00", "-1", "-1", "-1"}));
    EXPECT_EQ(gears.rows[4].at(0), "4");
    // The two rows without data used up ids 3 and 4, so the second record's entry gets 5.
    EXPECT_EQ(gears.rows[5].at(0), "5");
    // 5 + 6 + 7 + 1 = 19. Summing the two -1 durations as well would give 17.
    EXPECT_EQ(file.Table("Gear Metrics").Column("Total Duration"), std::vector<std::string>{"19"});
}

TEST_F(GearsReportTest, WithLocalTimeOnlyTheMetricsAreShownLocally)
{
    // Europe/London: summer time from 26 March 2006 01:00 UTC. The shift,
    // stored as 07:00-17:00 UTC, reads 08:00-18:00 on the analysis start's
    // date whatever the offset of today.
    ScopedReportZone london("GMT0BST,M3.5.0/1,M10.5.0");
    // Starts after the clocks change, so both ends are one hour ahead of UTC and 12:00 is shown as
    // 13:00.
    const CChunk period(COleDateTime(2006, 3, 26, 12, 0, 0), COleDateTime(2006, 3, 27, 12, 0, 0));
    const SReportFile file =
        Write(Records(GearRecord(COleDateTime(2006, 3, 26, 14, 0, 0), 126, 130, {{126, 5, 1, 0}})), true, period, DayShift());
    EXPECT_EQ(file.Table("Gears").Column("Time Stamp"), std::vector<std::string>{"2006-03-26 14:00:00"});
    const SReportTable& metrics = file.Table("Gear Metrics");
    EXPECT_EQ(metrics.Column("Analysis Start"), std::vector<std::string>{"2006-03-26 13:00:00"});
    // This end is not a midnight, so no second is taken off it.
    EXPECT_EQ(metrics.Column("Analysis End"), std::vector<std::string>{"2006-03-27 13:00:00"});
    EXPECT_EQ(metrics.Column("Analysis Time Span"), std::vector<std::string>{"86400"});
    // Only the time of day counts here; 30 December 1899 is day zero of the OLE date type.
    EXPECT_EQ(metrics.Column("Shift Start Time"), std::vector<std::string>{"1899-12-30 08:00:00"});
    EXPECT_EQ(metrics.Column("Shift End Time"), std::vector<std::string>{"1899-12-30 18:00:00"});
    EXPECT_EQ(metrics.Column("Shift Included"), std::vector<std::string>{"1"});
    EXPECT_EQ(metrics.Column("Local Time Used"), std::vector<std::string>{"1"});
    EXPECT_EQ(metrics.Column("Time Zone"), std::vector<std::string>{CClock::GetTimeZoneString(1)});
}

}  // namespace
}  // namespace report_test
