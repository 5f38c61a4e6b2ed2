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

#include "comms/messages/BadMessageMap.h"
#include "comms/messages/FixRecords.h"
#include "platform/files/ExclusiveFile.h"
#include "shared/log/Log.h"
#include "zentrice/logdb/LogConversion.h"
#include "zentrice/logdb/LogDatabasePaths.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kFixSpacingSeconds = 30;
constexpr int kDays = 30;
constexpr const char* kUnit = "BENCH";

double g_rawSeconds = 0;

const fs::path& Folder() {
    static const fs::path folder = [] {
        fs::path path = fs::temp_directory_path() / ("kovra-bench-merge-" + std::to_string(::getpid()));
        fs::create_directories(path);
        CLog::SetLogFileName((path / "Application.log").string());
        NOrbelDatabase::SetBothLogDirectories(path.string() + "/");
        return path;
    }();
    return folder;
}

// The committed file of a month of fixes, one every 30 s.
const std::string& MonthDownload() {
    static const std::string bytes = [] {
        const COleDateTime start(2006, 6, 1, 0, 0, 0);
        const int count = kDays * 86400 / kFixSpacingSeconds;
        CGsmBadMessageMap map;
        map.UpdateMap(start, COleDateTime(start.m_dt + kDays), CSeqNumber(0, eSeqNumberRadix0),
                      CSeqNumber(1, eSeqNumberRadix0));
        std::string out;
        const auto append = [&out](const CMessage& record) {
            const std::vector<std::uint8_t> stored = record.GetStoredForm();
            out.append(reinterpret_cast<const char*>(stored.data()), stored.size());
        };
        append(map);
        for (int i = 0; i < count; ++i) {
            CGsmDownloadFix fix(CSeqNumber(static_cast<std::uint16_t>(i % 1700), eSeqNumberRadix0),
                                COleDateTime(start.m_dt + i * kFixSpacingSeconds / 86400.0));
            fix.SetLatitude(51.0 + i * 1e-5);
            append(fix);
        }
        return out;
    }();
    return bytes;
}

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
        fs::remove(target);
        const auto start = Clock::now();
        platform::ExclusiveFile in;
        platform::ExclusiveFile out;
        in.Open(source, platform::ExclusiveFile::Access::Read, platform::ExclusiveFile::Disposition::OpenExisting);
        out.Open(target, platform::ExclusiveFile::Access::ReadWrite, platform::ExclusiveFile::Disposition::CreateAlways);
        std::string buffer(MonthDownload().size(), '\0');
        const auto got = in.Read(buffer.data(), buffer.size());
        out.Write(buffer.data(), got.value_or(0));
        out.Sync();
        const double seconds = Seconds(start);
        state.SetIterationTime(seconds);
        total += seconds;
    }
    g_rawSeconds = total / static_cast<double>(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(MonthDownload().size()));
}
BENCHMARK(RawCopyOfTheDownload)->UseManualTime()->Unit(benchmark::kMillisecond);

void MergeUnitMonthIntoWeeklyFiles(benchmark::State& state) {
    const std::string committed = NOrbelDatabase::GetCommittedLogFileName(kUnit);
    fs::create_directories(fs::path(committed).parent_path());
    double total = 0;
    for (auto _ : state) {
        fs::remove_all(NOrbelDatabase::GetPersistentLogDirectory());
        WriteFile(committed, MonthDownload());
        const auto start = Clock::now();
        const bool merged = NOrbelDatabase::ConvertCommittedFileToPersistentFiles(
            committed, kUnit, nullptr, NOrbelDatabase::kMergeBufferSize, false);
        const double seconds = Seconds(start);
        if (!merged) {
            state.SkipWithError("merge failed");
            break;
        }
        state.SetIterationTime(seconds);
        total += seconds;
    }
    const double mergeSeconds = total / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
    if (g_rawSeconds > 0 && mergeSeconds > 0) {
        state.counters["vs_raw_copy"] = g_rawSeconds / mergeSeconds;
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(MonthDownload().size()));
}
BENCHMARK(MergeUnitMonthIntoWeeklyFiles)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
