/*
 * Ties command numbers to the code that carries them out. The constructor registers the handlers
 * with the frame in one pass: first the monitor windows, then the facade's operations, then the
 * tools that rest on the given services. From then on the frame's calls drive everything. The
 * handlers keep a pointer to this object or a reference to the facade, so both must live as long
 * as the frame can still call them.
 */
#include "kovra/frame/FrameCommandBindings.h"

#include "kovra/frame/FrameDispatch.h"
#include "kovra/frame/FrameCommands.h"
#include "kovra/frame/FrameViews.h"
#include "kovra/frame/MainFrame.h"
#include "kovra/frame/WindowCascade.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/MessagePayload.h"
#include "platform/dispatch/UserServices.h"
#include "platform/ui/ScreenFit.h"
#include "shared/log/Log.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace kovra {

namespace {

struct MonitorToggle {
    unsigned command;
    int monitor;
};
// One row gives both the show-or-hide handler and the update handler of a window. A new call
// window also needs a place in kCallWindows if the group command is to move it.
constexpr MonitorToggle kMonitorToggles[] = {
    {42068, monitor::kModemStatus},          {42074, monitor::kCallRequest},
    {42072, monitor::kCallNotification},     {42073, monitor::kCallRequestHistory},
    {42071, monitor::kCallNotificationHistory}, {42067, monitor::kEventHistory},
    {42070, monitor::kSmsHistory},
};
// The group "All Call Windows" shows and hides; not the event viewer nor
// the SMS history.
constexpr int kCallWindows[] = {monitor::kModemStatus, monitor::kCallRequest, monitor::kCallNotification,
                                monitor::kCallRequestHistory, monitor::kCallNotificationHistory};

// The menu in FrameCommands.cpp writes its numbers as plain literals, and the compiler does not
// compare the two. A number changed on one side only leaves the menu item without its handler.
constexpr unsigned kAllCallWindows = 42065;
constexpr unsigned kDeleteAllMessages = 42066;
constexpr unsigned kTestAlarms = 48130;
constexpr unsigned kGeofenceSets = 48139;
constexpr unsigned kPhonebookSets = 48140;
constexpr unsigned kUserPlaces = 48138;
constexpr unsigned kMasterPhonebook = 48135;
constexpr unsigned kReports = 48137;
constexpr unsigned kPreferences = 42005;
constexpr unsigned kAdoptDatabaseFile = 42003;
constexpr unsigned kPhoneConfiguration = 42022;
constexpr unsigned kBenefonConfiguration = 48141;
constexpr unsigned kUserGuide = 42009;
constexpr unsigned kSendInCabMessage = 42020;
constexpr unsigned kSendSmsMessage = 42021;
constexpr unsigned kDrivers = 42004;
constexpr unsigned kFirstOverviewCommand = 48110;
constexpr unsigned kLastOverviewCommand = 48121;
constexpr intptr_t kDeleteCompleted = 1;

void ShowAndFocus(QWidget& window)
{
    window.show();
    window.raise();
    window.activateWindow();
}

bool DesktopOpen(const std::string& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromLocal8Bit(path.c_str())));
}

}  // namespace

CFrameCommandBindings::CFrameCommandBindings(CMainFrame& frame, CFrameDispatch& dispatch, FrameServices services)
    : m_frame(frame), m_dispatch(dispatch), m_services(std::move(services))
{
    // OpenFile and OpenDriversList call openFile without testing it, so it is filled in before any
    // command is bound.
    if (!m_services.openFile) {
        m_services.openFile = DesktopOpen;
    }
    BindMonitors();
    BindFacade();
    BindTools();
}

void CFrameCommandBindings::BindMonitors()
{
    for (const MonitorToggle& toggle : kMonitorToggles) {
        // The id is copied into both handlers, but the window is looked up anew at each call, so
        // no handler holds a stale pointer. While there is no window, the command does nothing and
        // its state is disabled and unmarked.
        m_frame.SetCommandHandler(
            toggle.command,
            [this, id = toggle.monitor] {
                if (QWidget* window = m_frame.MonitorWindow(id)) {
                    window->isVisible() ? window->hide() : ShowAndFocus(*window);
                }
            },
            [this, id = toggle.monitor] {
                QWidget* window = m_frame.MonitorWindow(id);
                return CMainFrame::CommandState {window != nullptr, window != nullptr && window->isVisible()};
            });
    }
    m_frame.SetCommandHandler(
        kAllCallWindows, [this] { ViewAllCallWindows(); },
        [this] { return CMainFrame::CommandState {true, AllCallWindowsVisible()}; });
}

