// One start of the program for the start-up benchmark, in a process of its
// own: the program's own start-up over the data root given (a saved fleet
// document of that many units and the sample geoset, prepared by the
// benchmark), run as the program runs it, until the first picture: the
// first paint of the main map that shows every unit's symbol and label
// while the tote holds a row for every unit. It links what the program
// links, so its loader does the program's work.
//
// Usage: bench_startup_program DATA_ROOT DOCUMENT UNITS [PICTURE.png]
// (the main window as first painted, to look at). Prints the
// counters of StartupChild.h and each stage's share of the time from
// main() to the first picture: preferences and splash, the address lookup,
// the frame with its views, the engine and the monitor windows, opening the
// document, and what is left after the window shows until it is painted.
// Exit status 0 when the picture came.
#include "StartupChild.h"

#include "kovra/app/OrbelApp.h"
#include "kovra/app/StartUpSequence.h"
#include "kovra/frame/FrameViews.h"
#include "kovra/frame/MainFrame.h"
#include "lumvex/views/map/MainMapView.h"
#include "lumvex/views/map/MainMapWindow.h"
#include "lumvex/views/map/MapX.h"
#include "lumvex/views/map/SymbolIcons.h"
#include "lumvex/views/tote/ToteWindow.h"
#include "zentrice/reports/factory/ReportObjectFactory.h"

#include <QApplication>
#include <QEvent>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

using Clock = std::chrono::steady_clock;
using startupbench::PrintCounter;

constexpr std::chrono::seconds kPictureLimit {60};

double Ms(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

enum Stage { kPreferences, kAddressLookup, kFrame, kEngine, kDocument, kShow, kStages };
constexpr const char* kStageNames[kStages] = {"preferences_share", "address_lookup_share", "frame_share",
                                              "engine_share",      "document_share",       "picture_share"};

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
    void StartReadingDocument(const std::string& path) override { m_steps.StartReadingDocument(path); }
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

// Watches the main map's paints: the first one that starts while the map
// has every unit's symbol and label and the tote every unit's row is the
// first picture (it is over when the event that carried it returns).
class FirstPictureWatch final : public QObject {
public:
    FirstPictureWatch(kovra::CMainFrame& frame, int units) : m_frame(frame), m_units(units)
    {
        qApp->installEventFilter(this);
    }
    ~FirstPictureWatch() override { qApp->removeEventFilter(this); }
    bool Painted() const { return m_painted; }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || m_painted) return false;
        QWidget* map = m_frame.View(kovra::view::kMainMap);
        auto* widget = dynamic_cast<CMapX*>(watched);
        if (widget == nullptr || map == nullptr || !map->isAncestorOf(widget)) return false;
        if (!m_rowsShown) m_rowsShown = ToteUnitRows(m_frame.View(kovra::view::kTote)) >= m_units;
        m_painted = m_rowsShown && MapFeatures(map) >= 2u * static_cast<std::size_t>(m_units);
        return false;
    }

private:
    kovra::CMainFrame& m_frame;
    int m_units;
    bool m_rowsShown = false;
    bool m_painted = false;
};

}  // namespace

int main(int argc, char** argv)
{
    const double entered = startupbench::MonotonicNs();
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: %s DATA_ROOT DOCUMENT UNITS [PICTURE.png]\n", argv[0]);
        return 2;
    }
    const std::string root = argv[1];
    const std::string document = argv[2];
    const int units = std::atoi(argv[3]);
    setenv("KOVRA_HOME", root.c_str(), 1);
    setenv("KOVRA_CONFIG_DIR", (root + "/config").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    CReportObjectFactory::Register();
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    // Left to the end of the process, as the program's windows and input
    // devices go before it.
    auto* application = new QApplication(qtArgc, qtArgv);
    QApplication::setQuitOnLastWindowClosed(false);
    static_cast<void>(application);
    int result = 0;
    {
        kovra::COrbelApp app({"kovra", QString::fromStdString(document)});
        TimedSteps steps(app);
        const auto start = Clock::now();
        if (kovra::COrbelStartUp::Run(steps)) {
            std::fprintf(stderr, "the program did not start\n");
            return 1;
        }
        kovra::CMainFrame& frame = *app.Frame();
        {
            FirstPictureWatch watch(frame, units);
            const auto limit = Clock::now() + kPictureLimit;
            while (!watch.Painted() && Clock::now() < limit) {
                QApplication::processEvents(QEventLoop::AllEvents, 5);
            }
            if (!watch.Painted()) {
                std::fprintf(stderr, "no picture with every unit: %d tote rows, %zu map features\n",
                             ToteUnitRows(frame.View(kovra::view::kTote)),
                             MapFeatures(frame.View(kovra::view::kMainMap)));
                result = 1;
            }
        }
        steps.EndStage(kShow);
        PrintCounter(startupbench::kFirstPicture, startupbench::MonotonicNs());
        PrintCounter(startupbench::kSymbolImages, CSymbolIcons::Instance().Renders());
        if (argc == 5) frame.grab().save(argv[4]);
        PrintCounter(startupbench::kMainEntered, entered);
        PrintCounter(startupbench::kPeakMemory, startupbench::PeakMemoryMb());
        PrintCounter(startupbench::kLibraries, startupbench::SharedLibraries());
        const double total = Ms(start, Clock::now());
        for (int stage = 0; stage < kStages; ++stage) {
            PrintCounter(kStageNames[stage], total > 0 ? steps.StageMs(static_cast<Stage>(stage)) / total : 0);
        }
        app.CloseUnattended();
        app.Exit();
    }
    return result;
}
