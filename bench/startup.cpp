// The program's start-up: from nothing to the main window over a saved fleet
// document and the sample geoset, until the tote shows a row for every unit
// and the map a symbol and a label for each (the target is 1 s on a 2-core
// machine at 1,000 units, and a start at 5,000 units within 2 times the
// start at 1,000). Each stage's share is reported: preferences and splash,
// the address lookup, the frame with its views, the engine and the monitor
// windows, opening the document, and what is left to settle after the
// window shows.
//
// A start-up runs once per process (the back end starts once), and a
// reference run in the program's process would run the program's pending
// work in its event loop: so each start and the reference run in a process
// of their own (this program again, with --child-start N or --child-bare N),
// three times each, and the medians are reported. The reference is a bare Qt
// window of the same size: a main window holding a 1,000-row tree and a
// 1280 x 800 picture of 1,000 drawn symbols with their labels, shown.
// "ratio_to_bare_window" is the program's time at 1,000 units over it.
#include "FleetDocument.h"
#include "MapBenchScene.h"

#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "comms/fleet/VehiclePos.h"
#include "drevant/engine/scheduling/ResourceCollection.h"
#include "comms/messages/OrbelGlobals.h"
#include "drevant/facade/document/DocumentHost.h"
#include "drevant/facade/document/OrbelDoc.h"
#include "kovra/app/OrbelApp.h"
#include "kovra/frame/FrameViews.h"
#include "lumvex/views/map/MainMapWindow.h"
#include "lumvex/views/tote/ToteWindow.h"
#include "shared/time/Clock.h"

#include <QApplication>
#include <QMainWindow>
#include <QPainter>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr int kSmallFleet = 1000;
constexpr int kLargeFleet = 5000;
constexpr int kRuns = 3;
constexpr std::chrono::seconds kSettleLimit {60};
constexpr const char* kChildStart = "--child-start";
constexpr const char* kChildBare = "--child-bare";
constexpr const char* kCounterMark = "counter ";

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

enum Stage { kPreferences, kAddressLookup, kFrame, kEngine, kDocument, kShow, kStages };
constexpr const char* kStageNames[kStages] = {"preferences_share", "address_lookup_share", "frame_share",
                                              "engine_share",      "document_share",       "settle_share"};

// The program's own start-up steps, timed: each step runs as the program
// runs it, and the clock is read where a stage ends. The no-modem message
// is kept, not shown (nobody answers it here).
class TimedSteps final : public kovra::IStartUpSteps {
public:
    explicit TimedSteps(kovra::IStartUpSteps& steps) : m_steps(steps), m_last(Clock::now()) {}

    double StageMs(Stage stage) const { return m_ms[stage]; }
    void EndStage(Stage stage)
    {
        const auto now = Clock::now();
        m_ms[stage] += Ms(m_last, now);
        m_last = now;
    }

    void InitialiseLocale() override { m_steps.InitialiseLocale(); }
    std::string ApplicationDirectory() override { return m_steps.ApplicationDirectory(); }
    std::string ExecutablePath() override { return m_steps.ExecutablePath(); }
    void SetApplicationNames(const std::string& n, const std::string& d) override { m_steps.SetApplicationNames(n, d); }
    void OpenLog() override { m_steps.OpenLog(); }
    void Log(int level, const std::string& line) override { m_steps.Log(level, line); }
    bool MakeCurrentDirectory(const std::string& directory) override { return m_steps.MakeCurrentDirectory(directory); }
    std::optional<std::string> ProgramVersion() override { return m_steps.ProgramVersion(); }
    void InitialiseTimezone() override { m_steps.InitialiseTimezone(); }
    kovra::SettingsWriteTest TryWritingUserSettings() override { return m_steps.TryWritingUserSettings(); }
    std::optional<std::string> LoadPreferences() override { return m_steps.LoadPreferences(); }
    void ShowError(const std::string& text) override { m_steps.ShowError(text); }
    void ShowMessage(const std::string&) override {}
    void CreateSplash() override
    {
        m_steps.CreateSplash();
        EndStage(kPreferences);
    }
    void SetSplashText(const std::string& text) override { m_steps.SetSplashText(text); }
    void RemoveSplash() override { m_steps.RemoveSplash(); }
    void SetUpAddressLookup(const std::string& folder) override
    {
        m_steps.SetUpAddressLookup(folder);
        EndStage(kAddressLookup);
    }
    void SetUpReportCallbacks() override { m_steps.SetUpReportCallbacks(); }
    void SetModemLimits() override { m_steps.SetModemLimits(); }
    void CreateFrameAndEmptyDocument() override
    {
        m_steps.CreateFrameAndEmptyDocument();
        EndStage(kFrame);
    }
    kovra::DocumentChoice ChooseDocument() override { return m_steps.ChooseDocument(); }
    void StartEngine() override { m_steps.StartEngine(); }
    void CreateMonitorWindows() override { m_steps.CreateMonitorWindows(); }
    void ConnectQueueFlushing() override { m_steps.ConnectQueueFlushing(); }
    void PrepareMainMap() override { m_steps.PrepareMainMap(); }
    void RestoreWindowPlacement() override
    {
        m_steps.RestoreWindowPlacement();
        EndStage(kEngine);
    }
    void OpenDocument(const std::string& path) override
    {
        m_steps.OpenDocument(path);
        EndStage(kDocument);
    }
    void NotifyStartUp() override { m_steps.NotifyStartUp(); }
    void SetAppTitle() override { m_steps.SetAppTitle(); }
    void ShowDamagedFiles() override { m_steps.ShowDamagedFiles(); }
    void ShowStartUpProblems() override { m_steps.ShowStartUpProblems(); }
    bool AnyModemActive() override { return m_steps.AnyModemActive(); }
    void ShowModemStatusWindow() override { m_steps.ShowModemStatusWindow(); }
    void ShowMainWindow() override { m_steps.ShowMainWindow(); }

private:
    kovra::IStartUpSteps& m_steps;
    Clock::time_point m_last;
    double m_ms[kStages] = {};
};

