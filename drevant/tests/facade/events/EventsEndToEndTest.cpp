// End to end with the event manager in place of the engine tests' event
// recorder: a modem on the simulator serves a clean unit and a unit whose
// line is always busy through a scheduled round, and the event history, kept
// with no window, ends with one out-of-contact event of the busy unit and
// none of the clean one, while every record is still logged once.
#include "drevant/facade/events/EngineEvents.h"
#include "drevant/tests/engine/EndToEndFixture.h"
#include "drevant/tests/facade/events/EventTestSupport.h"

#include "comms/fleet/StationEvents.h"

#include <gtest/gtest.h>

#include <numeric>

namespace drevant::test {
namespace {

constexpr int kEventRounds = 1;
constexpr int kCleanUnit = 0;
constexpr int kBusyUnit = 1;
constexpr int kSessionFixes = 12;

class EventsEndToEndTest : public EndToEndTest {
protected:
    EventsEndToEndTest() : EndToEndTest(2) {}

    // The unit ids named by the history's out-of-contact events, in order.
    std::vector<std::string> OutOfContactUnits()
    {
        kept.Flush();
        std::vector<std::string> units;
        for (int i = 0; i < kept.history.GetCount(); ++i)
            if (const auto* event = dynamic_cast<const COrbelOutOfContactEvent*>(kept.history.GetEvent(i)))
                units.push_back(event->GetMoreInfoText());
        return units;
    }

    KeptHistory kept;
    EngineServices engineServices {&document, &events::EngineEvents(), &services.diagnostics,
                                   &services.window.dispatcher, Settings(), {}};
    ScopedEngineServices install {engineServices};
};

TEST_F(EventsEndToEndTest, OutOfContactEventsReachTheHistoryThroughTheEventManager)
{
    const std::string units = "unit " + UnitNumber(kCleanUnit) + " seed=1 session=" + std::to_string(kSessionFixes) +
                              "\nunit " + UnitNumber(kBusyUnit) + " dial=busy\n";
    ASSERT_TRUE(StartModems({{CBaseModemInfo("North", "07700800011", 11, 0, true, false, false), units}}));
    for (int round = 0; round < kEventRounds; ++round)
        ASSERT_TRUE(RunRound()) << "round " << round + 1 << " did not settle; in a call: " << UnitsInCall();
    EXPECT_EQ(StopModems(), 0);

    EXPECT_EQ(OutOfContactUnits(), std::vector<std::string>(kEventRounds, UnitId(kBusyUnit)));
    EXPECT_TRUE(services.events.Events().empty()) << "the recorder stood aside";
    std::vector<std::uint16_t> expected(kSessionFixes);
    std::iota(expected.begin(), expected.end(), std::uint16_t {0});
    EXPECT_EQ(WeeklyFixes(Root(), UnitId(kCleanUnit)), expected);
}

}  // namespace
}  // namespace drevant::test
