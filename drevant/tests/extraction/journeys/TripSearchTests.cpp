// Finding trips in a unit's records: the single searches, the four finds of
// a trip and the walk back to where the vehicle stopped.
#include <gtest/gtest.h>

#include "drevant/extraction/journeys/JEntryCreator.h"
#include "drevant/tests/extraction/JourneyTestSupport.h"
#include "zentrice/journeys/ReportSettings.h"

namespace {

using journey_test::kNoShift;
using journey_test::Script;

struct STripCase {
    const char* script;
    int stationaryMinutes;
    int on, start, stop, off, next;
};

TEST(TripSearch, NextTripFindsTheFourEventsAndWhereToGoOn)
{
    const STripCase cases[] = {
        {"f0 f0", 2, -1, -1, -1, -1, 2},                    // nothing moves
        {"F f0", 2, -1, -1, -1, 0, 1},                      // an ignition-off alone
        {"N F", 2, 0, -1, -1, 1, 2},                        // on and off, no movement
        {"N N f5", 2, 0, -1, -1, -1, 2},                    // the second ignition-on is passed over
        {"N f0", 2, 0, -1, -1, -1, 2},                      // on, then nothing
        {"N f5 f0 f0 f0 F", 2, 0, 1, 2, 5, 6},              // stopped, then off
        {"N f5 f0 F", 2, 0, 1, 2, 3, 4},                    // off before the stop: walk back
        {"N f5 F", 2, 0, 1, 1, 2, 3},                       // off while moving: the last moving fix
        {"N f5 N f5 f0 f0 f0", 2, 2, 3, 4, -1, 7},          // on while moving restarts the trip
        {"f5 f0 f0 f0 f5", 2, -1, 0, 1, -1, 4},             // stop, then moving again
        {"f5 f0 f0 f0 N", 2, -1, 0, 1, -1, 4},              // stop, then the next ignition-on
        {"f5 f0 f0 f0 F", 2, -1, 0, 1, 4, 5},               // stop, then off
        {"f5 f0 f5 f0 f0 f0", 2, -1, 0, 3, -1, 6},          // a short stand does not stop
        {"f5 f0 N", 2, 2, -1, -1, -1, 3},                   // on while moving, nothing after
        {"f5", 2, -1, 0, -1, -1, 1},                        // still moving at the end
        {"f5 f0", 0, -1, 0, 1, -1, 2},                      // zero minutes: the first slow fix stops
        // A TrackBox record is a (slow) fix and an ignition-off: as a fix
        // first, so with a zero span it is the stop, then also the off.
        {"f5 t0", 0, -1, 0, 1, 1, 2},
        {"f5 t0", 2, -1, 0, 0, 1, 2},                       // not yet a stop: the off, walking back
        {"t0", 2, -1, -1, -1, 0, 1},
    };
    for (const STripCase& c : cases) {
        SCOPED_TRACE(c.script);
        auto messages = Script(c.script);
        CJEntryCreator creator(*messages, c.stationaryMinutes, false, true, kNoShift);
        CTripFind on, start, stop, off;
        const int next = creator.GetNextTrip(0, on, start, stop, off);
        EXPECT_EQ(on.GetIndex(), c.on);
        EXPECT_EQ(start.GetIndex(), c.start);
        EXPECT_EQ(stop.GetIndex(), c.stop);
        EXPECT_EQ(off.GetIndex(), c.off);
        EXPECT_EQ(next, c.next);
        EXPECT_TRUE(on.IsValid() && start.IsValid() && stop.IsValid() && off.IsValid());
    }
}

TEST(TripSearch, StationaryCandidateIsTheFirstSlowFixOnceTheSpanHasPassed)
{
    // Slow from minute 1; a fix at minute 3 is not yet 3 minutes on, minute 4 is.
    auto messages = Script("f5 f0 f1 f0 f0 f0");
    CJEntryCreator creator(*messages, 3, false, true, kNoShift);
    const CTripFind stop = creator.SearchMessages(0, false, false, false, true);
    EXPECT_EQ(stop.GetState(), CTripFind::eTripStopMoving);
    EXPECT_EQ(stop.GetIndex(), 1);
    // Asking for ignition events only passes fixes by.
    EXPECT_FALSE(creator.SearchMessages(0, true, true, false, false).FoundAnything());
}

TEST(TripSearch, WalkBackToTheStopBeforeAnIgnitionOff)
{
    const struct {
        const char* script;
        int offIndex;
        int expected;
    } cases[] = {
        {"f5 f0 f0 F", 3, 1},  // the first fix of the slow run
        {"f5 F", 1, 0},        // no slow fix: the last moving fix
        {"f0 N f0 F", 3, 2},   // the slow run behind the last ignition record
        {"f0 f0 F", 2, -1},    // slow to the start with no ignition record
        {"F", 0, -1},          // no fix at all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        auto messages = Script(c.script);
        CJEntryCreator creator(*messages, 2, false, true, kNoShift);
        EXPECT_EQ(creator.GetBeginningOfStopMovingPeriodPriorToIgnitionOffIndex(c.offIndex), c.expected);
    }
}

}  // namespace
