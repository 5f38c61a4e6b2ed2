/*
 * Keeps the fleet board in step with the program: messages come in through OnMessage, which
 * unpacks the payload and passes it to one handler per kind of event. The handlers update the
 * shared resources or the scheduler's counters where the event calls for it, then write the
 * affected cells of the grid by unit id or by row. Full rows are filled from the stored state by
 * UpdateAllColumnsForVehicle, so what a call or SMS handler stores is what a later rebuild has to
 * show. The time texts are shared by the call and schedule columns and are cleared whenever the
 * grid is emptied. The selection tests at the end read the grid's current label and change
 * nothing.
 */
#include "lumvex/views/tote/ToteView.h"

#include "comms/fleet/LogSchedule.h"
#include "comms/fleet/LogScheduleCollection.h"
#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "comms/fleet/VehiclePos.h"
#include "comms/messages/CannedMessages.h"
#include "comms/messages/OrbelGlobals.h"
#include "comms/messages/PositionedMessage.h"
#include "comms/messages/TraceableMessage.h"
#include "comms/sms/SmsLogRecords.h"
#include "comms/sms/SmsPayloads.h"
#include "comms/sms/SmsTextMessage.h"
#include "comms/fleet/VehiclePayloads.h"
#include "drevant/engine/logging/RealTimePayloads.h"
#include "drevant/engine/scheduling/CallPayloads.h"
#include "drevant/engine/scheduling/ResourceCollection.h"
#include "drevant/engine/scheduling/SchedulingPayloads.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/UserServices.h"
#include "shared/log/Log.h"

#include <cmath>
#include <cstdio>
#include <set>
#include <string_view>
#include <unordered_map>

using namespace tote;
using Completion = NPhoneGlobals::E_OutboundCallCompletionType;

namespace {

constexpr const char* kUnknownLocation = "Unknown";
constexpr const char* kNoSchedule = "Default - No Calls";
constexpr const char* kSchedulingDisabled = "Scheduling Disabled";
constexpr const char* kSchedulingSuspended = "Scheduling Suspended";
constexpr const char* kInProgressNextCall = "In Progress";
constexpr const char* kSmsTimeFormat = "%x %X";
constexpr const char* kOutcomeSeparator = ". ";
// Added before the minutes in the "May Lose Data" log line are cut to a whole number, so that an
// age which floating-point division leaves a hair under a full minute is not logged as one minute
// less. It plays no part in deciding whether data is at risk.
constexpr double kMinuteRounding = 5.787037037037037e-6;

// The highlight of each outcome code that has one; every other code: none.
struct HighlightRange {
    // Both ends belong to the range, so a single code is written with first equal to last.
    int first, last;
    ColorRef colour;
};
// The ranges do not overlap, so their order does not matter. Code 36 falls in 34 to 40 and gets
// the rejection colour, while code 11 lies between two entries and gets none. Keep new ranges free
// of overlap, as the look-up stops at the first match.
constexpr HighlightRange kHighlights[] = {
    {0, 10, s_BadCallCompletionColour},          {12, 12, s_BadCallCompletionColour},
    {14, 18, s_BadCallCompletionColour},         {28, 28, s_BadCallCompletionColour},
    {30, 30, s_BadCallCompletionColour},         {54, 54, s_BadCallCompletionColour},
    {58, 58, s_BadCallCompletionColour},         {20, 20, s_EmergencyCallReceivedColour},
    {22, 22, s_EmergencyCallReceivedColour},     {24, 24, s_EmergencyCallReceivedColour},
    {33, 33, s_EmergencyCallReceivedColour},     {34, 40, s_TrovexRejectionColour},
    {47, 47, s_EventColor},                      {50, 50, s_CallQueuedColour},
    {51, 51, s_MissingFixesReceivedColour},      {53, 53, s_MissingFixesReceivedColour},
    {55, 56, s_MissingFixesReceivedColour},      {52, 52, s_InProgressColour},
};


// The units of a collection, indexed by id for one walk of the resources
// (which come in the resource collection's own order, not the units'): a
// look-up is one hash, where the collection's would search its tree under
// its lock; an id the index lacks is looked up in the collection.
class CUnitsById {
public:
    explicit CUnitsById(const CVehicleCollection& vehicles) : m_vehicles(vehicles)
    {
        m_units.reserve(static_cast<std::size_t>(vehicles.Count()));
        vehicles.ForEachVehicle([this](const CVehicle& unit) {
            // The key is a view of the unit's own id, not a copy, so the index must not outlive
            // the units or see their ids change; it is built for a single walk and then dropped.
            // If an id came twice, the first unit would stay.
            m_units.emplace(unit.GetUniqueId(), &unit);
            return true;
        });
    }