// A data root holding the sample geoset as the main map and a saved
// document of the units; the path of the document.
std::string PrepareDataRoot(const mapbench::fs::path& root, int units)
{
    setenv("KOVRA_HOME", root.c_str(), 1);
    setenv("KOVRA_CONFIG_DIR", (root / "config").c_str(), 1);
    const mapbench::fs::path geoset = mapbench::WriteSampleGeoset(root / "Maps");
    // The overview column shows the same map under its default name.
    mapbench::fs::copy_file(geoset, root / "Maps" / "Uk.gst", mapbench::fs::copy_options::overwrite_existing);
    return benchfleet::WriteFleetDocument(root / "fleet.xxx", units, mapbench::kLon, mapbench::kLat);
}

int ToteUnitRows(QWidget* tote)
{
    auto* window = dynamic_cast<CToteWindow*>(tote);
    if (window == nullptr) return 0;
    int rows = 0;
    window->Grid().Tree().Visit([&](platform::ui::CTreeItem& item) { rows += item.Data().group ? 0 : 1; });
    return rows;
}

std::size_t MapFeatures(QWidget* map)
{
    auto* window = dynamic_cast<CMainMapWindow*>(map);
    const platform::MapLayer* layer = window != nullptr ? window->View().Map().FindLayer("Vehicles") : nullptr;
    return layer != nullptr ? layer->FeatureCount() : 0;
}

