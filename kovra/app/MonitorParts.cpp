/*
 * Makes the diagnostic view and the monitor windows on request and connects them to the back end.
 * Register() only stores factories; when the frame runs one, it builds the window from the links
 * and, for the windows that listen, attaches it to the message relay through the user interface
 * thread. Requests made in a window travel back through functions that call this object. It must
 * therefore outlive both the factories and the windows, which is why the application destroys the
 * frame first.
 */
#include "kovra/app/MonitorParts.h"

#include "drevant/facade/DataFiles.h"
#include "drevant/facade/Drevant.h"
#include "drevant/facade/document/OrbelDoc.h"
#include "drevant/facade/events/EventKeeper.h"
#include "drevant/facade/handler/HandlerPayloads.h"
#include "drevant/facade/prefs/OrbelPrefs.h"
#include "kovra/frame/FrameCommands.h"
#include "kovra/frame/MainFrame.h"
#include "lumvex/dialogs/events/EventViewerDialog.h"
#include "lumvex/dialogs/monitors/histories/CallHistoryDialog.h"
#include "lumvex/dialogs/monitors/histories/CallHistoryRecorder.h"
#include "lumvex/dialogs/monitors/modems/ModemStatusDialog.h"
#include "lumvex/dialogs/monitors/queues/CallQueueDialog.h"
#include "lumvex/dialogs/sms/SmsHistoryDialog.h"
#include "lumvex/views/diagnostic/DiagnosticView.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/MessagePayload.h"
#include "platform/dispatch/UserServices.h"

#include <QAction>

