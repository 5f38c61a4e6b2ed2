// One outgoing data call to the simulated modem and unit, the line paced at
// 9600 baud both ways, the unit holding 5,000 fixes: how many records a
// minute the download brings in, beside the line's ceiling for the bytes
// that crossed it during the download (10 bits a byte at 9600 baud, counted
// from the simulator's transcript of the same run).
//
// The download runs from the office's "states complete" record to its
// end-of-download acknowledgement. Counters: "records_per_min" (achieved),
// "ceiling_per_min" (the same records if the line had never been idle),
// "vs_line_ceiling" (their ratio, 1.0 = the line was always busy) and
// "line_bytes". The reported time is the download's.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "drevant/engine/modem/BaseGSMThread.h"
#include "drevant/engine/Diagnostics.h"
#include "drevant/engine/EngineServices.h"
#include "shared/log/Log.h"
#include "tools/unitsim/UnitSimProcess.h"
#include "zentrice/logdb/LogDatabasePaths.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kFixes = 5000;
constexpr int kBaud = 9600;
constexpr double kBytesPerSecond = kBaud / 10.0;
constexpr const char* kUnitNumber = "01234567890";
constexpr const char* kUnitId = "VAN1";
constexpr auto kCallLimit = std::chrono::minutes(15);
// The office's "states complete" record as the transcript shows it, and its
// end-of-download acknowledgement.
constexpr const char* kDownloadStart = "$$\\x07\\x00";
constexpr const char* kDownloadEnd = "!!!!!!!!!!";

// The bytes a transcript line stands for: "\r", "\n", "\\" and "\xHH" are one each.
std::size_t LineBytes(const std::string& text)
{
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < text.size(); ++bytes) i += text[i] != '\\' ? 1 : text[i + 1] == 'x' ? 4 : 2;
    return bytes;
}

struct Download {
    double seconds = 0;
    std::size_t bytes = 0;  // both ways
    bool found = false;
};

// The download's span and the bytes that crossed the line in it, from the
// transcript ("office> <ms> <bytes>" / "unit>   <ms> <bytes>").
Download MeasureDownload(const fs::path& transcript)
{
    std::ifstream in(transcript);
    Download download;
    long start = -1;
    std::string line;
    while (std::getline(in, line)) {
        const bool office = line.rfind("office> ", 0) == 0;
        const auto msEnd = line.find(' ', 8);
        if (msEnd == std::string::npos) continue;
        const long ms = std::stol(line.substr(8, msEnd - 8));
        const std::string bytes = line.substr(msEnd + 1);
        if (start < 0) {
            if (!office || bytes.find(kDownloadStart) == std::string::npos) continue;
            start = ms;
        } else if (office && bytes.find(kDownloadEnd) != std::string::npos) {
            download.seconds = (ms - start) / 1000.0;
            download.found = true;
            return download;
        }
        download.bytes += LineBytes(bytes);
    }
    return download;
}

// Everything one call needs: a private folder for the machine store, the
// weekly files and the transcript; the engine's services; the simulator.
class CallBench {
public:
    CallBench() : m_folder(fs::temp_directory_path() / ("kovra-bench-call-" + std::to_string(::getpid())))
    {
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        setenv("KOVRA_CONFIG_DIR", m_folder.c_str(), 1);
        setenv("KOVRA_HOME", m_folder.c_str(), 1);
        CLog::SetLogFileName((m_folder / "Application.log").string());
        NOrbelDatabase::SetBothLogDirectories(m_folder.string() + "/");
        drevant::SetDiagnosticsSink([](const std::string&, int) {});
    }
    ~CallBench()
    {
        drevant::SetDiagnosticsSink({});
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    // Runs the call; false with `error` set when it did not complete.
    bool Run(Download& download, std::string& error)
    {
        unitsim::UnitSimOptions options;
        options.transcript = m_folder / "transcript.txt";
        const std::string script = "pace " + std::to_string(kBaud) + "\npace-office on\nunit " + kUnitNumber +
                                   " session=" + std::to_string(kFixes) + "\n";
        auto sim = unitsim::StartUnitSim(m_folder, script, options);
        if (!sim || !sim->Ready()) return (error = "the simulator did not start", false);

        drevant::TPriorityQueue<CCallRequest> requests{drevant::descending, 300, 100};
        drevant::TSafeQueue<CCallNotification> notifications{300, 100};
        drevant::RealTimeQueue realTime{100, 10000};
        drevant::CBaseModemInfo info;
        info.port = 7;
        auto thread = std::make_unique<drevant::CBaseGSMThread>(
            info, drevant::ModemQueues{&requests, &notifications, &realTime, nullptr}, nullptr, nullptr, true);
        thread->ResumeThread();
        auto* request = new CCallRequest(kUnitId, kUnitNumber, CVehicle::eNoDataComms, 7, "CODE");
        requests.Queue(request);

        std::unique_ptr<CCallNotification> notification;
        const auto deadline = Clock::now() + kCallLimit;
        while (!(notification = notifications.DeQueue()) && Clock::now() < deadline) {
            while (realTime.DeQueue()) {}  // the real-time handling is not measured
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        thread->TerminateThread();
        thread.reset();
        sim->Stop();
        if (!notification) return (error = "the call did not end", false);
        if (notification->GetReceivedGoodMsgCount() != kFixes)
            return (error = "the call brought " + std::to_string(notification->GetReceivedGoodMsgCount()) + " fixes",
                    false);
        download = MeasureDownload(options.transcript);
        if (!download.found || download.seconds <= 0) return (error = "no download in the transcript", false);
        return true;
    }

private:
    fs::path m_folder;
    drevant::EngineServices m_services;
    drevant::ScopedEngineServices m_scoped{m_services};
};

void BM_DataCallDownload(benchmark::State& state)
{
    CallBench bench;
    Download download;
    for (auto _ : state) {
        std::string error;
        if (!bench.Run(download, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.SetIterationTime(download.seconds);
    }
    const double achieved = kFixes / (download.seconds / 60.0);
    const double ceiling = kFixes / (download.bytes / kBytesPerSecond / 60.0);
    state.counters["records_per_min"] = achieved;
    state.counters["ceiling_per_min"] = ceiling;
    state.counters["vs_line_ceiling"] = achieved / ceiling;
    state.counters["line_bytes"] = static_cast<double>(download.bytes);
}
BENCHMARK(BM_DataCallDownload)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
