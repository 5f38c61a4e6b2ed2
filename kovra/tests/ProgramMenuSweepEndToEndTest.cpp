// Every menu command and toolbar button of the real program, on every
// screen the user can switch to, chosen as a user chooses it: the program
// runs offscreen over a document with a few units on a schedule, each with
// a last known position on the main map, one with an unread text, and no
// modem (none is needed to open a window or queue a call). On each screen
// the sweep selects a unit
// where the screen lets the user select one, opens the menu (its items'
// states brought up to date as it shows) and chooses each enabled item in
// turn; whatever window or box comes up is closed as a user closes it
// (Cancel, No or Escape; a wait the user may end, by its close box), and a
// dialog meant to act is once also answered OK where that is harmless.
// After each command:
// - the user-interface thread still answers, and it never stalled;
// - no window message was dropped for its payload's type;
// - the log gained no ERROR line;
// - the windows that came up are those the item names (their titles);
// - a command on "the selected unit" served the unit selected on that
//   screen (not the first unit, nor none).
//
// One menu per ctest test (each its own process and program), so that ctest
// runs the menus side by side.
#include "comms/fleet/LogSchedule.h"
#include "comms/fleet/LogScheduleCollection.h"
#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "comms/fleet/VehiclePos.h"
#include "comms/sms/SmsLogRecords.h"
#include "drevant/engine/scheduling/Resource.h"
#include "drevant/engine/scheduling/ResourceCollection.h"
#include "drevant/facade/document/OrbelDoc.h"
#include "kovra/app/OrbelApp.h"
#include "kovra/frame/FrameCommands.h"
#include "kovra/frame/FrameViews.h"
#include "kovra/tests/ProgramMaps.h"
#include "kovra/tests/ProgramClicks.h"
#include "kovra/tests/ProgramTestSupport.h"
#include "kovra/tests/UiStallWatch.h"
#include "lumvex/dialogs/monitors/queues/CallQueueDialog.h"
#include "lumvex/views/map/MainMapWindow.h"
#include "lumvex/views/messages/MessageView.h"
#include "lumvex/views/tote/ToteCommands.h"
#include "lumvex/views/tote/ToteGrid.h"
#include "lumvex/views/tote/ToteWindow.h"
#include "platform/dispatch/MessagePayload.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/SuperGridCtrl.h"
#include "platform/ui/WaitModelessDialog.h"
#include "shared/tests/postcode/PostcodeTestSupport.h"
#include "shared/time/Clock.h"
#include "tools/unitsim/UnitSimProcess.h"

#include <QAbstractButton>
#include <QAction>
#include <QContextMenuEvent>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