    const CVehicle* Find(const std::string& id) const
    {
        const auto found = m_units.find(id);
        return found != m_units.end() ? found->second : m_vehicles.GetVehicleWithId(id);
    }

private:
    const CVehicleCollection& m_vehicles;
    std::unordered_map<std::string_view, const CVehicle*> m_units;  // ids held by the units
};

// The shared record of a message of `Id`; null when there is none.
template <std::uint32_t Id>
const auto* SharedIn(const platform::AppMessage& message)
{
    // The payload is itself a pointer to a shared record, so either level can be empty: no payload
    // of this kind, or a payload that holds nothing. Both come out as null, and callers need one
    // test.
    const auto* shared = platform::PayloadIn<Id>(message);
    return shared != nullptr ? shared->get() : nullptr;
}

}  // namespace

// The document, scheduler, host and user services are held by reference and used by later
// messages, so they must outlive the view. The grid gets the same host and user services.
CSuperToteView::CSuperToteView(IToteDocument& document, IToteScheduler& scheduler, IToteHost& host,
                               platform::IUserServices& ui)
    : m_document(document), m_scheduler(scheduler), m_host(host), m_ui(ui), m_grid(host, ui)
{
}

// ---- messages ----

bool CSuperToteView::IsRelayedMessage(std::uint32_t id)
{
    return platform::RelayKeeps(platform::AppWindow::ToteView, id);
}

// Each case that needs a payload tests it first, so a message that arrives without one is dropped
// quietly. Two messages carry a flag instead: a non-zero wParam asks for a rebuild of the rows,
// and a non-zero lParam says that a driver message was read rather than marked unread. The result
// is 0 for handled and unknown messages alike.
intptr_t CSuperToteView::OnMessage(const platform::AppMessage& message)
{
    using namespace platform;
    switch (message.id) {
    case WM_APP_REALTIME_POSITION:
        if (const auto* wrapped = SharedIn<WM_APP_REALTIME_POSITION>(message)) {
            OnRealTimeFix(*wrapped);
        }
        break;
    case WM_APP_STATUS_BOARD_MESSAGE:
        if (const auto* wrapped = SharedIn<WM_APP_STATUS_BOARD_MESSAGE>(message)) {
            OnRealTimeInCab(*wrapped);
        }
        break;
    case WM_APP_CALL_REQUEST_DISPATCHED:
        if (const auto* request = SharedIn<WM_APP_CALL_REQUEST_DISPATCHED>(message)) {
            OnToteCallQueuedNotify(*request);
        }
        break;
    case WM_APP_RESOURCE_SCHEDULE_CHANGED:
        if (const auto* view = PayloadIn<WM_APP_RESOURCE_SCHEDULE_CHANGED>(message)) {
            OnToteCallRescheduledNotify(*view);
        }
        break;
    case WM_APP_SELECT_UNIT_IN_TOTE:
        if (const auto* unit = PayloadIn<WM_APP_SELECT_UNIT_IN_TOTE>(message)) {
            OnToteSelectVehicle(*unit);
        }
        break;
    case WM_APP_VEHICLE_COLLECTION_CHANGED:
        OnToteNotifyResourcesUpdate(message.wParam != 0);
        break;
    case WM_APP_CALL_PROGRESS:
        if (const auto* progress = PayloadIn<WM_APP_CALL_PROGRESS>(message)) {
            OnCallProgress(*progress);
        }
        break;
    case WM_APP_CLEAR_ALL_FLEETS:
        OnToteClearAllFleets();
        break;
    case WM_APP_REFRESH_ALL_ADDRESSES:
        OnToteRefreshAllAddresses();
        break;
    case WM_APP_SMS_RECEIVED:
        // Two tests are needed here: the first for the payload, the second for the SMS pointer
        // inside it.
        if (const auto* sms = platform::PayloadIn<WM_APP_SMS_RECEIVED>(message); sms != nullptr && *sms) {
            OnToteSmsReceivedNotify(**sms);
        }
        break;
    case WM_APP_DRIVER_MESSAGE_READ_STATE:
        if (const auto* unit = PayloadIn<WM_APP_DRIVER_MESSAGE_READ_STATE>(message)) {
            OnToteNotifyInCabMsgRead(*unit, message.lParam != 0);
        }
        break;
    case WM_APP_RESOURCE_PENDING_UPLOADS:
        if (const auto* state = platform::PayloadIn<WM_APP_RESOURCE_PENDING_UPLOADS>(message)) {
            OnToteNotifyPendingInCabMsgs(state->identifier, state->pending);
        }
        break;
    case WM_APP_UNIT_UPDATED:
        if (const auto* vehicle = SharedIn<WM_APP_UNIT_UPDATED>(message)) {
            OnToteNotifySingleVehicleUpdate(*vehicle);
        }
        break;
    default:
        break;
    }
    return 0;
}

