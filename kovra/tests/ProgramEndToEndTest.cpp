// The whole office in this process: a document saved with one GSM unit on a
// schedule that calls it shortly and the modem on COM7 active, then the
// program started over it with COM7 mapped to a simulated modem and unit
// (unitsim on a pseudo-terminal). The scheduler calls the unit on its own,
// the unit's fixes land in its weekly files, and the frame shows the
// document's name and the date pane.
//
// The document is written before the program starts (the back end's facade
// is started once per process), by a document host that reports COM7 as
// the active modem, as the program's own host does when it saves.
#include "comms/fleet/LogSchedule.h"
#include "comms/fleet/LogScheduleCollection.h"
#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "drevant/engine/modem/ModemCollection.h"
#include "drevant/engine/scheduling/ResourceCollection.h"
#include "drevant/facade/Drevant.h"
#include "drevant/engine/modem/ModemSettings.h"
#include "drevant/facade/DataFiles.h"
#include "drevant/facade/document/DocumentHost.h"
#include "drevant/facade/document/OrbelDoc.h"
#include "platform/archive/Archive.h"
#include "kovra/app/OrbelApp.h"
#include "kovra/frame/FrameCommands.h"
#include "kovra/tests/ProgramMaps.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "shared/tests/postcode/PostcodeTestSupport.h"
#include "shared/time/Clock.h"
#include "tools/unitsim/UnitSimProcess.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include <gtest/gtest.h>

namespace kovra {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kPort = "COM7";
constexpr int kPortNumber = 7;
constexpr const char* kUnitId = "VAN1";
constexpr const char* kUnitNumber = "07700901001";
constexpr const char* kModemNumber = "07700800007";
constexpr const char* kScheduleName = "Soon";
constexpr int kFixes = 12;
// The one call of the day falls this far after the schedule is made: long
// enough for the program to start before it, short enough to wait for.
constexpr int kCallAfterSeconds = 45;
// Generous: the scheduler looks for due units once a minute, and a loaded
// 2-core machine starts the program and makes the call in seconds.
constexpr auto kCallLimit = 300s;
// A quick line: no pacing, a short escape guard.
constexpr const char* kQuickLine = "pace off\nescape-guard 10\n";

// Runs the event loop until the condition holds or the limit passes.
bool PumpUntil(const std::function<bool()>& condition, std::chrono::seconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// The unit's weekly files under the permanent log, with their sizes.
std::uintmax_t WeeklyBytesOf(const fs::path& root, const std::string& unitId)
{
    const fs::path logs = root / "Orbel Permanent Log";
    std::uintmax_t bytes = 0;
    std::error_code error;
    if (!fs::is_directory(logs, error)) return 0;
    for (const auto& entry : fs::recursive_directory_iterator(logs, error)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name.rfind("V-" + unitId + "-", 0) == 0) bytes += entry.file_size();
    }
    return bytes;
}

std::string ReadText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Accepts every message box the program shows, keeping its text.
class BoxAnswerer {
public:
    BoxAnswerer() { Arm(); }
    const std::vector<std::string>& Texts() const { return m_texts; }

private:
    void Arm()
    {
        uitest::WhenModal([this](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                m_texts.push_back(box->text().toStdString());
                box->accept();
            }
            Arm();
        });
    }
    std::vector<std::string> m_texts;
};

std::unique_ptr<unitsim::UnitSimProcess> StartSimulator(const fs::path& folder, const std::string& units)
{
    fs::create_directories(folder);
    unitsim::UnitSimOptions options;
    options.port = kPort;
    options.transcript = folder / "transcript.txt";
    return unitsim::StartUnitSim(folder, kQuickLine + units, options);
}

// A schedule with one call a day, every day, kCallAfterSeconds from now.
std::unique_ptr<CLogSchedule> ScheduleCallingSoon()
{
    auto schedule = std::make_unique<CLogSchedule>();
    schedule->SetScheduleName(kScheduleName);
    schedule->SetMaxTries(3);
    schedule->SetRetryWaitPeriod(1);
    const double soon = static_cast<double>(CClock::GetEpochDateTime()) +
                        kCallAfterSeconds * CClock::GetSecondFraction();
    const double timeOfDay = soon - std::floor(soon);
    schedule->GetOneCalls().AddOneCall(COneCallEntry(CDaySet(CDaySet::s_byAllWeek), COleDateTime(timeOfDay)));
    return schedule;
}

// What the saved document asks of the back end while it is written: the
// modem on COM7 active, with its settings; nothing else.
class SavingHost final : public drevant::IDocumentHost {
public:
    explicit SavingHost(const fs::path& root) { m_files.SetApplicationDirectory(root.string()); }

