// The main frame offscreen: screens and the right-hand column, commands and
// keys, the preset drop-down, the saved placement, the panes and the close.
#include "kovra/frame/CommandIcons.h"
#include "kovra/frame/FrameCommands.h"
#include "kovra/frame/MainFrame.h"
#include "kovra/frame/WindowPlacement.h"
#include "platform/dispatch/Dispatcher.h"
#include "platform/ui/LayoutStore.h"
#include "platform/ui/QtUserInterfaceThread.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <QAction>
#include <QGroupBox>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QPainter>
#include <QSvgRenderer>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QTest>

#include <set>

#include <gtest/gtest.h>

namespace kovra {
namespace {

class MainFrameTest : public ::testing::Test, public uitest::WithApp {
protected:
    CMainFrame& Frame(CMainFrame::Hooks hooks = {})
    {
        m_frame = std::make_unique<CMainFrame>(m_views, m_thread, std::move(hooks));
        m_frame->resize(1000, 700);
        m_frame->show();
        return *m_frame;
    }
    QStringList MenuTexts(const char* title) const
    {
        QStringList texts;
        for (QAction* top : m_frame->menuBar()->actions()) {
            if (top->text() == title) {
                for (QAction* item : top->menu()->actions()) {
                    texts << item->text();
                }
            }
        }
        return texts;
    }