void CSuperToteView::OnCallProgress(const drevant::CallProgress& progress)
{
    // A report is treated as a start or an end, not both; a start wins if both are set, and a
    // report with neither changes nothing.
    if (progress.started) {
        OnToteCallStarted(*progress.started);
    } else if (progress.ended) {
        OnToteCallEnded(*progress.ended);
    }
}

void CSuperToteView::OnRealTimeFix(const CTraceableMessage& wrapped)
{
    const std::string& unit = wrapped.GetOriginator();
    // The cast gives null for a message that is not a GPS fix and also for an empty wrapper, so
    // the one test below covers both.
    const auto* fix = dynamic_cast<const CGPSFix*>(wrapped.PeekMessage());
    CResourceCollection* resources = m_document.GetResourceCollection();
    if (fix == nullptr || resources == nullptr) {
        return;
    }
    const CVehiclePos position = fix->GetVehiclePos();
    CVehiclePos known;
    if (resources->GetResourceLocation(unit, known)) {
        // Only a strictly later fix goes on. With a known fix at 10:00:00, another stamped
        // 10:00:00 or 09:59:00 is dropped, so late or repeated reports cannot move the unit back;
        // 10:00:01 is accepted.
        if (!(position.GetUTCDateTimeStamp() > known.GetUTCDateTimeStamp())) {
            CLog::AddToLog(CLog::Info, "CSuperToteView::OnRealTimeFix() New Fix time NOT later than old Fix time for %s",
                           unit.c_str());
            return;
        }
    } else {
        CLog::AddToLog(CLog::Warning, "CSuperToteView::OnRealTimeFix() Resource not found for %s", unit.c_str());
    }
    // The cell is written only if the resource took the new position, which keeps the board and
    // the stored location the same.
    if (resources->UpdateResourceLocation(unit, position)) {
        m_grid.SetVehicleTextItem(unit, s_iLastKnownColumn, GetAddress(position), s_DefaultHighlightColor);
    }
}

void CSuperToteView::OnRealTimeInCab(const CTraceableMessage& wrapped)
{
    const CMessage* record = wrapped.PeekMessage();
    // Only these record types count as a driver message that is waiting to be read. A null record
    // fails every cast and is ignored.
    const bool unread = dynamic_cast<const CGsmDownloadCannedMessage*>(record) != nullptr ||
                        dynamic_cast<const CSmsUnclassifiedIncoming*>(record) != nullptr ||
                        dynamic_cast<const CSmsBenefonStatusFix*>(record) != nullptr ||
                        dynamic_cast<const CSmsBenefonStatusNoFix*>(record) != nullptr;
    if (unread) {
        // The counter goes up before the envelope is shown. The count need not be asked for, since
        // a message that has just arrived is by itself enough for the yellow envelope.
        m_scheduler.NotifyNewInCabMsgIsUnread(wrapped.GetOriginator());
        SetInbox(wrapped.GetOriginator(), true);
    }
}