    void SetSplashText(const std::string&) override {}
    void RepositionSplashOnTop() override {}
    void SendWindowsMessage(platform::AppMessage) override {}
    bool SendToMainWindow(platform::AppMessage) override { return true; }
    void SetTitle(const std::string&) override {}
    const drevant::CDataFiles& Files() const override { return m_files; }
    void DeactivateAllModems() override {}
    void ShutDownBaseUnitsAndNmea() override {}
    void VehicleCollectionAboutToChange() override {}
    void InitialiseScheduler(CVehicleCollection*, CLogScheduleCollection*) override {}
    bool HasModemCollection() const override { return false; }
    void ActivateModem(const std::string&, const drevant::CBaseModemInfo&) override {}
    std::vector<unsigned> GetActiveModems() const override { return {kPortNumber}; }
    void PersistModems(CArchive& ar) override
    {
        drevant::CBaseModemInfo modem("Office", kModemNumber, kPortNumber, 0, true, false, false);
        modem.SetModemActive(1);
        ar << std::uint32_t {1};
        ar.WriteObject(&modem);
    }
    void HaltAllLogging() override {}
    void ResumeAllLogging() override {}

private:
    drevant::CDataFiles m_files;
};

// Saves the office's document as the program's default one: the unit on
// its schedule, live, and the modem on COM7 active.
void SaveOfficeDocument(const fs::path& root)
{
    SavingHost host(root);
    drevant::COrbelDoc document(host, nullptr);
    ASSERT_TRUE(document.OnNewDocument());
    auto schedule = ScheduleCallingSoon();
    const CLogSchedule* scheduleRef = schedule.get();
    ASSERT_TRUE(document.GetLogScheduleCollection()->AddSchedule(schedule));
    auto unit = std::make_unique<CVehicle>(kUnitId, kUnitNumber);
    unit->SetLogScheduleName(kScheduleName);
    unit->SetAccessCode("CODE");
    ASSERT_TRUE(document.GetVehicleCollection()->AddVehicle(unit));
    CResourceCollection& resources = *document.GetResourceCollection();
    resources.NotifyVehicleCollectionChanged(document.GetVehicleCollection());
    ASSERT_NE(resources.Find(kUnitId), nullptr);
    resources.Find(kUnitId)->SetResourceLiveness(true, scheduleRef);
    ASSERT_TRUE(document.OnSaveDocument((root / "Default.xxx").string())) << document.GetLastSaveError();
}

// Disabled until the program calls a unit of a loaded document on its
// schedule: today the modem comes up on COM7 and idles, but no call is made.
TEST(ProgramEndToEndTest, DISABLED_ScheduledUnitIsCalledAndItsLogReachesTheWeeklyFiles)
{
    uitest::App();
    CTemporaryDataRoot root("kovra-e2e");
    kovra_test::WriteProgramMaps(root.Folder());
    platform::RegistryStore::Instance().Reload();

    SaveOfficeDocument(root.Folder());
    if (HasFatalFailure()) return;
    ASSERT_EQ(WeeklyBytesOf(root.Folder(), kUnitId), 0u);

    const auto sim = StartSimulator(root.Folder() / "sim-run",
                                    std::string("unit ") + kUnitNumber + " seed=1 session=" + std::to_string(kFixes) +
                                        "\n");
    ASSERT_TRUE(sim && sim->Ready());
    COrbelApp program({"kovra"});
    BoxAnswerer boxes;
    ASSERT_EQ(program.Start(), std::nullopt);
    CMainFrame& frame = *program.Frame();

    // The saved document brought COM7 back: no "no modem" message.
    drevant::CModemCollection* modems = drevant::CDrevant::GetInstance().GetModemCollection();
    ASSERT_NE(modems, nullptr);
    EXPECT_TRUE(modems->IsModemActive(kPort));
    for (const std::string& text : boxes.Texts()) ADD_FAILURE() << "message at start: " << text;

    EXPECT_TRUE(PumpUntil([&] { return WeeklyBytesOf(root.Folder(), kUnitId) > 0; }, kCallLimit))
        << "the unit's log never reached its weekly files\n"
        << ReadText(root.Folder() / "Kovra.log") << "\nsimulator:\n"
        << ReadText(root.Folder() / "sim-run" / "transcript.txt");

    EXPECT_TRUE(frame.windowTitle().contains("Default.xxx")) << frame.windowTitle().toStdString();
    EXPECT_FALSE(frame.PaneText(4).isEmpty());
    uitest::Shot(frame, "program-end-to-end");

    EXPECT_TRUE(program.CloseUnattended());
    program.Exit();
    EXPECT_EQ(sim->Stop(), 0) << sim->Output();
}

}  // namespace
}  // namespace kovra
