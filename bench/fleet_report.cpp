// The group report over a fleet, beside its raw reference measured in the
// same run: a plain read of the same weekly files, every stored record read
// into its record object and dropped. The fleet is 500 units of 30 days of
// fixes, one every 30 s (about 43 million records); KOVRA_BENCH_QUICK=1
// runs a tenth of the units. The generated store is kept between runs in
// the folder of the benchmark program (fleet-report-store[-quick]), and is
// built again only when it is incomplete. The group report runs twice:
// with report objects that only count the rows (days) they are given, and
// with the real ones (the activity totals, the fleet structure and rows,
// the report file written), each reporting "times_plain_read", its time as
// a multiple of the plain read's (the target is at most 3 with the real
// objects), and "vs_plain_read", the inverse.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "LogMonth.h"
#include "platform/files/ExclusiveFile.h"
#include "shared/log/Log.h"
#include "zentrice/logdb/LogConversion.h"
#include "zentrice/logdb/LogDatabasePaths.h"
#include "zentrice/reports/ReportObjects.h"
#include "zentrice/reports/Zentrice.h"
#include "zentrice/reports/factory/ReportObjectFactory.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace NReportObjects;

// Times a record-by-record read of the weekly files, then the group report over the same store
// with two sets of report objects. FleetStore finds or builds the store once for all of them.
// PlainRead leaves its mean time in g_plainSeconds, which RunGroupReport needs for its ratios, so
// it has to be registered first. The counting objects share one number: the factory owns it, and
// the fleet and its vehicles hold references to it down to the call that adds a day. Building the
// store and filling in the request stay outside the timed spans.
constexpr int kFullFleet = 500;
constexpr int kQuickFleet = kFullFleet / 10;

bool IsQuick()
{
    // Only the exact value "1" selects the quick run. The null test comes first because a
    // std::string can't be made from a null pointer.
    const char* quick = std::getenv("KOVRA_BENCH_QUICK");
    return quick != nullptr && std::string(quick) == "1";
}

int FleetSize() { return IsQuick() ? kQuickFleet : kFullFleet; }

// Pads the index to three digits, so 7 gives FLEET007. The store and the report request both take
// their names from here and must agree.
std::string UnitName(int index)
{
    char name[16];
    std::snprintf(name, sizeof name, "FLEET%03d", index);
    return name;
}

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// Kept beside the benchmark program, so a second run starts at once.
fs::path StoreFolder()
{
    // /proc/self/exe links to the running program whatever the working directory is. The two sizes
    // have separate folders, so a complete quick store is never taken for a full one.
    const fs::path program = fs::read_symlink("/proc/self/exe").parent_path();
    return program / (IsQuick() ? "fleet-report-store-quick" : "fleet-report-store");
}

// The store of the whole fleet; its weekly files.
const std::vector<fs::path>& FleetStore()
{
    // The static runs this once per process; later calls return the same list without touching the
    // disk.
    static const std::vector<fs::path> files = [] {
        const fs::path folder = StoreFolder();
        const fs::path complete = folder / "complete";
        fs::create_directories(folder);
        CLog::SetLogFileName((folder / "Application.log").string());
        // Set even when the store is already complete, because WeeklyFiles looks in the directory
        // configured here.
        NOrbelDatabase::SetBothLogDirectories(folder.string() + "/");
        // Only the marker's presence is tested, not its text. After a change to the fleet size or
        // to the month's data, delete the folder or the old store is used.
        if (!fs::exists(complete)) {
            for (int unit = 0; unit < FleetSize(); ++unit) {
                log_bench::StoreMonth(UnitName(unit), log_bench::MonthDownload());
            }
            // Written after the last unit, so an interrupted build leaves no marker and the next
            // run starts again from unit 0.
            std::ofstream(complete) << FleetSize() << " units\n";
        }
        return log_bench::WeeklyFiles();
    }();
    return files;
}

// Mean seconds of one PlainRead pass; 0 means that it has not run in this process.
double g_plainSeconds = 0;

void PlainRead(benchmark::State& state)
{
    // Called before the loop so that building the store does not fall into the first timed pass.
    FleetStore();
    std::int64_t bytes = 0;
    std::int64_t records = 0;
    double total = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (const fs::path& path : FleetStore()) {
            platform::ExclusiveFile file;
            file.Open(path, platform::ExclusiveFile::Access::Read,
                      platform::ExclusiveFile::Disposition::OpenExisting);
            // A missing size or read result counts as 0, so such a file adds no bytes to the
            // total.
            std::string buffer(static_cast<std::size_t>(file.Size().value_or(0)), '\0');
            const std::size_t got = file.Read(buffer.data(), buffer.size()).value_or(0);
            bytes += static_cast<std::int64_t>(got);
            const auto* cursor = reinterpret_cast<const std::uint8_t*>(buffer.data());
            const auto* end = cursor + got;
            // Each record is destroyed before the next one is made, so the time covers creating
            // and freeing them but not keeping them. An empty pointer ends the file.
            while (MessagePtr record = CMessage::CreateMessageFromBuffer(cursor, end)) {
                ++records;
            }
        }
        const double once = Seconds(start);
        state.SetIterationTime(once);
        total += once;
    }
    g_plainSeconds = total / static_cast<double>(state.iterations());
    // Bytes and records are totals over all passes; the library divides them by the summed manual
    // time to give rates.
    state.SetBytesProcessed(bytes);
    state.SetItemsProcessed(records);
}
// Benchmarks run in the order they are registered, so this one stays above the group reports. With
// manual time, each pass must call SetIterationTime.
BENCHMARK(PlainRead)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- Report objects that count rows ----

