// Modems on an operator's machine, in the real program offscreen over fresh
// folders, the simulator on a pseudo-terminal as the modem (its link mapped
// as COM7): a USB modem away at one start and back at the next, one
// unplugged while the program runs and plugged in again, a device the user
// may not open, and the device of an unticked port changed in Port
// Properties.
//
// A modem's device is taken away as a machine does it: the simulator ends,
// so its line hangs up and the link the port is mapped to is gone; a new
// simulator puts a line at the same link.
//
// One program per process: the three starts of the first case run as
// processes of their own (this program, with a phase to run).
#include "comms/fleet/LogSchedule.h"
#include "comms/fleet/LogScheduleCollection.h"
#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "drevant/engine/modem/ModemCollection.h"
#include "drevant/engine/scheduling/Resource.h"
#include "drevant/engine/scheduling/ResourceCollection.h"
#include "drevant/facade/Drevant.h"
#include "drevant/facade/document/OrbelDoc.h"
#include "drevant/tests/engine/logging/LogTestSupport.h"
#include "kovra/app/OrbelApp.h"
#include "kovra/frame/FrameCommands.h"
#include "kovra/frame/FrameViews.h"
#include "kovra/tests/ProgramClicks.h"
#include "kovra/tests/ProgramMaps.h"
#include "kovra/tests/ProgramTestSupport.h"
#include "lumvex/dialogs/monitors/modems/ModemStatusDialog.h"
#include "lumvex/dialogs/settings/ports/PortPropertiesDialog.h"
#include "lumvex/views/tote/ToteCommands.h"
#include "shared/serial/PortMap.h"
#include "shared/tests/postcode/PostcodeTestSupport.h"
#include "shared/time/Clock.h"
#include "zentrice/logdb/LogDatabasePaths.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

namespace kovra {
namespace {
namespace modem_port_cases {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace programtest;

constexpr const char* kUnit = "VAN1";
constexpr const char* kUnitNumber = "07700901001";
constexpr int kFixes = 12;
constexpr auto kLimit = 120s;
// The scheduler's first pass comes a minute after the document opens.
constexpr auto kScheduledCallLimit = 300s;
constexpr const char* kAwaitingCalls = "Awaiting Call Request";
constexpr const char* kOnlyModemQuestion = "Are you sure you wish to disable the only active modem?";
// What the user leaves in Port Properties at the first start.
constexpr const char* kDataNumber = "07700800123";
constexpr int kStateColumn = 2;

// The phases of the first case, run by its own processes.
constexpr const char* kPhaseVariable = "KOVRA_E2E_MODEM_PHASE";
constexpr const char* kRootVariable = "KOVRA_E2E_ROOT";

std::string UnitScript() { return "unit " + std::string(kUnitNumber) + " seed=1 session=" + std::to_string(kFixes) + "\n"; }


// A schedule with one call a day, every day, shortly after now.
std::unique_ptr<CLogSchedule> ScheduleCallingSoon(int afterSeconds)
{
    auto schedule = std::make_unique<CLogSchedule>();
    schedule->SetScheduleName("Soon");
    schedule->SetMaxTries(3);
    schedule->SetRetryWaitPeriod(1);
    const double soon = static_cast<double>(CClock::GetLocalDateTime()) + afterSeconds * CClock::GetSecondFraction();
    schedule->GetOneCalls().AddOneCall(
        COneCallEntry(CDaySet(CDaySet::s_byAllWeek), COleDateTime(soon - std::floor(soon))));
    return schedule;
}

class ProgramModemPortsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        uitest::App();
        kovra_test::WriteProgramMaps(Root());
        platform::RegistryStore::Instance().Reload();
    }
    void TearDown() override { EndRun(m_program, m_sim); }

    // The data root: the test's own, or the one the first phase made.
    fs::path Root() const
    {
        const char* given = std::getenv(kRootVariable);
        return given != nullptr ? fs::path(given) : m_root.Folder();
    }

    void StartSimulator(const std::string& script)
    {
        m_sim = StartSimulatorIn(Root(), kPort, kQuickLine + script);
        ASSERT_TRUE(m_sim && m_sim->Ready());
    }
    // The modem unplugged: its line hangs up and its device path is gone.
    void UnplugModem()
    {
        const fs::path link = m_sim->Link();
        EXPECT_EQ(m_sim->Stop(), 0) << m_sim->Output();
        m_sim.reset();
        ASSERT_FALSE(fs::exists(link));
    }

    void StartProgram()
    {
        m_boxes = std::make_unique<BoxAnswerer>(TestName());
        m_program = std::make_unique<COrbelApp>(QStringList {"kovra"});
        ASSERT_EQ(m_program->Start(), std::nullopt);
    }