// A window that does not exist counts as not visible. While one of the group is missing the answer
// is therefore false, and ViewAllCallWindows shows the others instead of hiding them.
bool CFrameCommandBindings::AllCallWindowsVisible() const
{
    for (int id : kCallWindows) {
        QWidget* window = m_frame.MonitorWindow(id);
        if (window == nullptr || !window->isVisible()) {
            return false;
        }
    }
    return true;
}

void CFrameCommandBindings::ViewAllCallWindows()
{
    std::vector<QWidget*> windows;
    for (int id : kCallWindows) {
        if (QWidget* window = m_frame.MonitorWindow(id)) {
            windows.push_back(window);
        }
    }
    if (AllCallWindowsVisible()) {
        for (QWidget* window : windows) {
            window->hide();
        }
    } else {
        ShowInSight(windows);
    }
    // Showing and raising can take the keyboard to a call window; this asks for it back for the
    // frame, after hiding as well as after showing.
    m_frame.activateWindow();
}

// The lists of windows, margins and frames run in step by index. The layout works on outer frames,
// title bar and borders included, because geometry() covers only the inside of a window.
void CFrameCommandBindings::ShowInSight(const std::vector<QWidget*>& windows)
{
    std::vector<QMargins> margins;
    std::vector<QRect> frames;
    // The tallest title bar of the group sets the step of the cascade, and the assumed height is
    // its lower limit.
    int titleBar = platform::ui::kAssumedTitleBar;
    for (QWidget* window : windows) {
        margins.push_back(platform::ui::WindowFrameMargins(*window));
        frames.push_back(window->geometry().marginsAdded(margins.back()));
        titleBar = std::max(titleBar, margins.back().top());
    }
    if (frames.empty()) {
        return;
    }
    // A group nobody has placed yet starts as a cascade over the frame's middle.
    QPoint origin = frames.front().topLeft();
    // The first window speaks for the group: once it has an explicit position, its top left corner
    // is the origin for all.
    if (!windows.front()->testAttribute(Qt::WA_Moved)) {
        // Each window after the first adds one step. Five windows of 400 by 300 with a title bar
        // of 30 spread by 120 and take 520 by 420, so over a frame centred at (800, 500) the
        // cascade starts at (540, 290). The first window's size stands for the others.
        const int spread = static_cast<int>(frames.size() - 1) * titleBar;
        const QSize cascade = frames.front().size() + QSize(spread, spread);
        origin = m_frame.frameGeometry().center() - QPoint(cascade.width(), cascade.height()) / 2;
    }
    const QScreen* screen = m_frame.screen() != nullptr ? m_frame.screen() : QGuiApplication::primaryScreen();
    const QRect area = screen != nullptr ? screen->availableGeometry() : QRect();
    const std::vector<QRect> placed = ArrangeForTitleBars(frames, origin, titleBar, titleBar, area);
    // Shown and raised bottom to top, as the cascade runs, each in front of
    // the frame.
    for (std::size_t i = 0; i < windows.size(); ++i) {
        // A window already in place is left alone. setGeometry takes the inside of the window, so
        // the margins added above come off again; it also marks the window as moved, so the next
        // showing starts from where it stands.
        if (placed[i] != frames[i]) {
            windows[i]->setGeometry(placed[i].marginsRemoved(margins[i]));
        }
        windows[i]->show();
        windows[i]->raise();
    }
}

