// The program as a new user meets it, in this process offscreen over fresh
// data and settings folders, driven through its menus, toolbar, keys and
// windows: the first start with every box in sight, a modem attached from
// the modem status window, a unit called from the toolbar with the tote's
// selection, a queued call prevented from the call request window, the
// monitor windows owned by the frame, the call history windows' buttons
// whole at every size, the report centre of a fresh install starting today,
// a first run's driver messages in the Message Screen with the modem's
// answers on the Diagnostic screen, and each accelerator running its one
// command. Where a modem is needed it is the unit
// simulator on a pseudo-terminal mapped as COM7.
//
// One program per process: each test here is its own ctest test. None
// waits for the scheduler: each takes seconds.
#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "drevant/engine/modem/ModemCollection.h"
#include "drevant/engine/scheduling/Resource.h"
#include "drevant/engine/scheduling/ResourceCollection.h"
#include "drevant/facade/Drevant.h"
#include "drevant/facade/document/OrbelDoc.h"
#include "drevant/tests/engine/logging/LogTestSupport.h"
#include "kovra/app/OrbelApp.h"
#include "kovra/frame/DocumentOpener.h"
#include "kovra/frame/FrameCommands.h"
#include "kovra/frame/FrameViews.h"
#include "kovra/frame/WindowCascade.h"
#include "kovra/tests/ProgramMaps.h"
#include "kovra/tests/ModalDriving.h"
#include "kovra/tests/ProgramClicks.h"
#include "kovra/tests/ProgramTestSupport.h"
#include "kovra/tests/UnitEditorEntry.h"
#include "lumvex/dialogs/monitors/histories/CallHistoryDialog.h"
#include "lumvex/dialogs/monitors/modems/ModemStatusDialog.h"
#include "lumvex/dialogs/monitors/queues/CallQueueDialog.h"
#include "lumvex/dialogs/reports/ReportCentreDialog.h"
#include "lumvex/facade/handlers/MessageHandlers.h"
#include "lumvex/dialogs/settings/ports/PortPropertiesDialog.h"
#include "lumvex/dialogs/drivermessages/composer/SendInCabMessageDialog.h"
#include "lumvex/dialogs/units/editor/EditUnitDialog.h"
#include "lumvex/dialogs/units/list/VehicleCollectionDialog.h"
#include "lumvex/views/diagnostic/DiagnosticView.h"
#include "lumvex/views/messages/MessageView.h"
#include "lumvex/views/tote/ToteTypes.h"
#include "lumvex/views/tote/ToteView.h"
#include "platform/ui/ScreenFit.h"
#include "platform/ui/Edits.h"
#include "platform/ui/SuperGridCtrl.h"
#include "platform/ui/tests/LayoutChecks.h"
#include "comms/tests/sms/SmsPduSupport.h"
#include "shared/serial/PortMap.h"
#include "shared/time/Clock.h"
#include "shared/tests/postcode/PostcodeTestSupport.h"
#include "tools/unitsim/UnitSimProcess.h"
#include "zentrice/logdb/LogDatabasePaths.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGuiApplication>
#include <QGroupBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QScreen>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QSerialPortInfo>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include <map>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

namespace kovra {
namespace {
namespace user_flow_cases {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace programtest;

constexpr const char* kNoModemText =
    "If you wish to communicate with remote units\nplease select COM port(s) with modems";
constexpr const char* kUnit = "VAN1";
constexpr const char* kUnitNumber = "07700901001";
constexpr int kFixes = 12;
// Generous for a loaded 2-core machine; the flows take seconds.
constexpr auto kLimit = 120s;
constexpr const char* kAwaitingCalls = "Awaiting Call Request";
constexpr unsigned kAllCallWindows = 42065;
constexpr unsigned kCallRequestHistory = 42073;
constexpr unsigned kCallNotificationHistory = 42071;
constexpr unsigned kEnableAllScheduling = 48070;
constexpr unsigned kReports = 48137;
constexpr int kCallWindows[] = {monitor::kModemStatus, monitor::kCallRequest, monitor::kCallNotification,
                                monitor::kCallRequestHistory, monitor::kCallNotificationHistory};

// Takes the shortcut events of the frame's accelerator actions instead of
// them, so that pressing a key runs nothing and shows which command the
// key reached and whether Qt found it ambiguous.
class ShortcutWatch : public QObject {
public:
    struct Hit {
        unsigned command;
        bool ambiguous;
    };

