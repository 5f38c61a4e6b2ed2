// Text export of a unit's log.

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

#include "LogDbTestSupport.h"
#include "../../../shared/tests/time/ZoneTestSupport.h"
#include "shared/time/Clock.h"
#include "zentrice/logdb/LogDatabasePaths.h"
#include "zentrice/logdb/LogTextExport.h"

namespace {
namespace text_export_cases {

using namespace logdb_test;
namespace db = NOrbelDatabase;
namespace fs = std::filesystem;

namespace {

// UTC, with "now" fixed at 20 June 2006 10:00:00.
class FixedClock {
public:
    // The zone is a member and so is in force before the clock is fixed. On the way out the clock
    // is released first, then the zone.
    FixedClock() : m_zone("UTC0") {
        CClock::SetPCTimeSource([] { return static_cast<std::time_t>(1150797600); });
    }
    ~FixedClock() { CClock::SetPCTimeSource({}); }

private:
    ScopedTimeZone m_zone;
};

// The date and time match the instant set by FixedClock, so a test that compares the full text
// needs one in scope.
const char* kHeader = "/OneVehicleData/\n/U1/\tExported on 20/06/2006 at 10:00:00 UTC. TimezoneForData=GMT (UTC)\n";
const char* kFooter = "/\\OneVehicleData/\n";

std::string Line(const MessagePtr& record, int local = 0) { return record->FormatDataForASCIIExport(local) + "\n"; }

}  // namespace

TEST(TextExport, LocalPeriodInAUTCZoneIsFramedAndLabelledUTC) {
    ScopedStore store;
    FixedClock clock;
    std::vector<MessagePtr> records;
    records.push_back(Fix(1, At(2006, 6, 15, 9)));
    records.push_back(Ignition(true, At(2006, 6, 15, 9, 30)));
    records.push_back(Fix(2, At(2006, 6, 16, 23, 59, 59)));
    records.push_back(Fix(3, At(2006, 6, 17, 0, 0, 1)));
    ASSERT_TRUE(Download("U1", records));

    const std::string path = store.Root() + "export.txt";
    // Whole local days are exported although the period runs from 12:00 to 08:00: the fix at 09:00
    // on the first day and the one a second before midnight on the last are in, the one at
    // 00:00:01 on the 17th is out. The ignition record lies within the days but is left out of the
    // expected text.
    EXPECT_TRUE(db::ExtractLocalPeriodLogToTextFile("U1", At(2006, 6, 15, 12), At(2006, 6, 16, 8), false, path));
    EXPECT_EQ(ReadBytes(path), kHeader + Line(records[0]) + Line(records[2]) + kFooter);
}

// A July day exported in December is read by July's offset: from 23:00 UTC
// the day before to 23:00 UTC on the day.
TEST(TextExport, LocalPeriodFollowsTheZoneRulesOfItsDates) {
    ScopedStore store;
    kovra_test::ScopedZone zone(kovra_test::kLondonRule);
    CClock::SetPCTimeSource([] { return static_cast<std::time_t>(1165924800); });  // 12 December 2006 12:00 UTC
    std::vector<MessagePtr> records;
    records.push_back(Fix(1, At(2006, 7, 9, 22, 30)));
    records.push_back(Fix(2, At(2006, 7, 9, 23, 30)));
    records.push_back(Fix(3, At(2006, 7, 10, 12)));
    records.push_back(Fix(4, At(2006, 7, 10, 22, 30)));
    records.push_back(Fix(5, At(2006, 7, 10, 23, 30)));
    ASSERT_TRUE(Download("U1", records));

    const std::string path = store.Root() + "export.txt";
    EXPECT_TRUE(db::ExtractLocalPeriodLogToTextFile("U1", At(2006, 7, 10, 12), At(2006, 7, 10, 13), false, path));
    const std::string text = ReadBytes(path);
    CClock::SetPCTimeSource({});
    const std::string body = Line(records[1], 1) + Line(records[2], 1) + Line(records[3], 1);
    // Finding the body directly before the footer also proves that the fix at 23:30 on the 10th is
    // missing. A line ahead of the body would not break this match, so the fix at 22:30 on the 9th
    // needs its own check.
    EXPECT_NE(text.find(body + kFooter), std::string::npos) << text;
    EXPECT_EQ(text.find(Line(records[0], 1)), std::string::npos) << text;
}

// The data's zone is the one in force at the data, not on the day of the
// export: a July day exported in December is BST, a January day exported in
// July GMT.
TEST(TextExport, DataIsLabelledWithTheZoneInForceAtIt) {
    kovra_test::ScopedZone zone(kovra_test::kLondonRule);
    struct Case {
        std::time_t now;
        COleDateTime day;
        const char* label;
    };
    // The newline belongs to the label: it makes the zone name end the line, so "GMT (UTC)", the
    // form used for a UTC zone, would not pass for "GMT".
    const Case cases[] = {
        {1165924800, At(2006, 7, 10, 12), "TimezoneForData=BST\n"},  // exported 12 December 2006
        {1152532800, At(2006, 1, 10, 12), "TimezoneForData=GMT\n"},  // exported 10 July 2006
    };
    for (const Case& c : cases) {
        ScopedStore store;
        CClock::SetPCTimeSource([now = c.now] { return now; });
        std::vector<MessagePtr> records;
        records.push_back(Fix(1, c.day));
        ASSERT_TRUE(Download("U1", records));
        const std::string path = store.Root() + "export.txt";
        EXPECT_TRUE(db::ExtractLocalPeriodLogToTextFile("U1", c.day, c.day + COleDateTimeSpan(0, 1, 0, 0), false,
                                                        path));
        CClock::SetPCTimeSource({});
        EXPECT_NE(ReadBytes(path).find(c.label), std::string::npos) << ReadBytes(path);
    }
}

// A load is dropped when it repeats the trip of one less than 300 seconds earlier: 299 drops it,
// exactly 300 keeps it, and another trip is kept even after 10. With 999 fixes ahead, the first
// load is record 1000 and its repeat record 1001, so the earlier load has to be remembered from
// one batch to the next.
TEST(TextExport, RepeatedFuelCardLoadsAreLeftOutWithin300Seconds) {
    const struct {
        const char* name;
        int secondsApart;
        const char* secondTrip;
        int fixesBefore;  // fixes ahead of the first load
        std::size_t lines;
    } cases[] = {
        {"299 s", 299, "T001", 0, 1},
        {"300 s", 300, "T001", 0, 2},
        {"other trip", 10, "T002", 0, 2},
        {"across a batch of 1000", 10, "T001", 999, 1},
    };
    for (const auto& c : cases) {
        ScopedStore store;
        FixedClock clock;
        std::vector<MessagePtr> records;
        const COleDateTime start = At(2006, 6, 15, 8);
        for (int i = 0; i < c.fixesBefore; ++i) {
            // The fixes are one second apart from 08:00, so even 999 of them end at 08:16:38, well
            // before the first load at 10:00.
            records.push_back(Fix(static_cast<std::uint16_t>(i), COleDateTime(start.m_dt + i / 86400.0)));
        }
        const COleDateTime first = At(2006, 6, 15, 10);
        records.push_back(Load(first));
        // The table holds the trip as a plain pointer, which has lost its array length; the cast
        // restores it. It reads five bytes, so a trip added to the table must have exactly four
        // characters before its terminator.
        const char(&trip)[5] = *reinterpret_cast<const char(*)[5]>(c.secondTrip);
        records.push_back(Load(COleDateTime(first.m_dt + c.secondsApart / 86400.0), 1234, 7, 500, trip));
        ASSERT_TRUE(Download("U1", records)) << c.name;

        const std::string path = store.Root() + "incab.txt";
        EXPECT_TRUE(db::ExtractUTCDayLogToTextFile("U1", At(2006, 6, 15), path, true, 0, true)) << c.name;
        const std::string text = ReadBytes(path);
        // Two newlines belong to the frame and the rest to loads; the fixes add none, as the case
        // with 999 of them shows.
        EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')), 2 + c.lines) << c.name;
    }
}

TEST(TextExport, DaysWithoutRecordsFromTheStartHourCreateNoFile) {
    ScopedStore store;
    std::vector<MessagePtr> records;
    records.push_back(Fix(1, At(2006, 6, 15, 9)));
    ASSERT_TRUE(Download("U1", records));
    const std::string path = store.Root() + "none.txt";
    // 30 December 1899 is day zero of COleDateTime, so these two values carry just a time of day,
    // 10:00 and 12:00. The sole fix is at 09:00, before the start hour.
    EXPECT_FALSE(db::ExtractUTCLogToTextFile("U1", At(2006, 6, 15), At(1899, 12, 30, 10), At(1899, 12, 30, 12),
                                             path, false, 0, true));
    EXPECT_FALSE(fs::exists(path));
}

TEST(TextExport, PeriodIntoAnOpenFileAlwaysHasHeaderAndFooterAndStopsAtItsEnd) {
    ScopedStore store;
    FixedClock clock;
    std::vector<MessagePtr> records;
    records.push_back(Fix(1, At(2006, 6, 15, 10)));
    records.push_back(Fix(2, At(2006, 6, 15, 10, 30)));
    records.push_back(Fix(3, At(2006, 6, 15, 14)));
    ASSERT_TRUE(Download("U1", records));

    const std::string empty = store.Root() + "empty.txt";
    // With no records in the period the returned time is marked invalid, but the file is still
    // written with its frame.
    EXPECT_EQ(db::ExtractLogToTextFile("U1", At(2006, 7, 1), At(2006, 7, 2), false, false, true, empty).GetStatus(),
              COleDateTime::invalid);
    // Both constants are plain pointers, which can't be added, so one is made a string first.
    EXPECT_EQ(ReadBytes(empty), std::string(kHeader) + kFooter);

    // The end's hour (12:00) has no records: the share still stops at 12:15.
    const std::string path = store.Root() + "period.txt";
    const COleDateTime last =
        db::ExtractLogToTextFile("U1", At(2006, 6, 15, 10, 15), At(2006, 6, 15, 12, 15), false, false, true, path);
    // The result is the time of the last record written, not the end of the period. The fix at
    // 10:00 shares the start's hour but lies before 10:15, so it is left out.
    EXPECT_EQ(last, At(2006, 6, 15, 10, 30));
    EXPECT_EQ(ReadBytes(path), kHeader + Line(records[1]) + kFooter);
}

TEST(TextExport, AWeeklyFileWithoutHeaderIsMovedAsideAndReported) {
    ScopedStore store;
    const std::string weekly = db::GetPersistentFilePath(At(2006, 6, 15), "U1");
    WriteBytes(weekly, "damaged");
    db::ExportStatus status;
    // A false result alone could also mean a day without records, as in the test from the start
    // hour above; the status tells the two apart.
    EXPECT_FALSE(db::ExtractUTCDayLogToTextFile("U1", At(2006, 6, 15), store.Root() + "x.txt", false, 0, true, &status));
    EXPECT_TRUE(status.damagedFile);
    EXPECT_FALSE(fs::exists(weekly));
}

}  // namespace text_export_cases
}  // namespace