class CCountingVehicle : public IDailyVehicleData {
public:
    explicit CCountingVehicle(long& rows) : m_rows(rows) {}
    // Every day gets the same m_day object back, so a day costs one increment and no allocation.
    // The caller must not expect two days to stay distinct.
    ICommonVehicleData& CreateAnotherDay(const CChunk&) override
    {
        ++m_rows;
        return m_day;
    }
    void SetFinalOdometerReading(const double&) override {}
    void SetFinalEngineTimeReading(long) override {}
    void CreateSummaryOfAllDays() override {}
    // Gives the shared day as the summary, so the pointer is not null even though no summary is
    // ever computed.
    const ICommonVehicleData* GetSummaryPtr() const override { return &m_day; }

private:
    // Refers to the factory's total, so the factory must outlive the vehicle.
    long& m_rows;
    NReportObjects::CIgnoredVehicleDay m_day;
};

class CCountingFleet : public IDailyFleetData {
public:
    explicit CCountingFleet(long& rows) : m_rows(rows) {}
    IDailyVehicleData& CreateAnotherVehicle(const std::string&) override
    {
        // The vehicle is held by pointer because the caller keeps a reference to it: the vector
        // may move its elements as it grows, but the vehicle itself stays where it is.
        m_vehicles.push_back(std::make_unique<CCountingVehicle>(m_rows));
        return *m_vehicles.back();
    }
    void CreateSummaryOfAllVehicles() override {}

private:
    long& m_rows;
    std::vector<std::unique_ptr<CCountingVehicle>> m_vehicles;
};

// Serves as both the fleet's data and its report, which lets the factory return it from two
// makers. Exporting writes no file and returns a fixed 1.
class CRows : public IReportData, public IAccessReport {
public:
    explicit CRows(long rows) : m_rows(rows) {}
    long CreateData() override { return m_rows; }
    long ExportInAccessFormat(const std::string&) override { return 1; }

private:
    long m_rows;
};

// Only the group report's makers are used here.
class CCountingFactory : public IReportObjectFactory {
public:
    // Grows over all reports made with this factory and is never reset; RunGroupReport takes
    // differences to get the count of one report.
    long rows = 0;

    std::unique_ptr<IDailyFleetData> CreateDailyFleetData(const CZentrice&) override
    {
        return std::make_unique<CCountingFleet>(rows);
    }
    std::unique_ptr<IReportData> CreateFleetData(const CZentrice&, const IDailyFleetData&) override
    {
        // Copies the total as it stands at this call, whereas the fleet above holds a reference.
        // Days added later would not show in it.
        return std::make_unique<CRows>(rows);
    }
    std::unique_ptr<IAccessReport> CreateFleetReport(IReportData&) override { return std::make_unique<CRows>(rows); }

    // From here down the makers return null or do nothing. Timing another kind of report with this
    // factory needs working objects from its makers first.
    std::unique_ptr<IAccessReport> CreateRealTimeEventsReport(const CZentrice&, CMessageCollection&,
                                                              const CShift&) override { return nullptr; }
    std::unique_ptr<IAccessReport> CreateRevBandsReport(const CZentrice&, CMessageCollection&,
                                                        const CShift&) override { return nullptr; }
    std::unique_ptr<IAccessReport> CreateGearsReport(const CZentrice&, CMessageCollection&, const CShift&) override
    {
        return nullptr;
    }
    std::unique_ptr<IAccessReport> CreatePerformanceReport(const CZentrice&, CMessageCollection&,
                                                           const CShift&) override { return nullptr; }
    std::unique_ptr<IReportData> CreateUnitGeofenceData(const CZentrice&, CMessageCollection&, CUserPlaceCollection&,
                                                        CVehicle&, const CShift&) override { return nullptr; }
    std::unique_ptr<IAccessReport> CreateUnitGeofenceReport(IReportData&) override { return nullptr; }
    std::unique_ptr<IDruskReport> CreateDruskReport(const CZentrice&, CMessageCollection&,
                                                    CMessageCollection&) override { return nullptr; }
    std::unique_ptr<IDailyVehicleData> CreateDailyVehicleData(const CZentrice&) override { return nullptr; }
    std::unique_ptr<IJauntReport> CreateJauntReport(const CZentrice&, const CTripChunk&, const CCuteChunk&,
                                                    const ICommonVehicleData*, const IShiftInfo&) override
    {
        return nullptr;
    }
    std::unique_ptr<IEventListData> CreateAreaGeofenceData(const CZentrice&, const Cint64&, const CShift&,
                                                           CUserPlaceCollection&, CVehicleCollection&) override
    {
        return nullptr;
    }
    void CreateAreaGeofenceEventMetrics(IEventListData&) override {}
    std::unique_ptr<IAccessReport> CreateAreaGeofenceReport(IEventListData&) override { return nullptr; }
    std::unique_ptr<IEventListData> CreateSpeedingData(const CZentrice&) override { return nullptr; }
    std::unique_ptr<IAccessReport> CreateSpeedingReport(IEventListData&) override { return nullptr; }
    std::unique_ptr<IVehicleListData> CreatePositionData(const CZentrice&) override { return nullptr; }
    std::unique_ptr<IAccessReport> CreatePositionReport(IVehicleListData&) override { return nullptr; }
    std::unique_ptr<IVehicleListData> CreateFridgeData(const CZentrice&) override { return nullptr; }
    std::unique_ptr<IAccessReport> CreateFridgeReport(IVehicleListData&, int) override { return nullptr; }
    std::unique_ptr<IVehicleListData> CreateTagInfo(const CZentrice&) override { return nullptr; }
    std::unique_ptr<IReportData> CreateTagData(const CZentrice&, IVehicleListData&) override { return nullptr; }
    std::unique_ptr<IAccessReport> CreateTagReport(IReportData&) override { return nullptr; }
    std::unique_ptr<IReportData> CreateDriverData(const CZentrice&, const CLogonChunkSet&) override
    {
        return nullptr;
    }
    std::unique_ptr<IAccessReport> CreateDriverReport(IReportData&, int) override { return nullptr; }
};

