// Merging a unit-month download into the weekly files, beside its raw
// reference: a durable copy of the same bytes (read, write, flush) measured
// in the same run. The merge reports "vs_raw_copy", its speed as a fraction
// of the raw copy's (1.0 = as fast).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "LogMonth.h"
#include "platform/files/ExclusiveFile.h"
#include "shared/log/Log.h"
#include "zentrice/logdb/LogConversion.h"
#include "zentrice/logdb/LogDatabasePaths.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using log_bench::kUnit;
using log_bench::MonthDownload;

// Mean seconds of one raw copy, left here by the raw benchmark for the merge to divide by; zero
// means no copy has been timed yet.
double g_rawSeconds = 0;

// The initialiser runs once, at the first call, and that is when the log and both database
// directories are pointed into the bench folder; later calls only return the path.
const fs::path& Folder() {
    static const fs::path folder = [] {
        const fs::path path = log_bench::BenchFolder("kovra-bench-merge");
        CLog::SetLogFileName((path / "Application.log").string());
        NOrbelDatabase::SetBothLogDirectories(path.string() + "/");
        return path;
    }();
    return folder;
}

// The stream closes on return, so the bytes have left the program's buffer before a caller starts
// its clock.
void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

void RawCopyOfTheDownload(benchmark::State& state) {
    const fs::path source = Folder() / "source.bin";
    const fs::path target = Folder() / "target.bin";
    WriteFile(source, MonthDownload());
    double total = 0;
    for (auto _ : state) {
        // Removed before the clock starts, so each pass creates its target anew and the removal is
        // not timed.
        fs::remove(target);
        const auto start = Clock::now();
        platform::ExclusiveFile in;
        platform::ExclusiveFile out;
        in.Open(source, platform::ExclusiveFile::Access::Read, platform::ExclusiveFile::Disposition::OpenExisting);
        out.Open(target, platform::ExclusiveFile::Access::ReadWrite, platform::ExclusiveFile::Disposition::CreateAlways);
        std::string buffer(MonthDownload().size(), '\0');
        const auto got = in.Read(buffer.data(), buffer.size());
        out.Write(buffer.data(), got.value_or(0));
        // Inside the timed part: without it the figure could cover little more than copying into
        // the system's cache.
        out.Sync();
        const double seconds = Seconds(start);
        state.SetIterationTime(seconds);
        total += seconds;
    }
    // The library may call this function several times while it settles the iteration count; each
    // call overwrites the mean, so the last one stands.
    g_rawSeconds = total / static_cast<double>(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(MonthDownload().size()));
}
// Benchmarks run in the order they are registered, so this one has to stay above the merge, which
// reads its result.
BENCHMARK(RawCopyOfTheDownload)->UseManualTime()->Unit(benchmark::kMillisecond);

void MergeUnitMonthIntoWeeklyFiles(benchmark::State& state) {
    const std::string committed = NOrbelDatabase::GetCommittedLogFileName(kUnit);
    fs::create_directories(fs::path(committed).parent_path());
    double total = 0;
    for (auto _ : state) {
        // Clears the weekly files of the pass before, so that each merge starts from an empty
        // store and not from records already there.
        fs::remove_all(NOrbelDatabase::GetPersistentLogDirectory());
        WriteFile(committed, MonthDownload());
        const auto start = Clock::now();
        const bool merged = NOrbelDatabase::ConvertCommittedFileToPersistentFiles(
            committed, kUnit, nullptr, NOrbelDatabase::kMergeBufferSize, false);
        const double seconds = Seconds(start);
        // SkipWithError does not leave the loop by itself, hence the break; the failed pass adds
        // nothing to the total.
        if (!merged) {
            state.SkipWithError("merge failed");
            break;
        }
        state.SetIterationTime(seconds);
        total += seconds;
    }
    const double mergeSeconds = total / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
    // Times divide the other way round from speeds: a raw copy of 0.02 s and a merge of 0.05 s
    // give 0.4.
    if (g_rawSeconds > 0 && mergeSeconds > 0) {
        state.counters["vs_raw_copy"] = g_rawSeconds / mergeSeconds;
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(MonthDownload().size()));
}
BENCHMARK(MergeUnitMonthIntoWeeklyFiles)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