    CMainFrame& Frame() { return *m_program->Frame(); }
    drevant::CModemCollection& Modems() { return *drevant::CDrevant::GetInstance().GetModemCollection(); }
    monitors::CModemStatusDialog& ModemStatus()
    {
        auto* window = dynamic_cast<monitors::CModemStatusDialog*>(Frame().MonitorWindow(monitor::kModemStatus));
        EXPECT_NE(window, nullptr);
        if (!window->isVisible()) window->show();
        return *window;
    }
    QTreeWidgetItem* Row(const std::string& port)
    {
        const QList<QTreeWidgetItem*> rows = ModemStatus().List().findItems(port.c_str(), Qt::MatchExactly, 0);
        return rows.size() == 1 ? rows.front() : nullptr;
    }
    std::string StateOf(const std::string& port)
    {
        QTreeWidgetItem* row = Row(port);
        return row != nullptr ? row->text(kStateColumn).toStdString() : "<no row>";
    }
    bool Ticked(const std::string& port)
    {
        QTreeWidgetItem* row = Row(port);
        return row != nullptr && row->checkState(0) == Qt::Checked;
    }

    // Opens Port Properties of the port's row as the user does and lets
    // `edit` work in the dialog, which it leaves with OK or Cancel.
    void EditPortProperties(const std::string& port, const std::function<void(CPortPropertiesDialog&)>& edit)
    {
        QTreeWidgetItem* row = Row(port);
        ASSERT_NE(row, nullptr);
        ModemStatus().List().setCurrentItem(row);
        bool shown = false;
        uitest::WhenModal([&](QWidget* modal) {
            if (auto* dialog = dynamic_cast<CPortPropertiesDialog*>(modal)) {
                shown = true;
                edit(*dialog);
            }
            if (modal->isVisible()) static_cast<QDialog*>(modal)->reject();
        });
        ModemStatus().OnPortProperties();
        EXPECT_TRUE(shown);
    }

    void WaitFor(const std::function<bool()>& condition, const std::string& what,
                 std::chrono::seconds limit = kLimit)
    {
        WaitOrReport(Root(), condition, limit, what);
    }

    // The unit's fixes reached its weekly files and its call ended well.
    bool UnitCalled()
    {
        CResourceCollection& resources = *m_program->Document()->GetResourceCollection();
        return drevant::test::WeeklyFixes(NOrbelDatabase::GetPersistentDirectory(), kUnit).size() ==
                   static_cast<std::size_t>(kFixes) &&
               !resources.Find(kUnit)->IsCallInProgress();
    }

    std::vector<std::string> BoxesSaying(const std::string& part) const
    {
        std::vector<std::string> found;
        for (const std::string& text : m_boxes->Texts())
            if (text.find(part) != std::string::npos) found.push_back(text);
        return found;
    }