    uitest::TempConfig m_config;
    platform::ui::QtUserInterfaceThread m_thread;
    CFrameViewProvider m_views;
    std::unique_ptr<CMainFrame> m_frame;
};

TEST_F(MainFrameTest, ScreensSwitchAndTheColumnFollowsTheMap)
{
    std::vector<std::string> splash;
    auto& frame = Frame({.splashText = [&](const std::string& text) { splash.push_back(text); }});
    EXPECT_EQ(splash, (std::vector<std::string> {"Creating Tote View", "Creating Diagnostic View",
                                                 "Creating Message View", "Creating Track Vehicle View",
                                                 "Creating Overview Map View", "Creating Main Map View",
                                                 "Loading Main Map Properties"}));
    EXPECT_EQ(frame.LeftPaneViewId(), 2);
    auto* main = static_cast<QSplitter*>(frame.centralWidget());
    const int columnWidth = main->sizes().at(1);
    EXPECT_GT(columnWidth, 150);
    EXPECT_TRUE(frame.Action(command::kMapScreen)->isChecked());

    struct Case {
        unsigned command;
        int view;
        bool column;
    };
    for (const Case& c : {Case {48211, 3, false}, Case {42000, 4, false}, Case {42001, 5, false},
                          Case {48210, 2, true}}) {
        EXPECT_TRUE(frame.RunCommand(c.command));
        EXPECT_EQ(frame.LeftPaneViewId(), c.view);
        EXPECT_EQ(frame.findChild<QStackedWidget*>()->currentWidget(), frame.View(c.view));
        EXPECT_EQ(main->sizes().at(1) > 0, c.column) << c.command;
        EXPECT_TRUE(frame.Action(c.command)->isChecked());
    }
    // The toggle hides the column; it is only offered over the map.
    EXPECT_TRUE(frame.RunCommand(command::kOverviewAndTrack));
    EXPECT_EQ(main->sizes().at(1), 0);
    EXPECT_TRUE(frame.RunCommand(command::kOverviewAndTrack));
    EXPECT_EQ(main->sizes().at(1), columnWidth);
    frame.ShowLeftPaneView(3);
    EXPECT_FALSE(frame.Action(command::kOverviewAndTrack)->isEnabled());
    EXPECT_FALSE(frame.RunCommand(command::kOverviewAndTrack));
    // Unknown or current screen: nothing changes.
    frame.ShowLeftPaneView(9);
    frame.ShowLeftPaneView(3);
    EXPECT_EQ(frame.LeftPaneViewId(), 3);
}

TEST_F(MainFrameTest, MenusKeysAndUnservedCommands)
{
    auto& frame = Frame();
    EXPECT_FALSE(MenuTexts("&File").contains("&New"));
    EXPECT_FALSE(MenuTexts("&File").contains("&Open..."));
    EXPECT_TRUE(MenuTexts("&File").contains("&Save"));
    // A command nobody serves shows disabled and does not run.
    EXPECT_FALSE(frame.Action(48130)->isEnabled());
    EXPECT_FALSE(frame.RunCommand(48130));
    int runs = 0;
    frame.SetCommandHandler(48130, [&] { ++runs; });
    EXPECT_TRUE(frame.Action(48130)->isEnabled());
    frame.Action(48130)->trigger();
    EXPECT_EQ(runs, 1);
    // The accelerator table decides the keys (Alt+L is 48138, Ctrl+L 48181).
    EXPECT_TRUE(frame.Action(48138)->shortcuts().contains(QKeySequence("Alt+L")));
    EXPECT_TRUE(frame.Action(48181)->shortcuts().contains(QKeySequence("Ctrl+L")));
    EXPECT_FALSE(frame.Action(48181)->shortcuts().contains(QKeySequence("Alt+L")));
    // A menu item shows its command's first key, and none where no key is
    // bound (print, the phone tool).
    const std::pair<unsigned, const char*> shown[] = {
        {57603, "Ctrl+S"}, {57634, "Ctrl+C"}, {48181, "Ctrl+L"}, {42020, "Ctrl+\\"}, {57607, ""}, {48141, ""}};
    for (const auto& [id, key] : shown) {
        EXPECT_EQ(frame.Action(id)->shortcut(), QKeySequence(QString::fromLatin1(key))) << id;
        EXPECT_FALSE(frame.Action(id)->text().contains('\t')) << id;
    }
    ASSERT_NE(frame.Action(57643), nullptr);  // undo: a key without a menu item
    EXPECT_EQ(frame.Action(57643)->shortcuts().size(), 2);

    m_frame.reset();
    Frame({.enableUnusedFileMenuItems = true});
    EXPECT_TRUE(MenuTexts("&File").contains("&New"));
}

// A command goes to the view shown when that view serves it, else to the
// frame; the server's update handler decides the item's state, and the
// states follow the user's input (a selection made by a click).
TEST_F(MainFrameTest, CommandsAreRoutedThroughTheViewShown)
{
    constexpr unsigned kCall = 48180;
    constexpr unsigned kEnableAll = 48070;
    auto& frame = Frame();
    std::vector<std::string> runs;
    bool unitSelected = false;
    frame.SetViewCommandHandler(view::kMainMap, kCall, [&] { runs.push_back("map call"); });
    frame.SetViewCommandHandler(
        view::kTote, kCall, [&] { runs.push_back("tote call"); },
        [&] { return CMainFrame::CommandState {unitSelected, false}; });
    frame.SetViewCommandHandler(view::kTote, kEnableAll, [&] { runs.push_back("tote enable all"); });
    frame.SetCommandHandler(kEnableAll, [&] { runs.push_back("frame enable all"); });

    EXPECT_TRUE(frame.Action(kCall)->isEnabled());  // the map serves it
    frame.Action(kCall)->trigger();
    EXPECT_TRUE(frame.RunCommand(kEnableAll));
    frame.ShowLeftPaneView(view::kTote);
    EXPECT_FALSE(frame.Action(kCall)->isEnabled());
    EXPECT_FALSE(frame.RunCommand(kCall));
    unitSelected = true;  // a click selects a unit: the states follow it
    QTest::mouseClick(frame.View(view::kTote), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame.Action(kCall)->isEnabled());
    frame.Action(kCall)->trigger();
    EXPECT_TRUE(frame.RunCommand(kEnableAll));
    EXPECT_FALSE(frame.Action(kCall)->isCheckable());
    frame.ShowLeftPaneView(view::kDiagnostic);  // serves neither
    EXPECT_FALSE(frame.Action(kCall)->isEnabled());
    EXPECT_TRUE(frame.RunCommand(kEnableAll));
    EXPECT_EQ(runs, (std::vector<std::string> {"map call", "frame enable all", "tote call", "tote enable all",
                                               "frame enable all"}));
}

// The frame's keys (its accelerators and menu titles' access keys) are its
// own: a view's button or group box whose access key is one of them loses
// the mark, so each key runs one command (Alt+T the tote screen).
TEST_F(MainFrameTest, AViewsAccessKeysGiveWayToTheFramesKeys)
{
    m_views.RegisterView(view::kTrack, [](QWidget* parent) {
        auto* pane = new QWidget(parent);
        auto* column = new QVBoxLayout(pane);
        for (const char* text : {"&Track", "&Clear Track", "&Events", "&Keep && go"}) {
            column->addWidget(new QPushButton(text, pane));
        }
        column->addWidget(new QGroupBox("&Units", pane));
        return pane;
    });
    auto& frame = Frame();
    QStringList texts;
    for (auto* button : frame.View(view::kTrack)->findChildren<QPushButton*>()) {
        texts << button->text();
    }
    EXPECT_EQ(texts, (QStringList {"Track", "Clear Track", "Events", "&Keep && go"}));
    EXPECT_EQ(frame.View(view::kTrack)->findChild<QGroupBox*>()->title(), "Units");

    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    QTest::keyClick(&frame, Qt::Key_T, Qt::AltModifier);
    EXPECT_EQ(frame.LeftPaneViewId(), view::kTote);
}

// A picture is drawn only at the sizes painted, yet every size and state
// looks as it did when all four sizes were drawn up front: the same pixels
// for the menus' and the toolbar's sizes, those between and beyond, on
// a screen of twice the density, disabled, selected and active, and in
// any order of asking.
TEST_F(MainFrameTest, CommandPicturesLookAsWhenEverySizeWasDrawnAtOnce)
{
    const auto drawnAtOnce = [](const char* name) {
        QSvgRenderer renderer(CommandIconPath(name));
        QIcon icon;
        for (int size : {16, 23, 32, 46}) {
            QPixmap pixmap(size, size);
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            renderer.render(&painter);
            painter.end();
            icon.addPixmap(pixmap);
        }
        return icon;
    };
    const int sizes[] = {23, 16, 46, 12, 20, 30, 32, 40, 64};
    const QIcon::Mode modes[] = {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected};
    for (const char* name : {"tote-screen", "zoom-in", "call-unit"}) {
        const QIcon drawn = CommandIcon(name);
        ASSERT_FALSE(drawn.isNull()) << name;
        const QIcon reference = drawnAtOnce(name);
        for (int size : sizes) {
            for (QIcon::Mode mode : modes) {
                for (qreal density : {1.0, 2.0}) {
                    const QImage got = drawn.pixmap(QSize(size, size), density, mode).toImage();
                    const QImage wanted = reference.pixmap(QSize(size, size), density, mode).toImage();
                    EXPECT_EQ(got.size(), wanted.size()) << name << " " << size << " mode " << mode << " x" << density;
                    EXPECT_TRUE(got == wanted) << name << " " << size << " mode " << mode << " x" << density;
                }
            }
            EXPECT_EQ(drawn.actualSize(QSize(size, size)), reference.actualSize(QSize(size, size))) << size;
        }
        EXPECT_EQ(drawn.availableSizes(), reference.availableSizes()) << name;
    }
    EXPECT_TRUE(CommandIcon("no-such-picture").isNull());
    EXPECT_TRUE(CommandIcon("").isNull());
}

TEST_F(MainFrameTest, ToolbarAndPresetDropDown)
{
    std::vector<std::string> presets;
    auto& frame = Frame({.presetMapNames = [&] { return presets; }});
    auto* toolBar = frame.findChild<QToolBar*>();
    ASSERT_NE(toolBar, nullptr);
    EXPECT_EQ(toolBar->actions().size(), static_cast<int>(ToolbarCommands().size()));
    EXPECT_NE(frame.CellPhone(), nullptr);
    EXPECT_NE(frame.MailBox(), nullptr);
    // Every button shows its own drawn picture and the command's name as its
    // tip; the menu item of the same command shows the same picture.
    std::set<size_t> pictures;
    for (const ToolbarEntry& entry : ToolbarCommands()) {
        if (*entry.icon == '\0') {
            continue;
        }
        QAction* action = frame.Action(entry.id);
        ASSERT_NE(action, nullptr) << entry.id;
        ASSERT_FALSE(action->icon().isNull()) << entry.icon;
        const QImage picture =
            action->icon().pixmap(QSize(23, 23)).toImage().convertToFormat(QImage::Format_ARGB32);
        int drawn = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                drawn += qAlpha(picture.pixel(x, y)) > 0 ? 1 : 0;
            }
        }
        EXPECT_GT(drawn, 40) << entry.icon;
        pictures.insert(qHashBits(picture.constBits(), static_cast<size_t>(picture.sizeInBytes())));
        EXPECT_FALSE(action->toolTip().isEmpty()) << entry.id;
        EXPECT_FALSE(action->toolTip().contains('&')) << entry.id;
    }
    EXPECT_EQ(pictures.size(), 21u) << "two buttons look alike";
    bool toteInMenu = false;
    for (QMenu* menu : frame.menuBar()->findChildren<QMenu*>()) {
        toteInMenu = toteInMenu || menu->actions().contains(frame.Action(command::kToteScreen));
    }
    EXPECT_TRUE(toteInMenu);

