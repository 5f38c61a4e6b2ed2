// Reading the log back into a collection, the data tests and adoption.

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

#include "LogDbTestSupport.h"
#include "../../../shared/tests/time/ZoneTestSupport.h"
#include "shared/time/Clock.h"
#include "platform/dispatch/UserServices.h"
#include "platform/files/ExclusiveFile.h"
#include "zentrice/logdb/LogDatabasePaths.h"
#include "zentrice/logdb/LogReadBack.h"

namespace {
namespace read_back_cases {

using namespace logdb_test;
namespace db = NOrbelDatabase;
namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kAllFixes = CMessageCollection::eExtractGPSFix;

// Fixes every 30 minutes from 08:00 to 16:00 on 15 June 2006, numbered by
// their half hour.
void StoreHalfHourFixes() {
    // The loop stores 17 records: half 16 gives 08:00, half 17 gives 17 / 2 = 8 and 1 * 30, so
    // 08:30, and half 32 gives 16:00. The counts in the tests below rest on this. A failed ASSERT
    // here leaves just this helper, and the calling test carries on with an empty or partial
    // store.
    std::vector<MessagePtr> records;
    for (int half = 16; half <= 32; ++half) {
        records.push_back(Fix(static_cast<std::uint16_t>(half), At(2006, 6, 15, half / 2, (half % 2) * 30)));
    }
    ASSERT_TRUE(Download("U1", records));
}

// Day, hour and minute are kept and seconds dropped, so the expected strings can tell a record of
// the day before from one at the same hour of the day itself.
std::vector<std::string> Times(const CMessageCollection& collection) {
    std::vector<std::string> times;
    for (unsigned int i = 0; i < collection.GetMessageCount(); ++i) {
        times.push_back(collection.GetMessageA(i)->GetTimeStamp().Format("%d %H:%M"));
    }
    return times;
}

// Collects message box texts for as long as the object lives. The recorder is a member, so it
// exists before the constructor body installs it and is still alive when the destructor body takes
// it out again. The destructor sets null instead of an earlier recorder, so two of these must not
// be nested.
class RecordingServices {
public:
    RecordingServices() { platform::SetUserServices(&m_recorder); }
    ~RecordingServices() { platform::SetUserServices(nullptr); }
    std::vector<std::string> Texts() const {
        return m_recorder.MessageBoxTexts();
    }

private:
    platform::RecordingUserServices m_recorder;
};

}  // namespace

TEST(LogReadBack, MergedWeeksReadBackTheSameRecords) {
    ScopedStore store;
    std::vector<MessagePtr> records;
    for (int day = 20; day <= 31; ++day) {
        records.push_back(Fix(static_cast<std::uint16_t>(day), At(2006, 12, day, 12)));
    }
    // With the twelve fixes of 20 to 31 December this makes 13 records, the last beyond the turn
    // of the year, so the period has to be put together from several weeks.
    records.push_back(Fix(40, At(2007, 1, 2, 5)));
    ASSERT_TRUE(Download("U1", records));

    CMessageCollection collection(kAllFixes);
    db::AppendMessagesOverUTCPeriodExactToDay("U1", At(2006, 12, 20), At(2007, 1, 3), collection);
    // This has to be an ASSERT: the loop below indexes records by the collection's count and would
    // run past the vector if more came back.
    ASSERT_EQ(collection.GetMessageCount(), records.size());
    for (unsigned int i = 0; i < collection.GetMessageCount(); ++i) {
        EXPECT_TRUE(collection.GetMessageA(i)->IsIdenticalMessage(records[i].get())) << i;
    }
    EXPECT_EQ(collection.GetVehicleId(), "U1");
    EXPECT_EQ(collection.GetTimeStampOfFirstMessage(), At(2006, 12, 20, 12));
    EXPECT_EQ(collection.GetTimeStampOfLastMessage(), At(2007, 1, 2, 5));
    EXPECT_FALSE(collection.HasReadFailures());
}

TEST(LogReadBack, ReadsWholeHoursFromTheStartHourToTheEndHour) {
    ScopedStore store;
    StoreHalfHourFixes();
    // The start is cut down to its hour and the end's hour is left out: 10:30 to 14:30 reads 10:00
    // up to 13:30, four hours of two fixes. An end of 23:59:59 therefore leaves out hour 23, which
    // holds no fixes here, while an end at midnight takes in hour 23 of the day before.
    const struct {
        COleDateTime start, end;
        std::string first, last;
        std::size_t count;
    } cases[] = {
        {At(2006, 6, 15, 10, 30), At(2006, 6, 15, 14, 30), "15 10:00", "15 13:30", 8},
        {At(2006, 6, 15, 17), At(2006, 6, 16), "", "", 0},                  // no records from 17:00 on
        {At(2006, 6, 15, 9), At(2006, 6, 15, 23, 59, 59), "15 09:00", "15 16:00", 15},
        {At(2006, 6, 15, 9), At(2006, 6, 16), "15 09:00", "15 16:00", 15},  // end at midnight: the whole day
    };
    for (const auto& c : cases) {
        CMessageCollection collection(kAllFixes);
        CChunk period(c.start, c.end);
        db::AppendMessagesOverUTCPeriodExactToHour("U1", period, collection);
        const std::vector<std::string> times = Times(collection);
        ASSERT_EQ(times.size(), c.count) << c.start.Format();
        // An empty result has no front or back to look at; for the period from 17:00 the count
        // alone is the check.
        if (c.count > 0) {
            EXPECT_EQ(times.front(), c.first);
            EXPECT_EQ(times.back(), c.last);
        }
    }
}

TEST(LogReadBack, LocalDaysAreReadInThreePieces) {
    ScopedStore store;
    ScopedTimeZone zone("ONE-1");  // one hour ahead of UTC
    std::vector<MessagePtr> records;
    for (int hour = 20; hour <= 23; ++hour) {
        records.push_back(Fix(static_cast<std::uint16_t>(hour), At(2006, 6, 9, hour, 30)));
    }
    for (int hour = 0; hour <= 23; ++hour) {
        records.push_back(Fix(static_cast<std::uint16_t>(100 + hour), At(2006, 6, 10, hour, 30)));
    }
    ASSERT_TRUE(Download("U1", records));

    CMessageCollection collection(kAllFixes);
    // One hour is asked for, but the whole local day is read. In a zone one hour ahead, 10 June
    // runs from 23:00 UTC on the 9th to 23:00 UTC on the 10th. Of the 28 fixes stored, 20:30,
    // 21:30 and 22:30 on the 9th and 23:30 on the 10th fall outside, which leaves 24.
    db::AppendMessagesOverLocalPeriod("U1", At(2006, 6, 10, 12), At(2006, 6, 10, 13), collection);
    const std::vector<std::string> times = Times(collection);
    ASSERT_EQ(times.size(), 24u);
    EXPECT_EQ(times.front(), "09 23:30");
    EXPECT_EQ(times.back(), "10 22:30");
}

// Each end of a local period is turned into UTC by the offset that holds on
// its own date, whatever the offset when the period is read.
TEST(LogReadBack, LocalDaysFollowTheZoneRulesOfTheirDates) {
    // The autumn case reads 49 hours: 28 October begins in summer time, at 23:00 UTC on the 27th,
    // and 29 October ends in winter time, at 00:00 UTC on the 30th. One offset for both ends would
    // give 48.
    const struct {
        const char* name;
        std::time_t now;
        COleDateTime firstDay, lastDay;
        std::size_t count;
        const char* first;
        const char* last;
    } cases[] = {
        {"a July day read in December", 1165924800, At(2006, 7, 10), At(2006, 7, 10), 24, "09 23:30", "10 22:30"},
        {"a January day read in July", 1152705600, At(2006, 1, 10), At(2006, 1, 10), 24, "10 00:30", "10 23:30"},
        {"the days of the autumn change", 1152705600, At(2006, 10, 28), At(2006, 10, 29), 49, "27 23:30",
         "29 23:30"},
    };
    kovra_test::ScopedZone zone(kovra_test::kLondonRule);
    for (const auto& c : cases) {
        // A new store for each case keeps the fixes of one case out of the counts of the next.
        ScopedStore store;
        CClock::SetPCTimeSource([now = c.now] { return now; });
        std::vector<MessagePtr> records;  // hourly, from 20:30 the day before to 03:30 the day after
        std::uint16_t sequence = 0;
        // m_dt counts days, so an hour is 1.0 / 24. The bound is 04:00, half an hour after the
        // last wanted fix and half an hour before the next, so rounding built up by the repeated
        // additions can't change how many are stored.
        for (COleDateTime time(c.firstDay.m_dt - 1 + 20.5 / 24); time < COleDateTime(c.lastDay.m_dt + 1 + 4.0 / 24);
             time = COleDateTime(time.m_dt + 1.0 / 24)) {
            records.push_back(Fix(++sequence, time));
        }
        ASSERT_TRUE(Download("U1", records)) << c.name;

        CMessageCollection collection(kAllFixes);
        db::AppendMessagesOverLocalPeriod("U1", COleDateTime(c.firstDay.m_dt + 0.5), COleDateTime(c.lastDay.m_dt + 0.5),
                                          collection);
        const std::vector<std::string> times = Times(collection);
        ASSERT_EQ(times.size(), c.count) << c.name;
        EXPECT_EQ(times.front(), c.first) << c.name;
        EXPECT_EQ(times.back(), c.last) << c.name;
    }
    // The source is shared by the whole process, so it is cleared to keep the last case's fixed
    // time out of later tests.
    CClock::SetPCTimeSource({});
}

TEST(LogReadBack, HoldingAreaFileReadsWholeAsUnknownUnit) {
    ScopedStore store;
    const MessagePtr map = Map(At(2006, 6, 15), At(2006, 6, 15));
    const MessagePtr a = Fix(1, At(2006, 6, 15, 9));
    const MessagePtr b = Fix(2, At(2006, 6, 16, 9));
    const std::string path = db::GetCommittedLogFileName("U1");
    WriteBytes(path, Stored({map.get(), a.get(), b.get()}));
    CMessageCollection collection(kAllFixes);
    // The day passed in does not limit what is read: the fix of 16 June comes back as well, though
    // 15 June is asked for. The map record in front is not counted, hence two messages.
    EXPECT_TRUE(collection.AppendMessagesFromLogFileForOneUTCDay(path, At(2006, 6, 15)));
    EXPECT_EQ(collection.GetMessageCount(), 2u);
    EXPECT_EQ(collection.GetVehicleId(), "Unknown");
}

TEST(LogReadBack, AFileHeldByAMergeIsWaitedForAndATimeOutIsReported) {
    ScopedStore store;
    RecordingServices services;
    StoreHalfHourFixes();
    const std::string path = db::GetPersistentFilePath(At(2006, 6, 15), "U1");
    // Three attempts 20 ms apart keep the wait for the held file short. The setting outlives the
    // test, so the defaults are put back below, before the second read.
    db::SetBusyFileWait(3, std::chrono::milliseconds(20));
    {
        // The inner scope decides how long the file is held. The read inside it must run out of
        // attempts; the same read after it finds all 17 fixes, so the failure left the stored data
        // as it was.
        platform::ExclusiveFile merge;
        ASSERT_EQ(merge.Open(path, platform::ExclusiveFile::Access::ReadWrite,
                             platform::ExclusiveFile::Disposition::OpenExisting),
                  platform::ExclusiveFile::OpenResult::Opened);
        CMessageCollection collection(kAllFixes);
        db::AppendMessagesOverUTCPeriodExactToDay("U1", At(2006, 6, 15), At(2006, 6, 15), collection);
        EXPECT_EQ(collection.GetMessageCount(), 0u);
        ASSERT_TRUE(collection.HasReadFailures());
        EXPECT_EQ(collection.GetReadFailures().front(), path);
        EXPECT_EQ(services.Texts(), std::vector<std::string>{"Invalid File Type"});
    }
    db::SetBusyFileWait(db::kBusyFileAttempts, db::kBusyFileInterval);
    CMessageCollection collection(kAllFixes);
    db::AppendMessagesOverUTCPeriodExactToDay("U1", At(2006, 6, 15), At(2006, 6, 15), collection);
    EXPECT_EQ(collection.GetMessageCount(), 17u);
}

TEST(LogReadBack, DataTestsReadOnlyTheHeaders) {
    ScopedStore store;
    StoreHalfHourFixes();
    EXPECT_TRUE(db::DoesVehicleHaveDataInUTCPeriod("U1", At(2006, 6, 14), At(2006, 6, 15)));
    // The 16th follows directly on a day with fixes and is still reported empty.
    EXPECT_FALSE(db::DoesVehicleHaveDataInUTCPeriod("U1", At(2006, 6, 16), At(2006, 6, 20)));
    EXPECT_FALSE(db::DoesVehicleHaveDataInUTCPeriod("U2", At(2006, 6, 14), At(2006, 6, 15)));
    ScopedTimeZone zone("ONE-1");
    // Local 16 June begins at 23:00 UTC on the 15th, and the last fix is at 16:00 that day. No fix
    // lies within the period, yet the answer is true: a UTC day that the period merely touches
    // counts as a whole.
    EXPECT_TRUE(db::DoesVehicleHaveDataInLocalPeriod("U1", At(2006, 6, 16), At(2006, 6, 17)));  // a day earlier too
}

TEST(LogReadBack, AdoptionMovesAForeignFileOrRefusesIt) {
    ScopedStore store;
    RecordingServices services;
    StoreHalfHourFixes();
    const std::string own = db::GetPersistentFilePath(At(2006, 6, 15), "U1");
    const std::string foreign = store.Root() + "foreign.SPL";
    std::string unit;
    COleDateTime first;
    COleDateTime last;

    fs::copy_file(own, foreign);
    EXPECT_FALSE(db::AdoptDatabaseFile(foreign, unit, first, last));  // the week has data already
    EXPECT_FALSE(db::AdoptDatabaseFile(own, unit, first, last));      // already in its place
    EXPECT_TRUE(fs::exists(foreign));

    // Moving the unit's own file away frees the place for that week, so the same foreign file that
    // was refused above can now be adopted.
    fs::rename(own, store.Root() + "moved.SPL");
    EXPECT_TRUE(db::AdoptDatabaseFile(foreign, unit, first, last));
    EXPECT_EQ(unit, "U1");
    EXPECT_EQ(first, At(2006, 6, 15, 8));
    EXPECT_EQ(last, At(2006, 6, 15, 16));
    EXPECT_FALSE(fs::exists(foreign));
    EXPECT_TRUE(fs::exists(own));

    // A header naming a unit id that would leave the store is refused.
    WeeklyFile weekly = ReadWeekly(own);
    // The header comes from the file just adopted, so it is sound apart from the unit id, and the
    // refusal can be put down to the id alone.
    weekly.header->SetVehicleId("../../etc");
    WriteBytes(foreign, Stored({weekly.header.get()}));
    EXPECT_FALSE(db::AdoptDatabaseFile(foreign, unit, first, last));
    EXPECT_TRUE(fs::exists(foreign));

    WriteBytes(foreign, "no header");
    EXPECT_FALSE(db::AdoptDatabaseFile(foreign, unit, first, last));
    EXPECT_EQ(unit, "");
    const std::vector<std::string> texts = services.Texts();
    // One text for each of the four refusals; the adoption that succeeded adds none. Checking the
    // size first keeps the indexing below in range.
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], "Unit already has data for this period. Merge not possible, replace manually.");
    EXPECT_EQ(texts[1], texts[0]);
    EXPECT_EQ(texts[3], "Failed to read Persistent Log Header from file: " + foreign + ".");
}

}  // namespace read_back_cases
}  // namespace