void CSuperToteView::OnToteCallQueuedNotify(const CCallRequest& request)
{
    // Both cells carry the same queued text, but only the completion cell is coloured. Nothing is
    // stored in the resource, so this state lives in the grid alone until the call starts or its
    // row is filled again.
    const std::string text = CompletionText(s_nCallQueued);
    m_grid.SetVehicleTextItem(request.GetResourceName(), s_iLastCallCompletionColumn, text, s_CallQueuedColour);
    m_grid.SetVehicleTextItem(request.GetResourceName(), s_iNextCallColumn, text, s_DefaultHighlightColor);
}

void CSuperToteView::OnToteCallRescheduledNotify(const drevant::ResourceScheduleView& view)
{
    UpdateNextScheduledCallTimeColumn(view);
}

void CSuperToteView::OnToteSelectVehicle(const std::string& unitId)
{
    m_grid.SelectVehicle(unitId);
}

void CSuperToteView::AddRow(const CVehicle& vehicle, CResource& resource)
{
    // The row is named by the resource's id and placed under the unit's first fleet. It has to
    // exist before the colour and the cells, which are set through the returned pointer.
    CToteSuperGrid::CTreeItem* row = m_grid.InsertVehicle(resource.GetId(), vehicle.GetFirstFleetName());
    m_grid.SetRowTextColour(row, vehicle.GetTextColourForUnitType());
    UpdateAllColumnsForVehicle(vehicle, resource, row);
}

// Either rebuilds the board from nothing or brings it up to date by difference. With rows A and B
// and resources B and C, an update adds C, deletes A and leaves B untouched; a rebuild empties the
// grid and adds B and C afresh.
void CSuperToteView::OnToteNotifyResourcesUpdate(bool rebuild)
{
    CVehicleCollection* vehicles = m_document.GetVehicleCollection();
    CResourceCollection* resources = m_document.GetResourceCollection();
    // This test comes before drawing is switched off, so the early return cannot leave the tree
    // frozen.
    if (vehicles == nullptr || resources == nullptr) {
        return;
    }
    auto& tree = m_grid.Tree();
    tree.SetRedraw(false);
    if (rebuild) {
        m_grid.ClearGrid();
        m_timeTexts.Clear();
    }
    // The names are taken before rows are added, so the clean-up below checks only rows that were
    // there at the start. On a rebuild the set stays empty, and no resource is skipped.
    std::set<std::string> withRow;
    if (!rebuild) {
        for (const auto& name : m_grid.GetAllVehicleNames()) {
            withRow.insert(name);
        }
    }
    const CUnitsById units(*vehicles);
    for (const auto& resource : resources->GetResources()) {
        if (withRow.count(resource->GetId()) != 0) {
            continue;
        }
        const CVehicle* vehicle = units.Find(resource->GetId());
        if (vehicle == nullptr) {
            // A resource without its unit gets no row; the others still do.
            CLog::AddToLog(CLog::Error, "CSuperToteView::OnToteNotifyResourcesUpdate() Error getting pVehicle for %s",
                           resource->GetId().c_str());
            continue;
        }
        AddRow(*vehicle, *resource);
    }
    if (rebuild) {
        // Rows are sorted once, after the last insertion. An update does not sort, and instead
        // removes the rows whose resource has gone.
        m_grid.SortData();
    } else {
        for (const auto& name : withRow) {
            if (resources->GetResourceWithName(name) == nullptr) {
                m_grid.DeleteVehicle(name);
            }
        }
    }
    // Pairs with the switch-off above; without it the tree would stop redrawing.
    tree.SetRedraw(true);
}

void CSuperToteView::OnToteCallStarted(const CCallRequest& request)
{
    CallCells cells;
    cells.unit = request.GetResourceName();
    // There is no hang-up time yet, and the invalid status says so. UpdateAllColumnsForVehicle
    // reads a call time with this status as a terminated call, not as one that never took place.
    cells.hangup.SetStatus(COleDateTime::invalid);
    cells.tries = request.GetCompletedTriesCount();
    cells.hangupText = "In Progress on " + request.GetServicingComPort();
    cells.completionText = CompletionText(s_nInProgress);
    cells.triesText = std::to_string(cells.tries);
    cells.nextCallText = kInProgressNextCall;
    cells.shown = s_nInProgress;
    ShowCall(cells);
}

