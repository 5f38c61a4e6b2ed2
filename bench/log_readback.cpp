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

#include "comms/messages/BadMessageMap.h"
#include "comms/messages/FixRecords.h"
#include "platform/files/ExclusiveFile.h"
#include "shared/log/Log.h"
#include "zentrice/logdb/LogConversion.h"
#include "zentrice/logdb/LogDatabasePaths.h"
#include "zentrice/logdb/LogReadBack.h"
#include "zentrice/logdb/MessageCollection.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kFixSpacingSeconds = 30;
constexpr int kDays = 30;
constexpr const char* kUnit = "BENCH";
const COleDateTime kStart(2006, 6, 1, 0, 0, 0);

double g_plainSeconds = 0;
double g_bytesSeconds = 0;

// A store holding a month of fixes, one every 30 s; the weekly files' paths.
const std::vector<fs::path>& MonthStore() {
    static const std::vector<fs::path> files = [] {
        const fs::path folder = fs::temp_directory_path() / ("kovra-bench-read-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        CLog::SetLogFileName((folder / "Application.log").string());
        NOrbelDatabase::SetBothLogDirectories(folder.string() + "/");
        const int count = kDays * 86400 / kFixSpacingSeconds;
        CGsmBadMessageMap map;
        std::string bytes;
        const auto append = [&bytes](const CMessage& record) {
            const std::vector<std::uint8_t> stored = record.GetStoredForm();
            bytes.append(reinterpret_cast<const char*>(stored.data()), stored.size());
        };
        append(map);
        for (int i = 0; i < count; ++i) {
            CGsmDownloadFix fix(CSeqNumber(static_cast<std::uint16_t>(i % 1700), eSeqNumberRadix0),
                                COleDateTime(kStart.m_dt + i * kFixSpacingSeconds / 86400.0));
            fix.SetLatitude(51.0 + i * 1e-5);
            append(fix);
        }
        const std::string committed = NOrbelDatabase::GetCommittedLogFileName(kUnit);
        fs::create_directories(fs::path(committed).parent_path());
        std::ofstream(committed, std::ios::binary) << bytes;
        NOrbelDatabase::ConvertCommittedFileToPersistentFiles(committed, kUnit, nullptr, 0, false);
        std::vector<fs::path> paths;
        for (const auto& entry : fs::recursive_directory_iterator(NOrbelDatabase::GetPersistentLogDirectory())) {
            if (entry.is_regular_file()) {
                paths.push_back(entry.path());
            }
        }
        return paths;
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

void PlainReadOfTheBytes(benchmark::State& state) {
    MonthStore();
    double total = 0;
    std::int64_t bytes = 0;
    std::int64_t records = 0;
    for (auto _ : state) {
        const double seconds = ReadFiles(false, bytes, records);
        state.SetIterationTime(seconds);
        total += seconds;
    }
    g_bytesSeconds = total / static_cast<double>(state.iterations());
    state.SetBytesProcessed(bytes);
}
BENCHMARK(PlainReadOfTheBytes)->UseManualTime()->Unit(benchmark::kMillisecond);

void PlainSequentialRead(benchmark::State& state) {
    MonthStore();
    double total = 0;
    std::int64_t bytes = 0;
    std::int64_t records = 0;
    for (auto _ : state) {
        const double seconds = ReadFiles(true, bytes, records);
        state.SetIterationTime(seconds);
        total += seconds;
    }
    g_plainSeconds = total / static_cast<double>(state.iterations());
    state.SetBytesProcessed(bytes);
    state.SetItemsProcessed(records);
}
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