namespace kovra {

// The recorder is built from m_links, not from the parameter, which has been moved from by then.
// This relies on m_links being declared before m_callHistory, and on ui and document being set
// already.
CMonitorParts::CMonitorParts(drevant::CDrevant& facade, Links links)
    : m_facade(facade),
      m_links(std::move(links)),
      m_callHistory(std::make_unique<monitors::CCallHistoryRecorder>(
          *m_links.ui, facade.GetWindowsMessageRelay(),
          [document = m_links.document] { return document->GetCallHistory(); }))
{
}

// Defined here because the header only forward-declares the recorder, and its unique_ptr needs the
// complete type to delete it.
CMonitorParts::~CMonitorParts() = default;

// Each factory captures this object and dereferences the links only when it runs, so the provider
// must not call one after this object is gone.
void CMonitorParts::Register(CFrameViewProvider& views)
{
    views.RegisterView(view::kDiagnostic, [this](QWidget* parent) { return MakeDiagnosticView(parent); });
    views.RegisterMonitor(monitor::kModemStatus, [this](QWidget* owner) { return MakeModemStatus(owner); });
    views.RegisterMonitor(monitor::kCallNotificationHistory, [this](QWidget* owner) -> QWidget* {
        return new monitors::CCallNotificationHistoryDialog(*m_callHistory, &OrbelPrefs, *m_links.user, owner);
    });
    views.RegisterMonitor(monitor::kCallRequestHistory, [this](QWidget* owner) -> QWidget* {
        return new monitors::CCallRequestHistoryDialog(*m_callHistory, &OrbelPrefs, *m_links.user, owner);
    });
    views.RegisterMonitor(monitor::kCallNotification, [this](QWidget* owner) -> QWidget* {
        return new monitors::CCallNotificationDialog(*m_links.ui, m_facade.GetWindowsMessageRelay(), owner);
    });
    views.RegisterMonitor(monitor::kCallRequest, [this](QWidget* owner) -> QWidget* {
        return new monitors::CCallRequestDialog(*m_links.ui, m_facade.GetWindowsMessageRelay(), *m_links.user,
                                                owner);
    });
    views.RegisterMonitor(monitor::kEventHistory, [this](QWidget* owner) { return MakeEventViewer(owner); });
    views.RegisterMonitor(monitor::kSmsHistory, [this](QWidget* owner) { return MakeSmsHistory(owner); });
}

void CMonitorParts::Tell(const std::string& text) const
{
    m_links.user->MessageBox(m_facade.GetApplicationName(), text, platform::MessageIcon::Information,
                             platform::MessageButtons::Ok);
}

// Only Ok counts as yes; any other answer gives false.
bool CMonitorParts::Ask(const std::string& text) const
{
    return m_links.user->MessageBox(m_facade.GetApplicationName(), text, platform::MessageIcon::Question,
                                    platform::MessageButtons::OkCancel) == platform::MessageAnswer::Ok;
}

QWidget* CMonitorParts::MakeModemStatus(QWidget* owner) const
{
    // Without an engine there are no ports to show: the window stays away.
    drevant::CModemCollection* modems = m_facade.GetModemCollection();
    if (modems == nullptr) return nullptr;
    return new monitors::CModemStatusDialog(*modems, *m_links.ui, m_facade.GetWindowsMessageRelay(), *m_links.user,
                                            monitors::CModemStatusDialog::StandardPortPropertiesEditor(nullptr),
                                            &OrbelPrefs, owner);
}

// Returns null, with no window made, both when no eventKeeper function was given and when that
// function has no keeper yet. The application creates its keeper only after the engine has
// started.
QWidget* CMonitorParts::MakeEventViewer(QWidget* owner) const
{
    drevant::events::CEventKeeper* keeper = m_links.eventKeeper ? m_links.eventKeeper() : nullptr;
    if (keeper == nullptr) return nullptr;
    lumvex::events::EventViewerLinks links;
    // Takes a copy of the function that finds the frame, not the frame itself, and asks it at each
    // alarm. With no function or no frame at that moment, the alarm message is dropped.
    links.alarm = [mainWindow = m_links.mainWindow](bool on) {
        if (platform::IDispatcher* frame = mainWindow ? mainWindow() : nullptr) {
            frame->Send(on ? platform::MakeMessage<platform::WM_APP_ALARM_ON>() : platform::MakeMessage<platform::WM_APP_ALARM_OFF>());
        }
    };
    links.relay = [this](platform::AppMessage message) { m_facade.SendWindowsMessage(std::move(message)); };
    links.mainWindow = m_links.mainWindowRect;
    links.tell = [this](const std::string& text) { Tell(text); };
    links.ask = [this](const std::string& text) { return Ask(text); };
    links.services = m_links.user;
    // The name is read once, so a later change of the application name does not reach a viewer
    // already made.
    links.applicationName = m_facade.GetApplicationName();
    auto* viewer = new lumvex::events::EventViewerDialog(*keeper, links, owner);
    viewer->ListenTo(*m_links.ui, m_facade.GetWindowsMessageRelay());
    return viewer;
}

QWidget* CMonitorParts::MakeSmsHistory(QWidget* owner) const
{
    lumvex::sms::SmsHistoryLinks links;
    links.ask = [this](const std::string& text) { return Ask(text); };
    links.relay = [this](platform::AppMessage message) { m_facade.SendWindowsMessage(std::move(message)); };
    // The history is fetched from the document at each call, so the window keeps no pointer of its
    // own from the time it was made.
    links.history = [document = m_links.document] { return document->GetSmsHistory(); };
    links.services = m_links.user;
    // The extended history switch is read once here; changing the preference affects only a window
    // made afterwards.
    auto* history =
        new lumvex::sms::SmsHistoryDialog(OrbelPrefs.DevOnlyEnableExtendedSMSHistory.load() != 0, links, owner);
    history->ListenTo(*m_links.ui, m_facade.GetWindowsMessageRelay());
    return history;
}

// Needs the frame to have made its views already. If the diagnostic place is empty or holds
// another kind of widget, the cast gives null and neither command is bound. The handlers keep a
// bare pointer to the view, so they must not run after it is destroyed.
void CMonitorParts::BindDiagnosticCommands(CMainFrame& frame) const
{
    auto* diagnostics = dynamic_cast<lumvex::diagnostic::DiagnosticView*>(frame.View(view::kDiagnostic));
    if (diagnostics == nullptr) {
        return;
    }
    frame.SetViewCommandHandler(view::kDiagnostic, command::kEditCopy, [diagnostics] { diagnostics->Copy(); });
    // The menu command triggers the view's own action, so both follow the same path and share one
    // enabled state.
    frame.SetViewCommandHandler(
        view::kDiagnostic, command::kCallUnitNow, [diagnostics] { diagnostics->CallUnitNowAction()->trigger(); },
        [diagnostics] {
            // Refreshes the action before its state is read; without this the menu could show the
            // state left from an earlier update.
            diagnostics->UpdateCallUnitNow();
            return CMainFrame::CommandState {diagnostics->CallUnitNowAction()->isEnabled(), false, false};
        });
}

QWidget* CMonitorParts::MakeDiagnosticView(QWidget* parent) const
{
    // Both display preferences are copied into the options as the view is made, any non-zero value
    // meaning on, so a later change does not alter these options. The last called unit, by
    // contrast, is asked for at each call.
    lumvex::diagnostic::DiagnosticViewOptions options;
    options.timeColumn = OrbelPrefs.TimeOnDiagnosticsScreen.load() != 0;
    options.autoScroll = OrbelPrefs.DevOnlyAutoScrollDiagnosticsScreen.load() != 0;
    options.logPath = m_facade.Files().GetDiagnosticLogFilename();
    // "Call Unit Now" asks the back end to call again the unit it called last.
    options.lastCalledUnit = [this] { return m_facade.GetLastCalledUnitId(); };
    options.callUnitNow = [this] {
        m_facade.PostWindowsMessage(platform::MakeMessage<platform::WM_APP_CALL_UNIT_NOW>(drevant::CallUnitsNow {}));
    };
    auto* diagnostics = new lumvex::diagnostic::DiagnosticView(options, parent);
    diagnostics->ListenTo(*m_links.ui, m_facade.GetWindowsMessageRelay());
    return diagnostics;
}

}  // namespace kovra