void CSuperToteView::OnToteCallEnded(const CCallNotification& notification)
{
    const CCallRequest* request = notification.GetRequest();
    if (request == nullptr || !request->IsInitialised()) {
        return;  // no unit: nothing to store or show
    }
    CallCells cells;
    cells.unit = request->GetResourceName();
    cells.hangup = notification.GetHangupTime();
    // Both start as the call's own outcome. AppendSecondOutcome may change the shown one, which
    // picks the colour, but the stored one goes to the resource as reported.
    cells.stored = cells.shown = notification.GetCompletionState();
    cells.tries = request->GetCompletedTriesCount();
    cells.hangupText = m_timeTexts.Text(cells.unit, s_iCallStatusColumn, cells.hangup, kDateTimeFormat);
    cells.completionText = CompletionText(cells.stored);
    cells.triesText = std::to_string(cells.tries);
    // This must follow the completion text, because a second outcome is added to its end, and it
    // must come before ShowCall, which writes the cells.
    AppendSecondOutcome(cells, *request, notification);
    ShowCall(cells);
}

// Adds at most one further outcome, the first that applies: missing fixes, then incomplete
// geofences, then an incomplete phonebook. Only when none of these is set and the call itself was
// not good does it test whether the unit may overwrite data before it is fetched.
void CSuperToteView::AppendSecondOutcome(CallCells& cells, const CCallRequest& request,
                                         const CCallNotification& notification)
{
    // The pointer stays good because the function changes the completion text and shown code, not
    // the unit's name.
    const char* unit = cells.unit.c_str();
    // The text keeps both outcomes, but the colour follows the added one: a call with missing
    // fixes is highlighted by that code, whatever its first outcome was.
    auto append = [&cells](int outcome) {
        cells.completionText += kOutcomeSeparator + CompletionText(outcome);
        cells.shown = outcome;
    };
    if (notification.GetAreMissingFixes()) {
        append(s_nMissingFixes);
        CLog::AddToLog(CLog::Warning, "Missing Fixes for %s", unit);
    } else if (notification.GetIsIncompleteGeofenceUpload()) {
        append(s_nIncompleteGeofences);
        CLog::AddToLog(CLog::Warning, "Incomplete Geofences for %s", unit);
    } else if (notification.GetIsIncompletePhonebookUpload()) {
        append(s_nIncompletePhonebook);
        CLog::AddToLog(CLog::Warning, "Incomplete Phonebook for %s", unit);
    } else if (cells.stored != s_nCallOk) {
        const CVehicleCollection* vehicles = m_document.GetVehicleCollection();
        const CLogScheduleCollection* schedules = m_document.GetLogScheduleCollection();
        const CVehicle* vehicle = vehicles != nullptr ? vehicles->GetVehicleWithId(cells.unit) : nullptr;
        const CLogSchedule* schedule =
            vehicle != nullptr && schedules != nullptr ? vehicle->GetSchedule(*schedules) : nullptr;
        // The warning makes sense only for a unit whose schedule has the overwrite flag; without a
        // unit, a schedule or the flag, the first outcome stands alone.
        if (schedule == nullptr || !schedule->IsFlagDataOverwriteSet()) {
            return;
        }
        const COleDateTimeSpan age = m_host.LocalNow() - request.GetLastGoodMessageLocalTime();
        // Whole seconds, so that exactly the limit is not "over" it.
        const long long ageSeconds = std::llround(age.GetTotalSeconds());
        // With a limit of 24 hours the bound is 86400 seconds: an age of 86400 gives no warning,
        // 86401 does. The cast comes before the multiplication so that the product is worked out
        // in the wider type.
        if (ageSeconds > static_cast<long long>(schedule->GetHoursUntilOverwrite()) * 3600) {
            append(s_nMayLoseData);
            CLog::AddToLog(CLog::Warning, "May Lose Data for %s, no good message for %.0f mins", unit,
                           std::trunc(age.GetTotalSeconds() / 86400.0 * 1440.0 + kMinuteRounding));
        }
    }
}

