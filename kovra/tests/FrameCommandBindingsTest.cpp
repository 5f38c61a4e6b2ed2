// The frame's menu commands: menu and keys as data, the monitor windows and
// their group, the facade's dialogs, files, the current map as a preset,
// the overview's commands and the phone configuration tool.
#include "comms/fleet/VehicleCollection.h"
#include "kovra/app/FrameParts.h"
#include "kovra/frame/FrameCommands.h"
#include "kovra/frame/PhoneToolLaunch.h"
#include "kovra/tests/FrameTestSupport.h"
#include "platform/dispatch/AppMessages.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace kovra {
namespace {
namespace command_binding_cases {

using namespace frametest;

// Drives the frame that FrameFixture builds the way a user would, by command number, key or menu,
// and reads the effect from the windows or from the fixture's records (m_log, m_facade, m_user). A
// test calls Build() before it touches m_frame. The helpers here look up menus, monitor windows
// and check marks on that frame.
class FrameCommandBindingsTest : public FrameFixture {
protected:
    QMenu* TopMenu(const char* title) const
    {
        for (QAction* top : m_frame->menuBar()->actions()) {
            // The match is on the full title with its ampersand, so "&View" is found and "View" is
            // not; an unknown title gives null.
            if (top->text() == title) {
                return top->menu();
            }
        }
        return nullptr;
    }
    bool Visible(int monitorId) const { return m_frame->MonitorWindow(monitorId)->isVisible(); }
    bool Checked(unsigned id)
    {
        // A check mark is state stored in the action, so it is brought up to date before it is
        // read.
        m_frame->UpdateCommandStates();
        return m_frame->Action(id)->isChecked();
    }
};

// Walks the menu tree depth first: a popup leads to its own items, separators have nothing to
// compare, and the New and Open file commands are left out. The function returns void because
// ASSERT_NE needs that; a failure there leaves only the current level, and the levels above go on
// with their next entry.
void ExpectMenuItems(CMainFrame& frame, const std::vector<MenuEntry>& entries)
{
    for (const MenuEntry& entry : entries) {
        if (entry.IsPopup()) {
            ExpectMenuItems(frame, entry.items);
        } else if (!entry.IsSeparator() && entry.id != command::kFileNew && entry.id != command::kFileOpen) {
            QAction* action = frame.Action(entry.id);
            ASSERT_NE(action, nullptr) << entry.id;
            EXPECT_EQ(action->text(), QString::fromLatin1(entry.text)) << entry.id;
            EXPECT_EQ(action->data().toUInt(), entry.id);
        }
    }
}

TEST_F(FrameCommandBindingsTest, EveryMenuItemCarriesItsIdAndTextAndEveryKeyFiresItsCommand)
{
    Build();
    ExpectMenuItems(*m_frame, MainMenu());

    std::vector<unsigned> fired;
    for (const Accelerator& accelerator : Accelerators()) {
        // The recorders go in for the whole table before the first key is pressed, so a key bound
        // to the wrong command is recorded too and does not run that command's real work. The id
        // is copied into the handler.
        m_frame->SetCommandHandler(accelerator.id, [&fired, id = accelerator.id] { fired.push_back(id); });
    }
    m_frame->activateWindow();
    // Qt fires window shortcuts only in the active window, so without this wait the first keys
    // could be lost.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get()));
    for (const Accelerator& accelerator : Accelerators()) {
        fired.clear();
        QTest::keySequence(m_frame.get(), QKeySequence(QString::fromLatin1(accelerator.keys)));
        // Comparing the whole list finds a key that fires nothing, fires twice or fires another
        // command as well.
        EXPECT_EQ(fired, (std::vector<unsigned> {accelerator.id})) << accelerator.keys;
    }
}

// Where the window's keys are pressed: the open menu, else the widget with
// the focus.
QWidget* KeyTarget(QWidget& window)
{
    // QTest delivers a key to the widget it is given, not to the one a user would reach. The
    // target is therefore looked up anew for each press, since the press before may have opened a
    // menu or moved the focus.
    if (QWidget* popup = QApplication::activePopupWidget()) return popup;
    return QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &window;
}

TEST_F(FrameCommandBindingsTest, EveryMenuIsReachedFromTheKeyboardWhereAnAcceleratorTakesItsAccessKey)
{
    Build();
    m_frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get()));
    QMenuBar& bar = *m_frame->menuBar();
    const QList<QAction*> titles = bar.actions();
    const auto closeMenus = [&] {
        // One Escape may close only a submenu or leave the menu bar active, so the key is repeated
        // until neither is left. The limit of four keeps a menu that will not close from hanging
        // the test; the assertion below then reports it.
        for (int i = 0; i < 4 && (QApplication::activePopupWidget() != nullptr || bar.activeAction() != nullptr); ++i)
            QTest::keyClick(KeyTarget(*m_frame), Qt::Key_Escape);
        ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
    };

