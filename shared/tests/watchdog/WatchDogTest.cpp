/*
 * Feeds events to two watchdogs and checks the answer to each one. The first fires when enough
 * events fall close together in time, the second when a running total reaches a limit. Both need
 * their rules set before their answers mean much, and both carry state from one event to the next,
 * so the order of calls within a test matters. Copies and resets are checked for what they keep
 * and what they drop.
 */
#include "shared/watchdog/HazardWatchDog.h"
#include "shared/watchdog/SimpleWatchDog.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {
namespace watchdog_cases {

namespace {

// The date is fixed, so events differ only by time of day and their distance in minutes can be
// read off the arguments.
COleDateTime At(int h, int mi, int s = 0)
{
    return COleDateTime(2006, 3, 1, h, mi, s);
}

using Hazard = CHazardWatchDog;

struct HazardCase {
    const char* name;
    std::vector<COleDateTime> events;
    std::vector<Hazard::E_Recommendation> answers;
    // 0 is expected when nothing has fired, but also when three events at the same moment fired,
    // so only the answers tell these cases apart.
    long lastPeriodMinutes;  // after the events
};

TEST(HazardWatchDog, FiresOnNEventsWithinMMinutes)
{
    // With three events in under ten minutes as the rule, 10:00, 10:06 and 10:12 span 12 minutes
    // and do not fire. The 10:00 event is dropped, and 10:13 then closes a span of 7 minutes from
    // 10:06, which fires.
    const HazardCase cases[] = {
        {"three within nine minutes", {At(10, 0), At(10, 4), At(10, 9)},
            {Hazard::eNothingToReport, Hazard::eNothingToReport, Hazard::eHazardPresent}, 9},
        {"sliding window drops the earliest", {At(10, 0), At(10, 6), At(10, 12), At(10, 13)},
            {Hazard::eNothingToReport, Hazard::eNothingToReport, Hazard::eNothingToReport, Hazard::eHazardPresent}, 7},
        {"exactly M minutes does not fire", {At(10, 0), At(10, 5), At(10, 10)},
            {Hazard::eNothingToReport, Hazard::eNothingToReport, Hazard::eNothingToReport}, 0},
        {"out of order: the earliest by time is dropped", {At(10, 12), At(10, 0), At(10, 6), At(10, 13)},
            {Hazard::eNothingToReport, Hazard::eNothingToReport, Hazard::eNothingToReport, Hazard::eHazardPresent}, 7},
        {"equal times are kept side by side", {At(10, 0), At(10, 0), At(10, 0)},
            {Hazard::eNothingToReport, Hazard::eNothingToReport, Hazard::eHazardPresent}, 0},
        {"after firing it starts afresh", {At(10, 0), At(10, 1), At(10, 2), At(10, 3), At(10, 4), At(10, 5)},
            {Hazard::eNothingToReport, Hazard::eNothingToReport, Hazard::eHazardPresent, Hazard::eNothingToReport,
                Hazard::eNothingToReport, Hazard::eHazardPresent},
            2},
    };
    for (const auto& c : cases) {
        Hazard dog;
        dog.SetRules(3, 10);
        for (size_t i = 0; i < c.events.size(); ++i) {
            EXPECT_EQ(dog.HeyItHappend(c.events[i]), c.answers[i]) << c.name << ", event " << i;
        }
        EXPECT_EQ(dog.GetLastHazardPeriodInMinutes(), c.lastPeriodMinutes) << c.name;
    }
}

TEST(HazardWatchDog, InvalidTimesUnsetRulesAndCopies)
{
    Hazard dog;
    int count = 0;
    int minutes = 0;
    dog.GetRules(count, minutes);
    EXPECT_EQ(count, -1);
    EXPECT_EQ(minutes, -1);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(dog.HeyItHappend(At(10, 0)), Hazard::eNothingToReport);  // never fires without rules
    }
    // The five earlier events at 10:00 must not count under the new rules, or the next one at
    // 10:00 would fire at once.
    dog.SetRules(2, 10);
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    EXPECT_EQ(dog.HeyItHappend(At(10, 0)), Hazard::eNothingToReport);
    EXPECT_EQ(dog.HeyItHappend(invalid), Hazard::eInvalidTime);
    const Hazard copy(dog);  // holds the 10:00 event and the rules
    // The copies must not share their events: after this one is reset, 10:01 is its first event,
    // while the other copy still has 10:00 and fires.
    Hazard copyForReset(dog);
    copyForReset.Reset();
    Hazard copied = copy;
    EXPECT_EQ(copied.HeyItHappend(At(10, 1)), Hazard::eHazardPresent);
    EXPECT_EQ(copyForReset.HeyItHappend(At(10, 1)), Hazard::eNothingToReport);

    // A required count of 0 switches firing off; it does not make every event a hazard.
    Hazard zero;
    zero.SetRules(0, 10);
    EXPECT_EQ(zero.HeyItHappend(At(10, 0)), Hazard::eNothingToReport);
}

TEST(SimpleWatchDog, CountsAgainstTheLimit)
{
    CSimpleWatchDog dog;
    dog.SetRules(5);
    EXPECT_EQ(dog.HeyItHappend(2), CSimpleWatchDog::eUnderLimit);
    EXPECT_EQ(dog.HeyItHappend(2), CSimpleWatchDog::eUnderLimit);
    EXPECT_EQ(dog.GetVerdict(), CSimpleWatchDog::eUnderLimit);
    // The total is now 2 + 2 + 1 = 5, and meeting the limit is enough; it need not be passed.
    EXPECT_EQ(dog.HeyItHappend(1), CSimpleWatchDog::eLimitReached);
    EXPECT_EQ(dog.HeyItHappend(1), CSimpleWatchDog::eLimitReached);
    EXPECT_EQ(dog.GetNumHappenings(), 6);
    // The total falls from 6 to 3, so this answer follows the current total, while GetVerdict
    // remembers that the limit was once reached until Reset. Reset clears total and verdict but
    // leaves the limit of 5.
    EXPECT_EQ(dog.HeyItHappend(-3), CSimpleWatchDog::eUnderLimit);  // answers under, verdict stays
    EXPECT_EQ(dog.GetVerdict(), CSimpleWatchDog::eLimitReached);
    const CSimpleWatchDog copy(dog);
    EXPECT_EQ(copy.GetVerdict(), CSimpleWatchDog::eLimitReached);
    EXPECT_EQ(copy.GetNumHappenings(), 3);
    dog.Reset();
    EXPECT_EQ(dog.GetVerdict(), CSimpleWatchDog::eUnderLimit);
    EXPECT_EQ(dog.GetNumHappenings(), 0);
    int limit = 0;
    dog.GetRules(limit);
    EXPECT_EQ(limit, 5);

    // Without rules even a total of 0 counts as having reached the limit.
    CSimpleWatchDog unset;
    EXPECT_EQ(unset.HeyItHappend(0), CSimpleWatchDog::eLimitReached);

    CSimpleWatchDog big;
    big.SetRules(std::numeric_limits<int>::max());
    EXPECT_EQ(big.HeyItHappend(std::numeric_limits<int>::max() - 1), CSimpleWatchDog::eUnderLimit);
    // Adding 10 to a total one below the largest int would overflow, so the total has to stop at
    // that largest value.
    EXPECT_EQ(big.HeyItHappend(10), CSimpleWatchDog::eLimitReached);
    EXPECT_EQ(big.GetNumHappenings(), std::numeric_limits<int>::max());
}

}  // namespace

}  // namespace watchdog_cases
}  // namespace
