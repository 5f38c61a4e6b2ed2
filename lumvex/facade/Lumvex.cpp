/*
 * Routes the main frame's requests to free functions in the same namespace and lends them the
 * collaborators the program has set. Most operations first build a context from the stored
 * pointers; without one they do nothing, and message handlers answer 0. The map queries need only
 * the main map view, and the unread-message view needs a message view besides the context. The
 * facade keeps little state of its own: those pointers, the wait cursor flag and the extraction's
 * waits. Configure and the two view setters therefore have to run before the operations that
 * depend on them.
 */
#include "lumvex/facade/Lumvex.h"

#include "comms/fleet/VehiclePos.h"
#include "drevant/facade/MainFrameRequests.h"
#include "drevant/facade/histories/drivermessages/OnScreenMessageHistory.h"
#include "lumvex/facade/handlers/MessageHandlers.h"
#include "lumvex/facade/reports/ReportLaunch.h"
#include "lumvex/facade/settings/SettingsCommands.h"
#include "shared/places/UserPlaceRequests.h"
#include "shared/time/Clock.h"

#include <QApplication>
#include <QWidget>

namespace lumvex {

CLumvex* CLumvex::GetInstance()
{
    // Built on the first call and kept until the program exits, so the pointer may be held. Its
    // collaborators are null until they are set.
    static CLumvex instance;
    return &instance;
}

CLumvex::~CLumvex() = default;

// Replaces all four pointers together: a field left at its default becomes null instead of keeping
// its earlier value. The facade frees none of them, so they must outlive its use of them.
void CLumvex::Configure(const Services& services) { m_services = services; }

std::optional<FacadeContext> CLumvex::Context()
{
    // Checked afresh for each operation, so a later Configure takes effect at the next one. Only
    // the back end and the dialogs are required here; the user services have a fallback and the
    // extraction source is tested where it is used.
    if (m_services.backEnd == nullptr || m_services.dialogs == nullptr)
        return std::nullopt;
    platform::IUserServices& user = m_services.user ? *m_services.user : platform::UserServices();
    return FacadeContext {*m_services.backEnd, *m_services.dialogs, user};
}

// ---- the main map view ----

std::string CLumvex::GetNearestMainRoad(const CVehiclePos& position)
{
    return m_mainMapView ? m_mainMapView->GetNearestMainRoad(position) : std::string();
}

double CLumvex::GetDistanceFromHomeLocation(const CVehiclePos& position)
{
    // 0.0 also stands for "no map view", so a caller that must tell the two apart has to check
    // GetMainMapView first.
    return m_mainMapView ? m_mainMapView->GetDistanceFromHomeLocation(position) : 0.0;
}

double CLumvex::GetDistance(const CVehiclePos& from, const CVehiclePos& to)
{
    return m_mainMapView ? m_mainMapView->GetDistance(from, to) : 0.0;
}

void CLumvex::SetWaitCursor(bool on)
{
    // Qt keeps override cursors on a stack, so each set needs exactly one restore. Dropping
    // repeated requests keeps them paired: on, on, off makes one set and one restore, where two
    // sets would leave the wait cursor showing.
    if (on == m_waitCursor)
        return;
    // Stored before the application check, so IsWaitCursorOn follows the requests even when no
    // QApplication exists.
    m_waitCursor = on;
    if (qApp == nullptr)
        return;
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void CLumvex::OnViewModelessDialog(QWidget* dialog)
{
    if (dialog == nullptr)
        return;
    // Qt counts a window covered by others as visible, so choosing the menu item then hides it and
    // does not bring it forward.
    if (dialog->isVisible()) {
        dialog->hide();
        return;
    }
    // Showing comes first because a hidden window cannot be raised to the user or activated.
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    dialog->setFocus();
}

bool CLumvex::OnUpdateViewModelessDialog(const QWidget* dialog) { return dialog != nullptr && dialog->isVisible(); }

// ---- menu commands ----

void CLumvex::OnToolsUserDefinedPlaces()
{
    // The lumvex:: prefix is needed: inside the class the plain name finds this member, which
    // takes no context. The commands below follow the same pattern.
    if (auto context = Context())
        lumvex::OnToolsUserDefinedPlaces(*context);
}

void CLumvex::OnFileAdoptDatabaseFile()
{
    if (auto context = Context())
        lumvex::OnFileAdoptDatabaseFile(*context);
}

void CLumvex::OnToolsMasterPhonebook()
{
    if (auto context = Context())
        lumvex::OnToolsMasterPhonebook(*context);
}

void CLumvex::OnFleetPreferences()
{
    if (auto context = Context())
        lumvex::OnFleetPreferences(*context);
}

void CLumvex::DisplayGeofenceSetDialog(int64_t setId)
{
    if (auto context = Context())
        lumvex::DisplayGeofenceSetDialog(*context, setId);
}

void CLumvex::DisplayPhonebookSetDialog(int64_t setId)
{
    if (auto context = Context())
        lumvex::DisplayPhonebookSetDialog(*context, setId);
}

void CLumvex::DisplayReportCentreDialog(const std::string& fleetPath, int reportKind, int64_t placeId)
{
    if (auto context = Context())
        lumvex::DisplayReportCentreDialog(*context, fleetPath, reportKind, placeId);
}

void CLumvex::OnChoosePresetMap(int presetIndex)
{
    if (auto context = Context())
        lumvex::OnChoosePresetMap(*context, presetIndex);
}

// Reads the clock and drops the result; everything else sits in the variant that takes a time, so
// it can be driven with a chosen moment.
void CLumvex::OnTimerAutomatedInCabExtract() { OnTimerAutomatedInCabExtractAt(CClock::GetLocalDateTime()); }

bool CLumvex::OnTimerAutomatedInCabExtractAt(const COleDateTime& localNow)
{
    auto context = Context();
    // A missing extraction source turns off the daily extraction alone; the other operations still
    // work.
    if (!context || m_services.extractionSource == nullptr)
        return false;
    // A new object serves each tick, so what one tick must tell the next lives in the preferences.
    // The waits have to be set before OnTimer, which carries out a due run before it returns.
    CInCabExtraction extraction(context->backEnd.Prefs(), *m_services.extractionSource, context->user);
    extraction.SetWaits(m_extractionWaits);
    return extraction.OnTimer(localNow);
}

// ---- window messages ----

#define KOVRA_FACADE_HANDLER(Name, Call)                                 \
    intptr_t CLumvex::Name(const platform::AppMessage& message)          \
    {                                                                    \
        auto context = Context();                                        \
        return context ? Call : 0;                                       \
    }

// Each Call is pasted into the handler's body and evaluated only when a context exists, which
// makes *context valid there. The report launches end in ", 0" to answer 0; their outer
// parentheses stop the preprocessor from taking that comma as a further macro argument.
KOVRA_FACADE_HANDLER(OnSpecialModemFuelMeterTypeRequest, lumvex::OnSpecialModemFuelMeterTypeRequest(*context, message))
KOVRA_FACADE_HANDLER(OnSpecialModemVehicleRegRequest, lumvex::OnSpecialModemVehicleRegRequest(*context, message))
KOVRA_FACADE_HANDLER(OnCancelQueuedCall, lumvex::OnCancelQueuedCall(*context, message, true))
KOVRA_FACADE_HANDLER(OnEditSelectedSchedule, lumvex::OnEditSelectedSchedule(*context, message))
KOVRA_FACADE_HANDLER(OnEditSelectedVehicle, lumvex::OnEditSelectedVehicle(*context, message))
KOVRA_FACADE_HANDLER(OnCreateNewSchedule, lumvex::OnCreateNewSchedule(*context, message))
KOVRA_FACADE_HANDLER(OnChangeScheduleOnVehicles, lumvex::OnChangeScheduleOnVehicles(*context, message))
KOVRA_FACADE_HANDLER(OnNotifyNewDriverMessage, lumvex::OnNotifyNewDriverMessage(*context, message))
KOVRA_FACADE_HANDLER(OnComposeInCabMessage, lumvex::OnCompose(*context, platform::PayloadIn<platform::WM_APP_COMPOSE_IN_CAB_MESSAGE>(message), ComposeKind::InCabMessage))
KOVRA_FACADE_HANDLER(OnComposeUnclassifiedSMS, lumvex::OnCompose(*context, platform::PayloadIn<platform::WM_APP_COMPOSE_FREE_TEXT_SMS>(message), ComposeKind::FreeTextSms))
KOVRA_FACADE_HANDLER(OnShowReportDialog, context->dialogs.RunReportViewer(static_cast<int>(message.wParam)))
KOVRA_FACADE_HANDLER(OnLaunchUnknownReport, (LaunchReportForNames(*context, platform::PayloadIn<platform::WM_APP_LAUNCH_REPORT_FOR_UNITS>(message), kReportKindLastUnitReport), 0))
KOVRA_FACADE_HANDLER(OnLaunchFleetReport, (LaunchReportForNames(*context, platform::PayloadIn<platform::WM_APP_LAUNCH_FLEET_REPORT>(message), kGroupReport), 0))
KOVRA_FACADE_HANDLER(OnLaunchPositionReport, (LaunchReportForNames(*context, platform::PayloadIn<platform::WM_APP_LAUNCH_POSITION_REPORT>(message), kPositionReport), 0))
KOVRA_FACADE_HANDLER(OnLaunchAreaGeofenceReport, (LaunchAreaGeofenceReport(*context, platform::PayloadIn<platform::WM_APP_LAUNCH_AREA_GEOFENCE_REPORT>(message)), 0))

#undef KOVRA_FACADE_HANDLER

intptr_t CLumvex::OnGetDistanceFromHomeLocation(const platform::AppMessage& message)
{
    // Both the payload and the pointer inside it may be null. The answer goes into the sender's
    // own object, not into the message result, which is 0 in either case. No context is needed.
    if (const auto* query = platform::PayloadIn<platform::WM_APP_DISTANCE_FROM_HOME>(message); query && *query)
        (*query)->distance = GetDistanceFromHomeLocation((*query)->position);
    return 0;
}

intptr_t CLumvex::OnViewLastUnreadMsgForVehicle(const platform::AppMessage& message)
{
    auto context = Context();
    const std::string* unit = platform::PayloadIn<platform::WM_APP_VIEW_LAST_UNREAD_MESSAGE>(message);
    if (!context || unit == nullptr || unit->empty() || m_messageView == nullptr)
        return 0;
    COnScreenMessageHistory* history = context->backEnd.OnScreenMessageHistory();
    // A missing history and a unit without an unread message end alike: nothing is displayed.
    if (COnScreenMessage* unread = history ? history->GetLatestUnreadIncomingMessage(*unit) : nullptr)
        m_messageView->DisplayMoreInfoForOnScreenMessage(unread);
    return 0;
}

}  // namespace lumvex
