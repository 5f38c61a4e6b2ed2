// The program's one top-level window: menu bar, toolbar with the call and
// mail animations, six status-bar panes, the left pane holding one of four
// screens (main map, tote, diagnostic, message) and a right-hand column of
// overview map over track replay, plus the seven monitor windows it keeps
// hidden until asked.
//
// It is the main window the back end talks to: the dispatcher of the
// application window messages (registered handlers answer them on the
// user-interface thread), the receiver of the back end's requests, and the
// window whose title the back end sets. What a command or message does is
// registered by the parts of the program that serve it, a view's commands
// under the view, which serves them while it is shown; a command nobody
// serves shows disabled.
//
// Invariants:
// - The left pane always shows exactly one of views 2 to 5; the column shows
//   only while the left pane holds the main map and the toggle is on; sizes
//   follow ComputeFrameLayout and the user cannot drag the splitters.
// - The close runs CShutDownSequence once; a close request while closing is
//   ignored.
// - Each key of the accelerator table and each menu title's access key runs
//   one command in the frame's window: a view's access key that would clash
//   is dropped.
// - The frame is the process's MainWindowDispatcher for its life.
#pragma once

#include "drevant/facade/MainWindow.h"
#include "kovra/frame/FrameViews.h"
#include "kovra/frame/ShutDownSequence.h"
#include "kovra/frame/StatusPaneTexts.h"

#include <QMainWindow>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QStackedWidget;
class QToolButton;
class CAnimateCellPhone;
class CAnimateMailBox;

namespace platform::ui {
class CAnimateCtrl;
}

namespace kovra {

class CMainFrame : public QMainWindow, public drevant::IMainWindow {
public:
    // What the frame reads from the rest of the program; each may be empty.
    struct Hooks {
        std::function<void(const std::string&)> splashText {};
        // Loads the main map's geoset once every view exists.
        std::function<void()> loadMainMap {};
        std::function<std::vector<std::string>()> presetMapNames {};
        std::function<int()> degreesDisplay {};
        std::function<MapCursorState()> mapCursor {};
        std::function<std::string()> mapToolText {};
        // Called once the window has closed (the close's steps have run).
        std::function<void()> closed {};
        // "DevOnlyEnableUnusedFileMenuItems": keeps File New and Open.
        bool enableUnusedFileMenuItems = false;
    };

    struct CommandState {
        bool enabled = true;
        bool checked = false;
        // False for a command whose state is only enabled or not: its menu
        // item carries no check box.
        bool checkable = true;
    };
    using CommandHandler = std::function<void()>;
    using UpdateHandler = std::function<CommandState()>;
    using MessageHandler = std::function<intptr_t(const platform::AppMessage&)>;

    CMainFrame(const CFrameViewProvider& views, platform::IUserInterfaceThread& uiThread, Hooks hooks,
               QWidget* parent = nullptr);
    ~CMainFrame() override;

    // ---- commands ----
    // A command is routed as the user works: the view shown in the left
    // pane serves it when it registered it, else the frame does. The
    // server's update handler decides the menu item's and toolbar button's
    // states; nobody serving it: disabled.
    void SetCommandHandler(unsigned id, CommandHandler handler, UpdateHandler update = {});
    // A command of one view of the left pane, served only while it shows.
    void SetViewCommandHandler(int viewId, unsigned id, CommandHandler handler, UpdateHandler update = {});
    // Runs a command as the menu would; false when nobody serves it or it
    // is disabled.
    bool RunCommand(unsigned id);
    // The command's action (menu item, toolbar button or key), or null.
    QAction* Action(unsigned id) const;
    // Brings every action's enabled and checked state up to date; it also
    // runs after each burst of the user's input and once a second.
    void UpdateCommandStates();

    // ---- application window messages ----
    void SetMessageHandler(uint32_t id, MessageHandler handler);
    platform::IDispatcher& Messages() { return *m_messages; }

