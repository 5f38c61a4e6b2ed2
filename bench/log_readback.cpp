// Reading a unit-month back into a message collection, beside its raw
// reference measured in the same run: a plain sequential read of the same
// weekly files, every stored record read in turn into its record object and
// dropped (what reading a log file costs before anything is done with it).
// The read-back reports "vs_plain_read", its speed as a fraction of the
// plain read's (1.0 = as fast), and "vs_bytes_only", the same against
// reading the files' bytes alone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "LogMonth.h"
#include "platform/files/ExclusiveFile.h"
#include "shared/log/Log.h"
#include "zentrice/logdb/LogConversion.h"
#include "zentrice/logdb/LogDatabasePaths.h"
#include "zentrice/logdb/LogReadBack.h"
#include "zentrice/logdb/MessageCollection.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using log_bench::kDays;
using log_bench::kUnit;
const COleDateTime kStart = log_bench::MonthStart();

double g_plainSeconds = 0;
double g_bytesSeconds = 0;

// A store holding a month of fixes, one every 30 s; the weekly files' paths.
const std::vector<fs::path>& MonthStore() {
    static const std::vector<fs::path> files = [] {
        const fs::path folder = log_bench::BenchFolder("kovra-bench-read");
        CLog::SetLogFileName((folder / "Application.log").string());
        NOrbelDatabase::SetBothLogDirectories(folder.string() + "/");
        log_bench::StoreMonth(kUnit, log_bench::MonthDownload());
        return log_bench::WeeklyFiles();
    }();
    return files;
}

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// Reads every weekly file whole; with `decode`, also reads each stored record.
double ReadFiles(bool decode, std::int64_t& bytes, std::int64_t& records) {
    const auto start = Clock::now();
    for (const fs::path& path : MonthStore()) {
        platform::ExclusiveFile file;
        file.Open(path, platform::ExclusiveFile::Access::Read, platform::ExclusiveFile::Disposition::OpenExisting);
        std::string buffer(static_cast<std::size_t>(file.Size().value_or(0)), '\0');
        const std::size_t got = file.Read(buffer.data(), buffer.size()).value_or(0);
        bytes += static_cast<std::int64_t>(got);
        if (decode) {
            const auto* cursor = reinterpret_cast<const std::uint8_t*>(buffer.data());
            const auto* end = cursor + got;
            while (MessagePtr record = CMessage::CreateMessageFromBuffer(cursor, end)) {
                ++records;
            }
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    return Seconds(start);
}

// A plain read of the weekly files; its time per run goes to `seconds`.
void PlainRead(benchmark::State& state, bool decode, double& seconds) {
    MonthStore();
    double total = 0;
    std::int64_t bytes = 0;
    std::int64_t records = 0;
    for (auto _ : state) {
        const double once = ReadFiles(decode, bytes, records);
        state.SetIterationTime(once);
        total += once;
    }
    seconds = total / static_cast<double>(state.iterations());
    state.SetBytesProcessed(bytes);
    state.SetItemsProcessed(records);
}

void PlainReadOfTheBytes(benchmark::State& state) { PlainRead(state, false, g_bytesSeconds); }
BENCHMARK(PlainReadOfTheBytes)->UseManualTime()->Unit(benchmark::kMillisecond);

void PlainSequentialRead(benchmark::State& state) { PlainRead(state, true, g_plainSeconds); }
BENCHMARK(PlainSequentialRead)->UseManualTime()->Unit(benchmark::kMillisecond);

void ReadUnitMonthIntoCollection(benchmark::State& state) {
    MonthStore();
    double total = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        CMessageCollection collection(CMessageCollection::eExtractGPSFix | CMessageCollection::eExtractIgnition);
        NOrbelDatabase::AppendMessagesOverUTCPeriodExactToDay(kUnit, kStart, COleDateTime(kStart.m_dt + kDays - 1),
                                                              collection);
        benchmark::DoNotOptimize(collection.GetMessageCount());
        const double seconds = Seconds(start);
        state.SetIterationTime(seconds);
        total += seconds;
        state.counters["records"] = static_cast<double>(collection.GetMessageCount());
    }
    const double readSeconds = total / static_cast<double>(state.iterations());
    if (g_plainSeconds > 0 && readSeconds > 0) {
        state.counters["vs_plain_read"] = g_plainSeconds / readSeconds;
    }
    if (g_bytesSeconds > 0 && readSeconds > 0) {
        state.counters["vs_bytes_only"] = g_bytesSeconds / readSeconds;
    }
}
BENCHMARK(ReadUnitMonthIntoCollection)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