    // A title keeps its access key only where no accelerator has it; Alt
    // with that key opens its menu.
    const std::pair<const char*, const char*> accessKeys[] = {
        {"&File", "Alt+F"}, {"&Edit", "Alt+E"}, {"&View", "Alt+V"}, {"Group", ""}, {"Unit", ""},
        {"Messaging", ""},  {"Map", ""},       {"Tools", ""},      {"&Help", "Alt+H"}};
    // The loop below indexes titles by position in accessKeys, so the two must have the same
    // length first.
    ASSERT_EQ(titles.size(), static_cast<qsizetype>(std::size(accessKeys)));
    for (std::size_t i = 0; i < std::size(accessKeys); ++i) {
        const auto [title, key] = accessKeys[i];
        EXPECT_EQ(titles[i]->text(), title);
        // An empty key marks a title without an access key: its text has no ampersand and there is
        // nothing to press.
        if (*key == '\0') continue;
        QTest::keySequence(KeyTarget(*m_frame), QKeySequence(QString::fromLatin1(key)));
        EXPECT_EQ(QApplication::activePopupWidget(), titles[i]->menu()) << key;
        closeMenus();
    }

    // F10 opens the first menu and Alt alone takes the user to the menu
    // bar; the arrow keys then reach every menu (a submenu first opens on
    // the way), and Down opens the one reached.
    for (const bool f10 : {true, false}) {
        SCOPED_TRACE(f10 ? "F10" : "Alt");
        if (f10) {
            QTest::keyClick(KeyTarget(*m_frame), Qt::Key_F10);
            EXPECT_EQ(QApplication::activePopupWidget(), titles.first()->menu());
        } else {
            // Press and release are sent separately with no other key between them, because it is
            // Alt on its own that moves the keyboard to the menu bar.
            QTest::keyPress(KeyTarget(*m_frame), Qt::Key_Alt, Qt::AltModifier);
            QTest::keyRelease(KeyTarget(*m_frame), Qt::Key_Alt, Qt::NoModifier);
        }
        EXPECT_EQ(bar.activeAction(), titles.first());
        for (QAction* title : titles.mid(1)) {
            // One Right press is not enough where a submenu opens first, so up to three are
            // allowed for each title. The loop stops as soon as the title is active, so it does
            // not run past it.
            for (int presses = 0; presses < 3 && bar.activeAction() != title; ++presses)
                QTest::keyClick(KeyTarget(*m_frame), Qt::Key_Right);
            EXPECT_EQ(bar.activeAction(), title) << title->text().toStdString();
        }
        // After F10 a menu is already open and moves along with the arrow keys; after Alt only the
        // title is active, and Down has to open its menu.
        if (!f10) QTest::keyClick(KeyTarget(*m_frame), Qt::Key_Down);
        EXPECT_EQ(QApplication::activePopupWidget(), titles.last()->menu());
        closeMenus();
    }
}