    // ---- views ----
    void ShowLeftPaneView(int viewId);
    int LeftPaneViewId() const { return m_leftPaneViewId; }
    QWidget* View(int viewId) const;
    void SetShowOverviewAndTrack(bool show);
    bool IsOverviewAndTrackWanted() const { return m_showOverviewAndTrack; }
    // Created once, hidden, in the frame's order.
    void CreateMonitorWindows();
    QWidget* MonitorWindow(int dialogId) const;
    // Brings every visible monitor window in front of the frame: a window
    // shown before the frame itself was (the modem status of a start with
    // no modem) would otherwise stay behind it.
    void RaiseVisibleMonitorWindows();

    // ---- placement ----
    void SaveWindowPlacement();
    void RestoreWindowPlacement();

    // ---- animations and panes ----
    CAnimateCellPhone* CellPhone() const { return m_cellPhone; }
    CAnimateMailBox* MailBox() const { return m_mailBox; }
    platform::ui::CAnimateCtrl* StatusAnimation() const { return m_statusAnimation; }
    // Refreshes the date, time, map tool and position panes.
    void UpdatePaneTexts();
    QString PaneText(int pane) const;

    // ---- close ----
    void SetShutDownSteps(IShutDownSteps* steps, std::function<bool()> quitWarningDisabled);
    // The close without the question (SIGTERM); true when it went through.
    bool CloseUnattended();
    bool IsClosing() const { return m_closed || m_shutDown.IsClosing(); }

    // ---- IMainWindow ----
    void SetWindowText(const std::string& text) override;
    platform::IDispatcher& Requests() override { return *m_messages; }
    platform::IUserInterfaceThread& UserInterfaceThread() override { return m_uiThread; }
    void BringToForeground() override;

    static constexpr const char* kPlacementKey = "Layout\\MainFrame";
    static constexpr const char* kPlacementValue = "WindowPlacement";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Command {
        CommandHandler run;
        UpdateHandler update;
    };

    QAction* MakeAction(unsigned id, const QString& text);
    // The server of a command for the view now shown, or null.
    const Command* Route(unsigned id) const;
    void ScheduleCommandUpdate();
    void BuildMenus();
    void AddMenuEntries(QMenu& menu, const std::vector<struct MenuEntry>& entries);
    void BuildAccelerators();
    void BuildToolBar();
    void BuildStatusBar();
    void BuildViews();
    void ReleaseFrameKeys();
    void FillPresetMenu(QMenu& menu);
    void ApplyLayout();
    // The width the overview and track views need to show every control.
    int ColumnNeededWidth() const;
    void SplashText(const std::string& text) const;
    intptr_t OnAppMessage(const platform::AppMessage& message);
    bool RunShutDown(CShutDownSequence::Asking asking);
    void ServeFrameCommands();

    const CFrameViewProvider& m_views;
    platform::IUserInterfaceThread& m_uiThread;
    Hooks m_hooks;
    std::unique_ptr<platform::IDispatcher> m_messages;
    std::map<unsigned, Command> m_commands;
    std::map<int, std::map<unsigned, Command>> m_viewCommands;  // by view id
    bool m_commandUpdatePending = false;
    std::map<unsigned, QAction*> m_actions;
    std::map<uint32_t, MessageHandler> m_messageHandlers;

    QSplitter* m_mainSplitter = nullptr;
    QSplitter* m_sideSplitter = nullptr;
    QStackedWidget* m_leftPane = nullptr;
    std::map<int, QWidget*> m_viewWidgets;
    std::map<int, QWidget*> m_monitors;
    int m_leftPaneViewId = 2;
    bool m_showOverviewAndTrack = true;

    CAnimateCellPhone* m_cellPhone = nullptr;
    CAnimateMailBox* m_mailBox = nullptr;
    platform::ui::CAnimateCtrl* m_statusAnimation = nullptr;
    std::vector<QLabel*> m_panes;  // indexed as the status bar's panes; 1 is the animation

    CShutDownSequence m_shutDown;
    IShutDownSteps* m_shutDownSteps = nullptr;
    std::function<bool()> m_quitWarningDisabled;
    bool m_closed = false;  // the close's steps have run
};

}  // namespace kovra
