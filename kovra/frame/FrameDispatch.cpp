/*
 * Binds the main frame's application messages to what answers them, and owns the state that lasts
 * between messages: two timers, the alarm and the report progress window. The constructor fills
 * the gaps in the services, builds the alarm, then registers a handler per message number with the
 * frame. From there control comes in through those handlers and the timers' ticks, and goes out to
 * the facade, the relay, the map view or the frame's own views. The handlers capture this object,
 * so the frame must deliver no message once it is destroyed.
 */
#include "kovra/frame/FrameDispatch.h"

#include "kovra/frame/FrameViews.h"
#include "kovra/frame/MainFrame.h"
#include "lumvex/views/AnimateCtrlEx.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/MessagePayload.h"
#include "platform/dispatch/UserServices.h"
#include "platform/map/MapPayloads.h"
#include "zentrice/reports/Zentrice.h"

#include <QApplication>

namespace kovra {

namespace {

using platform::AppMessage;

constexpr int kStateMask = 0xFFFF;
constexpr int kCaptionFlashMs = 500;
constexpr int kPresetIndexBase = 0;

// Sent on the relay before the document changes: the histories and the
// tote empty themselves, in this order. None carries a payload.
template <uint32_t... Ids>
struct MessageList {
    // The pack expands in the order the ids are written, which fixes the order of sending. A fresh
    // vector is built on each call, so the caller may move the messages out of it.
    static std::vector<AppMessage> Make() { return {platform::MakeMessage<Ids>()...}; }
};
using NewDocumentClears =
    MessageList<platform::WM_APP_EVENT_HISTORY_CLEARED, platform::WM_APP_SMS_HISTORY_CLEARED,
                platform::WM_APP_NOTIFICATION_LOG_CLEARED, platform::WM_APP_REQUEST_LOG_CLEARED,
                platform::WM_APP_CLEAR_ALL_FLEETS>;

// The numbers the facade serves, each with its operation.
using FacadeOperation = intptr_t (lumvex::IFacadeOperations::*)(const AppMessage&);
struct FacadeRoute {
    uint32_t id;
    FacadeOperation operation;
};
// A line here is all a further facade number needs, provided its operation takes the message and
// returns an intptr_t. Operations of another shape, such as the wait cursor's, are registered by
// hand in RegisterFacadeRoutes.
constexpr FacadeRoute kFacadeRoutes[] = {
    {platform::WM_APP_SPECIAL_MODEM_FUEL_METER_REQUEST, &lumvex::IFacadeOperations::OnSpecialModemFuelMeterTypeRequest},
    {platform::WM_APP_SPECIAL_MODEM_REGISTRATION_REQUEST, &lumvex::IFacadeOperations::OnSpecialModemVehicleRegRequest},
    {platform::WM_APP_VIEW_LAST_UNREAD_MESSAGE, &lumvex::IFacadeOperations::OnViewLastUnreadMsgForVehicle},
    {platform::WM_APP_CANCEL_QUEUED_CALL, &lumvex::IFacadeOperations::OnCancelQueuedCall},
    {platform::WM_APP_EDIT_SELECTED_SCHEDULE, &lumvex::IFacadeOperations::OnEditSelectedSchedule},
    {platform::WM_APP_EDIT_SELECTED_UNIT, &lumvex::IFacadeOperations::OnEditSelectedVehicle},
    {platform::WM_APP_CREATE_NEW_SCHEDULE, &lumvex::IFacadeOperations::OnCreateNewSchedule},
    {platform::WM_APP_CHANGE_SCHEDULE_OF_UNITS, &lumvex::IFacadeOperations::OnChangeScheduleOnVehicles},
    {platform::WM_APP_MESSAGE_VIEW_MESSAGE, &lumvex::IFacadeOperations::OnNotifyNewDriverMessage},
    {platform::WM_APP_SHOW_REPORT_DIALOG, &lumvex::IFacadeOperations::OnShowReportDialog},
    {platform::WM_APP_DISTANCE_FROM_HOME, &lumvex::IFacadeOperations::OnGetDistanceFromHomeLocation},
    {platform::WM_APP_COMPOSE_IN_CAB_MESSAGE, &lumvex::IFacadeOperations::OnComposeInCabMessage},
    {platform::WM_APP_LAUNCH_FLEET_REPORT, &lumvex::IFacadeOperations::OnLaunchFleetReport},
    {platform::WM_APP_LAUNCH_POSITION_REPORT, &lumvex::IFacadeOperations::OnLaunchPositionReport},
    {platform::WM_APP_COMPOSE_FREE_TEXT_SMS, &lumvex::IFacadeOperations::OnComposeUnclassifiedSMS},
    {platform::WM_APP_LAUNCH_AREA_GEOFENCE_REPORT, &lumvex::IFacadeOperations::OnLaunchAreaGeofenceReport},
    {platform::WM_APP_LAUNCH_REPORT_FOR_UNITS, &lumvex::IFacadeOperations::OnLaunchUnknownReport},
};

// Plays nothing: a frame built without sounds.
class CSilence final : public ISoundSink {
public:
    void Play(Sound, bool) override {}
    void Stop(Sound) override {}
    void Beep(const std::vector<Tone>&) override {}
};

}  // namespace

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<Tone>& CFrameDispatch::IncomingMessageBeeps()
{
    static const std::vector<Tone> beeps = {{300, 75}, {400, 150}};
    return beeps;
}

// The initialisers rely on the order of the members in the class: m_services is filled before
// m_facade reads it, and m_standIn exists before its address is taken. Moving m_facade above
// either would break this.
CFrameDispatch::CFrameDispatch(CMainFrame& frame, FrameServices services, Periods periods)
    : m_frame(frame), m_services(std::move(services)),
      m_facade(m_services.facade != nullptr ? m_services.facade : &m_standIn)
{
    // From here on the sink pointer is never null, which lets the alarm and
    // AlertIncomingDriverMessage use it without a test. This must come before the alarm is built,
    // because the alarm is given the sink itself.
    if (m_services.sounds == nullptr) {
        m_silence = std::make_unique<CSilence>();
        m_services.sounds = m_silence.get();
    }
    CFrameAlarm::Hooks alarmHooks;
    alarmHooks.bringToFront = [this] { m_frame.BringToForeground(); };
    alarmHooks.flashCaption = [this] { QApplication::alert(&m_frame, kCaptionFlashMs); };
    // The alarm's question blocks in a message box and counts as confirmed on OK alone; any other
    // answer gives false. Without an application name service the box has an empty title.
    alarmHooks.confirm = [this](const std::string& text) {
        const std::string name = m_services.applicationName ? m_services.applicationName() : std::string();
        return platform::UserServices().MessageBox(name, text, platform::MessageIcon::Question,
                                                   platform::MessageButtons::OkCancel) == platform::MessageAnswer::Ok;
    };
    alarmHooks.now = m_services.steadySeconds;
    m_alarm = std::make_unique<CFrameAlarm>(*m_services.sounds, std::move(alarmHooks), periods.alarm);

    // The interval is set here but the timer stays idle until the start message arrives. A tick
    // with no replay step supplied does nothing.
    m_replayTimer.setInterval(periods.replayMs);
    QObject::connect(&m_replayTimer, &QTimer::timeout, [this] {
        if (m_services.replayStep) {
            m_services.replayStep();
        }
    });
    m_extractionTimer.setInterval(periods.extractionMs);
    QObject::connect(&m_extractionTimer, &QTimer::timeout, [this] { m_facade->OnTimerAutomatedInCabExtract(); });
    // The first tick comes one full period after construction, not at once: with the default 60000
    // ms, after a minute.
    m_extractionTimer.start();
    // Registered last, so that the alarm, the facade and the timers the handlers use are already
    // in place.
    RegisterHandlers();
}

// Leaving m_progress to its own destructor would skip EndProgressWindow's first step, and the
// report library would keep the pointer to the destroyed window.
CFrameDispatch::~CFrameDispatch()
{
    if (m_progress) {
        EndProgressWindow();
    }
}

void CFrameDispatch::RegisterFacadeRoutes()
{
    for (const FacadeRoute& route : kFacadeRoutes) {
        // The operation is copied into the handler, while m_facade is read when the message
        // arrives. The facade's return value becomes the answer to the sender.
        m_frame.SetMessageHandler(route.id, [this, operation = route.operation](const AppMessage& message) {
            return (m_facade->*operation)(message);
        });
    }
    m_frame.SetMessageHandler(platform::WM_APP_WAIT_CURSOR, [this](const AppMessage& message) -> intptr_t {
        m_facade->SetWaitCursor(message.wParam != 0);
        return 0;
    });
}

void CFrameDispatch::RegisterHandlers()
{
    RegisterFacadeRoutes();
    // Wraps an action without a result into a handler that answers 0. Messages whose sender needs
    // a real answer are given to SetMessageHandler directly instead.
    auto serve = [this](uint32_t id, std::function<void(const AppMessage&)> action) {
        m_frame.SetMessageHandler(id, [action = std::move(action)](const AppMessage& message) -> intptr_t {
            action(message);
            return 0;
        });
    };
    serve(platform::WM_APP_MODEM_STATE, [this](const AppMessage& message) {
        if (CAnimateCellPhone* phone = m_frame.CellPhone()) {
            // The state is the low 16 bits of lParam; the upper bits are dropped. An lParam of
            // 0x10003 reaches the phone as 3.
            phone->NotifyModemState(static_cast<int>(message.lParam & kStateMask));
        }
    });
    serve(platform::WM_APP_STATUS_BOARD_MESSAGE, [this](const AppMessage&) {
        UpdateMailBox();
        AlertIncomingDriverMessage();
    });
    serve(platform::WM_APP_VEHICLE_COLLECTION_CHANGED, [this](const AppMessage&) { UpdateMailBox(); });
    serve(platform::WM_APP_DRIVER_MESSAGE_READ_STATE, [this](const AppMessage&) { UpdateMailBox(); });
    m_frame.SetMessageHandler(platform::WM_APP_NEW_DOCUMENT,
                              [this](const AppMessage& message) { return OnNewDocument(message); });
    m_frame.SetMessageHandler(platform::WM_APP_SELECT_UNIT_IN_MAP,
                              platform::TypedHandler<platform::WM_APP_SELECT_UNIT_IN_MAP>(
                                  [this](const std::string& unit, const AppMessage&) -> intptr_t {
                                      // A missing map view and a missing selection service both
                                      // answer 0, and the unit is then not looked up.
                                      if (!HasMapView() || !m_services.selectResourceInMap) {
                                          return 0;
                                      }
                                      return m_services.selectResourceInMap(unit);
                                  }));
    for (uint32_t id : {platform::WM_APP_CREATE_NEW_PLACE_SYMBOL, platform::WM_APP_DELETE_PLACE_SYMBOL,
                        platform::WM_APP_MODIFY_PLACE_SYMBOL, platform::WM_APP_GO_TO_USER_PLACE}) {
        // The message goes on unchanged, and the sender gets the map view's answer, or 0 when
        // there is no view.
        m_frame.SetMessageHandler(id, [this](const AppMessage& message) { return ToMapView(message); });
    }

    m_frame.SetMessageHandler(platform::WM_APP_SETUP_PROGRESS_WINDOW,
                              platform::TypedHandler<platform::WM_APP_SETUP_PROGRESS_WINDOW>(
                                  [this](const std::string& title, const AppMessage&) -> intptr_t {
                                      StartProgressWindow(title);
                                      return 0;
                                  }));
    serve(platform::WM_APP_REMOVE_PROGRESS_WINDOW, [this](const AppMessage&) { EndProgressWindow(); });
    serve(platform::WM_APP_PROGRESS_HANDLER, [this](const AppMessage&) {
        // Hands the library the current window, so this message has to follow the setup message.
        // With no window open the pointer is null, the same value EndProgressWindow leaves behind.
        CZentrice::SetUpdateProgressBarFuncPtr(lumvex::CProgressThread::DespatcherUpdateProgressBar,
                                               m_progress.get());
    });

    serve(platform::WM_APP_ALARM_ON, [this](const AppMessage&) { m_alarm->AlarmOn(); });
    serve(platform::WM_APP_ALARM_OFF, [this](const AppMessage&) { m_alarm->AlarmOff(); });
    serve(platform::WM_APP_SHOW_MAIN_MAP, [this](const AppMessage&) { m_frame.ShowLeftPaneView(view::kMainMap); });
    m_frame.SetMessageHandler(platform::WM_APP_IS_MAP_SHOWN,
                              platform::TypedHandler<platform::WM_APP_IS_MAP_SHOWN>(
                                  [this](const std::shared_ptr<bool>& answer, const AppMessage&) -> intptr_t {
                                      const bool shown = m_frame.LeftPaneViewId() == view::kMainMap;
                                      // The answer goes out twice, through the shared flag and as
                                      // the return value, so a sender may pass a null flag and
                                      // read the return value alone.
                                      if (answer != nullptr) {
                                          *answer = shown;
                                      }
                                      return shown ? 1 : 0;
                                  }));
    serve(platform::WM_APP_SAVE_MAP_AS_PRESET, [this](const AppMessage&) { SaveCurrentMapAsPreset(); });
    serve(platform::WM_APP_VIEW_PRESET_MAP, [this](const AppMessage& message) {
        m_facade->OnChoosePresetMap(static_cast<int>(message.wParam) + kPresetIndexBase);
    });
    for (uint32_t id : {platform::WM_APP_OBTAIN_DRIVER_PRESETS, platform::WM_APP_RESOURCE_CONFIG_CHANGE}) {
        // The relay's return value is dropped here, and the sender of the message gets 0.
        serve(id, [this](const AppMessage& message) { RelaySend(message); });
    }
    // The histories tell the main window of themselves and of a driver
    // message filed; the windows that show them hear it on the relay.
    for (uint32_t id : {platform::WM_APP_EVENT_HISTORY_INITIALISED, platform::WM_APP_SMS_HISTORY_INITIALISED,
                        platform::WM_APP_DRIVER_MESSAGE_HISTORY_INITIALISED, platform::WM_APP_DRIVER_MESSAGE_LOGGED}) {
        serve(id, [this](const AppMessage& message) { RelaySend(message); });
    }
    serve(platform::WM_APP_START_REPLAY_TIMER, [this](const AppMessage&) {
        // Starting a running QTimer begins its interval anew. Without this test a second start
        // message 100 ms into a 130 ms interval would put the next step off to 230 ms.
        if (!m_replayTimer.isActive()) {
            m_replayTimer.start();
        }
    });
    serve(platform::WM_APP_STOP_REPLAY_TIMER, [this](const AppMessage&) { m_replayTimer.stop(); });
    serve(platform::WM_APP_MAP_DRAWING, [this](const AppMessage& message) {
        if (auto* animation = m_frame.StatusAnimation()) {
            if (message.wParam != 0) {
                // Frames count from 0, so the last is the count less one: 12 frames play from 0 to
                // 11.
                animation->Play(0, animation->GetFrameCount() - 1, -1);
            } else {
                animation->Stop();
                // Stopping alone could leave the picture in the middle of its run; seeking to 0
                // puts the first frame back.
                animation->Seek(0);
            }
        }
    });
    serve(platform::WM_APP_MODEM_STATUS_VISIBILITY, [this](const AppMessage& message) { ShowModemStatus(message.wParam); });
    serve(platform::WM_APP_OVERVIEW_PANE_ACTIVITY, [this](const AppMessage&) { ActivateOverviewPane(); });
    serve(platform::WM_APP_MAIN_PANE_ACTIVITY, [this](const AppMessage&) { ActivateLeftPane(); });
}

// Takes the message by value, so a caller can move in one it has built, while a handler holding a
// const reference passes a copy. Without a relay the message is dropped and the answer is 0.
intptr_t CFrameDispatch::RelaySend(AppMessage message)
{
    return m_services.relay != nullptr ? m_services.relay->Send(std::move(message)) : 0;
}

// Works in three steps: the clears go over the relay, the fleet model is told, and the map view
// gets the message last, when the old contents have been asked to go. The map view's answer is the
// one returned.
intptr_t CFrameDispatch::OnNewDocument(const AppMessage& message)
{
    // The scheduler's resources are rebuilt whether or not a map shows them.
    for (AppMessage& clear : NewDocumentClears::Make()) {
        RelaySend(std::move(clear));
    }
    if (m_services.notifyVehicleCollectionChanged) {
        m_services.notifyVehicleCollectionChanged(false);
    }
    return ToMapView(message);
}

// An answer of 0 may mean that no view was there or that the view itself said 0. A caller that
// must tell these apart tests HasMapView first, as SaveCurrentMapAsPreset does.
intptr_t CFrameDispatch::ToMapView(const AppMessage& message)
{
    return HasMapView() && m_services.sendToMapView ? m_services.sendToMapView(message) : 0;
}

void CFrameDispatch::SaveCurrentMapAsPreset()
{
    if (!HasMapView() || !m_services.addPresetMap) {
        return;
    }
    // The map view writes its bounds into this shared rectangle. They are read straight after the
    // send, so the view must have filled them in by the time ToMapView returns.
    auto bounds = std::make_shared<platform::GeoRect>();
    ToMapView(platform::MakeMessage<platform::WM_APP_GET_VIEW_PORT>(bounds));
    m_services.addPresetMap(*bounds);
}

// Asks the fleet model afresh each time instead of keeping a count, so repeated or out-of-order
// messages do no harm. With no service to ask, the mail counts as read.
void CFrameDispatch::UpdateMailBox()
{
    CAnimateMailBox* mailBox = m_frame.MailBox();
    if (mailBox == nullptr) {
        return;
    }
    if (m_services.anyUnreadInCabMessages && m_services.anyUnreadInCabMessages()) {
        mailBox->NotifyUnreadMail();
    } else {
        mailBox->NotifyAllMailRead();
    }
}

// The two preferences are independent: a message may sound, raise the frame, do both or do
// neither. A preference that was not supplied counts as off.
void CFrameDispatch::AlertIncomingDriverMessage()
{
    if (m_services.beepOnIncomingMessage && m_services.beepOnIncomingMessage()) {
        m_services.sounds->Play(Sound::IncomingMessage, false);
        m_services.sounds->Beep(IncomingMessageBeeps());
    }
    if (m_services.showOnIncomingMessage && m_services.showOnIncomingMessage()) {
        m_frame.BringToForeground();
    }
}

void CFrameDispatch::StartProgressWindow(const std::string& title)
{
    // One window at a time: a second start replaces the first.
    EndProgressWindow();
    m_progress = std::make_unique<lumvex::CProgressThread>(&m_frame);
    m_progress->SetTitle(title);
    m_progress->Start();
}

void CFrameDispatch::EndProgressWindow()
{
    if (!m_progress) {
        return;
    }
    // The report library must not call back into a window that is gone.
    CZentrice::SetUpdateProgressBarFuncPtr(lumvex::CProgressThread::DespatcherUpdateProgressBar, nullptr);
    // The order matters: the callback is cleared first, then the progress thread object is ended,
    // and then it is destroyed.
    m_progress->Terminate();
    m_progress.reset();
}

void CFrameDispatch::ShowModemStatus(intptr_t showCommand)
{
    if (QWidget* window = m_frame.MonitorWindow(monitor::kModemStatus)) {
        // Zero hides the window; any other value shows it and brings it above its siblings.
        if (showCommand == kShowHide) {
            window->hide();
        } else {
            window->show();
            window->raise();
        }
    }
}

void CFrameDispatch::ActivateOverviewPane()
{
    QWidget* overview = m_frame.View(view::kOverview);
    // Focus already inside the overview stays on the control that has it, and a hidden overview is
    // left alone. When no widget has the focus, the overview takes it.
    if (overview != nullptr && !overview->isAncestorOf(QApplication::focusWidget()) && overview->isVisible()) {
        overview->setFocus();
    }
}

void CFrameDispatch::ActivateLeftPane()
{
    QWidget* overview = m_frame.View(view::kOverview);
    QWidget* track = m_frame.View(view::kTrack);
    QWidget* focus = QApplication::focusWidget();
    // Focus moves to the left pane just when it now sits in the overview or the track view. Focus
    // elsewhere, or nowhere, is left as it is, unlike in ActivateOverviewPane.
    const bool inColumn = focus != nullptr && ((overview != nullptr && (overview == focus || overview->isAncestorOf(focus))) ||
                                               (track != nullptr && (track == focus || track->isAncestorOf(focus))));
    if (inColumn) {
        if (QWidget* left = m_frame.View(m_frame.LeftPaneViewId())) {
            left->setFocus();
        }
    }
}

}  // namespace kovra
