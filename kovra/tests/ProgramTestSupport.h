// What the end-to-end runs of the program share: waiting on a condition
// with the event loop running, a file's text, the message boxes the program
// shows answered as a user would (with what the user saw when each came
// up), a menu item and a window's button found by their texts, and a
// document host that saves a document with the modem on COM7 active, as
// the program's own host does when it saves.
#pragma once

#include "comms/fleet/Vehicle.h"
#include "drevant/engine/modem/ModemSettings.h"
#include "drevant/facade/DataFiles.h"
#include "drevant/facade/document/DocumentHost.h"
#include "drevant/facade/document/OrbelDoc.h"
#include "kovra/app/OrbelApp.h"
#include "kovra/frame/FrameViews.h"
#include "kovra/frame/MainFrame.h"
#include "kovra/tests/FrameTestSupport.h"
#include "kovra/tests/DroppedMessages.h"
#include "platform/archive/Archive.h"
#include "platform/ui/SplashWnd.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "tools/unitsim/UnitSimProcess.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace kovra::programtest {

inline constexpr const char* kPort = "COM7";
inline constexpr int kPortNumber = 7;
inline constexpr const char* kModemNumber = "07700800007";
inline constexpr std::chrono::seconds kActivation {2};
// The simulator's script line that drops its pacing and shortens its escape
// guard, so a run is not slowed by a real modem's timings.
inline constexpr const char* kQuickLine = "pace off\nescape-guard 10\n";

// The Tools menu's commands that open the user's own data.
inline constexpr unsigned kMasterPhonebookMenu = 48135;
inline constexpr unsigned kPhonebookSetsMenu = 48140;
inline constexpr unsigned kGeofenceSetsMenu = 48139;
inline constexpr unsigned kUserPlacesMenu = 48138;

// The running test case's name, which names the folder or file it works in.
inline std::string TestName() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

// Runs the event loop until the condition holds or the limit passes.
inline bool PumpUntil(const std::function<bool()>& condition, std::chrono::seconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The simulator on the port, in the folder "sim-run" of the data root,
// with the transcript of every byte each way beside it (the runs quote it
// when a wait fails). Null, or not ready, when it did not come up.
inline std::unique_ptr<unitsim::UnitSimProcess> StartSimulatorIn(const std::filesystem::path& root,
                                                                 const std::string& port, const std::string& script)
{
    const std::filesystem::path folder = root / "sim-run";
    std::filesystem::create_directories(folder);
    unitsim::UnitSimOptions options;
    options.port = port;
    options.transcript = folder / "transcript.txt";
    return unitsim::StartUnitSim(folder, script, options);
}

inline std::string ReadText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the tests of this test program that match the filter in a process of
// its own, with more environment variables; its exit code, its output kept.
inline int RunThisTestProgram(const std::string& filter,
                              const std::vector<std::pair<std::string, std::string>>& variables, std::string& output)
{
    const std::filesystem::path log =
        std::filesystem::temp_directory_path() / ("kovra-e2e-child-" + std::to_string(::getpid()) + ".log");
    std::string command;
    for (const auto& [name, value] : variables) command += name + "='" + value + "' ";
    command += std::filesystem::read_symlink("/proc/self/exe").string() +
               " --gtest_also_run_disabled_tests --gtest_filter='" + filter + "' > '" + log.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    output = ReadText(log);
    std::filesystem::remove(log);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Whether the start-up splash is on the screen.
// Waits for the condition; on time-out fails the test with what the office
// logged and what the simulator saw of the line.
inline bool WaitOrReport(const std::filesystem::path& root, const std::function<bool()>& condition,
                         std::chrono::seconds limit, const std::string& what)
{
    const bool met = PumpUntil(condition, limit);
    EXPECT_TRUE(met) << what << " did not happen\n"
                     << ReadText(root / "Kovra.log") << "\nsimulator:\n"
                     << ReadText(root / "sim-run" / "transcript.txt");
    return met;
}

inline bool SplashShown()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (dynamic_cast<platform::ui::CSplashWnd*>(window) != nullptr && window->isVisible()) return true;
    }
    return false;
}

// Accepts every message box the program shows, keeping its text and what
// the user saw when it came up: whether the splash was on the screen (it
// stays on top of every window, so a box under it cannot be seen) and
// whether the box had the focus. With a name, each box is also pictured
// as <name>-<n>.
class BoxAnswerer {
public:
    struct Box {
        std::string text;
        std::string title;
        bool splashShown = false;
        bool active = false;
    };

    explicit BoxAnswerer(std::string shotName = {}) : m_shotName(std::move(shotName)) { Arm(); }
    const std::vector<Box>& Boxes() const { return m_boxes; }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const Box& box : m_boxes) texts.push_back(box.text);
        return texts;
    }

private:
    void Arm()
    {
        uitest::WhenModal([this](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                // The window system activates a new window a moment after
                // it shows.
                const bool active = PumpUntil([box] { return QApplication::activeWindow() == box; }, kActivation);
                m_boxes.push_back({box->text().toStdString(), box->windowTitle().toStdString(), SplashShown(), active});
                if (!m_shotName.empty()) {
                    const std::string name = m_shotName + "-" + std::to_string(m_boxes.size());
                    uitest::Shot(*box, name.c_str());
                }
                // OK clicked, as a user answers; a plain accept does not count as OK.
                if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
                    ok->click();
                } else {
                    box->accept();
                }
            }
            Arm();
        });
    }
    std::string m_shotName;
    std::vector<Box> m_boxes;
};