// The bare window of the reference: a tree of the units' rows beside a
// picture of their symbols and labels, shown.
double BareWindowMs(int units)
{
    const auto start = Clock::now();
    QMainWindow window;
    auto* tree = new QTreeWidget;
    tree->setColumnCount(6);
    for (int n = 0; n < units; ++n) {
        new QTreeWidgetItem(tree, QStringList {QString("UNIT%1").arg(n), "Idle", "", "", "", ""});
    }
    window.setCentralWidget(tree);
    QImage picture(1280, 800, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    for (int n = 0; n < units; ++n) {
        const int x = (n * 37) % 1270, y = (n * 53) % 790;
        painter.drawEllipse(x, y, 10, 10);
        painter.drawText(x + 12, y + 10, QString("UNIT%1").arg(n));
    }
    painter.end();
    window.resize(1280, 800);
    window.show();
    QApplication::processEvents();
    return Ms(start, Clock::now());
}

void PrintCounter(const std::string& name, double value)
{
    std::printf("%s%s %.6f\n", kCounterMark, name.c_str(), value);
    std::fflush(stdout);
}

QApplication& Application(char* program)
{
    static int argc = 1;
    static char* argv[] = {program, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Left to the end of the process: destroying the application after the
    // program's windows and input devices went with it crashes in exit().
    static auto* application = new QApplication(argc, argv);
    return *application;
}

// One start of the program over a fleet of that many units, in this
// process; prints its counters. 0 when every unit showed.
int ChildStart(char* program, int units)
{
    Application(program);
    const mapbench::fs::path root =
        mapbench::fs::temp_directory_path() / ("bench-program-" + std::to_string(::getpid()));
    const std::string document = PrepareDataRoot(root, units);
    int result = 0;
    {
        kovra::COrbelApp app({"kovra", QString::fromStdString(document)});
        TimedSteps steps(app);
        const auto start = Clock::now();
        if (kovra::COrbelStartUp::Run(steps)) {
            std::fprintf(stderr, "the program did not start\n");
            mapbench::fs::remove_all(root);
            return 1;
        }
        kovra::CMainFrame& frame = *app.Frame();
        const auto settleLimit = Clock::now() + kSettleLimit;
        while (ToteUnitRows(frame.View(kovra::view::kTote)) < units ||
               MapFeatures(frame.View(kovra::view::kMainMap)) < 2u * static_cast<std::size_t>(units)) {
            if (Clock::now() > settleLimit) {
                std::fprintf(stderr, "the tote or the map never showed every unit: %d tote rows, %zu map features\n",
                             ToteUnitRows(frame.View(kovra::view::kTote)),
                             MapFeatures(frame.View(kovra::view::kMainMap)));
                result = 1;
                break;
            }
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        steps.EndStage(kShow);
        const double total = Ms(start, Clock::now());
        PrintCounter("total_ms", total);
        for (int stage = 0; stage < kStages; ++stage) {
            PrintCounter(kStageNames[stage], total > 0 ? steps.StageMs(static_cast<Stage>(stage)) / total : 0);
        }
        app.CloseUnattended();
        app.Exit();
    }
    mapbench::fs::remove_all(root);
    return result;
}

int ChildBare(char* program, int units)
{
    Application(program);
    PrintCounter("total_ms", BareWindowMs(units));
    return 0;
}

// Runs this program again in the mode given; its counters, empty when it failed.
std::map<std::string, double> RunChild(const char* mode, int units)
{
    const std::string self = mapbench::fs::read_symlink("/proc/self/exe").string();
    const std::string command = "'" + self + "' " + mode + " " + std::to_string(units);
    std::map<std::string, double> counters;
    FILE* child = ::popen(command.c_str(), "r");
    if (child == nullptr) return counters;
    char line[512];
    while (std::fgets(line, sizeof line, child) != nullptr) {
        if (std::strncmp(line, kCounterMark, std::strlen(kCounterMark)) != 0) continue;
        std::istringstream fields(line + std::strlen(kCounterMark));
        std::string name;
        double value = 0;
        if (fields >> name >> value) counters[name] = value;
    }
    if (::pclose(child) != 0) counters.clear();
    return counters;
}

// The run of median total time among the runs.
std::map<std::string, double> Median(std::vector<std::map<std::string, double>> runs)
{
    std::sort(runs.begin(), runs.end(), [](const auto& a, const auto& b) { return a.at("total_ms") < b.at("total_ms"); });
    return runs[runs.size() / 2];
}

void BM_ProgramStartup(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<std::map<std::string, double>> small, large, bare;
        for (int run = 0; run < kRuns; ++run) {
            for (auto [runs, mode, units] : {std::tuple {&small, kChildStart, kSmallFleet},
                                             std::tuple {&large, kChildStart, kLargeFleet},
                                             std::tuple {&bare, kChildBare, kSmallFleet}}) {
                auto counters = RunChild(mode, units);
                if (counters.count("total_ms") == 0) {
                    state.SkipWithError((std::string("a child failed: ") + mode + " " + std::to_string(units)).c_str());
                    return;
                }
                runs->push_back(std::move(counters));
            }
        }
        const auto atSmall = Median(small), atLarge = Median(large), reference = Median(bare);
        state.counters["start_1000_ms"] = atSmall.at("total_ms");
        state.counters["start_5000_ms"] = atLarge.at("total_ms");
        state.counters["growth_5000_over_1000"] = atLarge.at("total_ms") / atSmall.at("total_ms");
        state.counters["bare_window_ms"] = reference.at("total_ms");
        state.counters["ratio_to_bare_window"] = atSmall.at("total_ms") / reference.at("total_ms");
        for (const char* stage : kStageNames) {
            state.counters[std::string(stage) + "_5000"] = atLarge.at(stage);
        }
    }
}
BENCHMARK(BM_ProgramStartup)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

// The benchmark, or one child run of it.
int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], kChildStart) == 0) return ChildStart(argv[0], std::atoi(argv[2]));
    if (argc == 3 && std::strcmp(argv[1], kChildBare) == 0) return ChildBare(argv[0], std::atoi(argv[2]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