    explicit ShortcutWatch(CMainFrame& frame)
    {
        for (const Accelerator& accelerator : Accelerators()) {
            if (QAction* action = frame.Action(accelerator.id)) {
                action->installEventFilter(this);
                m_watched.insert(action);
            }
        }
    }
    ~ShortcutWatch() override
    {
        for (QAction* action : m_watched) action->removeEventFilter(this);
    }
    std::vector<Hit> Take() { return std::exchange(m_hits, {}); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Shortcut) return false;
        auto* action = static_cast<QAction*>(watched);
        m_hits.push_back({action->data().toUInt(), static_cast<QShortcutEvent*>(event)->isAmbiguous()});
        return true;
    }

private:
    std::set<QAction*> m_watched;
    std::vector<Hit> m_hits;
};

// The order in which top-level windows were last shown or raised: a window
// system stacks the window mapped or raised last on top, so a window is in
// front of another when its last such event came later.
class StackingWatch : public QObject {
public:
    StackingWatch() { qApp->installEventFilter(this); }
    ~StackingWatch() override { qApp->removeEventFilter(this); }
    bool InFrontOf(const QWidget& window, const QWidget& other) const
    {
        const auto top = m_last.find(&window);
        const auto below = m_last.find(&other);
        return top != m_last.end() && (below == m_last.end() || top->second > below->second);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((event->type() == QEvent::Show || event->type() == QEvent::ZOrderChange) && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow()) {
            m_last[watched] = ++m_count;
        }
        return false;
    }

private:
    std::map<const QObject*, int> m_last;
    int m_count = 0;
};

// The screen as a person would see the windows, bottom to top, each with a
// plain title bar over its frame (offscreen draws no decorations), saved
// with $KOVRA_TEST_ARTIFACTS set.
void DesktopShot(const std::vector<QWidget*>& windows, const char* name)
{
    if (std::getenv("KOVRA_TEST_ARTIFACTS") == nullptr) return;
    QImage desktop(QGuiApplication::primaryScreen()->geometry().size(), QImage::Format_RGB32);
    desktop.fill(QColor(40, 80, 120));
    QPainter painter(&desktop);
    for (QWidget* window : windows) {
        using platform::ui::kAssumedBorder;
        using platform::ui::kAssumedTitleBar;
        const QRect frame = window->geometry().marginsAdded(
            QMargins(kAssumedBorder, kAssumedTitleBar, kAssumedBorder, kAssumedBorder));
        const QRect title(frame.topLeft(), QSize(frame.width(), kAssumedTitleBar));
        painter.fillRect(frame, QColor(90, 90, 90));
        painter.drawImage(window->geometry().topLeft(), window->grab().toImage());
        painter.fillRect(title, QColor(60, 60, 140));
        painter.setPen(Qt::white);
        painter.drawText(title.adjusted(6, 0, 0, 0), Qt::AlignVCenter, window->windowTitle());
    }
    painter.end();
    uitest::KeepPicture(desktop, name);
}

class ProgramUserFlowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        uitest::App();
        platform::RegistryStore::Instance().Reload();
    }

    void TearDown() override
    {
        EndRun(m_program, m_sim);
    }

    void WriteMaps()
    {
        kovra_test::WriteProgramMaps(m_root.Folder());
        platform::RegistryStore::Instance().Reload();
    }

    // The default document with the unit and the modem on COM7 active.
    void SaveDocumentWithTheUnit() { SaveDocumentWithUnit(m_root.Folder(), kUnit, kUnitNumber); }

    // The simulator behind COM7 (mapped in the machine settings).
    void StartSimulator(const std::string& units)
    {
        m_sim = StartSimulatorIn(m_root.Folder(), kPort, kQuickLine + units);
        ASSERT_TRUE(m_sim && m_sim->Ready());
    }

    void StartProgram()
    {
        m_boxes = std::make_unique<BoxAnswerer>(TestName());
        m_program = std::make_unique<COrbelApp>(QStringList {"kovra"});
        ASSERT_EQ(m_program->Start(), std::nullopt);
        ASSERT_TRUE(Frame().isVisible());
    }

    CMainFrame& Frame() { return *m_program->Frame(); }

    // Waits for the condition; on time-out says what the office and the
    // simulator did.
    void WaitFor(const std::function<bool()>& condition, const std::string& what)
    {
        WaitOrReport(m_root.Folder(), condition, kLimit, what);
    }

    QToolButton* ToolButton(unsigned command)
    {
        auto* bar = Frame().findChild<QToolBar*>("MainToolBar");
        return bar != nullptr ? qobject_cast<QToolButton*>(bar->widgetForAction(Frame().Action(command))) : nullptr;
    }

    // The item of the menu bar's menu (its title without the access key),
    // as the user opens the menu: its items' states are brought up to date
    // as it shows.
    QAction* OpenMenuItem(const char* menuTitle, unsigned command)
    {
        for (QAction* top : Frame().menuBar()->actions()) {
            if (QString(top->text()).remove('&') == menuTitle && top->menu() != nullptr) {
                emit top->menu()->aboutToShow();
                for (QAction* item : top->menu()->actions()) {
                    if (item->data().toUInt() == command) return item;
                }
            }
        }
        return nullptr;
    }