    QToolButton* presetButton = nullptr;
    for (auto* button : toolBar->findChildren<QToolButton*>()) {
        if (button->defaultAction() == frame.Action(command::kMapPresets)) {
            presetButton = button;
        }
    }
    ASSERT_NE(presetButton, nullptr);
    QMenu* menu = presetButton->menu();
    emit menu->aboutToShow();
    EXPECT_EQ(menu->actions().size(), 3);  // two fixed items and the separator
    presets = {"London", "M25 North"};
    emit menu->aboutToShow();
    ASSERT_EQ(menu->actions().size(), 5);
    EXPECT_EQ(menu->actions().at(4)->text(), "M25 North");
    EXPECT_EQ(menu->actions().at(4)->data().toUInt(), 42024u);
}

TEST_F(MainFrameTest, PlacementIsSavedAndClampedOnRestore)
{
    auto& frame = Frame();
    frame.setGeometry(100, 120, 800, 600);
    frame.SaveWindowPlacement();
    const std::string key = platform::ui::ProfileKey() + "\\Layout\\MainFrame";
    auto record = platform::RegistryStore::Instance().GetBinary(platform::Hive::CurrentUser, key, "WindowPlacement");
    ASSERT_TRUE(record);
    ASSERT_EQ(record->size(), 44u);
    auto placement = DecodePlacement(*record);
    EXPECT_EQ(placement->normal, (ScreenRect {100, 120, 900, 720}));

    // Stored far right of the screen: pulled back inside.
    placement->normal = {5000, 100, 5800, 700};
    ASSERT_TRUE(platform::RegistryStore::Instance().SetBinary(platform::Hive::CurrentUser, key, "WindowPlacement",
                                                              EncodePlacement(*placement)));
    frame.RestoreWindowPlacement();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(frame.geometry().left(), 50);
    EXPECT_EQ(frame.geometry().right() + 1, screen.width() - 50);

    // A record of another size is ignored.
    frame.setGeometry(10, 20, 300, 200);
    record->push_back(0);
    platform::RegistryStore::Instance().SetBinary(platform::Hive::CurrentUser, key, "WindowPlacement", *record);
    frame.RestoreWindowPlacement();
    EXPECT_EQ(frame.geometry(), QRect(10, 20, 300, 200));
}