void CSuperToteView::ShowCall(const CallCells& cells)
{
    // The resource is updated before the row is looked for, so a call of a unit without a row is
    // still recorded and can be shown when a row is added.
    if (CResourceCollection* resources = m_document.GetResourceCollection()) {
        resources->UpdateLatestCallInfo(cells.unit, cells.hangup, static_cast<Completion>(cells.stored),
                                        static_cast<std::uint8_t>(cells.tries));
    }
    // The row is found once and its pointer used for the four cells, which saves a search by name
    // for each.
    CToteSuperGrid::CTreeItem* row = m_grid.FindVehicleInList(cells.unit);
    if (row == nullptr) {
        return;
    }
    m_grid.SetVehicleTextItem(s_iCallStatusColumn, cells.hangupText, row, s_DefaultHighlightColor);
    m_grid.SetVehicleTextItem(s_iLastCallCompletionColumn, cells.completionText, row,
                              GetLastCallCompletionHilightColour(cells.shown));
    m_grid.SetVehicleTextItem(s_iLastCallRetryColumn, cells.triesText, row, s_DefaultHighlightColor);
    m_grid.SetVehicleTextItem(s_iNextCallColumn, cells.nextCallText, row, s_DefaultHighlightColor);
}

void CSuperToteView::OnToteClearAllFleets()
{
    m_grid.DeleteAllFleetsAndVehicles();
    m_timeTexts.Clear();
}

void CSuperToteView::OnToteRefreshAllAddresses()
{
    // Rewrites the whole last-known cell, time included, for rows that were filled while the
    // address lookup was not ready and so showed a time without an address.
    CResourceCollection* resources = m_document.GetResourceCollection();
    if (resources == nullptr) {
        return;
    }
    for (const auto& tag : resources->GetAllResourceLocations()) {
        if (tag.position && tag.position->IsInitialised()) {  // a unit never seen keeps "Unknown"
            m_grid.SetVehicleTextItem(tag.identifier, s_iLastKnownColumn, GetAddress(*tag.position),
                                      s_DefaultHighlightColor);
        }
    }
}

void CSuperToteView::OnToteSmsReceivedNotify(const CSmsTextMessage& sms)
{
    // The caller id serves as the unit id for both the resource and the row, so an SMS without one
    // cannot be placed and is left alone.
    const std::string& unit = sms.GetCallerId();
    if (unit.empty()) {
        return;
    }
    const COleDateTime& time = sms.GetTransactionLocalTimeStamp();
    const int outcome = sms.GetCallCompletionForToteView();
    if (CResourceCollection* resources = m_document.GetResourceCollection()) {
        // An SMS replaces the unit's latest call, with zero tries to match the "0" written below.
        // The next-call cell is not touched, because an SMS says nothing about the schedule.
        resources->UpdateLatestCallInfo(unit, time, static_cast<Completion>(outcome), 0);
    }
    CToteSuperGrid::CTreeItem* row = m_grid.FindVehicleInList(unit);
    if (row == nullptr) {
        return;
    }
    // This uses the same kept text as the hang-up time of a call. The two formats differ, so an
    // SMS after a call is formatted afresh even if the times are equal.
    m_grid.SetVehicleTextItem(s_iCallStatusColumn, m_timeTexts.Text(unit, s_iCallStatusColumn, time, kSmsTimeFormat),
                              row, s_DefaultHighlightColor);
    m_grid.SetVehicleTextItem(s_iLastCallCompletionColumn, CompletionText(outcome), row,
                              GetLastCallCompletionHilightColour(outcome));
    m_grid.SetVehicleTextItem(s_iLastCallRetryColumn, "0", row, s_DefaultHighlightColor);
}

void CSuperToteView::OnToteNotifyInCabMsgRead(const std::string& unitId, bool read)
{
    if (read) {
        m_scheduler.NotifyOneInCabMsgHasBeenRead(unitId);
    } else {
        m_scheduler.NotifyNewInCabMsgIsUnread(unitId);
    }
    // The count is read after the change, so the envelope reflects what is left: from two unread
    // messages, reading one leaves the envelope and reading the next clears it. A unit without a
    // resource counts as -1 and shows blank.
    SetInbox(unitId, m_scheduler.GetVehicleUnreadInCabMsgCount(unitId) >= 1);
}