    void ExpectOwnedByTheFrame(QWidget& window)
    {
        EXPECT_TRUE(window.isWindow());
        EXPECT_EQ(window.parentWidget(), &Frame());
        ASSERT_NE(window.windowHandle(), nullptr);
        EXPECT_EQ(window.windowHandle()->transientParent(), Frame().windowHandle());
    }

    CTemporaryDataRoot m_root {"kovra-flows"};
    std::unique_ptr<unitsim::UnitSimProcess> m_sim;
    std::unique_ptr<BoxAnswerer> m_boxes;
    std::unique_ptr<COrbelApp> m_program;
};

// No maps, no settings, no document: each box of the first start comes up
// once, in sight (the splash steps aside) and with the focus, captioned
// with what it is about or the program's one name, the main window
// follows, and the log holds no error.
TEST_F(ProgramUserFlowsTest, FirstStartOnEmptyFoldersShowsEachBoxInSightOnce)
{
    StartProgram();
    const auto& boxes = m_boxes->Boxes();
    const std::vector<std::string> texts = m_boxes->Texts();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(std::set<std::string>(texts.begin(), texts.end()).size(), texts.size())
        << testing::PrintToString(texts);
    for (const BoxAnswerer::Box& box : boxes) {
        EXPECT_FALSE(box.splashShown) << box.text;
        EXPECT_TRUE(box.active) << box.text;
        EXPECT_FALSE(box.title.empty()) << box.text;
        if (QString::fromStdString(box.title).compare("KOVRA", Qt::CaseInsensitive) == 0) {
            EXPECT_EQ(box.title, "KOVRA") << box.text;
        }
    }
    // The modem collection's box names no caption of its own.
    EXPECT_EQ(boxes.back().title, "KOVRA");
    const auto shown = [&texts](const std::string& part) {
        return std::any_of(texts.begin(), texts.end(),
                           [&part](const std::string& text) { return text.find(part) != std::string::npos; });
    };
    EXPECT_TRUE(shown("MainMap.gst not found")) << testing::PrintToString(texts);
    EXPECT_TRUE(shown("Select the overview map")) << testing::PrintToString(texts);
    EXPECT_EQ(texts.back(), kNoModemText);
    EXPECT_FALSE(SplashShown());
    uitest::Shot(Frame(), "first-start-frame");
    // What a fresh install lacks (settings, side files, maps) is expected:
    // warned of, never logged as an error.
    std::istringstream log(ReadText(m_root.Folder() / "Kovra.log"));
    for (std::string line; std::getline(log, line);) EXPECT_EQ(line.find("\tERROR\t"), std::string::npos) << line;
}

// A fresh install with a modem on COM7: the modem status window that the
// start-up opens lists the port; the user ticks it and the modem comes up.
TEST_F(ProgramUserFlowsTest, ThePortIsListedAndTickedFromModemStatus)
{
    WriteMaps();
    StartSimulator("");
    if (HasFatalFailure()) return;
    StartProgram();
    if (HasFatalFailure()) return;
    EXPECT_EQ(m_boxes->Texts(), std::vector<std::string> {kNoModemText});

    auto* window = dynamic_cast<monitors::CModemStatusDialog*>(Frame().MonitorWindow(monitor::kModemStatus));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isVisible());
    const QList<QTreeWidgetItem*> rows = window->List().findItems(kPort, Qt::MatchExactly, 0);
    ASSERT_EQ(rows.size(), 1);
    QTreeWidgetItem* row = rows.front();
    EXPECT_EQ(row->checkState(0), Qt::Unchecked);
    row->setCheckState(0, Qt::Checked);  // the user's tick

    drevant::CModemCollection& modems = *drevant::CDrevant::GetInstance().GetModemCollection();
    WaitFor([&] { return modems.IsModemActive(kPort) && row->text(2) == kAwaitingCalls; },
            "the modem on COM7 coming up");
    EXPECT_EQ(row->checkState(0), Qt::Checked);
    uitest::Shot(*window, "modem-status-port-ticked");
    // Bringing the modem up is routine: the log says so as information.
    std::istringstream log(ReadText(m_root.Folder() / "Kovra.log"));
    int initialisations = 0;
    for (std::string line; std::getline(log, line);) {
        if (line.find("Initialising COM7") == std::string::npos) continue;
        ++initialisations;
        EXPECT_NE(line.find("\tINFO\t"), std::string::npos) << line;
    }
    EXPECT_GT(initialisations, 0);

    // Every serial port the system has is a row too, under a name of its own.
    std::set<std::string> devicesShown;
    for (int shown = 0; shown < window->List().topLevelItemCount(); ++shown) {
        const int port = serial_ports::PortNumber(window->List().topLevelItem(shown)->text(0).toStdString());
        devicesShown.insert(fs::weakly_canonical(serial_ports::DevicePath(port)).string());
    }
    for (const QSerialPortInfo& system : QSerialPortInfo::availablePorts()) {
        EXPECT_EQ(devicesShown.count(fs::weakly_canonical(system.systemLocation().toStdString()).string()), 1u)
            << system.systemLocation().toStdString();
    }

    // Its properties name the device behind COM7: the simulator's line.
    window->List().setCurrentItem(row);
    std::string device;
    uitest::WhenModal([&](QWidget* modal) {
        if (auto* properties = dynamic_cast<CPortPropertiesDialog*>(modal)) {
            device = properties->GetControls().device->text().toStdString();
            uitest::Shot(*properties, "modem-status-port-properties");
        }
        static_cast<QDialog*>(modal)->reject();
    });
    window->OnPortProperties();
    EXPECT_EQ(device, m_sim->Link().string());
}