namespace kovra {
namespace {
namespace menu_sweep_cases {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace programtest;

// Three units: the sweep selects the middle one, alone on a schedule of
// its own, so that a command that takes the first unit, or none, shows.
constexpr const char* kUnits[] = {"VAN1", "VAN2", "VAN3"};
constexpr const char* kSchedules[] = {"Days", "Nights", "Days"};
constexpr const char* kSelected = "VAN2";
constexpr const char* kSelectedSchedule = "Nights";
constexpr const char* kOther = "VAN1";
constexpr const char* kApplication = "KOVRA";
constexpr const char* kNumbers[] = {"07700901001", "07700901002", "07700901003"};
// Beside the sample map's centre.
constexpr double kLongitude = -1.9;
constexpr double kLatitude = 52.48;
// A command's work on a loaded 2-core machine takes well under this.
constexpr auto kSettle = 60s;
// The user-interface thread never holds up the user this long.
constexpr std::chrono::milliseconds kStallLimit {8000};
constexpr const char* kToolbar = "Toolbar";
// How a ticked row of a tree reads in a window's texts.
constexpr const char* kTicked = "[ticked] ";

// Commands left out of the sweep, and why.
struct Exclusion {
    unsigned command;
    const char* why;
};
constexpr Exclusion kExclusions[] = {
    {command::kFileExit, "ends the program"},
    {42009, "hands the user guide to the desktop's viewer, a program outside this one"},
    {42004, "hands the drivers list to the desktop's editor, a program outside this one"},
};

// Dialogs that are not answered OK in the sweep, and why: OK there does
// what cannot be undone or reaches outside the program.
constexpr Exclusion kNotAccepted[] = {
    {command::kFileSaveAs, "goes on under another document"},
    {42003, "adopts a database file into the log store"},
    {57607, "sends the map to a printer"},
    {48119, "changes the overview's maps for good"},
    {48062, "deletes a group"},
};

// ERROR lines a command may rightly cause here: the sample maps lack the
// road and county layers the address lookup names, and the program logs
// each one it misses whenever it looks at the map's layers again (the map
// properties).
constexpr const char* kExpectedErrors[] = {"CPostCode::SeeIfAnyUsefulLayers() Map error: no such layer"};

template <std::size_t N>
bool Listed(const Exclusion (&list)[N], unsigned command)
{
    return std::any_of(std::begin(list), std::end(list),
                       [command](const Exclusion& entry) { return entry.command == command; });
}

bool Excluded(unsigned command)
{
    return std::any_of(std::begin(kExclusions), std::end(kExclusions),
                       [command](const Exclusion& exclusion) { return exclusion.command == command; });
}

// The screens the View menu and the toolbar switch the left pane to.
struct Screen {
    int view;
    unsigned command;
    const char* name;
};
constexpr Screen kScreens[] = {
    {view::kMainMap, command::kMapScreen, "map"},
    {view::kTote, command::kToteScreen, "tote"},
    {view::kDiagnostic, command::kDiagnosticScreen, "diagnostic"},
    {view::kMessage, command::kMessageScreen, "message"},
};

// What the user selects on a screen before opening a menu: a unit, the
// tote's root group, the message screen's message, or nothing the screen
// offers.
enum class Selection { Unit, Group, Message, None };

// What each screen lets the user select: the tote a unit or a group, the
// map a unit, the others no unit.
std::vector<Selection> SelectionsOn(const Screen& screen)
{
    if (screen.view == view::kTote) return {Selection::Unit, Selection::Group};
    if (screen.view == view::kMainMap) return {Selection::Unit};
    return {Selection::None};
}

// The selections under which the keys the menus show are pressed: those of
// the menus, and on the message screen also its message, whose context
// menu names its unit.
std::vector<Selection> KeySelectionsOn(const Screen& screen)
{
    if (screen.view == view::kMessage) return {Selection::None, Selection::Message};
    return SelectionsOn(screen);
}

// The key a menu item shows: what its text names after a tab, else the
// key its action carries (a menu shows that one in the text's place).
QKeySequence ShownKey(const QAction& action)
{
    const QString text = action.text();
    const qsizetype tab = text.indexOf('\t');
    return tab >= 0 ? QKeySequence(text.mid(tab + 1)) : action.shortcut();
}

// A key a menu shows beside an item, and the item's command.
struct ShownKeyItem {
    std::string path;  // the item's menu path and the key
    unsigned command;
    QKeySequence keys;
    QAction* action;  // a context menu's item may be gone once it closed
};

// A window or box that came up during a command.
struct Shown {
    std::string title;
    std::string text;  // a box's text; a dialog's labels, fields and rows
    bool modal = false;
    bool box = false;
};

// The windows each command brings up, by title; a command not listed
// brings up none. A box's title is the program's name.
const std::map<unsigned, std::vector<std::string>>& ExpectedWindows()
{
    static const std::map<unsigned, std::vector<std::string>> windows = {
        {command::kFileSaveAs, {"Save As"}},
        {42003, {"Open"}},
        {57607, {"Print"}},
        {42065,
         {"Call Request Queue", "Call Notification Queue", "Modem Status Dialog", "Call Notification History",
          "Call Request History"}},
        {42068, {"Modem Status Dialog"}},
        {42074, {"Call Request Queue"}},
        {42072, {"Call Notification Queue"}},
        {42073, {"Call Request History"}},
        {42071, {"Call Notification History"}},
        {42067, {"Event Viewer"}},
        {42070, {"Short Message History"}},
        {command::kUnits, {"Units Collection"}},
        {command::kSchedules, {"Call Schedules"}},
        {tote::kCmdNewGroup, {kApplication}},
        {tote::kCmdRenameGroup, {kApplication}},
        {tote::kCmdCallAllInGroup, {kApplication}},
        {tote::kCmdSelectScheduleForGroup, {kApplication}},
        {tote::kCmdSendMessageToGroup, {"Send In-Cab Message"}},
        {tote::kCmdDisableAllScheduling, {kApplication}},
        {tote::kCmdEditSelectedSchedule, {std::string("Edit Call Schedule: ") + kSelectedSchedule}},
        {tote::kCmdEditSelectedVehicle, {std::string("Edit Unit: ") + kSelected}},
        {tote::kCmdMainSendInCabMessage, {"Send In-Cab Message"}},
        {tote::kCmdMainSendSmsMessage, {"Send Free Text-SMS"}},
        {tote::kCmdViewUnreadMessage, {"Incoming Unclassified Message"}},
        {42066, {"Driver Messages"}},
        {command::kDriverPresets, {"Preset Messages From Driver"}},
        {command::kPendingMessages, {"Pending Outgoing Messages"}},
        {command::kPresetMessages, {"Preset Send Messages"}},
        {42020, {"Send In-Cab Message"}},
        {42021, {"Send Free Text-SMS"}},
        {command::kMapPresets, {"Map Presets"}},
        {command::kSaveCurrentMap, {kApplication}},
        {48092, {"Layer Control"}},
        {48119, {"Select a geoset for the overview map"}},
        {48141, {"Benefon Settings"}},
        {48136, {"Gazetteer"}},
        {48139, {"Geofence Set Selection"}},
        {48135, {"Master Phonebook"}},
        {48140, {"Phonebook Set Selection"}},
        {42005, {"KOVRA Preferences"}},
        {48137, {"Report Centre"}},
        {48130, {kApplication}},
        {48138, {"User Place Labels"}},
        {command::kAbout, {"About KOVRA"}},
    };
    return windows;
}

// What names the selected unit in each window a command on it opens.
const std::map<unsigned, std::string>& SelectedUnitNames()
{
    static const std::map<unsigned, std::string> names = {
        {tote::kCmdEditSelectedSchedule, kSelectedSchedule}, {tote::kCmdEditSelectedVehicle, kSelected},
        {tote::kCmdMainSendInCabMessage, std::string(kTicked) + kSelected},
        {tote::kCmdMainSendSmsMessage, std::string(kTicked) + kSelected},
        {tote::kCmdViewUnreadMessage, kSelected},
    };
    return names;
}

// A menu item's or button's text as read: no access key, no shortcut.
std::string Plain(QString text)
{
    text = text.section('\t', 0, 0);
    text.remove('&');
    return text.toStdString();
}

// Every text a user reads in the window: its labels, fields, list rows and
// tree rows.
std::string TextsOf(QWidget& window)
{
    std::ostringstream out;
    for (QLabel* label : window.findChildren<QLabel*>()) out << label->text().toStdString() << '\n';
    for (QLineEdit* edit : window.findChildren<QLineEdit*>()) out << edit->text().toStdString() << '\n';
    for (QListWidget* list : window.findChildren<QListWidget*>()) {
        for (int row = 0; row < list->count(); ++row) out << list->item(row)->text().toStdString() << '\n';
    }
    for (QTreeWidget* tree : window.findChildren<QTreeWidget*>()) {
        for (QTreeWidgetItemIterator item(tree); *item; ++item) {
            if ((*item)->checkState(0) == Qt::Checked) out << kTicked;
            for (int column = 0; column < tree->columnCount(); ++column)
                out << (*item)->text(column).toStdString() << '\t';
            out << '\n';
        }
    }
    return out.str();
}

// Closes every modal window as it comes up, as a user closes it: a box by
// Cancel, No or (with neither) its one button, a dialog by Escape. A
// window to be accepted once is answered OK instead. Keeps what each one
// showed.
class ModalCloser {
public:
    // Each window is pictured as <pictures>-<n>.
    explicit ModalCloser(std::string pictures) : m_pictures(std::move(pictures))
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { CloseActive(); });
        m_timer.start();
    }
    void AcceptNext(bool accept)
    {
        m_accept = accept;
        m_answered.clear();
    }
    std::vector<Shown> Take() { return std::exchange(m_shown, {}); }

private:
    // Answers from the loop, not from inside the timer's slot: an answer
    // may bring up another modal window, which needs the timer again.
    void CloseActive()
    {
        CloseWaitBoxes();
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible() || m_answering) return;
        m_answering = true;
        QTimer::singleShot(0, modal, [this, modal] {
            m_answering = false;
            Answer(*modal);
        });
    }

