// The office under a short load: two modems on their own simulators share
// twenty units whose calls fall due together. Every unit is called, both
// modems take calls, and every record of the units' logs is stored once.
// The figures of time and memory (the user-interface thread's lateness,
// the resident set from round to round) come from the full load, the
// benchmark bench_load_run (eight modems, a thousand units), run on demand.
#include "kovra/tests/ProgramLoadRun.h"

#include "platform/ui/tests/UiTestSupport.h"
#include "shared/tests/postcode/PostcodeTestSupport.h"

#include <gtest/gtest.h>

namespace kovra {
namespace {
namespace load_cases {

// A tenth of the modems' own pauses: a round of twenty units takes under a minute.
constexpr double kModemWaitScale = 0.1;

TEST(ProgramLoadEndToEndTest, ModemsShareUnitsFallingDueTogetherAndEveryRecordIsStoredOnce)
{
    uitest::App();
    CTemporaryDataRoot root("kovra-load");
    loadrun::Plan plan;
    plan.modems = 2;
    plan.units = 20;
    plan.rounds = 1;
    plan.modemWaitScale = kModemWaitScale;
    const loadrun::Figures figures = loadrun::LoadRun(root.Folder(), plan).Execute();

    EXPECT_TRUE(figures.faults.empty()) << testing::PrintToString(figures.faults) << "\n"
                                        << programtest::ReadText(root.Folder() / "Kovra.log");
    ASSERT_EQ(figures.rounds.size(), 1U);
    EXPECT_EQ(figures.rounds[0].unitsCalled, plan.units);
    EXPECT_EQ(figures.recordsStoredOnce, plan.units * plan.fixes);
    EXPECT_EQ(figures.recordsStoredTwice, 0);
    // Both modems took calls.
    ASSERT_EQ(figures.dialsPerModem.size(), 2U);
    EXPECT_GT(figures.dialsPerModem[0], 0);
    EXPECT_GT(figures.dialsPerModem[1], 0);
}

}  // namespace load_cases
}  // namespace
}  // namespace kovra
