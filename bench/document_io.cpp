// Saving and opening the fleet document: 2,000 units with their resources
// and full call, event, SMS and driver-message histories. Each is measured
// beside a plain pass over the same bytes: for a save, writing the file and
// flushing it to disk (the same durability); for an open, reading the file.
// The counter "ratio_to_plain" is the document's time over the plain pass's.
// Goal: a save within 5 times the plain write.
//
// A fleet's open grows with the fleet: documents of 1,000 and 5,000 units
// (each with a latest position), opened in the same run, each beside a
// plain read of its file. Goals: the open at 5,000 within 6 times the open
// at 1,000 (linear) and within 30 times its plain read.
#include "FleetDocument.h"

#include "comms/fleet/StationEvents.h"
#include "drevant/facade/document/OrbelDoc.h"
#include "platform/archive/Archive.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <iterator>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kUnits = 2000;
constexpr int kHistoryEntries = 1000;  // the histories' default limit

// A data root of its own, the document filled once.
struct Fleet {
    Fleet()
    {
        std::string pattern = (fs::temp_directory_path() / "kovra-bench-document-XXXXXX").string();
        root = mkdtemp(pattern.data());
        setenv("KOVRA_HOME", root.c_str(), 1);
        setenv("KOVRA_CONFIG_DIR", (root / "config").c_str(), 1);
        CVehicleCollection& units = *document.GetVehicleCollection();
        for (int n = 0; n < kUnits; ++n) {
            auto unit = std::make_unique<CVehicle>("UNIT" + std::to_string(n), "0770" + std::to_string(1000000 + n));
            units.AddVehicle(unit);
        }
        document.GetResourceCollection()->AssignVehicleCollection(&units);
        for (int n = 0; n < kHistoryEntries; ++n) {
            const std::string id = "UNIT" + std::to_string(n);
            document.GetCallHistory()->LogCallRequest(CCallRequest(id, "07700900001"));
            document.GetCallHistory()->LogCallNotification(
                CCallNotification(std::make_unique<CCallRequest>(id, "07700900001"), "COM3"));
            COrbelEvent* logged = nullptr;
            int index = 0;
            document.GetEventHistory()->LogInHistory(
                std::make_unique<COrbelStartUpEvent>(COleDateTime(2026, 1, 1, 0, 0, 0) + COleDateTimeSpan(0, 0, 0, n)),
                logged, index, true);
            CSmsTextMessage* message = nullptr;
            document.GetSmsHistory()->LogInHistory(
                std::make_unique<CSmsSubmitPDU>("07700900001", "Message number " + std::to_string(n)), message, index);
        }
        document.SetSaveMapProperties(false);
        path = (root / "fleet.xxx").string();
        document.OnSaveDocument(path);
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ~Fleet() { fs::remove_all(root); }

    fs::path root;
    drevant::CDetachedDocumentHost host;
    drevant::COrbelDoc document {host, nullptr};
    std::string path;
    std::vector<char> bytes;
};

Fleet& TheFleet()
{
    static Fleet fleet;
    return fleet;
}

void PlainWrite(const std::string& path, const std::vector<char>& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
    ::fsync(fd);
    ::close(fd);
}

std::vector<char> PlainRead(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

// Seconds per pass of the plain reference, measured once per run.
template <class Pass>
double Seconds(Pass pass)
{
    constexpr int kRounds = 20;
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < kRounds; ++round) pass();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kRounds;
}

template <class Pass>
void Measure(benchmark::State& state, Pass pass, double plainSeconds)
{
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) pass();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / state.iterations();
    state.counters["ratio_to_plain"] = seconds / plainSeconds;
    state.counters["bytes"] = static_cast<double>(TheFleet().bytes.size());
}

void BM_DocumentSave(benchmark::State& state)
{
    Fleet& fleet = TheFleet();
    const std::string plain = (fleet.root / "plain.bin").string();
    const double plainSeconds = Seconds([&] { PlainWrite(plain, fleet.bytes); });
    Measure(state, [&] { benchmark::DoNotOptimize(fleet.document.OnSaveDocument(fleet.path)); }, plainSeconds);
}

void BM_DocumentOpen(benchmark::State& state)
{
    Fleet& fleet = TheFleet();
    const double plainSeconds = Seconds([&] { benchmark::DoNotOptimize(PlainRead(fleet.path)); });
    drevant::CDetachedDocumentHost host;
    drevant::COrbelDoc reader(host, nullptr);
    Measure(state, [&] { benchmark::DoNotOptimize(reader.OnOpenDocument(fleet.path)); }, plainSeconds);
}

void BM_PlainWrite(benchmark::State& state)
{
    Fleet& fleet = TheFleet();
    const std::string plain = (fleet.root / "plain.bin").string();
    for (auto _ : state) PlainWrite(plain, fleet.bytes);
}

void BM_PlainRead(benchmark::State& state)
{
    Fleet& fleet = TheFleet();
    for (auto _ : state) benchmark::DoNotOptimize(PlainRead(fleet.path));
}

// The median of a few passes, in milliseconds.
template <class Pass>
double MedianMs(Pass pass, int rounds)
{
    std::vector<double> ms;
    for (int round = 0; round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        pass();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(ms.begin(), ms.begin() + rounds / 2, ms.end());
    return ms[rounds / 2];
}

void BM_FleetOpenGrowth(benchmark::State& state)
{
    constexpr int kSmall = 1000;
    constexpr int kLarge = 5000;
    constexpr int kRounds = 5;
    std::string pattern = (fs::temp_directory_path() / "kovra-bench-fleet-XXXXXX").string();
    const fs::path root = mkdtemp(pattern.data());
    setenv("KOVRA_HOME", root.c_str(), 1);
    setenv("KOVRA_CONFIG_DIR", (root / "config").c_str(), 1);
    const std::string small = benchfleet::WriteFleetDocument(root / "small.xxx", kSmall);
    const std::string large = benchfleet::WriteFleetDocument(root / "large.xxx", kLarge);
    auto open = [](const std::string& path) {
        return [&path] {
            drevant::CDetachedDocumentHost host;
            drevant::COrbelDoc reader(host, nullptr);
            benchmark::DoNotOptimize(reader.OnOpenDocument(path));
        };
    };
    auto read = [](const std::string& path) { return [&path] { benchmark::DoNotOptimize(PlainRead(path)); }; };
    for (auto _ : state) {
        const double openSmall = MedianMs(open(small), kRounds);
        const double readSmall = MedianMs(read(small), kRounds * 4);
        const double openLarge = MedianMs(open(large), kRounds);
        const double readLarge = MedianMs(read(large), kRounds * 4);
        state.counters["open_1000_ms"] = openSmall;
        state.counters["open_5000_ms"] = openLarge;
        state.counters["plain_read_5000_ms"] = readLarge;
        state.counters["growth_5000_over_1000"] = openLarge / openSmall;
        state.counters["ratio_to_plain_1000"] = openSmall / readSmall;
        state.counters["ratio_to_plain_5000"] = openLarge / readLarge;
    }
    fs::remove_all(root);
}

}  // namespace

BENCHMARK(BM_FleetOpenGrowth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_DocumentSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocumentOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);