    // A wait the user may end (its box has a close box) is ended as the
    // user ends it; a wait without one ends on its own.
    void CloseWaitBoxes()
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* wait = dynamic_cast<platform::ui::CWaitModelessDialog*>(window);
            if (wait == nullptr || !wait->isVisible() || wait->WasClosed()) continue;
            wait->close();
            if (wait->WasClosed()) m_shown.push_back({wait->windowTitle().toStdString(), TextsOf(*wait), false});
        }
    }

    // OK (or Yes) the first time a window comes up in accepting mode;
    // otherwise, and when it is still up after that, Cancel, No or Escape.
    void Answer(QWidget& modal)
    {
        const bool accept = m_accept && m_answered.insert(&modal).second;
        if (auto* box = qobject_cast<QMessageBox*>(&modal)) {
            m_shown.push_back({box->windowTitle().toStdString(), box->text().toStdString(), true, true});
            // A box names what it is about, or the program by its one name.
            const QString title = box->windowTitle();
            EXPECT_FALSE(title.isEmpty()) << "a box without a caption: " << box->text().toStdString();
            if (title.compare(kApplication, Qt::CaseInsensitive) == 0) {
                EXPECT_EQ(title.toStdString(), kApplication) << box->text().toStdString();
            }
            const auto answers = accept ? std::vector {QMessageBox::Ok, QMessageBox::Yes}
                                        : std::vector {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Ok};
            for (QMessageBox::StandardButton answer : answers) {
                if (QAbstractButton* button = box->button(answer)) {
                    button->click();
                    return;
                }
            }
            box->reject();
            return;
        }
        if (m_answered.count(&modal) == 0 || accept) {
            m_shown.push_back({modal.windowTitle().toStdString(), TextsOf(modal), true});
            uitest::Shot(modal, (m_pictures + "-" + std::to_string(++m_pictured)).c_str());
        }
        if (accept) {
            // OK as the user clicks it, so that the dialog checks what it holds.
            for (QAbstractButton* button : modal.findChildren<QAbstractButton*>()) {
                if (button->isVisible() && button->isEnabled() && Plain(button->text()) == "OK") {
                    button->click();
                    return;
                }
            }
        }
        // Without an OK button the user can only leave it.
        if (auto* dialog = qobject_cast<QDialog*>(&modal)) {
            dialog->reject();
        } else {
            modal.close();
        }
    }

    QTimer m_timer;
    bool m_accept = false;
    bool m_answering = false;
    std::string m_pictures;
    int m_pictured = 0;
    std::set<QWidget*> m_answered;  // answered OK in accepting mode
    std::vector<Shown> m_shown;
};