// The telephone number of the office's modem on a port: each port's its own.
inline std::string ModemNumberOf(unsigned port)
{
    const std::string number = kModemNumber;
    const std::string digits = std::to_string(100 + port % 100).substr(1);
    return number.substr(0, number.size() - digits.size()) + digits;
}

// What a saved document asks of the back end while it is written: the
// modems on the given ports (COM7 unless told) active, with their
// settings; nothing else. The first modem alone takes low-priority calls
// back when asked.
class SavingHost final : public drevant::IDocumentHost {
public:
    // `lowPriority`: the modem takes low-priority calls back (units may be sent messages).
    explicit SavingHost(const std::filesystem::path& root, bool lowPriority = false,
                        std::vector<unsigned> ports = {kPortNumber})
        : m_lowPriority(lowPriority), m_ports(std::move(ports))
    {
        m_files.SetApplicationDirectory(root.string());
    }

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
    std::vector<unsigned> GetActiveModems() const override { return m_ports; }
    void PersistModems(CArchive& ar) override
    {
        ar << static_cast<std::uint32_t>(m_ports.size());
        for (std::size_t row = 0; row < m_ports.size(); ++row) {
            const unsigned port = m_ports[row];
            const std::string name = row == 0 ? "Office" : "Office " + std::to_string(port);
            drevant::CBaseModemInfo modem(name, ModemNumberOf(port), static_cast<int>(port), static_cast<int>(row),
                                          true, m_lowPriority && row == 0, false);
            modem.SetModemActive(1);
            ar.WriteObject(&modem);
        }
    }
    void LoadModemSettings(std::vector<std::unique_ptr<drevant::CBaseModemInfo>>) override {}
    void HaltAllLogging() override {}
    void ResumeAllLogging() override {}

private:
    drevant::CDataFiles m_files;
    bool m_lowPriority;
    std::vector<unsigned> m_ports;
};

// The data root's default document with one unit (access code "CODE") and
// the modem on COM7 active; `shape` sets the unit up further before it
// joins the fleet. A failure to save fails the test.
inline void SaveDocumentWithUnit(const std::filesystem::path& root, const std::string& id, const std::string& number,
                                 const std::function<void(CVehicle&)>& shape = {})
{
    SavingHost host(root);
    drevant::COrbelDoc document(host, nullptr);
    ASSERT_TRUE(document.OnNewDocument());
    auto unit = std::make_unique<CVehicle>(id, number);
    unit->SetAccessCode("CODE");
    if (shape) shape(*unit);
    ASSERT_TRUE(document.GetVehicleCollection()->AddVehicle(unit));
    document.GetResourceCollection()->NotifyVehicleCollectionChanged(document.GetVehicleCollection());
    ASSERT_TRUE(document.OnSaveDocument((root / "Default.xxx").string())) << document.GetLastSaveError();
}

// A menu text as read: without its "&" and its shortcut.
inline QString Shown(QString text)
{
    return text.section('\t', 0, 0).remove('&');
}

// The action of the menu item reached through the frame's menus by their
// texts; null (the texts there said) when there is none.
inline QAction* MenuItem(CMainFrame& frame, const std::vector<QString>& path)
{
    QList<QAction*> actions = frame.menuBar()->actions();
    QAction* found = nullptr;
    for (const QString& text : path) {
        found = nullptr;
        for (QAction* action : actions) {
            if (Shown(action->text()) == Shown(text)) found = action;
        }
        if (found == nullptr) {
            for (QAction* action : actions) ADD_FAILURE() << "there: " << action->text().toStdString();
            return nullptr;
        }
        actions = found->menu() != nullptr ? found->menu()->actions() : QList<QAction*> {};
    }
    return found;
}

// The push button of the window whose text reads `text` (without its "&").
// Starts the program over the data root's document, its sounds recorded
// (`sounds` points at the recorder the program owns).
inline void StartProgramHearingSounds(std::unique_ptr<COrbelApp>& program, frametest::RecordingSounds*& sounds)
{
    program = std::make_unique<COrbelApp>(QStringList {"kovra"});
    auto recorder = std::make_unique<frametest::RecordingSounds>();
    sounds = recorder.get();
    program->UseSounds(std::move(recorder));
    ASSERT_EQ(program->Start(), std::nullopt);
}

inline QPushButton* ButtonOf(QWidget& window, const QString& text)
{
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (button->text().remove('&') == text) return button;
    }
    return nullptr;
}

// The end of a run: the program closed as an unattended close does and
// ended, then the simulator stopped cleanly; either may not have started.
// No window message was dropped on the way.
template <class Program, class Simulator>
void EndRun(Program& program, Simulator& simulator)
{
    if (program) {
        EXPECT_TRUE(program->CloseUnattended());
        program->Exit();
    }
    if (simulator) {
        EXPECT_EQ(simulator->Stop(), 0) << simulator->Output();
    }
    ExpectNoDroppedMessage();
}

}  // namespace kovra::programtest