// A new installation's first run, before any restart: the user adds a unit
// in Group > Units..., ticks the modem and sends the unit an urgent in-cab
// message, which leaves by SMS at once; the driver's text waits in the
// modem's store. The Message Screen shows both, Messaging > Delete All
// Messages asks its question, and the Diagnostic screen shows the modem's
// answers whole.
TEST_F(ProgramUserFlowsTest, AFirstRunsMessagesShowInTheMessageScreenBeforeAnyRestart)
{
    const std::string urgent = "Ring the office";
    const std::string reply = "Running late at the depot";
    // The driver's text from the unit's number (national semi-octets).
    std::string originator = "0B81";
    const std::string digits = std::string(kUnitNumber) + "F";
    for (std::size_t i = 0; i < digits.size(); i += 2) originator += {digits[i + 1], digits[i]};
    const std::string stamp = CClock::GetUTCCurrentDateTime().Format("%y%m%d%H%M%S") + "00";
    std::string swapped;
    for (std::size_t i = 0; i < stamp.size(); i += 2) swapped += {stamp[i + 1], stamp[i]};
    WriteMaps();
    StartSimulator("incoming 500 1 " + sms_test::Deliver(originator, "00", swapped, sms_test::UserData7(reply)) + "\n");
    if (HasFatalFailure()) return;
    StartProgram();
    if (HasFatalFailure()) return;
    ASSERT_FALSE(fs::exists(m_root.Folder() / "Default.xxx")) << "a first run";

    // Group > Units...: the unit with its number.
    kovra_test::WhenModalIs<CVehicleCollectionDialog>([](CVehicleCollectionDialog& dialog) {
        kovra_test::WhenModalIs<CEditUnitZelkPrefsDialog>([](CEditUnitZelkPrefsDialog& editor) {
            EnterUnitIdentifier(editor, kUnit);
            EnterUnitDataNumber(editor, kUnitNumber);
            editor.accept();
        });
        dialog.GetControls().add->click();
        dialog.GetControls().close->click();
    });
    ChooseCommand(Frame(), command::kUnits);
    ASSERT_NE(m_program->Document()->GetVehicleCollection()->GetVehicleWithId(kUnit), nullptr);

    // The modem ticked in the modem status window.
    auto* modemStatus = dynamic_cast<monitors::CModemStatusDialog*>(Frame().MonitorWindow(monitor::kModemStatus));
    ASSERT_NE(modemStatus, nullptr);
    const QList<QTreeWidgetItem*> ports = modemStatus->List().findItems(kPort, Qt::MatchExactly, 0);
    ASSERT_EQ(ports.size(), 1);
    ports.front()->setCheckState(0, Qt::Checked);
    drevant::CModemCollection& modems = *drevant::CDrevant::GetInstance().GetModemCollection();
    WaitFor([&] { return modems.IsModemActive(kPort) && ports.front()->text(2) == kAwaitingCalls; },
            "the modem on COM7 coming up");
    // Port Properties: its number, and calls back for messages permitted.
    modemStatus->List().setCurrentItem(ports.front());
    uitest::WhenModal([](QWidget* modal) {
        auto* properties = dynamic_cast<CPortPropertiesDialog*>(modal);
        ASSERT_NE(properties, nullptr) << modal->metaObject()->className();
        const CPortPropertiesDialog::Controls& controls = properties->GetControls();
        controls.dataNumber->setText(kModemNumber);
        if (controls.incoming->isCheckable() && !controls.incoming->isChecked()) controls.incoming->setChecked(true);
        QCheckBox* lowPriority = controls.permits[SPortSettings::eLowPriority];
        if (!lowPriority->isChecked()) lowPriority->click();
        EXPECT_TRUE(lowPriority->isChecked());
        controls.ok->click();
    });
    modemStatus->OnPortProperties();
    WaitFor([&] { return modems.IsModemActive(kPort) && ports.front()->text(2) == kAwaitingCalls; },
            "the modem on COM7 back with its properties");

    // Messaging > Send In-Cab Message...: urgent, so by SMS.
    QAction* send = MenuItem(Frame(), {"Me&ssaging", "&Send In-Cab Message..."});
    ASSERT_NE(send, nullptr);
    uitest::WhenModal([&](QWidget* modal) {
        auto* composer = dynamic_cast<drivermessages::CSendInCabMessageDialog*>(modal);
        ASSERT_NE(composer, nullptr) << modal->metaObject()->className();
        composer->Tree().SetTickedItems({kUnit});
        composer->Edit().setPlainText(QString::fromStdString(urgent));
        EXPECT_TRUE(composer->DeliverBySms().isVisibleTo(composer));
        composer->DeliverBySms().setChecked(true);
        for (QAbstractButton* button : composer->findChild<QDialogButtonBox*>()->buttons()) {
            if (button->text() == "Send") button->click();
        }
        if (composer->isVisible()) {
            ADD_FAILURE() << "the composer stayed open";
            composer->reject();
        }
    });
    send->trigger();
    if (HasFatalFailure()) return;
    const fs::path transcript = m_root.Folder() / "sim-run" / "transcript.txt";
    WaitFor([&] { return ReadText(transcript).find("_" + urgent + "\n") != std::string::npos; },
            "the urgent in-cab text reaching the modem");

    // The Message Screen: the outgoing message and the driver's text.
    Frame().ShowLeftPaneView(view::kMessage);
    auto* messages = dynamic_cast<messageview::CMessageView*>(Frame().View(view::kMessage));
    ASSERT_NE(messages, nullptr);
    const auto rowWith = [&](const std::string& text) -> QTreeWidgetItem* {
        for (QTreeWidgetItemIterator it(&messages->Grid()); *it != nullptr; ++it) {
            if ((*it)->text(messageview::kColMessage).toStdString() == text) return *it;
        }
        return nullptr;
    };
    WaitFor([&] { return rowWith(urgent) != nullptr && rowWith(reply) != nullptr; },
            "the sent message and the driver's text in the Message Screen");
    if (QTreeWidgetItem* row = rowWith(urgent)) {
        EXPECT_EQ(row->text(messageview::kColDirection), "Outgoing");
        EXPECT_EQ(row->text(messageview::kColUnits).toStdString().find(kUnit), 0u);
    }
    if (QTreeWidgetItem* row = rowWith(reply)) {
        EXPECT_EQ(row->text(messageview::kColDirection), "Incoming");
    }
    uitest::Shot(Frame(), "first-run-message-screen");

    // Messaging > Delete All Messages asks.
    const std::size_t boxesBefore = m_boxes->Texts().size();
    QAction* deleteAll = MenuItem(Frame(), {"Me&ssaging", "Delete All Messages"});
    ASSERT_NE(deleteAll, nullptr);
    deleteAll->trigger();
    ASSERT_EQ(m_boxes->Texts().size(), boxesBefore + 1);
    EXPECT_EQ(m_boxes->Texts().back(), "Are you sure you wish to delete all completed messages?");

    // The Diagnostic screen shows what the modem answered, each answer whole.
    Frame().ShowLeftPaneView(view::kDiagnostic);
    auto* diagnostics = dynamic_cast<lumvex::diagnostic::DiagnosticView*>(Frame().View(view::kDiagnostic));
    ASSERT_NE(diagnostics, nullptr);
    diagnostics->Flush();
    const QAbstractItemModel& rows = *diagnostics->model();
    int answers = 0;
    for (int row = 0; row < rows.rowCount(); ++row) {
        if (rows.index(row, 0).data().toString() != "COM7 ModemResponse:") continue;
        const QString shown = rows.index(row, rows.columnCount() - 1).data().toString();
        EXPECT_FALSE(shown.contains('\n') || shown.contains('\r') || shown.contains(QChar(0x2026)))
            << shown.toStdString();
        if (shown.endsWith("OK__")) ++answers;
    }
    EXPECT_GT(answers, 0) << "the simulator's OK answers";
    uitest::Shot(Frame(), "first-run-diagnostic-screen");
}

