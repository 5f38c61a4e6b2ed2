// One line of the application log against a plain append: the same kind of
// line written with fprintf to a file kept open and flushed after each line,
// measured in the same run. Goals, each within 2 times the plain append and
// flush:
// - a line below the cap ("ratio_to_plain", the log started afresh each round);
// - a line past the cap ("past_cap_ratio_to_plain"): a running program's
//   log is always at its cap of 550 lines, where every 50th line drops the
//   oldest 50; over 2,000 lines past the cap, the drops shared among them.
// Each round measures the three one after the other, so that a busy
// machine weighs on all of them alike. "worst_line_us" and
// "past_cap_worst_line_us" are the slowest single lines below and past the
// cap, "cap_drop_us" what one drop adds to 50 lines.
#include "shared/log/Log.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kLinesPerRound = 500;   // of each kind
constexpr int kLinesToSettle = 100;   // past the cap, untimed: the log reopened and through a drop
constexpr int kLinesPerDrop = 50;

void LogLine(int i)
{
    CLog::AddToLog(CLog::Info, "CModemPort::Poll() COM%d unit %s answered in %d ms", i % 8, "UNIT1234", i);
}

// The lines' whole time and the slowest line, in microseconds.
struct Timing {
    double totalUs = 0;
    double worstUs = 0;
};

double Us(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

void TimeLogLines(Timing& timing)
{
    for (int i = 0; i < kLinesPerRound; ++i) {
        const auto start = Clock::now();
        LogLine(i);
        const double us = Us(Clock::now() - start);
        timing.totalUs += us;
        timing.worstUs = std::max(timing.worstUs, us);
    }
}

// Each round: a fresh log below the cap, the plain append, and a log kept
// at its cap from round to round, one after the other.
void BM_LogLine(benchmark::State& state)
{
    const fs::path folder = fs::temp_directory_path() / ("bench-log-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string freshName = (folder / "Application.log").string();
    const std::string fullName = (folder / "Full.log").string();
    const std::string plainName = (folder / "plain.log").string();
    CLog::SetLogFileName(fullName);
    for (std::size_t i = 0; i < CLog::s_nMaxLines; ++i) LogLine(static_cast<int>(i));  // to the cap
    Timing below, past;
    double plainUs = 0;
    int rounds = 0;
    for (auto _ : state) {
        fs::remove(freshName);
        CLog::SetLogFileName(freshName);  // started afresh
        TimeLogLines(below);

        auto start = Clock::now();
        FILE* plain = std::fopen(plainName.c_str(), "ab");
        for (int i = 0; i < kLinesPerRound; ++i) {
            std::fprintf(plain, "18-12-26\t00:00\tINFO\tuser\tCModemPort::Poll() COM%d unit %s answered in %d ms\r\n",
                         i % 8, "UNIT1234", i);
            std::fflush(plain);
        }
        std::fclose(plain);
        plainUs += Us(Clock::now() - start);
        fs::remove(plainName);

        CLog::SetLogFileName(fullName);
        for (int i = 0; i < kLinesToSettle; ++i) LogLine(i);
        TimeLogLines(past);
        ++rounds;
    }
    const double lines = static_cast<double>(rounds) * kLinesPerRound;
    state.counters["plain_append_flush_us"] = plainUs / lines;
    state.counters["log_line_us"] = below.totalUs / lines;
    state.counters["ratio_to_plain"] = below.totalUs / plainUs;
    state.counters["past_cap_line_us"] = past.totalUs / lines;
    state.counters["past_cap_ratio_to_plain"] = past.totalUs / plainUs;
    state.counters["cap_drop_us"] = (past.totalUs - below.totalUs) / lines * kLinesPerDrop;
    state.counters["worst_line_us"] = below.worstUs;
    state.counters["past_cap_worst_line_us"] = past.worstUs;
    CLog::SetLogFileName("/dev/null");
    fs::remove_all(folder);
}
BENCHMARK(BM_LogLine)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
