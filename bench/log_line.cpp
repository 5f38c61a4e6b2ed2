// One line of the application log against a plain append: the same kind of
// line written with fprintf to a file kept open and flushed after each line.
// Goal: a log line within 2 times the plain append and flush ("ratio_to_plain",
// lines below the cap, the log started afresh each round).
//
// The cap (every 50th line past 550 rewrites the file to drop the oldest
// 50) is measured apart: "with_cap_line_us" is a line's cost over 2,000
// lines past the cap, the rewrites shared among them, and "cap_rewrite_us"
// what one rewrite adds.
#include "shared/log/Log.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kLinesPerRound = 500;  // below the cap
constexpr int kLinesPastTheCap = 2000;
constexpr int kLinesPerRewrite = 50;

double MicrosecondsPerLine(std::chrono::steady_clock::time_point start, int lines = kLinesPerRound)
{
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / lines;
}

void LogLines(int lines)
{
    for (int i = 0; i < lines; ++i) {
        CLog::AddToLog(CLog::Info, "CModemPort::Poll() COM%d unit %s answered in %d ms", i % 8, "UNIT1234", i);
    }
}

void BM_LogLine(benchmark::State& state)
{
    const fs::path folder = fs::temp_directory_path() / ("bench-log-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string logName = (folder / "Application.log").string();
    const std::string plainName = (folder / "plain.log").string();
    CLog::SetLogFileName(logName);
    double logUs = 0, plainUs = 0;
    int rounds = 0;
    for (auto _ : state) {
        fs::remove(logName);
        CLog::SetLogFileName(logName);  // started afresh
        auto start = std::chrono::steady_clock::now();
        LogLines(kLinesPerRound);
        logUs += MicrosecondsPerLine(start);

        start = std::chrono::steady_clock::now();
        FILE* plain = std::fopen(plainName.c_str(), "ab");
        for (int i = 0; i < kLinesPerRound; ++i) {
            std::fprintf(plain, "18-12-26\t00:00\tINFO\tuser\tCModemPort::Poll() COM%d unit %s answered in %d ms\r\n",
                         i % 8, "UNIT1234", i);
            std::fflush(plain);
        }
        std::fclose(plain);
        plainUs += MicrosecondsPerLine(start);
        fs::remove(plainName);
        ++rounds;
    }
    LogLines(static_cast<int>(CLog::s_nMaxLines));  // to the cap
    const auto start = std::chrono::steady_clock::now();
    LogLines(kLinesPastTheCap);
    const double withCap = MicrosecondsPerLine(start, kLinesPastTheCap);
    state.counters["with_cap_line_us"] = withCap;
    state.counters["cap_rewrite_us"] = (withCap - logUs / rounds) * kLinesPerRewrite;
    state.counters["log_line_us"] = logUs / rounds;
    state.counters["plain_append_flush_us"] = plainUs / rounds;
    state.counters["ratio_to_plain"] = logUs / plainUs;
    CLog::SetLogFileName("/dev/null");
    fs::remove_all(folder);
}
BENCHMARK(BM_LogLine)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