void CFrameCommandBindings::BindFacade()
{
    // The lambdas below capture the facade itself, not this local name, so their references stay
    // good after the method returns.
    lumvex::IFacadeOperations& facade = m_dispatch.Facade();
    m_frame.SetCommandHandler(kGeofenceSets, [&facade] { facade.DisplayGeofenceSetDialog(0); });
    m_frame.SetCommandHandler(kPhonebookSets, [&facade] { facade.DisplayPhonebookSetDialog(0); });
    m_frame.SetCommandHandler(kUserPlaces, [&facade] { facade.OnToolsUserDefinedPlaces(); });
    m_frame.SetCommandHandler(kMasterPhonebook, [&facade] { facade.OnToolsMasterPhonebook(); });
    m_frame.SetCommandHandler(kReports, [&facade] { facade.DisplayReportCentreDialog(std::string(), 0, 0); });
    m_frame.SetCommandHandler(kPreferences, [&facade] { facade.OnFleetPreferences(); });
    m_frame.SetCommandHandler(kAdoptDatabaseFile, [&facade] { facade.OnFileAdoptDatabaseFile(); });
    // Composing for no unit yet: the dialog lets the user choose.
    m_frame.SetCommandHandler(kSendInCabMessage, [&facade] {
        facade.OnComposeInCabMessage(platform::MakeMessage<platform::WM_APP_COMPOSE_IN_CAB_MESSAGE>(platform::TextList {}));
    });
    m_frame.SetCommandHandler(kSendSmsMessage, [&facade] {
        facade.OnComposeUnclassifiedSMS(platform::MakeMessage<platform::WM_APP_COMPOSE_FREE_TEXT_SMS>(platform::TextList {}));
    });
    // The index is copied, so each handler keeps its own: command kFirstPresetMap + 2 asks for
    // preset map 2, counted from 0.
    for (unsigned i = 0; i < command::kMaxPresetMaps; ++i) {
        m_frame.SetCommandHandler(command::kFirstPresetMap + i,
                                  [&facade, i] { facade.OnChoosePresetMap(static_cast<int>(i)); });
    }
}

void CFrameCommandBindings::BindTools()
{
    m_frame.SetCommandHandler(
        kTestAlarms, [this] { m_dispatch.Alarm().TestAlarms(); },
        [this] { return CMainFrame::CommandState {!m_dispatch.Alarm().IsTesting(), false, false}; });
    m_frame.SetCommandHandler(command::kSaveCurrentMap, [this] { m_dispatch.SaveCurrentMapAsPreset(); });
    m_frame.SetCommandHandler(kDeleteAllMessages, [this] {
        // Tested when the command runs, not when it is bound: without a relay the command is still
        // registered and does nothing.
        if (m_services.relay != nullptr) {
            m_services.relay->Send(platform::MakeMessage<platform::WM_APP_CLEAR_DRIVER_MESSAGES>(kDeleteCompleted));
        }
    });
    // Here and in the three tests below, a service left empty at construction leaves its command
    // unregistered. The path itself is asked for at each use, so it may change while the program
    // runs.
    if (m_services.userGuideFile) {
        m_frame.SetCommandHandler(kUserGuide, [this] { OpenFile(m_services.userGuideFile); });
    }
    if (m_services.driversFile) {
        m_frame.SetCommandHandler(kDrivers, [this] { OpenDriversList(); });
    }
    if (m_services.phoneTool) {
        for (unsigned id : {kPhoneConfiguration, kBenefonConfiguration}) {
            m_frame.SetCommandHandler(id, [this] { m_services.phoneTool(); });
        }
    }
    if (m_services.overviewCommand) {
        for (unsigned id = kFirstOverviewCommand; id <= kLastOverviewCommand; ++id) {
            m_frame.SetCommandHandler(id, [this, id] { m_services.overviewCommand(id); });
        }
    }
}

void CFrameCommandBindings::OpenDriversList()
{
    // The list is the user's own text file and is missing until one is made:
    // nothing to report then, only a line for support.
    const std::string path = m_services.driversFile();
    if (!m_services.openFile(path)) {
        CLog::AddToLog(CLog::Info, "The drivers list %s could not be opened (it may not have been made yet)",
                       path.c_str());
    }
}

void CFrameCommandBindings::OpenFile(const std::function<std::string()>& file)
{
    const std::string path = file();
    if (m_services.openFile(path)) {
        return;
    }
    char text[1024];
    // The number is fixed, whatever the cause: /docs/guide.html gives "Error 2 opening
    // /docs/guide.html". A text longer than 1023 bytes is cut to fit the buffer.
    std::snprintf(text, sizeof text, kOpenError, kOpenFailed, path.c_str());
    const std::string name = m_services.applicationName ? m_services.applicationName() : std::string();
    platform::UserServices().MessageBox(name, text, platform::MessageIcon::Error, platform::MessageButtons::Ok);
}

}  // namespace kovra