// One item the user can choose: from a menu (its path) or the toolbar.
struct Item {
    std::string path;
    QAction* action = nullptr;
    QToolButton* button = nullptr;  // toolbar buttons are clicked
};

class ProgramMenuSweepTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        uitest::App();
        kovra_test::WriteProgramMaps(m_root.Folder());
        platform::RegistryStore::Instance().Reload();
        SaveDocument();
        if (HasFatalFailure()) return;
        m_closer = std::make_unique<ModalCloser>(std::string("menusweep-") + GetParam());
        m_program = std::make_unique<COrbelApp>(QStringList {"kovra"});
        ASSERT_EQ(m_program->Start(), std::nullopt);
        m_closer->Take();  // the start's boxes
        HideOtherWindows();
        m_stalls = std::make_unique<loadrun::UiStallWatch>(kStallLimit);
        m_beat = std::make_unique<QTimer>();
        m_beat->setInterval(50);
        QObject::connect(m_beat.get(), &QTimer::timeout, [this] { m_stalls->Beat(); });
        m_beat->start();
    }

    void TearDown() override
    {
        m_beat.reset();
        for (const loadrun::Stall& stall : m_stalls ? m_stalls->Worst() : std::vector<loadrun::Stall> {}) {
            std::ostringstream stack;
            for (const std::string& frame : stall.stack) stack << "\n  " << frame;
            ADD_FAILURE() << "the user-interface thread stalled " << stall.lengthMs << " ms at " << stall.atSeconds
                          << " s:" << stack.str();
        }
        std::unique_ptr<unitsim::UnitSimProcess> noSimulator;
        EndRun(m_program, noSimulator);
    }

    // The units on the schedule, each with a last known position, and no
    // modem.
    void SaveDocument()
    {
        SavingHost host(m_root.Folder(), false, {});
        drevant::COrbelDoc document(host, nullptr);
        ASSERT_TRUE(document.OnNewDocument());
        for (const char* name : {"Days", kSelectedSchedule}) {
            auto schedule = std::make_unique<CLogSchedule>();
            schedule->SetScheduleName(name);
            ASSERT_TRUE(document.GetLogScheduleCollection()->AddSchedule(schedule));
        }
        for (std::size_t i = 0; i < std::size(kUnits); ++i) {
            auto unit = std::make_unique<CVehicle>(kUnits[i], kNumbers[i]);
            unit->SetLogScheduleName(kSchedules[i]);
            unit->SetAccessCode("CODE");
            ASSERT_TRUE(document.GetVehicleCollection()->AddVehicle(unit));
        }
        CResourceCollection& resources = *document.GetResourceCollection();
        resources.NotifyVehicleCollectionChanged(document.GetVehicleCollection());
        for (std::size_t i = 0; i < std::size(kUnits); ++i) {
            ASSERT_NE(resources.Find(kUnits[i]), nullptr);
            const CVehiclePos position(kLongitude + 0.002 * static_cast<double>(i), kLatitude, 0.0, 0,
                                       CClock::GetUTCCurrentDateTime());
            resources.Find(kUnits[i])->UpdateLatestPosition(position);
        }
        // An unread text from the selected unit, for View Unread Message.
        ASSERT_TRUE(document.GetOnScreenMessageHistory()->LogIncomingMessage(CSmsUnclassifiedIncoming(""), kSelected));
        resources.Find(kSelected)->NotifyNewInCabMsgIsUnread();
        ASSERT_TRUE(document.OnSaveDocument((m_root.Folder() / "Default.xxx").string()))
            << document.GetLastSaveError();
    }

    CMainFrame& Frame() { return *m_program->Frame(); }

    // Hides every window but the frame (the modem status window the start
    // shows, a monitor a command toggled on); their titles.
    std::vector<std::string> HideOtherWindows()
    {
        std::vector<std::string> titles;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window == &Frame() || !window->isVisible() || qobject_cast<QMenu*>(window) != nullptr) continue;
            titles.push_back(window->windowTitle().toStdString());
            window->hide();
        }
        return titles;
    }

    // The screen shown and the selection made on it, as a user makes them.
    void Prepare(const Screen& screen, Selection selection)
    {
        if (Frame().LeftPaneViewId() != screen.view) Frame().RunCommand(screen.command);
        ASSERT_EQ(Frame().LeftPaneViewId(), screen.view);
        if (selection == Selection::Unit && screen.view == view::kTote) ClickToteRow(kSelected);
        if (selection == Selection::Group && screen.view == view::kTote) ClickToteRow(CToteSuperGrid::s_szRootLabel);
        if (selection == Selection::Unit && screen.view == view::kMainMap) SelectOnMap(kSelected);
        if (selection == Selection::Message && screen.view == view::kMessage) SelectFirstMessage();
        Frame().UpdateCommandStates();
    }

    // The message screen's first row, selected as a click selects it.
    void SelectFirstMessage()
    {
        auto* messages = ViewWidget<messageview::CMessageView>(view::kMessage);
        ASSERT_NE(messages, nullptr);
        ASSERT_GT(messages->Grid().topLevelItemCount(), 0) << "the message screen shows no message";
        messages->Grid().setFocus();
        messages->Grid().setCurrentItem(messages->Grid().topLevelItem(0));
        ASSERT_NE(messages->Selected(), nullptr);
    }

    // The widget of the frame's view, or the widget of that type within it.
    template <class Widget>
    Widget* ViewWidget(int viewId)
    {
        QWidget* shown = Frame().View(viewId);
        if (shown == nullptr) return nullptr;
        if (auto* widget = dynamic_cast<Widget*>(shown)) return widget;
        return shown->findChild<Widget*>();
    }

    void ClickToteRow(const char* text)
    {
        programtest::ClickToteRow(Frame(), text);
        QApplication::processEvents();
    }

    // The unit's symbol clicked with the map's select tool.
    void SelectOnMap(const char* unit)
    {
        auto* map = dynamic_cast<CMainMapWindow*>(Frame().View(view::kMainMap));
        ASSERT_NE(map, nullptr);
        // As the tote's "Goto Unit On Map" and the replay select a unit.
        Frame().Messages().Send(platform::MakeMessage<platform::WM_APP_SELECT_UNIT_IN_MAP>(std::string(unit)));
        ASSERT_TRUE(PumpUntil([&] { return map->View().GetSelectedUnitId() == unit; }, 10s))
            << "the map did not select " << unit;
    }

    // The items of the menu (or the toolbar) as the user sees them now.
    std::vector<Item> Items(const std::string& menu)
    {
        std::vector<Item> items;
        if (menu == kToolbar) {
            auto* bar = Frame().findChild<QToolBar*>("MainToolBar");
            for (QAction* action : bar->actions()) {
                if (action->isSeparator()) continue;
                auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
                if (button == nullptr || button->defaultAction() == nullptr) continue;
                const std::string path = menu + " > " + Plain(button->defaultAction()->toolTip());
                items.push_back({path, button->defaultAction(), button});
                // The map presets button's drop-down: save the map, the presets.
                if (button->menu() != nullptr) Collect(*button->menu(), path, items);
            }
            return items;
        }
        for (QAction* top : Frame().menuBar()->actions()) {
            if (Plain(top->text()) == menu && top->menu() != nullptr) Collect(*top->menu(), menu, items);
        }
        return items;
    }

    void Collect(QMenu& menu, const std::string& path, std::vector<Item>& items)
    {
        emit menu.aboutToShow();
        for (QAction* action : menu.actions()) {
            if (action->isSeparator()) continue;
            const std::string itemPath = path + " > " + Plain(action->text());
            if (action->menu() != nullptr) {
                Collect(*action->menu(), itemPath, items);
            } else {
                items.push_back({itemPath, action, nullptr});
            }
        }
    }

    // Everything that came up while the command ran, once it has settled.
    std::vector<Shown> Choose(const Item& item)
    {
        return Run(item.path, [&item] { item.button != nullptr ? item.button->click() : item.action->trigger(); });
    }

    // Everything that came up while what the user did ran, once it has
    // settled.
    std::vector<Shown> Run(const std::string& path, const std::function<void()>& act)
    {
        // Said before it runs, so that a command that hangs is named.
        std::cout << "choosing " << path << std::endl;
        const unsigned long wrongBefore = platform::WrongPayloadCount();
        const auto logBefore = LogSize();
        const std::set<QWidget*> visibleBefore = VisibleWindows();
        act();
        bool answered = false;
        QTimer::singleShot(0, [&answered] { answered = true; });
        EXPECT_TRUE(PumpUntil([&] { return answered && QApplication::activeModalWidget() == nullptr; }, kSettle))
            << path << ": the user-interface thread did not answer";
        std::vector<Shown> shown = m_closer->Take();
        for (QWidget* window : VisibleWindows()) {
            if (visibleBefore.count(window) == 0) shown.push_back({window->windowTitle().toStdString(), {}, false});
        }
        EXPECT_EQ(platform::WrongPayloadCount(), wrongBefore) << path << ": " << kDroppedMessageFault;
        for (const std::string& line : ErrorLinesSince(logBefore)) ADD_FAILURE() << path << ": " << line;
        return shown;
    }

    std::set<QWidget*> VisibleWindows()
    {
        std::set<QWidget*> windows;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window != &Frame() && window->isVisible() && qobject_cast<QMenu*>(window) == nullptr)
                windows.insert(window);
        }
        return windows;
    }

    fs::path LogFile() const { return m_root.Folder() / "Kovra.log"; }
    std::uintmax_t LogSize() const
    {
        std::error_code ignored;
        return fs::file_size(LogFile(), ignored);
    }
    std::vector<std::string> ErrorLinesSince(std::uintmax_t offset) const
    {
        std::istringstream log(ReadText(LogFile()).substr(std::min<std::uintmax_t>(offset, LogSize())));
        std::vector<std::string> lines;
        for (std::string line; std::getline(log, line);) {
            const bool expected = std::any_of(std::begin(kExpectedErrors), std::end(kExpectedErrors),
                                              [&line](const char* text) { return line.find(text) != std::string::npos; });
            if (line.find("\tERROR\t") != std::string::npos && !expected) lines.push_back(line);
        }
        return lines;
    }

    // The windows the command brought up are those it names, and a command
    // on the selected unit served it.
    void Check(const Screen& screen, const std::string& path, unsigned command, const std::vector<Shown>& shown,
               Selection selection)
    {
        std::vector<std::string> titles;
        for (const Shown& window : shown) titles.push_back(window.title);
        const auto expected = ExpectedWindows().find(command);
        std::vector<std::string> wanted = expected != ExpectedWindows().end() ? expected->second
                                                                             : std::vector<std::string> {};
        // Windows left open come in no particular order.
        std::sort(titles.begin(), titles.end());
        std::sort(wanted.begin(), wanted.end());
        EXPECT_EQ(titles, wanted) << path << " (" << command << ")";
        Report(screen.name, path, command, shown);
        const auto name = SelectedUnitNames().find(command);
        if (selection != Selection::Unit || name == SelectedUnitNames().end()) return;
        for (const Shown& window : shown) {
            EXPECT_NE((window.title + '\n' + window.text).find(name->second), std::string::npos)
                << path << ": " << window.title << " does not name the selected unit:\n" << window.text;
        }
    }

    void Report(const std::string& how, const std::string& path, unsigned command, const std::vector<Shown>& shown)
    {
        m_report << how << ": " << path << " (" << command << "):";
        for (const Shown& window : shown) {
            m_report << " [" << window.title << (window.modal ? "" : ", modeless") << "]";
            if (window.box) m_report << " \"" << window.text.substr(0, window.text.find('\n')) << '"';
        }
        m_report << '\n';
    }

    // Before a command that hands the selected unit to another window, that
    // window holds another unit; afterwards it holds the selected one.
    void ServeAnotherUnitElsewhere(const Screen& screen, unsigned command)
    {
        if (command != tote::kCmdGotoUnitOnMap) return;
        if (screen.view == view::kTote || screen.view == view::kMessage) SelectOnMap(kOther);
        if (screen.view == view::kMainMap) m_program->Tote()->View().Grid().SelectVehicle(kOther);
    }

    void CheckServedUnit(const Screen& screen, const std::string& path, unsigned command)
    {
        if (command == tote::kCmdGotoUnitOnMap && (screen.view == view::kTote || screen.view == view::kMessage)) {
            auto* map = dynamic_cast<CMainMapWindow*>(Frame().View(view::kMainMap));
            EXPECT_TRUE(PumpUntil([&] { return map->View().GetSelectedUnitId() == kSelected; }, 10s)) << path;
            EXPECT_EQ(Frame().LeftPaneViewId(), view::kMainMap) << path;
        }
        if (command == tote::kCmdGotoUnitOnMap && screen.view == view::kMainMap) {
            EXPECT_EQ(m_program->Tote()->View().Grid().GetSelectedVehicle(), kSelected) << path;
            EXPECT_EQ(Frame().LeftPaneViewId(), view::kTote) << path;
        }
        if (command == tote::kCmdCallUnitNow) {
            auto* queue = dynamic_cast<monitors::CCallRequestDialog*>(Frame().MonitorWindow(monitor::kCallRequest));
            ASSERT_NE(queue, nullptr);
            platform::ui::CListCtrl& queued = queue->View().List();
            std::vector<std::string> units;
            EXPECT_TRUE(PumpUntil([&] {
                units.clear();
                for (int row = 0; row < queued.GetItemCount(); ++row) units.push_back(queued.GetItemText(row, 1));
                return !units.empty();
            }, 10s)) << path << ": no call queued";
            for (const std::string& unit : units) EXPECT_EQ(unit, kSelected) << path;
        }
    }

    // Chooses every enabled item of the menu on the screen; the screen and
    // its selection are made again before each.
    void Sweep(const std::string& menu, const Screen& screen, Selection selection)
    {
        Prepare(screen, selection);
        if (HasFatalFailure()) return;
        std::vector<std::string> paths;
        for (const Item& item : Items(menu)) paths.push_back(item.path);
        for (const std::string& path : paths) {
            SCOPED_TRACE(std::string(screen.name) + " screen, " + path);
            Prepare(screen, selection);
            if (HasFatalFailure()) return;
            const std::vector<Item> items = Items(menu);
            const auto item = std::find_if(items.begin(), items.end(), [&](const Item& i) { return i.path == path; });
            if (item == items.end() || !item->action->isEnabled() || !item->action->isVisible()) continue;
            const unsigned command = item->action->data().toUInt();
            if (Excluded(command)) continue;
            ServeAnotherUnitElsewhere(screen, command);
            Check(screen, path, command, Choose(*item), selection);
            CheckServedUnit(screen, path, command);
            HideOtherWindows();
            if (m_accepted.count(command) != 0 || Listed(kNotAccepted, command) ||
                ExpectedWindows().count(command) == 0) {
                continue;
            }
            // Once, answered OK where a window asks.
            m_accepted.insert(command);
            Prepare(screen, selection);
            m_closer->AcceptNext(true);
            Report(std::string(screen.name) + " answered OK", path, command, Choose(*item));
            m_closer->AcceptNext(false);
            HideOtherWindows();
        }
    }

    CTemporaryDataRoot m_root {"kovra-menusweep"};
    std::unique_ptr<ModalCloser> m_closer;
    std::unique_ptr<COrbelApp> m_program;
    std::unique_ptr<loadrun::UiStallWatch> m_stalls;
    std::unique_ptr<QTimer> m_beat;
    std::ostringstream m_report;
    std::set<unsigned> m_accepted;
};