TEST_F(MainFrameTest, PanesShowDateTimeAndThePositionOverTheMap)
{
    auto& frame = Frame({.degreesDisplay = [] { return 5; },
                         .mapCursor = [] { return MapCursorState {true, 2, true, 51, 0}; },
                         .mapToolText = [] { return std::string("Pan"); }});
    EXPECT_FALSE(frame.PaneText(4).isEmpty());
    EXPECT_FALSE(frame.PaneText(5).isEmpty());
    EXPECT_EQ(frame.PaneText(3), "Pan");
    EXPECT_EQ(frame.PaneText(2), "Error");
    frame.ShowLeftPaneView(3);
    EXPECT_EQ(frame.PaneText(3), "");
    EXPECT_EQ(frame.PaneText(2), "");
    uitest::Shot(frame, "main-frame");
}

// The status bar's animation stays where it is as the texts of the panes
// beside it come and go.
TEST_F(MainFrameTest, TheStatusAnimationKeepsItsPlaceAsPaneTextsChange)
{
    std::string tool = "Pan";
    auto& frame = Frame({.mapToolText = [&tool] { return tool; }});
    frame.show();
    QApplication::processEvents();
    const auto place = [&frame] { return frame.StatusAnimation()->mapTo(&frame, QPoint(0, 0)); };
    const QPoint first = place();
    tool = "Distance Tool: 1234.56 miles";
    frame.ShowLeftPaneView(view::kTote);  // the map tool's text goes
    QApplication::processEvents();
    EXPECT_EQ(place(), first);
    frame.ShowLeftPaneView(view::kMainMap);  // and comes back, longer
    QApplication::processEvents();
    EXPECT_EQ(frame.PaneText(3).toStdString(), tool);
    EXPECT_EQ(place(), first);
    frame.statusBar()->showMessage("A long message in the status bar's message pane, longer than it is wide");
    QApplication::processEvents();
    EXPECT_EQ(place(), first);
}

