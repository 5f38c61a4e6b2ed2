// "extraction": the daily in-cab extraction running over a generated fleet
// whose units have in-cab records in their weekly files, showing its
// progress window ("Scanning: '<unit>' archive (i / n)..."). The run starts
// as soon as the window is up and reads the log database under the demo's
// data folder; the extract goes to InCabExtract.txt there.
#include "comms/fleet/IOrbelDoc.h"
#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "drevant/facade/prefs/OrbelPrefs.h"
#include "lumvex/facade/extraction/DocumentExtractionSource.h"
#include "lumvex/facade/recorded/RecordedFacadeBackEnd.h"
#include "tools/windowdemo/windows/LogDemoData.h"
#include "lumvex/facade/extraction/InCabExtraction.h"
#include "platform/dispatch/UserServices.h"
#include "platform/paths/DataPaths.h"
#include "platform/ui/ProgressWnd.h"
#include "shared/time/Clock.h"
#include "tools/windowdemo/DemoRegistry.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QObject>
#include <QTimer>

#include <cstdio>

namespace {

constexpr int kDaysOfData = 3;
constexpr int kDaysBack = 7;  // the run reads a week back

// The generated fleet's units ("van01", "Truck02", ...), each with three
// days of in-cab records in its weekly files.
struct DemoFleet : IOrbelDoc {
    explicit DemoFleet(int count)
    {
        const COleDateTime now = CClock::GetLocalDateTime();
        for (int i = 0; i < count; ++i) {
            char id[32];
            std::snprintf(id, sizeof id, "%s%02d", i % 3 == 0 ? "van" : "Truck", i + 1);
            auto unit = std::make_unique<CVehicle>(id, "077009" + std::to_string(10100 + i));
            units.AddVehicle(unit);
            logdemo::StoreInCabDays(id, now, kDaysOfData, i);
        }
    }
    CVehicleCollection* GetVehicleCollection() override { return &units; }
    CVehicleCollection units;
};

// Closing the demo (or its quitting) cancels the run and closes the window,
// where the program's window only counts the close as Cancel.
class DemoProgressWnd : public platform::ui::CProgressWnd {
public:
    using CProgressWnd::CProgressWnd;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        Cancel();
        event->accept();
    }
};

// The run's progress on the demo's window; boxes are only recorded.
class ProgressWindowServices : public platform::RecordingUserServices {
public:
    explicit ProgressWindowServices(platform::ui::CProgressWnd& window) : m_window(window) {}

    void BeginProgress(const std::string& title, int minimum, int maximum) override
    {
        m_window.setWindowTitle(QString::fromStdString(title));
        m_window.SetRange(minimum, maximum, 1);
    }
    void SetProgressPosition(int position) override { m_window.SetPos(position); }
    void SetProgressText(const std::string& text) override { m_window.SetText(text); }
    bool IsCancelled() override { return m_window.Cancelled(); }
    bool PumpMessages() override { return m_window.PeekAndPump(); }
    void EndProgress() override { m_window.SetText("Extraction complete."); }

private:
    platform::ui::CProgressWnd& m_window;
};

struct ExtractionDemo : QObject {
    ExtractionDemo(platform::ui::CProgressWnd& window, int units) : fleet(units), services(window)
    {
        prefs.OldestDataInCabToExtractDays = kDaysBack;
        prefs.InCabExtractTarget = (platform::DataRoot() / "InCabExtract.txt").string();
    }
    COrbelPrefs prefs;
    DemoFleet fleet;
    lumvex::RecordedFacadeBackEnd backEnd {&fleet, prefs};
    lumvex::CDocumentExtractionSource source {backEnd};
    ProgressWindowServices services;
    lumvex::CInCabExtraction extraction {prefs, source, services};
};

}  // namespace

KOVRA_DEMO_WINDOW("extraction", [](const windowdemo::DemoOptions& options) -> QWidget* {
    logdemo::UseDataRootLogFolders();
    auto* window = new DemoProgressWnd(nullptr, lumvex::CInCabExtraction::kProgressTitle);
    auto* demo = new ExtractionDemo(*window, options.units);
    demo->setParent(window);
    QTimer::singleShot(0, window, [demo] { demo->extraction.Run(CClock::GetLocalDateTime()); });
    return window;
});