// Runs the group report of the whole fleet with the factory, all units in
// one fleet below the report's.
void RunGroupReport(benchmark::State& state, NReportObjects::IReportObjectFactory& factory, const long* rows)
{
    // Builds the store, if needed, and sets the log directories before a report is requested.
    FleetStore();
    std::vector<std::string> units;
    std::vector<std::string> aliases;
    for (int unit = 0; unit < FleetSize(); ++unit) {
        units.push_back(UnitName(unit));
        // Entry n of both lists describes the same unit: FLEET007 goes with
        // /Bench:/Fleet:/FLEET007. The path before the name is the second group given to
        // SetFleetStructureInfo.
        aliases.push_back("/Bench:/Fleet:/" + UnitName(unit));
    }
    const COleDateTime start = log_bench::MonthStart();
    const COleDateTime reference(1988, 3, 21, 0, 0, 0);
    double total = 0;
    for (auto _ : state) {
        const long rowsBefore = rows != nullptr ? *rows : 0;
        CZentrice::SetReportObjectFactory(&factory);
        // m_dt counts days, so adding 30 to 1 June gives a period that ends at 1 July 00:00, the
        // whole stored month. The second chunk spans exactly one day from midnight.
        CZentrice request = CZentrice::InternalFormat(
            "Bench:", CChunk(start, COleDateTime(start.m_dt + log_bench::kDays)),
            CChunk(reference, COleDateTime(reference.m_dt + 1)));
        request.SetSelectedUnitsInfo(units);
        request.SetFleetStructureInfo({"/Bench:/", "/Bench:/Fleet:/"}, aliases);
        request.SetFileCreationPath((StoreFolder() / "Fleet.sqlite").string());
        // The clock starts after the request is filled in, so only CreateGroupReport is measured.
        const auto begin = Clock::now();
        const CZentrice::E_ReportErrorType result = request.CreateGroupReport(CZentrice::eDefaultDestination);
        const double once = Seconds(begin);
        // The factory is set for the whole class, and GroupReport's lives on its stack. Clearing
        // it before the result is checked means the error return leaves no dangling pointer
        // either.
        CZentrice::SetReportObjectFactory(nullptr);
        if (result != CZentrice::eReportWritten) {
            state.SkipWithError("the group report was not written");
            return;
        }
        state.SetIterationTime(once);
        total += once;
        if (rows != nullptr) {
            // Overwritten on each pass, so the counter shows the rows of the last report and not a
            // sum.
            state.counters["rows"] = static_cast<double>(*rows - rowsBefore);
        }
    }
    const double reportSeconds = total / static_cast<double>(state.iterations());
    state.counters["units"] = FleetSize();
    // Skipped when PlainRead was filtered out, as there is nothing to divide by. With a plain read
    // of 2 s and a report of 5 s, vs_plain_read is 0.4 and times_plain_read 2.5.
    if (g_plainSeconds > 0 && reportSeconds > 0) {
        state.counters["vs_plain_read"] = g_plainSeconds / reportSeconds;
        state.counters["times_plain_read"] = reportSeconds / g_plainSeconds;
    }
}

void GroupReport(benchmark::State& state)
{
    CCountingFactory factory;
    RunGroupReport(state, factory, &factory.rows);
}
BENCHMARK(GroupReport)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void GroupReportRealObjects(benchmark::State& state)
{
    // The real factory keeps no row count, so null is passed and the "rows" counter is left out.
    RunGroupReport(state, CReportObjectFactory::Instance(), nullptr);
}
BENCHMARK(GroupReportRealObjects)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
