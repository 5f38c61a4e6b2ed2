// The program's start-up: from nothing to the main window over a saved
// 1,000-unit fleet document and the sample geoset, until the tote shows a
// row for every unit and the map a symbol and a label for each (the target
// is 1 s on a 2-core machine). Each stage's share is reported: preferences
// and splash, the address lookup, the frame with its views, the engine and
// the monitor windows, opening the document, and what is left to settle
// after the window shows.
//
// The reference, measured in the same run, is a bare Qt window of the same
// size: a main window holding a 1,000-row tree and a 1280 x 800 picture of
// 1,000 drawn symbols with their labels, shown. "ratio_to_bare_window" is
// the program's time over it.
//
// A start-up runs once per process (the back end starts once), so this
// benchmark makes one iteration.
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

#include <chrono>
#include <cstdlib>

namespace {

constexpr int kUnits = 1000;
constexpr std::chrono::seconds kSettleLimit {30};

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
    bool CanWriteUserSettings() override { return m_steps.CanWriteUserSettings(); }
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
// document of kUnits units; the path of the document.
std::string PrepareDataRoot(const mapbench::fs::path& root)
{
    setenv("KOVRA_HOME", root.c_str(), 1);
    setenv("KOVRA_CONFIG_DIR", (root / "config").c_str(), 1);
    const mapbench::fs::path geoset = mapbench::WriteSampleGeoset(root / "Maps");
    // The overview column shows the same map under its default name.
    mapbench::fs::copy_file(geoset, root / "Maps" / "Uk.gst", mapbench::fs::copy_options::overwrite_existing);
    drevant::CDetachedDocumentHost host;
    drevant::COrbelDoc document(host, nullptr);
    document.OnNewDocument();
    CVehicleCollection& units = *document.GetVehicleCollection();
    for (int n = 0; n < kUnits; ++n) {
        auto unit = std::make_unique<CVehicle>("UNIT" + std::to_string(n), std::to_string(7700900000LL + n));
        unit->SetSymbolDetails(static_cast<char>(NOrbelGlobals::GetVehicleSymbols(n % 21)), 0x0000C0);
        units.AddVehicle(unit);
    }
    // Each unit has a latest position, kept with its resource in the file.
    document.GetResourceCollection()->AssignVehicleCollection(&units);
    const COleDateTime now = CClock::GetUTCCurrentDateTime();
    int n = 0;
    for (const auto& resource : document.GetResourceCollection()->GetResources()) {
        const double step = 0.6 / kUnits * n++;
        resource->UpdateLatestPosition(CVehiclePos(mapbench::kLon - 0.3 + step, mapbench::kLat - 0.18 + 0.6 * step,
                                                   10, 90, now));
    }
    document.SetSaveMapProperties(false);
    const std::string path = (root / "fleet.xxx").string();
    document.OnSaveDocument(path);
    return path;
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

// The bare window of the reference: a tree of kUnits rows beside a picture
// of kUnits symbols and labels, shown.
double BareWindowMs()
{
    const auto start = Clock::now();
    QMainWindow window;
    auto* tree = new QTreeWidget;
    tree->setColumnCount(6);
    for (int n = 0; n < kUnits; ++n) {
        new QTreeWidgetItem(tree, QStringList {QString("UNIT%1").arg(n), "Idle", "", "", "", ""});
    }
    window.setCentralWidget(tree);
    QImage picture(1280, 800, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    for (int n = 0; n < kUnits; ++n) {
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

void BM_ProgramStartup(benchmark::State& state)
{
    static int argc = 1;
    static char name[] = "bench_startup";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Left to the end of the process: destroying the application after the
    // program's windows and input devices went with it crashes in exit().
    static auto* application = new QApplication(argc, argv);
    (void)application;
    const mapbench::fs::path root =
        mapbench::fs::temp_directory_path() / ("bench-program-" + std::to_string(::getpid()));
    const std::string document = PrepareDataRoot(root);

    for (auto _ : state) {
        kovra::COrbelApp program({"kovra", QString::fromStdString(document)});
        TimedSteps steps(program);
        const auto start = Clock::now();
        if (kovra::COrbelStartUp::Run(steps)) {
            state.SkipWithError("the program did not start");
            break;
        }
        kovra::CMainFrame& frame = *program.Frame();
        const auto settleLimit = Clock::now() + kSettleLimit;
        while (ToteUnitRows(frame.View(kovra::view::kTote)) < kUnits ||
               MapFeatures(frame.View(kovra::view::kMainMap)) < 2u * kUnits) {
            if (Clock::now() > settleLimit) {
                const std::string counts = std::to_string(ToteUnitRows(frame.View(kovra::view::kTote))) + " tote rows, " +
                                           std::to_string(MapFeatures(frame.View(kovra::view::kMainMap))) +
                                           " map features";
                state.SkipWithError(("the tote or the map never showed every unit: " + counts).c_str());
                break;
            }
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        steps.EndStage(kShow);
        const double total = Ms(start, Clock::now());
        state.counters["total_ms"] = total;
        for (int stage = 0; stage < kStages; ++stage) {
            state.counters[kStageNames[stage]] = total > 0 ? steps.StageMs(static_cast<Stage>(stage)) / total : 0;
        }
        const double bare = BareWindowMs();
        state.counters["bare_window_ms"] = bare;
        state.counters["ratio_to_bare_window"] = bare > 0 ? total / bare : 0;
        program.CloseUnattended();
        program.Exit();
    }
    mapbench::fs::remove_all(root);
}
BENCHMARK(BM_ProgramStartup)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