// A modem that resets after an error is put back by the office: the modem
// status window keeps its row ticked and the port keeps a modem, however
// often it resets. The simulator's modem keeps its echo on whatever the
// office asks, so every idle check resets it.
TEST_F(ProgramUserFlowsTest, AModemThatResetsIsStartedAgainAndStaysOn)
{
    WriteMaps();
    StartSimulator("answer ATE0 OK\n");
    if (HasFatalFailure()) return;
    StartProgram();
    if (HasFatalFailure()) return;
    auto* window = dynamic_cast<monitors::CModemStatusDialog*>(Frame().MonitorWindow(monitor::kModemStatus));
    ASSERT_NE(window, nullptr);
    const QList<QTreeWidgetItem*> rows = window->List().findItems(kPort, Qt::MatchExactly, 0);
    ASSERT_EQ(rows.size(), 1);
    QTreeWidgetItem* row = rows.front();
    row->setCheckState(0, Qt::Checked);

    const auto count = [&](const char* text) {
        const std::string log = ReadText(m_root.Folder() / "Kovra.log");
        int found = 0;
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++found;
        return found;
    };
    constexpr int kRestarts = 2;
    WaitFor([&] { return count("Initialising COM7") > kRestarts; }, "the modem started again after each reset");
    EXPECT_GE(count("resetting because echo is on"), kRestarts);
    drevant::CModemCollection& modems = *drevant::CDrevant::GetInstance().GetModemCollection();
    EXPECT_TRUE(modems.IsModemActive(kPort));
    EXPECT_EQ(row->checkState(0), Qt::Checked);
    EXPECT_EQ(m_boxes->Texts(), std::vector<std::string> {kNoModemText});
}