void CSuperToteView::OnToteNotifyPendingInCabMsgs(const std::string& unitId, int pending)
{
    // Only whether anything is waiting matters here; one pending message and ten show the same red
    // envelope.
    m_grid.SetVehicleImageItem(unitId, s_iOutboxColumn, pending >= 1 ? s_iRedEnvelopeImage : s_iBlankImage,
                               s_DefaultHighlightColor);
}

void CSuperToteView::OnToteNotifySingleVehicleUpdate(const CVehicle& vehicle)
{
    // Only a unit that already has a row is refreshed, and only its symbol and text colour; adding
    // rows is left to OnToteNotifyResourcesUpdate.
    if (m_grid.FindVehicleInList(vehicle.GetUniqueId()) == nullptr) {
        return;
    }
    m_grid.SetVehicleImage(vehicle.GetUniqueId(), vehicle.GetSymbolChar());
    m_grid.SetRowTextColour(vehicle.GetUniqueId(), vehicle.GetTextColourForUnitType());
}

void CSuperToteView::SetInbox(const std::string& unitId, bool unread)
{
    SetInbox(m_grid.FindVehicleInList(unitId), unread);
}

void CSuperToteView::SetInbox(CToteSuperGrid::CTreeItem* row, bool unread)
{
    m_grid.SetVehicleImageItem(row, s_iInboxColumn, unread ? s_iYellowEnvelopeImage : s_iBlankImage,
                               s_DefaultHighlightColor);
}

// ---- cells ----

ColorRef CSuperToteView::GetLastCallCompletionHilightColour(int completion)
{
    // A linear search is enough for so short a table. A code outside every range falls through to
    // the default, which means no highlight.
    for (const auto& range : kHighlights) {
        if (completion >= range.first && completion <= range.last) {
            return range.colour;
        }
    }
    return s_DefaultHighlightColor;
}

std::string CSuperToteView::CompletionText(int completion)
{
    return NOrbelGlobals::GetCallCompletionString(static_cast<Completion>(completion));
}

std::string CSuperToteView::GetAddress(const CVehiclePos& position) const
{
    // The date, a blank and the time, from one conversion to local time;
    // the address follows once the lookup is ready.
    return position.GetLocalDateTimeStampString() + "    " +
           m_host.AddressPostCodeAndRoad(position.GetLatitude(), position.GetLongitude()).value_or("");
}

// Fills a complete row from what the resource and unit hold, without waiting for new messages. It
// uses the same text and colour helpers as the event handlers, so a rebuilt cell reads like one
// updated live.
void CSuperToteView::UpdateAllColumnsForVehicle(const CVehicle& vehicle, CResource& resource,
                                                CToteSuperGrid::CTreeItem* row)
{
    const std::string& unit = resource.GetId();
    if (row == nullptr) {
        return;
    }
    m_grid.SetResourceCheck(row, resource.IsResourceLive());

    std::string location = kUnknownLocation;
    CVehiclePos position;
    // Without a position the cell reads "Unknown" and the map is not told, as there is no place to
    // show.
    if (resource.GetLatestPosition(position)) {
        location = GetAddress(position);
        resource.NotifyMapOfVehicleLocation();
    }

    COleDateTime time;
    Completion stored {};
    std::uint8_t tries = 0;
    resource.GetLatestCallInfo(time, stored, tries);
    std::string hangupText = "-";
    std::string triesText = "-";
    // The status of the call time picks one of three cases. A valid time shows the time, outcome
    // and tries; an invalid one shows the call as terminated; any other status leaves the dashes
    // and the never-called outcome set here. The stored outcome and tries are used only with a
    // valid time.
    int outcome = s_nNeverCalled;
    if (time.GetStatus() == COleDateTime::valid) {
        hangupText = m_timeTexts.Text(unit, s_iCallStatusColumn, time, kDateTimeFormat);
        outcome = stored;
        triesText = std::to_string(tries);
    } else if (time.GetStatus() == COleDateTime::invalid) {
        hangupText = m_host.ApplicationName() + " Terminated";
        outcome = s_nTerminated;
    }
    m_grid.SetVehicleTextItem(s_iLastKnownColumn, location, row, s_DefaultHighlightColor);
    m_grid.SetVehicleTextItem(s_iCallStatusColumn, hangupText, row, s_DefaultHighlightColor);
    m_grid.SetVehicleTextItem(s_iLastCallCompletionColumn, CompletionText(outcome), row,
                              GetLastCallCompletionHilightColour(outcome));
    m_grid.SetVehicleTextItem(s_iLastCallRetryColumn, triesText, row, s_DefaultHighlightColor);

    m_grid.SetVehicleImage(row, vehicle.GetSymbolChar());
    // The schedule is only named here: the one held serves, no copy is made.
    const CLogScheduleCollection* schedules = m_document.GetLogScheduleCollection();
    // A unit that names no schedule, or a document without schedules, gives null. The view is
    // still asked for, and NextCallText chooses the wording from what it contains.
    const CLogSchedule* schedule = schedules != nullptr && !vehicle.GetLogScheduleName().empty()
                                       ? schedules->GetScheduleWithName(vehicle.GetLogScheduleName())
                                       : nullptr;
    m_grid.SetVehicleTextItem(s_iNextCallColumn, NextCallText(resource.GetScheduleView(schedule)), row,
                              s_DefaultHighlightColor);

    SetInbox(row, resource.GetUnreadInCabMsgCount() >= 1);
    m_grid.SetVehicleImageItem(row, s_iOutboxColumn,
                               resource.GetIdsOfPendingUploadMessages().empty() ? s_iBlankImage : s_iRedEnvelopeImage,
                               s_DefaultHighlightColor);
}