TEST_F(FrameCommandBindingsTest, MonitorTogglesAndAllCallWindows)
{
    Build();
    // Each toggle shows, marks and hides its own window.
    for (auto [command, monitor] : {std::pair {42068u, 8000}, std::pair {42074u, 8004}, std::pair {42072u, 8002},
                                    std::pair {42073u, 8005}, std::pair {42071u, 8003}, std::pair {42067u, 8026},
                                    std::pair {42070u, 8066}}) {
        // The same command is run twice for each window, once to show and once to hide. That
        // leaves the seven windows hidden again, which the group checks below start from.
        EXPECT_TRUE(m_frame->RunCommand(command));
        EXPECT_TRUE(Visible(monitor)) << command;
        EXPECT_TRUE(Checked(command));
        // A window of its own, owned by the frame: it stays above it.
        QWidget* window = m_frame->MonitorWindow(monitor);
        EXPECT_TRUE(window->isWindow());
        EXPECT_EQ(window->parentWidget(), m_frame.get());
        EXPECT_TRUE(m_frame->RunCommand(command));
        EXPECT_FALSE(Visible(monitor));
        EXPECT_FALSE(Checked(command));
    }
    // Some of the five visible: all five show; a second use hides all five.
    m_frame->RunCommand(42068);
    m_frame->RunCommand(42073);
    // Only 8000 and 8005 are visible at this point, two of the group's five, so the group's
    // command is not checked and its next use shows the rest instead of hiding these two.
    EXPECT_FALSE(Checked(42065));
    m_frame->RunCommand(42065);
    for (int monitor : {8000, 8004, 8002, 8005, 8003}) {
        EXPECT_TRUE(Visible(monitor)) << monitor;
    }
    EXPECT_TRUE(Checked(42065));
    // These two windows have toggles of their own but are outside the group, so showing the group
    // leaves them hidden.
    EXPECT_FALSE(Visible(8026));
    EXPECT_FALSE(Visible(8066));
    // With the five visible the same command now takes the other direction and hides them.
    m_frame->RunCommand(42065);
    for (int monitor : {8000, 8004, 8002, 8005, 8003}) {
        EXPECT_FALSE(Visible(monitor)) << monitor;
    }
}

TEST_F(FrameCommandBindingsTest, TheViewMenuShowsItsCheckMarks)
{
    Build();
    m_frame->RunCommand(42068);
    m_frame->RunCommand(42067);
    QMenu* view = TopMenu("&View");
    ASSERT_NE(view, nullptr);
    view->popup(m_frame->mapToGlobal(QPoint(40, 30)));
    // The picture and the row positions are only meaningful once the menu is on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    const QImage shot = uitest::Shot(*view, "frame-view-menu");
    EXPECT_TRUE(m_frame->Action(42068)->isChecked());
    EXPECT_TRUE(m_frame->Action(42067)->isChecked());
    EXPECT_FALSE(m_frame->Action(42074)->isChecked());
    // This command was not run here; its mark is on from the start.
    EXPECT_TRUE(m_frame->Action(48210)->isChecked());
    // The check mark column of a checked row carries more ink than an
    // unchecked row's empty box.
    const QRect modemRow = view->actionGeometry(m_frame->Action(42068));
    const QRect queueRow = view->actionGeometry(m_frame->Action(42074));
    // The background colour is taken two pixels inside the left edge of the unchecked row, at half
    // its height, and serves as the reference for both rows.
    const QColor paper = shot.pixelColor(queueRow.left() + 2, queueRow.center().y());
    // The mark column is taken as a square as wide as the row is high, so the rows' differing
    // texts stay out of the count.
    const int markWidth = modemRow.height();
    const int checkedInk = uitest::InkIn(shot, QRect(modemRow.left(), modemRow.top(), markWidth, modemRow.height()), paper);
    const int uncheckedInk = uitest::InkIn(shot, QRect(queueRow.left(), queueRow.top(), markWidth, queueRow.height()), paper);
    // The margin of 10 keeps small drawing differences between the two rows from passing as a
    // check mark.
    EXPECT_GT(checkedInk, uncheckedInk + 10);
    view->hide();
}

TEST_F(FrameCommandBindingsTest, TheFacadesDialogsAndPresetsAreReachedThroughIt)
{
    Build();
    // Eight commands are run: seven leave an entry in the facade's command list, in this order,
    // and the remaining one arrives as preset 2 in the list checked after it.
    for (unsigned id : {48139u, 48140u, 48138u, 48135u, 48137u, 42005u, 42003u, 42025u}) {
        EXPECT_TRUE(m_frame->RunCommand(id)) << id;
    }
    EXPECT_EQ(m_facade.commands, (std::vector<std::string> {"geofence sets 0", "phonebook sets 0", "places",
                                                           "phonebook", "reports '' 0 0", "preferences", "adopt"}));
    EXPECT_EQ(m_facade.presets, (std::vector<int> {2}));
    // Composing from the menu starts with no unit chosen.
    for (unsigned id : {42020u, 42021u}) {
        EXPECT_TRUE(m_frame->RunCommand(id)) << id;
    }
    ASSERT_EQ(m_facade.calls.size(), 2u);
    EXPECT_EQ(m_facade.calls[0].id, platform::WM_APP_COMPOSE_IN_CAB_MESSAGE);
    EXPECT_EQ(m_facade.calls[1].id, platform::WM_APP_COMPOSE_FREE_TEXT_SMS);
    // The unit list is present but empty, which is how the facade learns that nothing was chosen.
    EXPECT_EQ(m_facade.calls[1].units, std::vector<std::string> {});
}