// The unit selected in the tote: the toolbar's Call and the Unit and Group
// menus serve it, and the call reaches the simulator, which answers.
TEST_F(ProgramUserFlowsTest, TheToolbarsCallCallsTheUnitSelectedInTheTote)
{
    WriteMaps();
    SaveDocumentWithTheUnit();
    StartSimulator("unit " + std::string(kUnitNumber) + " seed=1 session=" + std::to_string(kFixes) + "\n");
    if (HasFatalFailure()) return;
    StartProgram();
    if (HasFatalFailure()) return;
    EXPECT_TRUE(m_boxes->Texts().empty()) << testing::PrintToString(m_boxes->Texts());

    QTest::mouseClick(ToolButton(command::kToteScreen), Qt::LeftButton);
    ASSERT_EQ(Frame().LeftPaneViewId(), view::kTote);
    QToolButton* call = ToolButton(tote::kCmdCallUnitNow);
    ASSERT_NE(call, nullptr);
    EXPECT_FALSE(call->isEnabled());  // nothing selected

    ClickToteRow(Frame(), kUnit);
    if (HasFatalFailure()) return;
    WaitFor([&] { return call->isEnabled(); }, "the toolbar's Call following the selection");
    for (auto [menu, command] : {std::pair {"Unit", unsigned {tote::kCmdCallUnitNow}},
                                 std::pair {"Unit", unsigned {tote::kCmdGotoUnitOnMap}},
                                 std::pair {"Unit", unsigned {tote::kCmdEditSelectedVehicle}},
                                 std::pair {"Group", kEnableAllScheduling}}) {
        QAction* item = OpenMenuItem(menu, command);
        ASSERT_NE(item, nullptr) << command;
        EXPECT_TRUE(item->isEnabled()) << command;
    }

    QTest::mouseClick(call, Qt::LeftButton);
    CResourceCollection& resources = *m_program->Document()->GetResourceCollection();
    bool pictured = false;
    WaitFor(
        [&] {
            if (!pictured && resources.Find(kUnit)->IsCallInProgress()) {
                uitest::Shot(Frame(), "tote-during-call");
                pictured = true;
            }
            return drevant::test::WeeklyFixes(NOrbelDatabase::GetPersistentDirectory(), kUnit).size() ==
                       static_cast<std::size_t>(kFixes) &&
                   !resources.Find(kUnit)->IsCallInProgress();
        },
        "the unit's call and its fixes");
    EXPECT_TRUE(pictured);
    COleDateTime hangup;
    NPhoneGlobals::E_OutboundCallCompletionType completion {};
    std::uint8_t tries = 0;
    ASSERT_TRUE(resources.GetLatestCallInfo(kUnit, hangup, completion, tries));
    EXPECT_EQ(completion, CSuperToteView::s_nCallOk);
    uitest::Shot(Frame(), "tote-after-call");
}

