/*
 * Checks how call priorities compare, what a change of level resets, and the bytes of their two
 * stored forms. Priorities that need all three parts come from Make, so a test can vary the level,
 * the time or the hash while the others stay equal. The comparison test fixes the order in which
 * calls are served. The storage tests write a priority, check what was written and read it back,
 * expecting an equal one.
 */
#include "comms/fleet/CallPriority.h"

#include "platform/archive/Archive.h"
#include "shared/time/Clock.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

CCallPriority Make(int level, const COleDateTime& time, std::uint16_t hash)
{
    CCallPriority priority(level);
    priority.SetScheduledTime(time);
    priority.SetScheduleHash(hash);
    return priority;
}

const COleDateTime kTen(2006, 3, 15, 10, 0, 0);
const COleDateTime kEleven(2006, 3, 15, 11, 0, 0);

TEST(CallPriority, ServedByLevelThenEarlierTimeThenLargerHash)
{
    struct Case {
        const char* what;
        CCallPriority greater;
        CCallPriority lesser;
    };
    // The constructor sets level 100 and the retry raises it to 101 with a null time and hash 0.
    // Against Make(101, kTen, 9) the levels tie, so the null time decides before the larger hash 9
    // can.
    CCallPriority retried(100);
    retried.CallToBeRetried();
    const Case cases[] = {
        {"level 2 beats level 1 whatever the times", Make(2, kEleven, 0), Make(1, kTen, 9)},
        {"equal levels: 10:00 beats 11:00", Make(1, kTen, 0), Make(1, kEleven, 9)},
        {"equal levels and times: hash 7 beats 5", Make(1, kTen, 7), Make(1, kTen, 5)},
        {"a retried call's null time beats any real time", retried, Make(101, kTen, 9)},
        {"the maximum beats an emergency", CCallPriority(std::string()), Make(400, kTen, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both directions are asked, so an operator that answers true either way round fails here.
        EXPECT_TRUE(c.lesser < c.greater);
        EXPECT_FALSE(c.greater < c.lesser);
        EXPECT_TRUE(c.greater > c.lesser);
        EXPECT_TRUE(c.greater >= c.lesser);
        EXPECT_TRUE(c.lesser <= c.greater);
        EXPECT_FALSE(c.greater == c.lesser);
    }
    const CCallPriority same = Make(3, kTen, 4);
    EXPECT_TRUE(same == Make(3, kTen, 4));
    EXPECT_FALSE(same < Make(3, kTen, 4));
    EXPECT_TRUE(same <= Make(3, kTen, 4));
    EXPECT_TRUE(same >= Make(3, kTen, 4));
}

TEST(CallPriority, LevelChanges)
{
    CCallPriority priority(100);
    priority.CallToBeRetried();
    EXPECT_EQ(priority.GetLevel(), 101);
    EXPECT_EQ(priority.GetScheduledTime().GetStatus(), COleDateTime::null);
    EXPECT_EQ(priority.GetScheduleHash(), 0);

    const std::pair<void (CCallPriority::*)(), int> raises[] = {
        {&CCallPriority::CallNowUrgent, 100},
        {&CCallPriority::CallNowIncomingNonEmergency, 200},
        {&CCallPriority::CallNowIncomingEmergency, 400},
        {&CCallPriority::Reinitialise, 1},
    };
    for (const auto& [raise, level] : raises) {
        // Time and hash start out set (10:00 and 9), so the checks below show that the raise
        // itself clears them.
        CCallPriority p = Make(7, kTen, 9);
        (p.*raise)();
        EXPECT_EQ(p.GetLevel(), level);
        EXPECT_EQ(p.GetScheduledTime().GetStatus(), COleDateTime::null);
        EXPECT_EQ(p.GetScheduleHash(), 0);
    }
    EXPECT_EQ(CCallPriority(std::string("any")).GetLevel(), 999);
}

TEST(CallPriority, FormatDataOfTheDefault)
{
    std::string level, time, hash;
    CCallPriority().FormatData(level, time, hash);
    EXPECT_EQ(level, "1");
    // Compared with the clock's own date and with a literal, so a change to either the date or the
    // format is noticed.
    EXPECT_EQ(time, CClock::GetSafeDateInPast().Format("%x %X"));
    EXPECT_EQ(time, "01/01/1999 00:00:00");
    EXPECT_EQ(hash, "0");
}

TEST(CallPriority, ArchiveFormIsLevelDateTimeAndHash)
{
    const CCallPriority priority = Make(200, kTen, 0x1234);
    CArchive out;
    const_cast<CCallPriority&>(priority).Serialize(out);
    std::vector<std::uint8_t> expected {200, 0, 0, 0};
    // The time's bytes come from an archive of their own, so only the level (200 as four bytes,
    // low byte first) and the hash (0x1234 as 34 12) are spelt out.
    CArchive timeOnly;
    timeOnly << kTen;
    expected.insert(expected.end(), timeOnly.GetBytes().begin(), timeOnly.GetBytes().end());
    expected.insert(expected.end(), {0x34, 0x12});
    EXPECT_EQ(out.GetBytes(), expected);

    CArchive in(out.GetBytes());
    CCallPriority read;
    read.Serialize(in);
    EXPECT_TRUE(read == priority);
}

TEST(CallPriority, PersistentFormRoundTripsAndAShortStreamFails)
{
    const CCallPriority priority = Make(400, kEleven, 7);
    CArchive out;
    CPersistentStore outStore(out);
    ASSERT_EQ(priority.Save(outStore), CPersistent::eSuccess);
    const auto& bytes = out.GetBytes();
    ASSERT_EQ(bytes.size(), CPersistent::kTypeNameSize + 2 + 4 + 12 + 2);
    // The text is read up to its first zero byte, so the name must be closed by one inside its
    // fixed-size field.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data())), "class CCallPriority");

    CArchive in(bytes);
    CPersistentStore inStore(in);
    CPersistent::eError error = CPersistent::eNotLoaded;
    auto loaded = CPersistent::Load(inStore, &error);
    ASSERT_NE(loaded, nullptr);
    auto* read = dynamic_cast<CCallPriority*>(loaded.get());
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(*read == priority);

    // One byte short: the load must give no object at all, not one with its last field half read.
    CArchive cut(std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 1));
    CPersistentStore cutStore(cut);
    EXPECT_EQ(CPersistent::Load(cutStore, &error), nullptr);
}

}  // namespace