TEST_F(FrameCommandBindingsTest, TheUserGuideOpensOrSaysWhyNotAndTheDriversListOpensQuietly)
{
    Build();
    m_frame->RunCommand(42009);
    m_frame->RunCommand(42004);
    EXPECT_EQ(m_log, (std::vector<std::string> {"open /data/Kovra User Guide.pdf", "open /data/Drivers.csv"}));
    EXPECT_TRUE(m_user.Calls().empty());
    // From here the fixture's open function fails. The guide's failure is shown to the user and
    // the drivers list's is not, so two failing commands leave one message box.
    m_openSucceeds = false;
    m_frame->RunCommand(42009);
    m_frame->RunCommand(42004);  // a list not made yet: nothing to say
    const auto calls = m_user.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].texts, (std::vector<std::string> {"KOVRA", "Error 2 opening /data/Kovra User Guide.pdf"}));
    EXPECT_EQ(calls[0].icon, platform::MessageIcon::Error);
    // The list was still tried; it is only its failure that stays quiet.
    EXPECT_EQ(m_log.back(), "open /data/Drivers.csv");
}

// Help > User Guide with the program's own lookup: from the build tree it
// opens the guide of the source tree's resources; where no guide is found
// the error names the file looked for.
TEST_F(FrameCommandBindingsTest, HelpOpensTheGuideTheProgramShips)
{
    const char* resources = std::getenv("KOVRA_RESOURCES");
    // The value is copied into a string because the pointer from getenv may no longer hold it once
    // the environment is changed.
    const std::optional<std::string> saved = resources ? std::optional<std::string>(resources) : std::nullopt;
    unsetenv("KOVRA_RESOURCES");
    Build();
    FrameServices services = Services({});
    services.userGuideFile = UserGuideFile;
    // The bindings are made again with the program's own guide lookup in place of the fixture's,
    // which names a file under /data.
    m_commands = std::make_unique<CFrameCommandBindings>(*m_frame, *m_dispatch, services);
    m_frame->RunCommand(42009);

    const std::filesystem::path empty = m_config.Dir() / "no-resources";
    std::filesystem::create_directories(empty);
    // The variable now leads to a folder that exists but holds no guide, so the second use of the
    // command takes the error path.
    setenv("KOVRA_RESOURCES", empty.c_str(), 1);
    m_openSucceeds = false;
    m_frame->RunCommand(42009);
    // The environment is restored before the assertions below, because a failed ASSERT leaves the
    // test at once and would otherwise pass the changed value on to later tests.
    saved ? setenv("KOVRA_RESOURCES", saved->c_str(), 1) : unsetenv("KOVRA_RESOURCES");

    ASSERT_EQ(m_log.size(), 2u);
    const std::filesystem::path opened = m_log[0].substr(std::string("open ").size());
    ASSERT_TRUE(std::filesystem::is_regular_file(opened)) << m_log[0];
    // equivalent() compares the files themselves, so a different spelling of the same path still
    // matches.
    EXPECT_TRUE(std::filesystem::equivalent(opened, std::filesystem::path(KOVRA_SOURCE_ROOT) / "resources" /
                                                        kUserGuideName));
    const auto calls = m_user.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].texts, (std::vector<std::string> {"KOVRA", "Error 2 opening guide/UserGuide.html"}));
}