    CTemporaryDataRoot m_root {"kovra-modem-ports"};
    std::unique_ptr<unitsim::UnitSimProcess> m_sim;
    std::unique_ptr<BoxAnswerer> m_boxes;
    std::unique_ptr<COrbelApp> m_program;
};

// ---- a modem away at one start ----

// Start 1 with the modem there: the user gives COM7 a data number and lets
// it take low-priority calls. Start 2 with the modem unplugged: COM7 keeps
// its tick and settings, shows its device absent and gets no modem thread.
// Start 3 with the modem back: the modem runs with the user's settings and
// a call on it is answered.
TEST_F(ProgramModemPortsTest, AModemAwayAtOneStartKeepsItsSettingsAndIsUsedWhenBack)
{
    SaveDocumentWithUnit(Root(), kUnit, kUnitNumber);
    for (const char* phase : {"1", "2", "3"}) {
        std::string output;
        EXPECT_EQ(programtest::RunThisTestProgram("*DISABLED_AModemAwayAtOneStartPhase*",
                                     {{kPhaseVariable, phase}, {kRootVariable, Root().string()}}, output),
                  0)
            << "start " << phase << ":\n"
            << output;
    }
}

TEST_F(ProgramModemPortsTest, DISABLED_AModemAwayAtOneStartPhase)
{
    const char* phaseText = std::getenv(kPhaseVariable);
    if (phaseText == nullptr || std::getenv(kRootVariable) == nullptr)
        GTEST_SKIP() << "run by AModemAwayAtOneStartKeepsItsSettingsAndIsUsedWhenBack";
    const int phase = std::atoi(phaseText);
    ::setenv("KOVRA_HOME", Root().c_str(), 1);
    ::setenv("KOVRA_CONFIG_DIR", (Root() / "config").c_str(), 1);
    platform::RegistryStore::Instance().Reload();
    if (phase != 2) {
        StartSimulator(phase == 3 ? UnitScript() : "");
        if (HasFatalFailure()) return;
    }
    StartProgram();
    if (HasFatalFailure()) return;
    switch (phase) {
    case 1: {
        WaitFor([&] { return StateOf(kPort) == kAwaitingCalls; }, "the modem on COM7 coming up");
        EditPortProperties(kPort, [](CPortPropertiesDialog& dialog) {
            const auto& ui = dialog.GetControls();
            ui.dataNumber->setText(kDataNumber);
            ui.permits[SPortSettings::eLowPriority]->click();
            ui.ok->click();
        });
        EXPECT_EQ(Modems().GetModem(kPort)->GetModemInfo().ownNumber, kDataNumber);
        break;
    }
    case 2: {
        // No "select a modem" at start: the user's modem is set up.
        EXPECT_TRUE(m_boxes->Texts().empty()) << testing::PrintToString(m_boxes->Texts());
        WaitFor([&] { return StateOf(kPort) == monitors::CModemStatusModel::kDeviceAbsentText; },
                "COM7 shown with its device absent");
        EXPECT_TRUE(Ticked(kPort));
        EXPECT_TRUE(Modems().IsAwaitingDevice(kPortNumber));
        EXPECT_EQ(Modems().GetModem(kPort), nullptr);
        drevant::CBaseModemInfo stored;
        ASSERT_TRUE(Modems().GetStoredModemInfo(kPortNumber, stored));
        EXPECT_EQ(stored.ownNumber, kDataNumber);
        EXPECT_TRUE(stored.lowPriorityCallBack && stored.active);
        EXPECT_EQ(ReadText(Root() / "Kovra.log").find("dropped"), std::string::npos);
        uitest::Shot(ModemStatus(), "modem-status-device-absent");
        break;
    }
    default: {
        WaitFor([&] { return StateOf(kPort) == "Awaiting Call Request / Incoming Call"; },
                "the modem on COM7 back with its incoming calls");
        const drevant::CBaseModemInfo running = Modems().GetModem(kPort)->GetModemInfo();
        EXPECT_EQ(running.ownNumber, kDataNumber);
        EXPECT_TRUE(running.lowPriorityCallBack);
        EXPECT_TRUE(running.makesOutgoingCalls);
        EXPECT_TRUE(m_boxes->Texts().empty()) << testing::PrintToString(m_boxes->Texts());

        // A call on it from the tote, answered by the unit behind it.
        Frame().RunCommand(command::kToteScreen);
        ClickToteRow(Frame(), kUnit);
        if (HasFatalFailure()) return;
        auto* bar = Frame().findChild<QToolBar*>("MainToolBar");
        ASSERT_NE(bar, nullptr);
        auto* call = qobject_cast<QToolButton*>(bar->widgetForAction(Frame().Action(tote::kCmdCallUnitNow)));
        ASSERT_NE(call, nullptr);
        WaitFor([&] { return call->isEnabled(); }, "the toolbar's Call following the selection");
        QTest::mouseClick(call, Qt::LeftButton);
        WaitFor([&] { return UnitCalled(); }, "the unit's call on COM7 and its fixes");
        break;
    }
    }
}

// ---- a modem unplugged while the program runs ----

// The modem goes away while it idles and comes back: the user is told at
// most once, is asked nothing, the row stays ticked and shows the device
// absent, and once the modem is back the scheduler's call is answered
// without anything done by the user.
TEST_F(ProgramModemPortsTest, AModemUnpluggedWhileRunningIsTakenBackAndAnswersTheNextScheduledCall)
{
    {
        SavingHost host(Root());
        drevant::COrbelDoc document(host, nullptr);
        ASSERT_TRUE(document.OnNewDocument());
        auto schedule = ScheduleCallingSoon(55);
        const CLogSchedule* scheduleRef = schedule.get();
        ASSERT_TRUE(document.GetLogScheduleCollection()->AddSchedule(schedule));
        auto unit = std::make_unique<CVehicle>(kUnit, kUnitNumber);
        unit->SetLogScheduleName("Soon");
        unit->SetAccessCode("CODE");
        ASSERT_TRUE(document.GetVehicleCollection()->AddVehicle(unit));
        CResourceCollection& resources = *document.GetResourceCollection();
        resources.NotifyVehicleCollectionChanged(document.GetVehicleCollection());
        resources.Find(kUnit)->SetResourceLiveness(true, scheduleRef);
        ASSERT_TRUE(document.OnSaveDocument((Root() / "Default.xxx").string())) << document.GetLastSaveError();
    }
    StartSimulator("");
    if (HasFatalFailure()) return;
    StartProgram();
    if (HasFatalFailure()) return;
    WaitFor([&] { return StateOf(kPort) == kAwaitingCalls; }, "the modem on COM7 coming up");

    UnplugModem();
    if (HasFatalFailure()) return;
    WaitFor([&] { return StateOf(kPort) == monitors::CModemStatusModel::kDeviceAbsentText; },
            "COM7 shown with its device absent");
    EXPECT_TRUE(Ticked(kPort));
    uitest::Shot(ModemStatus(), "modem-status-unplugged");

    StartSimulator(UnitScript());  // plugged in again
    if (HasFatalFailure()) return;
    WaitFor([&] { return UnitCalled(); }, "the scheduled call answered on the modem put back", kScheduledCallLimit);
    EXPECT_TRUE(Ticked(kPort));
    // Told once, with the system's reason; asked nothing.
    const std::vector<std::string> told = BoxesSaying("Serial Port Error (COM7)");
    EXPECT_EQ(m_boxes->Texts(), told);
    ASSERT_EQ(told.size(), 1u) << testing::PrintToString(m_boxes->Texts());
    EXPECT_NE(told[0].find("Input/output error"), std::string::npos) << told[0];
}

// ---- a device the user may not open ----

// The kernel refuses every user, root included, to open a read-only sysfs
// attribute for writing: a real permission refusal. Ticking the port tells
// the user what to do, asks nothing, and leaves the port off.
TEST_F(ProgramModemPortsTest, APortTheUserMayNotOpenIsToldAsAPermissionToFix)
{
    const std::string refused = "/sys/kernel/uevent_seqnum";
    if (!fs::exists(refused)) GTEST_SKIP() << refused << " is not on this machine";
    constexpr const char* kRefusedPort = "COM5";
    ASSERT_TRUE(serial_ports::SetDevicePath(5, refused));
    StartProgram();
    if (HasFatalFailure()) return;
    QTreeWidgetItem* row = Row(kRefusedPort);
    ASSERT_NE(row, nullptr);
    row->setCheckState(0, Qt::Checked);  // the user's tick
    WaitFor([&] { return !BoxesSaying("Permission denied").empty(); }, "the refusal told");
    const std::vector<std::string> told = BoxesSaying("Permission denied");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("Serial Port Error (COM5)"), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("dialout"), std::string::npos) << told[0];
    WaitFor([&] { return !Ticked(kRefusedPort); }, "the refused port left off");
    EXPECT_TRUE(BoxesSaying(kOnlyModemQuestion).empty());
    EXPECT_FALSE(Modems().IsModemActive(kRefusedPort));
}