void CSuperToteView::UpdateNextScheduledCallTimeColumn(const drevant::ResourceScheduleView& view)
{
    m_grid.SetVehicleTextItem(view.identifier, s_iNextCallColumn, NextCallText(view), s_DefaultHighlightColor);
}

std::string CSuperToteView::NextCallText(const drevant::ResourceScheduleView& view)
{
    // The order of the tests decides the wording. A unit with no schedule reads "Default - No
    // Calls" even when it is not live; a unit with a schedule that is not live reads as disabled,
    // whatever its next time. Only a live one without a valid time reads as suspended.
    if (view.scheduleName.empty()) {
        return kNoSchedule;
    }
    if (!view.live) {
        return kSchedulingDisabled;
    }
    if (view.nextCallTime.GetStatus() != COleDateTime::valid) {
        return kSchedulingSuspended;
    }
    // Returned as a copy, so the caller is not tied to the kept text, which may change on the next
    // call.
    return m_timeTexts.Text(view.identifier, s_iNextCallColumn, view.nextCallTime, kDateTimeFormat);
}

// ---- selection tests ----

bool CSuperToteView::IsSelectedAVehicle() const
{
    const std::string label = m_grid.GetSelectedVehicle();
    // A label ending in a colon is not a vehicle. The test for empty must come first, since an
    // empty string has no last character to read.
    return !label.empty() && label.back() != ':';
}

bool CSuperToteView::IsSelectedAFleet() const
{
    return CToteSuperGrid::IsIdFleet(m_grid.GetSelectedVehicle());
}

const CVehicle* CSuperToteView::SelectedVehicle() const
{
    const CVehicleCollection* vehicles = m_document.GetVehicleCollection();
    // Null covers each way to have no unit: nothing selected, a label that is not a vehicle, no
    // collection yet, or an id the collection does not find.
    return IsSelectedAVehicle() && vehicles != nullptr ? vehicles->GetVehicleWithId(m_grid.GetSelectedVehicle())
                                                       : nullptr;
}

bool CSuperToteView::IsSelectedHiddenOnMap() const
{
    const CResourceCollection* resources = m_document.GetResourceCollection();
    // The label is looked up directly among the resources, so one that names no resource counts as
    // not hidden.
    const CResource* resource =
        resources != nullptr ? resources->GetResourceWithName(m_grid.GetSelectedVehicle()) : nullptr;
    return resource != nullptr && resource->IsUnitHiddenOnMap();
}

bool CSuperToteView::DoesSelectedVehicleHaveUnreadMsgs() const
{
    // The scheduler is asked only when a vehicle is selected. Testing for more than zero makes its
    // -1, for a unit without a resource, count as no unread messages.
    return IsSelectedAVehicle() && m_scheduler.GetVehicleUnreadInCabMsgCount(m_grid.GetSelectedVehicle()) > 0;
}