TEST_P(ProgramMenuSweepTest, EveryEnabledItemOnEveryScreenEndsWell)
{
    if (HasFatalFailure()) return;
    for (const Screen& screen : kScreens) {
        for (Selection selection : SelectionsOn(screen)) {
            Sweep(GetParam(), screen, selection);
            if (HasFatalFailure()) return;
        }
    }
    std::cout << m_report.str();
}

INSTANTIATE_TEST_SUITE_P(Menus, ProgramMenuSweepTest,
                         ::testing::Values("File", "Edit", "View", "Group", "Unit", "Messaging", "Map", "Tools",
                                           "Help", kToolbar),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// Every key a menu of the menu bar or a context menu shows, pressed on
// each screen with the selection the menu was opened with: the item beside
// the key runs (the first action the key ran is the item's own, or the
// frame's of the item's command), with the windows and the unit that
// command brings (as when the item is chosen). A key shown for a command
// it does not run, or for none, fails.
class ProgramShownKeysTest : public ProgramMenuSweepTest {
protected:
    // Notes each action the user's input runs: the frame's (menu items,
    // toolbar buttons and keys) and a view's own that a context menu shows.
    void Watch(QAction* action)
    {
        if (!m_watched.insert(action).second) return;
        QObject::connect(action, &QAction::triggered, &m_watching,
                         [this, action] { m_ran.push_back({action, action->data().toUInt()}); });
        QObject::connect(action, &QObject::destroyed, &m_watching, [this, action] { m_watched.erase(action); });
    }
    void WatchFrameCommands()
    {
        for (QAction* action : Frame().findChildren<QAction*>(Qt::FindDirectChildrenOnly)) Watch(action);
    }

    void CollectKeys(QMenu& menu, const std::string& path, std::vector<ShownKeyItem>& keys)
    {
        emit menu.aboutToShow();
        for (QAction* action : menu.actions()) {
            if (action->isSeparator()) continue;
            const std::string itemPath = path + " > " + Plain(action->text());
            if (action->menu() != nullptr) {
                CollectKeys(*action->menu(), itemPath, keys);
                continue;
            }
            const QKeySequence key = ShownKey(*action);
            if (key.isEmpty() || !action->isEnabled() || !action->isVisible()) continue;
            Watch(action);
            keys.push_back({itemPath + " [" + key.toString().toStdString() + "]", action->data().toUInt(), key, action});
        }
    }

    std::vector<ShownKeyItem> MenuBarKeys()
    {
        std::vector<ShownKeyItem> keys;
        for (QAction* top : Frame().menuBar()->actions()) {
            if (top->menu() != nullptr) CollectKeys(*top->menu(), Plain(top->text()), keys);
        }
        return keys;
    }

    // The keys of the context menu the screen opens for its selection, read
    // from the menu while it is up, as the user right-clicks.
    std::vector<ShownKeyItem> ContextMenuKeys(const Screen& screen, Selection selection)
    {
        std::vector<ShownKeyItem> keys;
        const std::string path = std::string(screen.name) + " context menu";
        const std::string picture = "menukeys-context-" + std::string(screen.name) + "-" +
                                    std::to_string(static_cast<int>(selection));
        if (screen.view == view::kMainMap && selection == Selection::Unit) {
            // The map opens it from its own right click at the unit.
            auto* map = ViewWidget<CMainMapWindow>(view::kMainMap);
            std::unique_ptr<QMenu> menu(map->CreateContextMenu(kLongitude + 0.002, kLatitude));
            if (menu == nullptr) return keys;
            menu->popup(map->mapToGlobal(map->rect().center()));
            uitest::Shot(*menu, picture.c_str());
            CollectKeys(*menu, path, keys);
            return keys;
        }
        QWidget* view = screen.view == view::kTote ? ViewWidget<CToteWindow>(view::kTote) : Frame().View(screen.view);
        if (view == nullptr) return keys;
        QTimer reader;
        reader.setSingleShot(true);
        QObject::connect(&reader, &QTimer::timeout, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                uitest::Shot(*menu, picture.c_str());
                CollectKeys(*menu, path, keys);
                menu->close();
            }
        });
        reader.start(0);
        const QPoint at = view->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->mapToGlobal(at));
        QApplication::sendEvent(view, &event);
        return keys;
    }

    // Each menu of the menu bar open, pictured.
    void PictureMenus()
    {
        QMenuBar& bar = *Frame().menuBar();
        for (QAction* top : bar.actions()) {
            bar.setActiveAction(top);
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                uitest::Shot(*menu, ("menukeys-" + Plain(top->text())).c_str());
                menu->close();
            }
        }
        bar.setActiveAction(nullptr);
    }

    // Where the user's key goes: the frame's widget with the focus.
    QWidget& KeyTarget()
    {
        QWidget* focus = QApplication::focusWidget();
        return focus != nullptr && focus->window() == &Frame() ? *focus : Frame();
    }

    void Press(const Screen& screen, Selection selection, const ShownKeyItem& key)
    {
        SCOPED_TRACE(std::string(screen.name) + " screen, " + key.path);
        Prepare(screen, selection);
        if (HasFatalFailure()) return;
        Frame().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
        ServeAnotherUnitElsewhere(screen, key.command);
        m_ran.clear();
        const std::vector<Shown> shown = Run(key.path, [&] { QTest::keySequence(&KeyTarget(), key.keys); });
        ASSERT_FALSE(m_ran.empty()) << key.path << ": the key ran no command";
        const auto [ran, command] = m_ran.front();
        EXPECT_TRUE(ran == key.action || (command != 0 && command == key.command))
            << key.path << ": the key ran " << (ran->text().toStdString()) << " (" << command << ")";
        Check(screen, key.path, key.command, shown, selection);
        CheckServedUnit(screen, key.path, key.command);
        HideOtherWindows();
    }

    std::vector<std::pair<QAction*, unsigned>> m_ran;
    std::set<QAction*> m_watched;
    // The watch's connections go before what they note into (the frame's
    // actions outlive this part of the fixture).
    QObject m_watching;
};

TEST_P(ProgramShownKeysTest, EveryKeyAMenuShowsRunsTheCommandBesideIt)
{
    if (HasFatalFailure()) return;
    WatchFrameCommands();
    PictureMenus();
    for (const Screen& screen : kScreens) {
        for (Selection selection : KeySelectionsOn(screen)) {
            Prepare(screen, selection);
            if (HasFatalFailure()) return;
            std::vector<ShownKeyItem> keys = MenuBarKeys();
            for (ShownKeyItem& key : ContextMenuKeys(screen, selection)) keys.push_back(std::move(key));
            for (const ShownKeyItem& key : keys) {
                if (Excluded(key.command)) continue;
                Press(screen, selection, key);
                if (HasFatalFailure()) return;
            }
        }
    }
    std::cout << m_report.str();
}

INSTANTIATE_TEST_SUITE_P(Keys, ProgramShownKeysTest, ::testing::Values("Keys"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace menu_sweep_cases
}  // namespace
}  // namespace kovra
