// "extraction": the daily in-cab extraction running over a generated fleet,
// showing its progress window ("Scanning: '<unit>' archive (i / n)...").
// The run starts as soon as the window is up; each unit's read takes a
// moment so that the window can be seen and cancelled. The extract goes to
// InCabExtract.txt under the demo's data folder.
#include "drevant/facade/prefs/OrbelPrefs.h"
#include "lumvex/facade/extraction/InCabExtraction.h"
#include "platform/dispatch/UserServices.h"
#include "platform/paths/DataPaths.h"
#include "platform/ui/ProgressWnd.h"
#include "shared/time/Clock.h"
#include "tools/windowdemo/DemoRegistry.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <cstdio>

namespace {

constexpr int kReadMilliseconds = 40;  // how long a unit's read seems to take

// Units "van 01", "Truck 02", ...; each read writes two in-cab lines.
class DemoFleetSource : public lumvex::IInCabExtractionSource {
public:
    explicit DemoFleetSource(int units)
    {
        for (int i = 0; i < units; ++i) {
            char id[32];
            std::snprintf(id, sizeof id, "%s %02d", i % 3 == 0 ? "van" : "Truck", i + 1);
            m_units.push_back(id);
        }
    }

    std::vector<std::string> UnitIds() override { return m_units; }
    COleDateTime GetLastExtracted(const std::string&) override { return CClock::GetSafeDateInPast(); }
    void NotifyExtractionComplete(const COleDateTime&, const std::map<std::string, COleDateTime>&) override {}
    COleDateTime Extract(const std::string& unit, const COleDateTime& from, const COleDateTime& to, bool,
                         platform::ExclusiveFile& file, NOrbelDatabase::ExportStatus&) override
    {
        file.Write("Unit: " + unit + "  " + from.Format("%d/%m/%Y %H:%M:%S") + " - " +
                   to.Format("%d/%m/%Y %H:%M:%S") + "\n1-Load\n2-Delivered\n");
        QElapsedTimer reading;
        reading.start();
        while (reading.elapsed() < kReadMilliseconds)
            QCoreApplication::processEvents(QEventLoop::AllEvents, kReadMilliseconds);
        return to;
    }

private:
    std::vector<std::string> m_units;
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
    ExtractionDemo(platform::ui::CProgressWnd& window, int units) : source(units), services(window)
    {
        prefs.OldestDataInCabToExtractDays = 7;
        prefs.InCabExtractTarget = (platform::DataRoot() / "InCabExtract.txt").string();
    }
    COrbelPrefs prefs;
    DemoFleetSource source;
    ProgressWindowServices services;
    lumvex::CInCabExtraction extraction {prefs, source, services};
};

}  // namespace

KOVRA_DEMO_WINDOW("extraction", [](const windowdemo::DemoOptions& options) -> QWidget* {
    auto* window = new DemoProgressWnd(nullptr, lumvex::CInCabExtraction::kProgressTitle);
    auto* demo = new ExtractionDemo(*window, options.units);
    demo->setParent(window);
    std::filesystem::create_directories(platform::DataRoot());
    QTimer::singleShot(0, window, [demo] { demo->extraction.Run(CClock::GetLocalDateTime()); });
    return window;
});
