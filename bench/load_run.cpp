// The office under load, on demand: eight modems, each on a simulator of
// its own (unpaced) answering for every unit, and a thousand units on one
// schedule whose calls fall due together, called round after round by the
// program's own scheduler (the real program, offscreen, in this process).
//
// It reports, against the limits the office holds to:
// - units called well in each round, of all units (every one, each round);
// - records in the weekly files against the units' logs: each stored once,
//   none missing, none twice, every one confirmed to its unit;
// - the worst lateness of a timer on the user-interface thread (at most
//   100 ms), beside the same timer's worst over an idle loop measured first
//   in this run (the reference);
// - the resident set after the first round and at the end (within 1.5%);
// - each hold of the user-interface thread over 50 ms, with the stack most
//   often sampled in it and the thread's timeline of events meanwhile;
// - each round's time from its slot to its last call, each modem's calls,
//   and the wall time.
// Exit status 0 when every limit held, 1 otherwise.
//
// The figures of time hold only on a quiet machine: nothing else building,
// testing or running a load (the load average below 1 before the start),
// the default plan taking about 25 minutes. A hold that the timeline shows
// the thread slept through ("busy 0.0 ms of ...") was the machine's.
//
//   bench_load_run [--modems N] [--units N] [--rounds N] [--spacing MINUTES] [--fixes N]
#include "kovra/tests/ProgramLoadRun.h"

#include "platform/ui/tests/UiTestSupport.h"
#include "shared/tests/postcode/PostcodeTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

constexpr double kUiHeldLimitMs = 100.0;
constexpr double kMemoryGrowthLimit = 1.015;
// A round of a thousand units through eight modems at a tenth of the
// modems' own pauses takes about ten minutes.
constexpr int kDefaultSpacingMinutes = 12;
constexpr int kDefaultWaitPercent = 10;

// The plan from the command line; false on an unknown option.
bool ReadPlan(int argc, char** argv, kovra::loadrun::Plan& plan)
{
    plan.modems = 8;
    plan.units = 1000;
    plan.rounds = 2;
    plan.roundSpacing = std::chrono::minutes(kDefaultSpacingMinutes);
    plan.modemWaitScale = kDefaultWaitPercent / 100.0;
    std::map<std::string, std::function<void(int)>> options {
        {"--modems", [&](int value) { plan.modems = value; }},
        {"--units", [&](int value) { plan.units = value; }},
        {"--rounds", [&](int value) { plan.rounds = value; }},
        {"--spacing", [&](int value) { plan.roundSpacing = std::chrono::minutes(value); }},
        {"--fixes", [&](int value) { plan.fixes = value; }},
        {"--wait-percent", [&](int value) { plan.modemWaitScale = value / 100.0; }},
    };
    for (int i = 1; i + 1 < argc; i += 2) {
        const auto option = options.find(argv[i]);
        const int value = std::atoi(argv[i + 1]);
        if (option == options.end() || value <= 0) return false;
        option->second(value);
    }
    return argc % 2 == 1;
}

// The worst holds of the user-interface thread, each with the innermost
// frames of the stack most often seen while it lasted and the events the
// thread handled meanwhile, longest first.
constexpr std::size_t kFramesShown = 20;

void ReportStalls(const std::vector<kovra::loadrun::Stall>& stalls)
{
    for (const auto& stall : stalls) {
        const double lateMs = stall.lengthMs - static_cast<double>(kovra::loadrun::kProbeInterval.count());
        std::printf("hold: %.0f ms late at %.1f s, stack in %d of %d samples:\n", lateMs, stall.atSeconds,
                    stall.samplesShowing, stall.samples);
        for (const auto& [state, count] : stall.unanswered)
            std::printf("    %d samples unanswered, the thread in state %s\n", count, state.c_str());
        const std::size_t shown = std::min(stall.stack.size(), kFramesShown);
        for (std::size_t i = 0; i < shown; ++i) std::printf("    %s\n", stall.stack[i].c_str());
        std::printf("  timeline:\n");
        for (const std::string& line : stall.timeline) std::printf("    %s\n", line.c_str());
    }
}

bool Report(const kovra::loadrun::Plan& plan, const kovra::loadrun::Figures& figures)
{
    bool held = figures.faults.empty();
    std::printf("plan: %d modems, %d units, %d rounds %ld min apart, %d fixes a unit, modem pauses at %.0f%%\n",
                plan.modems, plan.units, plan.rounds, static_cast<long>(plan.roundSpacing.count()), plan.fixes,
                plan.modemWaitScale * 100.0);
    for (std::size_t round = 0; round < figures.rounds.size(); ++round) {
        const auto& figure = figures.rounds[round];
        std::printf("round %zu: %d of %d units called well, last call ended %.1f s after the slot, resident %ld kB\n",
                    round + 1, figure.unitsCalled, plan.units, figure.seconds, figure.residentKb);
        held &= figure.unitsCalled == plan.units;
    }
    std::printf("calls per modem:");
    for (int dials : figures.dialsPerModem) std::printf(" %d", dials);
    std::printf("\nrecords: %d expected, %d stored once, %d missing, %d stored twice; %d units unconfirmed\n",
                figures.recordsExpected, figures.recordsStoredOnce, figures.recordsMissing,
                figures.recordsStoredTwice, figures.unitsUnconfirmed);
    std::printf("ui thread worst lateness: %.1f ms at %.1f s (limit %.0f ms; idle loop reference %.1f ms, ratio %.1f)\n",
                figures.worstLatenessMs, figures.worstLatenessAtSeconds, kUiHeldLimitMs, figures.idleLatenessMs,
                figures.idleLatenessMs > 0 ? figures.worstLatenessMs / figures.idleLatenessMs : 0.0);
    const double growth = figures.ResidentAfterFirstRound() > 0
                              ? static_cast<double>(figures.ResidentAtEnd()) / figures.ResidentAfterFirstRound()
                              : 0.0;
    std::printf("resident: %ld kB after round 1, %ld kB at the end, ratio %.3f (limit %.2f)\n",
                figures.ResidentAfterFirstRound(), figures.ResidentAtEnd(), growth, kMemoryGrowthLimit);
    std::printf("wall time: %.1f s\n", figures.wallSeconds);
    ReportStalls(figures.stalls);
    for (const std::string& fault : figures.faults) std::printf("fault: %s\n", fault.c_str());
    held &= figures.worstLatenessMs <= kUiHeldLimitMs && growth <= kMemoryGrowthLimit &&
            figures.recordsStoredOnce == figures.recordsExpected;
    std::printf("%s\n", held ? "held" : "NOT HELD");
    return held;
}

}  // namespace

int main(int argc, char** argv)
{
    kovra::loadrun::Plan plan;
    if (!ReadPlan(argc, argv, plan)) {
        std::fprintf(stderr, "usage: bench_load_run [--modems N] [--units N] [--rounds N] [--spacing MINUTES] [--fixes N] [--wait-percent N]\n");
        return 2;
    }
    setenv("LC_ALL", "C", 1);
    uitest::App();
    CTemporaryDataRoot root("kovra-load-run");
    const auto figures = kovra::loadrun::LoadRun(root.Folder(), plan).Execute();
    return Report(plan, figures) ? 0 : 1;
}