// ---- the device of an unticked port ----

// COM7 points at a line with no modem behind it. Unticked, its Port
// Properties open and point it at the modem's device; ticked, the modem
// comes up there, and nothing was ever written to the old line.
TEST_F(ProgramModemPortsTest, TheDeviceOfAnUntickedPortIsChangedInPortPropertiesThenTicked)
{
    StartSimulator("");
    if (HasFatalFailure()) return;
    const int oldLine = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(oldLine, 0);
    ASSERT_EQ(::grantpt(oldLine), 0);
    ASSERT_EQ(::unlockpt(oldLine), 0);
    ASSERT_TRUE(serial_ports::SetDevicePath(kPortNumber, ::ptsname(oldLine)));
    StartProgram();
    if (HasFatalFailure()) return;
    ASSERT_FALSE(Ticked(kPort));

    EditPortProperties(kPort, [&](CPortPropertiesDialog& dialog) {
        const auto& ui = dialog.GetControls();
        EXPECT_EQ(ui.device->text().toStdString(), ::ptsname(oldLine));
        ui.device->setText(m_sim->Link().c_str());
        uitest::Shot(dialog, "port-properties-unticked-port");
        ui.ok->click();
    });
    EXPECT_EQ(serial_ports::DevicePath(kPortNumber), m_sim->Link().string());
    Row(kPort)->setCheckState(0, Qt::Checked);
    WaitFor([&] { return StateOf(kPort) == kAwaitingCalls; }, "the modem coming up on the new device");
    char byte = 0;
    EXPECT_EQ(::read(oldLine, &byte, 1), -1) << "the old line was written to";
    ::close(oldLine);
    EXPECT_TRUE(BoxesSaying(monitors::CModemStatusModel::kDeviceAbsentText).empty());
    EXPECT_EQ(m_boxes->Texts(),
              std::vector<std::string> {"If you wish to communicate with remote units\nplease select COM port(s) with modems"});
}

}  // namespace modem_port_cases
}  // namespace
}  // namespace kovra