// A call asked for from the tote waits in the call request queue while no
// modem runs; Prevent Outgoing Call in the queue's window asks, takes it out
// of the queue and ends it as cancelled by the user: the queue window
// empties, the tote shows the cancelled call and the notification history
// lists it.
TEST_F(ProgramUserFlowsTest, AQueuedCallIsPreventedFromTheCallRequestWindow)
{
    WriteMaps();
    SaveDocumentWithTheUnit();
    StartProgram();
    if (HasFatalFailure()) return;
    QAction* allCallWindows = OpenMenuItem("View", kAllCallWindows);
    ASSERT_NE(allCallWindows, nullptr);
    allCallWindows->trigger();
    auto* queue = dynamic_cast<monitors::CCallRequestDialog*>(Frame().MonitorWindow(monitor::kCallRequest));
    auto* notifications = dynamic_cast<monitors::CCallNotificationHistoryDialog*>(
        Frame().MonitorWindow(monitor::kCallNotificationHistory));
    ASSERT_NE(queue, nullptr);
    ASSERT_NE(notifications, nullptr);

    QTest::mouseClick(ToolButton(command::kToteScreen), Qt::LeftButton);
    auto* grid = Frame().View(view::kTote)->findChild<platform::ui::CSuperGridCtrl*>();
    ASSERT_NE(grid, nullptr);
    const QModelIndexList found = grid->model()->match(grid->model()->index(0, 0), Qt::DisplayRole, kUnit, 1,
                                                       Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    ClickToteRow(Frame(), kUnit);
    if (HasFatalFailure()) return;
    QToolButton* call = ToolButton(tote::kCmdCallUnitNow);
    WaitFor([&] { return call->isEnabled(); }, "the toolbar's Call following the selection");
    QTest::mouseClick(call, Qt::LeftButton);

    platform::ui::CListCtrl& queued = queue->View().List();
    WaitFor([&] { return queued.GetItemCount() == 1 && queued.GetItemText(0, 1) == kUnit; }, "the queued call shown");
    uitest::Shot(*queue, "call-request-queue-with-the-call");
    queued.SelectItem(0);
    const std::size_t boxesBefore = m_boxes->Texts().size();
    queue->PreventOutgoingCall();
    ASSERT_EQ(m_boxes->Texts().size(), boxesBefore + 1);
    EXPECT_EQ(m_boxes->Texts().back(), "Are you sure you wish to prevent the queued call to unit: VAN1 ?");

    const QModelIndex completion = found.front().siblingAtColumn(tote::s_iLastCallCompletionColumn);
    const QString cancelled = QString::fromStdString(CSuperToteView::CompletionText(lumvex::kUserCancelledQueuedCall));
    WaitFor(
        [&] {
            return queued.GetItemCount() == 0 && notifications->View().List().GetItemCount() == 1 &&
                   grid->model()->data(completion).toString() == cancelled;
        },
        "the call taken out of the queue and ended as cancelled");
    EXPECT_EQ(notifications->View().List().GetItemText(0, 1), kUnit);
    uitest::Shot(Frame(), "tote-after-the-call-was-prevented");
}

// The modem status window of the start-up and the call windows of View >
// All Call Windows are windows of their own owned by the frame, in front of
// it; the group is laid out with every title bar in sight, inside the
// screen, and a second use hides it.
TEST_F(ProgramUserFlowsTest, MonitorWindowsAreOwnedByTheFrameInFrontOfItWithTheirTitleBarsInSight)
{
    WriteMaps();
    StackingWatch stacking;
    StartProgram();
    if (HasFatalFailure()) return;
    QWidget* modems = Frame().MonitorWindow(monitor::kModemStatus);
    ASSERT_NE(modems, nullptr);
    EXPECT_TRUE(modems->isVisible());  // no modem yet
    ExpectOwnedByTheFrame(*modems);
    EXPECT_TRUE(stacking.InFrontOf(*modems, Frame())) << "the start-up's modem status behind the frame";

    QAction* allCallWindows = OpenMenuItem("View", kAllCallWindows);
    ASSERT_NE(allCallWindows, nullptr);
    allCallWindows->trigger();
    std::vector<QRect> frames;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (int id : kCallWindows) {
        SCOPED_TRACE(id);
        QWidget* window = Frame().MonitorWindow(id);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        ExpectOwnedByTheFrame(*window);
        EXPECT_TRUE(stacking.InFrontOf(*window, Frame()));
        EXPECT_TRUE(screen.contains(window->frameGeometry()));
        frames.push_back(window->frameGeometry());
        uitest::Shot(*window, ("monitor-" + std::to_string(id)).c_str());
    }
    // Bottom to top as they were shown: no window over the title bar of one
    // below it.
    EXPECT_TRUE(TitleBarsInSight(frames, platform::ui::kAssumedTitleBar));
    std::set<std::pair<int, int>> corners;
    for (const QRect& frame : frames) corners.insert({frame.x(), frame.y()});
    EXPECT_EQ(corners.size(), frames.size()) << "two windows piled on each other";
    std::vector<QWidget*> shown {&Frame()};
    for (int id : kCallWindows) shown.push_back(Frame().MonitorWindow(id));
    DesktopShot(shown, "all-call-windows");

    allCallWindows->trigger();
    for (int id : kCallWindows) {
        EXPECT_FALSE(Frame().MonitorWindow(id)->isVisible()) << id;
    }
}

// On a screen smaller than the main window's first size (the offscreen
// screen), the main window and the help window the user guide opens in
// (where the desktop has no browser) both open inside the screen.
TEST_F(ProgramUserFlowsTest, TheMainWindowAndTheHelpWindowOpenInsideTheScreen)
{
    WriteMaps();
    StartProgram();
    if (HasFatalFailure()) return;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_LT(screen.width(), 1024) << "a screen the first size (1024x768) would cross";
    EXPECT_TRUE(screen.contains(Frame().frameGeometry()));
    QTextBrowser* help = ShowHelpWindow(
        (fs::path(KOVRA_SOURCE_ROOT) / "resources" / "guide" / "UserGuide.html").string(), &Frame());
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(screen.contains(help->frameGeometry()));
    std::vector<QWidget*> shown {&Frame(), help};
    DesktopShot(shown, "main-window-and-help-inside-the-screen");
}

// View > Call Request History and View > Call Notification History each
// open their window; at the size it opens at and at the smallest size it
// allows, its bottom buttons lie wholly inside it.
TEST_F(ProgramUserFlowsTest, TheCallHistoryWindowsShowTheirButtonsWholeAtEverySize)
{
    struct HistoryWindow {
        unsigned command;
        int id;
        std::string picture;
    };
    const HistoryWindow histories[] = {
        {kCallRequestHistory, monitor::kCallRequestHistory, "call-request-history"},
        {kCallNotificationHistory, monitor::kCallNotificationHistory, "call-notification-history"}};
    WriteMaps();
    StartProgram();
    if (HasFatalFailure()) return;
    for (const HistoryWindow& history : histories) {
        SCOPED_TRACE(history.picture);
        QAction* item = OpenMenuItem("View", history.command);
        ASSERT_NE(item, nullptr);
        item->trigger();
        QWidget* window = Frame().MonitorWindow(history.id);
        ASSERT_NE(window, nullptr);
        WaitFor([window] { return window->isVisible(); }, "the window shown");
        EXPECT_EQ(uitest::ButtonsOutside(*window), std::vector<std::string> {})
            << window->width() << "x" << window->height();
        uitest::Shot(*window, (history.picture + "-default").c_str());

        window->resize(1, 1);  // as far as the window lets the user shrink it
        QApplication::processEvents();
        EXPECT_GT(window->height(), 1);
        EXPECT_EQ(uitest::ButtonsOutside(*window), std::vector<std::string> {})
            << window->width() << "x" << window->height();
        uitest::Shot(*window, (history.picture + "-smallest").c_str());
    }
}

// Tools > Reports on a fresh install: the report centre's first period
// starts today, and its lists show their column titles in full.
TEST_F(ProgramUserFlowsTest, TheReportCentreOfAFreshInstallStartsToday)
{
    WriteMaps();
    StartProgram();
    if (HasFatalFailure()) return;
    QAction* reports = OpenMenuItem("Tools", kReports);
    ASSERT_NE(reports, nullptr);
    QDate start;
    std::vector<std::string> clipped {"the report centre did not come up"};
    uitest::WhenModal([&](QWidget* modal) {
        if (auto* centre = dynamic_cast<reportcentre::CReportCentreDialog*>(modal)) {
            start = centre->GetControls().startDate->date();
            clipped = uitest::ClippedColumnTitles(*centre);
            uitest::Shot(*centre, "report-centre-first-start");
        }
        static_cast<QDialog*>(modal)->reject();
    });
    const QDate before = QDate::currentDate();
    reports->trigger();
    EXPECT_TRUE(start == before || start == QDate::currentDate()) << start.toString().toStdString();  // midnight
    EXPECT_EQ(clipped, std::vector<std::string> {});
}

// Alt+T shows the tote; then every accelerator, on every screen where its
// command is enabled, reaches that command alone.
TEST_F(ProgramUserFlowsTest, AltTShowsTheToteAndEachAcceleratorHasOneCommand)
{
    WriteMaps();
    StartProgram();
    if (HasFatalFailure()) return;
    Frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    ASSERT_EQ(Frame().LeftPaneViewId(), view::kMainMap);
    QTest::keyClick(&Frame(), Qt::Key_T, Qt::AltModifier);
    EXPECT_EQ(Frame().LeftPaneViewId(), view::kTote);
    uitest::Shot(Frame(), "alt-t-tote");

    ShortcutWatch watch(Frame());
    for (int screen : {view::kMainMap, view::kTote, view::kDiagnostic, view::kMessage}) {
        Frame().ShowLeftPaneView(screen);
        Frame().UpdateCommandStates();
        for (const Accelerator& accelerator : Accelerators()) {
            if (!Frame().Action(accelerator.id)->isEnabled()) continue;
            QTest::keySequence(&Frame(), QKeySequence(QString::fromLatin1(accelerator.keys)));
            const auto hits = watch.Take();
            ASSERT_EQ(hits.size(), 1u) << accelerator.keys << " on screen " << screen;
            EXPECT_EQ(hits[0].command, accelerator.id) << accelerator.keys << " on screen " << screen;
            EXPECT_FALSE(hits[0].ambiguous) << accelerator.keys << " on screen " << screen;
        }
    }
}

}  // namespace user_flow_cases
}  // namespace
}  // namespace kovra