TEST_F(FrameCommandBindingsTest, TheCurrentMapBecomesAPresetOnlyWithAMap)
{
    for (bool map : {true, false}) {
        Build({.map = map});
        // The list belongs to the fixture, and the two presets of the run with a map must not be
        // counted in the run without one.
        m_presetBounds.clear();
        m_mapBounds = {-1.5, 51.0, 0.5, 52.0};
        // The menu command and the window message are two ways to the same action, so a run with a
        // map gives two presets and a run without gives none.
        m_frame->RunCommand(command::kSaveCurrentMap);
        m_frame->Messages().Send(platform::MakeMessage<platform::WM_APP_SAVE_MAP_AS_PRESET>());
        ASSERT_EQ(m_presetBounds.size(), map ? 2u : 0u);
        if (map) {
            EXPECT_EQ(m_presetBounds[0].west, -1.5);
            EXPECT_EQ(m_presetBounds[1].north, 52.0);
        }
    }
}

TEST_F(FrameCommandBindingsTest, DeleteAllMessagesOverviewCommandsAndThePhoneTool)
{
    Build();
    // The relay's answer function also logs wParam, so the expected pair shows both the number
    // that was relayed and the argument it carried.
    m_relayAnswer = [this](const platform::AppMessage& message) -> intptr_t {
        m_log.push_back("wParam " + std::to_string(message.wParam));
        return 0;
    };
    m_frame->RunCommand(42066);
    EXPECT_EQ(m_log, (std::vector<std::string> {"relay 81D2", "wParam 1"}));
    m_log.clear();
    // Thirteen commands are run, 48110 to 48122, and twelve reach the overview; the last entry,
    // 48121, shows that it is the end of the range that is held back.
    for (unsigned id = 48110; id <= 48122; ++id) {
        m_frame->RunCommand(id);
    }
    EXPECT_EQ(m_log.size(), 12u);  // 48122 (Revert) is the overview's only while it is active
    EXPECT_EQ(m_log.front(), "overview 48110");
    EXPECT_EQ(m_log.back(), "overview 48121");
    m_log.clear();
    // Two different commands start the same tool, hence the two equal entries.
    EXPECT_TRUE(m_frame->RunCommand(48141));
    EXPECT_TRUE(m_frame->RunCommand(42022));
    EXPECT_EQ(m_log, (std::vector<std::string> {"phone tool", "phone tool"}));
}

// Callbacks for a phone tool that cannot send: SMS is reported as disabled and a send fails.
struct NoSms final : IPallastCallbacks {
    bool IsEnabledSendSMS() const override { return false; }
    bool SendSMS(const std::string&, const std::string&, CMptpBenefonSettings::E_MessageType,
                 const std::string&) override
    {
        return false;
    }
};

TEST(PhoneToolLaunchTest, OnlyBenefonPhonesAreGivenInCollectionOrder)
{
    CVehicleCollection units;
    struct Unit {
        const char* id;
        const char* number;
        CVehicle::E_DataCommsMethod method;
    };
    // The units are added out of name order and with four kinds of data link. VAN 3 goes in before
    // CAR 2 but comes out after it, so the result follows the collection's order and not the order
    // of adding.
    for (const Unit& u : {Unit {"VAN 3", "07700900003", CVehicle::eBenefonPhone},
                          Unit {"VAN 1", "07700900001", CVehicle::eTrovexUnit},
                          Unit {"CAR 2", "07700900002", CVehicle::eBenefonPhone},
                          Unit {"BOX 5", "07700900005", CVehicle::eTrackBox},
                          Unit {"BUS 4", "07700900004", CVehicle::eNoDataComms}}) {
        auto unit = std::make_unique<CVehicle>(u.id, u.number);
        unit->SetDataCommsMethod(u.method);
        unit->SetVoicePhoneNumber(u.number);  // a Benefon phone needs one
        ASSERT_TRUE(units.AddVehicle(unit)) << u.id;
    }
    const auto chosen = PhoneToolUnits(units);
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(chosen[0].name, "CAR 2");
    EXPECT_EQ(chosen[1].name, "VAN 3");
    EXPECT_EQ(PhoneToolUnits(CVehicleCollection()), std::vector<PhoneToolUnit> {});

    uitest::TempConfig folder;
    const auto store = folder.Dir() / kPhoneToolStoreFile;
    NoSms callbacks;
    int started = 0;
    // The last argument takes the place of the tool's window and only counts. It has run once by
    // the time RunPhoneTool returns, and the store file then exists.
    RunPhoneTool(store, callbacks, chosen, [&](CMptpPallast&) { ++started; });
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(std::filesystem::exists(store));
}

}  // namespace command_binding_cases
}  // namespace
}  // namespace kovra