TEST_F(MainFrameTest, MessagesReachTheirHandlersAndTheCloseRunsOnce)
{
    auto& frame = Frame();
    EXPECT_EQ(platform::MainWindowDispatcher(), &frame.Messages());
    frame.SetMessageHandler(0x8180, [](const platform::AppMessage& message) { return message.wParam + 1; });
    EXPECT_EQ(frame.Messages().Send({0x8180, 41, 0}), 42);
    EXPECT_EQ(frame.Messages().Send({0x8181, 1, 0}), 0);

    struct Steps : IShutDownSteps {
        bool answer = false;
        int asked = 0;
        int engineStops = 0;
        bool ConfirmQuit() override { return ++asked, answer; }
        void DeleteSpecialModeUnits() override {}
        void SaveWindowPlacement() override {}
        void SavePreferences() override {}
        void NotifyShutDownEvent() override {}
        void SaveDocument() override {}
        void StopEngine() override { ++engineStops; }
        void StopAnimations() override {}
    } steps;
    frame.SetShutDownSteps(&steps, [] { return false; });
    EXPECT_FALSE(frame.close());  // Cancel
    EXPECT_TRUE(frame.isVisible());
    EXPECT_EQ(steps.engineStops, 0);
    EXPECT_TRUE(frame.CloseUnattended());
    EXPECT_EQ(steps.asked, 1);
    EXPECT_EQ(steps.engineStops, 1);
    EXPECT_FALSE(frame.CloseUnattended());
    EXPECT_TRUE(frame.close());
    EXPECT_EQ(steps.engineStops, 1);
    m_frame.reset();
    EXPECT_EQ(platform::MainWindowDispatcher(), nullptr);
}

}  // namespace
}  // namespace kovra
