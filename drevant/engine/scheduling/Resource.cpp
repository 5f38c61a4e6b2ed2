/*
 * Keeps what the engine knows of one unit: its call request, when it is next to be called, how the
 * last call went, its latest position, its pending uploads and its symbol on the map. The request
 * slot doubles as the call state: once a request is extracted, the empty slot reads as a call in
 * progress until it is put back, which wakes a thread waiting to edit the unit. The fields are
 * shared between threads under m_stateLock; methods copy what they need under it and send to the
 * window after releasing it. Serialize stores the lasting state without the request, which is
 * built again from the unit's settings.
 */
#include "drevant/engine/scheduling/Resource.h"

#include "comms/fleet/LogSchedule.h"
#include "comms/fleet/LogScheduleCollection.h"
#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "drevant/engine/EngineServices.h"
#include "drevant/engine/TypedMessages.h"
#include "drevant/engine/scheduling/MapPayloads.h"
#include "drevant/engine/scheduling/SchedulingPayloads.h"
#include "platform/archive/Archive.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/UserServices.h"
#include "shared/time/Clock.h"

#include <algorithm>
#include <chrono>
#include <ctime>

IMPLEMENT_DYNAMIC(IResource, CObject)
// Made to be read: the next log entry time is taken from the record, or
// made as the default one when the record is older than it.
CObject* CResource::CreateObject()
{
    return new CResource(ForReading {});
}
// The versionable flag goes with Serialize, which asks the archive for the record's schema and
// reads older layouts by it.
KOVRA_IMPLEMENT_RUNTIMECLASS(CResource, IResource, CResource::s_wSchema | VERSIONABLE_SCHEMA, &CResource::CreateObject)

namespace {

// Each constant is the first schema whose records hold that field, so the tests in Serialize use
// >=. A record of schema 3 has pending ids and periodic actions, but no unread count,
// configuration changes or next log entry time.
constexpr std::uint32_t kSchemaWithPendingIds = 2;
constexpr std::uint32_t kSchemaWithPeriodicActions = 3;
constexpr std::uint32_t kSchemaWithUnreadCount = 4;
constexpr std::uint32_t kSchemaWithConfigurationChanges = 5;
constexpr std::uint32_t kSchemaWithNextLogEntryTime = 6;

constexpr const char* kWaitTitle = "Unit has call in progress";
constexpr const char* kWaitObject = "for call to complete";

// Results of PositionState that reach the callers of the centre and select methods: -1 when no
// position is held, -2 when one is held but is not valid. Zero means the message was sent.
constexpr long kNoPosition = -1;
constexpr long kInvalidPosition = -2;

// The PC's own local time (not the corrected clock) a month back, in UTC.
COleDateTime InitialNextLogEntryTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0: 124 and 0 become January 2024.
    const COleDateTime pcLocal(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                               local.tm_sec);
    // A DATE counts days, so the subtraction steps back whole days. It is done before the
    // conversion, so the earlier local time is the one converted to UTC.
    return CClock::ConvertSmartlyFromLocalToUTC(
        COleDateTime(static_cast<DATE>(pcLocal) - CResource::s_nInitialLogBackDays));
}

}  // namespace

// Builds on the reading constructor and adds the default next log entry time, which a resource not
// read from an archive would otherwise lack.
CResource::CResource() : CResource(ForReading {})
{
    m_nextLogEntryTime = InitialNextLogEntryTime();
}

// Leaves the next log entry time alone, because Serialize assigns it whatever the schema of the
// record. The next call time starts invalid, so the unit is not due until a schedule or a retry
// sets it.
CResource::CResource(ForReading)
    : m_nextCallTime(drevant::InvalidDateTime()),
      m_eLatestCompletion(static_cast<NPhoneGlobals::E_OutboundCallCompletionType>(s_nInitialCompletion))
{
    // A default COleDateTime is a valid date at the zero of the day count; null status keeps "no
    // call yet" apart from a real time.
    m_latestCallTime.SetStatus(COleDateTime::null);
}

CResource::CResource(CVehicle& vehicle) : CResource()
{
    TakeVehicle(vehicle);
}

CResource::~CResource()
{
    DetachFromMap();
}

// Removes the unit's symbol from the map and forgets its ids. A second call, such as the
// destructor's after an explicit one, finds no ids and sends nothing.
void CResource::DetachFromMap()
{
    bool onMap = false;
    {
        std::lock_guard lock(m_stateLock);
        // Both ids must be set: a symbol without a label does not count as on the map. The lock
        // ends with this block because RemoveSymbolFromMap takes it again through MakeTag.
        onMap = m_nSymbolId != s_nNoMapId && m_nLabelId != s_nNoMapId;
    }
    if (onMap && drevant::Services().window != nullptr)
        RemoveSymbolFromMap();
    // The ids are cleared after the removal, since the message carries them to the map.
    std::lock_guard lock(m_stateLock);
    m_nSymbolId = s_nNoMapId;
    m_nLabelId = s_nNoMapId;
}

// Copies in two steps, out of the other resource under its lock and then into this one under its
// own. The two locks are not held together, so two threads assigning a pair of resources to each
// other cannot deadlock. The identifier, request, next call time, map ids, hidden flag and
// periodic actions stay as they were.
CResource& CResource::operator=(const CResource& other)
{
    if (this == &other)
        return *this;
    CVehiclePos position;
    COleDateTime callTime, nextLogEntry;
    NPhoneGlobals::E_OutboundCallCompletionType completion;
    std::uint8_t tries = 0;
    CPendingIdStringArray pending;
    std::uint32_t newChanges = 0, pendingChanges = 0;
    bool live = false;
    {
        std::lock_guard lock(other.m_stateLock);
        live = other.m_bLive;
        position = other.m_latestPosition;
        callTime = other.m_latestCallTime;
        completion = other.m_eLatestCompletion;
        tries = other.m_byLatestTries;
        pending = other.m_pendingIds;
        newChanges = other.m_newConfigurationChanges;
        pendingChanges = other.m_pendingConfigurationChanges;
        nextLogEntry = other.m_nextLogEntryTime;
    }
    std::lock_guard lock(m_stateLock);
    m_bLive = live;
    m_latestPosition = position;
    m_latestCallTime = callTime;
    m_eLatestCompletion = completion;
    m_byLatestTries = tries;
    m_pendingIds = pending;
    // The unread count is atomic and is read here without the other resource's lock, so it may be
    // newer than the fields copied above.
    m_nUnreadInCab = other.m_nUnreadInCab.load();
    m_newConfigurationChanges = newChanges;
    m_pendingConfigurationChanges = pendingChanges;
    m_nextLogEntryTime = nextLogEntry;
    return *this;
}

// ---- the unit's settings ----

void CResource::AdoptVehicleData(CVehicle& vehicle)
{
    // The request is built in full before the lock is taken, so other threads see either the old
    // request or the finished new one.
    auto request = std::make_unique<CCallRequest>(
        vehicle.GetUniqueId(), vehicle.GetDialPhoneNumber(), vehicle.GetDataCommsMethod(), vehicle.GetRemoteUnitId(),
        vehicle.GetAccessCode(), vehicle.GetMultipleBaseStationMode(), vehicle.IsEnabledPhonebookUpload(),
        vehicle.IsGeofencesUploadEnabled(), vehicle.IsAutoGeofenceEnabled(), vehicle.GetAutoGeofenceRadius(),
        vehicle.GetGeofenceUploadPointer(), vehicle.GetLoggingInterval());
    std::lock_guard lock(m_stateLock);
    m_strIdentifier = vehicle.GetUniqueId();
    // Replaces whatever the slot holds. Were the old request still out in a call,
    // ReplaceTransitCallRequestObject would later find the slot filled and refuse it, which is why
    // an edit waits for the call first.
    m_transitRequest = std::move(request);
    m_requestBack.notify_all();
}

void CResource::TakeVehicle(CVehicle& vehicle)
{
    AdoptVehicleData(vehicle);
    CreateNewVehicleSymbol(vehicle);
}

// Drops the request for good. From then on the unit is not due and IsCallInProgress returns true,
// as an empty slot looks the same in both cases.
void CResource::ScrubVehicleData()
{
    std::lock_guard lock(m_stateLock);
    m_transitRequest.reset();
}

// ---- scheduling ----

bool CResource::IsCallRequiredNow() const
{
    const COleDateTime epoch = CClock::GetEpochDateTime();
    std::lock_guard lock(m_stateLock);
    // Due means the request is at home, the unit is live and its next call time is valid and
    // strictly past. With a next call time of 10:00:00 the unit is not due at 10:00:00 itself, but
    // is at 10:00:01.
    return m_transitRequest && m_bLive && m_nextCallTime.GetStatus() == COleDateTime::valid &&
           epoch > m_nextCallTime;
}

bool CResource::IsCallInProgress() const
{
    std::lock_guard lock(m_stateLock);
    return !m_transitRequest;
}

// Changes the request despite its name: it marks it urgent and returns true. While the request is
// out nothing can be marked here, and false tells the caller so.
bool CResource::IsUrgentCallRequired(const COleDateTime&)
{
    std::lock_guard lock(m_stateLock);
    if (!m_transitRequest)
        return false;
    m_transitRequest->CallIsUrgent();
    return true;
}

// Has no effect while the request is out; the caller is not told.
void CResource::SetScheduleTime(const COleDateTime& time)
{
    std::lock_guard lock(m_stateLock);
    if (m_transitRequest)
        m_transitRequest->UpdateTimeBasedPriority(time, 0);
}

// Empty when the request is out. A caller that has just seen the unit due must still check, as
// another thread may have taken the request in between.
std::optional<CCallPriority> CResource::GetPriority() const
{
    std::lock_guard lock(m_stateLock);
    if (!m_transitRequest)
        return std::nullopt;
    return m_transitRequest->GetPriority();
}

void CResource::ResetNextCallTime(const CLogSchedule* schedule)
{
    std::lock_guard lock(m_stateLock);
    // Starts from invalid, so a unit that is not live, a null schedule and a schedule with no
    // valid next time end alike: an earlier time is wiped and the unit is not due.
    COleDateTime next = drevant::InvalidDateTime();
    if (m_bLive && schedule != nullptr) {
        const COleDateTime fromSchedule = schedule->GetNextCallTimeFromNow();
        if (fromSchedule.GetStatus() == COleDateTime::valid)
            next = fromSchedule;
    }
    m_nextCallTime = next;
}

void CResource::SetNextCallTimeForRetry(std::uint32_t minutes)
{
    const COleDateTime epoch = CClock::GetEpochDateTime();
    std::lock_guard lock(m_stateLock);
    // A DATE counts days, so the minutes are scaled by a minute's share of a day: 15 minutes add
    // 15/1440, about 0.0104. Liveness is not looked at here; IsCallRequiredNow tests it.
    m_nextCallTime = COleDateTime(static_cast<DATE>(epoch) + minutes * CClock::GetMinuteFraction());
}

COleDateTime CResource::GetNextCallTimeFromNow() const
{
    std::lock_guard lock(m_stateLock);
    return m_nextCallTime;
}

std::unique_ptr<CLogSchedule> CResource::GetLogSchedule(const CVehicleCollection& vehicles,
                                                        const CLogScheduleCollection& schedules) const
{
    const std::string name = vehicles.GetScheduleForVehicle(GetId());
    // Null when the unit has no schedule name. The caller owns the schedule returned, so it can go
    // on using it without this resource.
    return name.empty() ? nullptr : schedules.GetScheduleCopy(name);
}

void CResource::SetResourceLiveness(bool live, const CLogSchedule* schedule)
{
    {
        std::lock_guard lock(m_stateLock);
        // Set before ResetNextCallTime, which reads the flag and would give an invalid time if it
        // still said not live. The block releases the lock that ResetNextCallTime takes again.
        m_bLive = live;
    }
    // Switching a unit off leaves the old next call time in place; IsCallRequiredNow holds the
    // unit back by the live flag.
    if (live && schedule != nullptr)
        ResetNextCallTime(schedule);
    drevant::SendWindowsMessage(platform::MakeMessage<platform::WM_APP_RESOURCE_SCHEDULE_CHANGED>(GetScheduleView(schedule)));
}

void CResource::NotifyScheduleDeleted()
{
    {
        std::lock_guard lock(m_stateLock);
        // Cleared here because SetResourceLiveness does not touch the time when switching off, and
        // the view it sends would still show a call from the deleted schedule.
        m_nextCallTime = drevant::InvalidDateTime();
    }
    SetResourceLiveness(false, nullptr);
}

bool CResource::IsResourceLive() const
{
    std::lock_guard lock(m_stateLock);
    return m_bLive;
}

std::unique_ptr<CCallRequest> CResource::ExtractTransitCallRequestObject()
{
    // A unit edit on another thread holds the transit lock while it waits
    // and adopts: the request is not to be taken then. Not waiting for the
    // edit keeps the scheduling lock from ever waiting on the user interface.
    std::unique_lock transit(m_transitLock, std::try_to_lock);
    // Null therefore has two meanings, an edit under way or a request already out. In both the
    // caller has to leave the unit for later.
    if (!transit.owns_lock())
        return nullptr;
    std::lock_guard lock(m_stateLock);
    return std::move(m_transitRequest);
}

// Puts the request back after a call and wakes a thread in WaitForAnyCallToComplete. The argument
// is a reference so that on false, when the slot is already filled, the caller still owns its
// request; on true it is left null.
bool CResource::ReplaceTransitCallRequestObject(std::unique_ptr<CCallRequest>& request)
{
    std::lock_guard lock(m_stateLock);
    if (m_transitRequest)
        return false;
    m_transitRequest = std::move(request);
    m_requestBack.notify_all();
    return true;
}

std::unique_ptr<CCallRequest> CResource::GetRequestCopy() const
{
    std::lock_guard lock(m_stateLock);
    return m_transitRequest ? std::make_unique<CCallRequest>(*m_transitRequest) : nullptr;
}

// Waits on the user interface side for the unit's request to come back, in short turns between
// which window messages are pumped. The result holds at the moment of return; it is the transit
// lock, held by the edit, that keeps the request from being extracted afterwards.
CResource::WaitOutcome CResource::WaitForAnyCallToComplete()
{
    auto requestBack = [this] {
        std::unique_lock lock(m_stateLock);
        // Returns the predicate's value at the end of the turn, so a spurious wake-up does not
        // count and a request put back before the wait began is still seen. The lock is released
        // on return, which lets messages pumped in between use the resource.
        return m_requestBack.wait_for(lock, std::chrono::milliseconds(s_nWaitTurnMs),
                                      [this] { return m_transitRequest != nullptr; });
    };
    {
        // Looks once first, so that no progress display appears when no call is under way.
        std::lock_guard lock(m_stateLock);
        if (m_transitRequest)
            return WaitOutcome::CallCompleted;
    }
    platform::IUserServices& ui = platform::UserServices();
    ui.BeginProgress(kWaitTitle, 0, 0);
    ui.SetProgressText(kWaitObject);
    WaitOutcome outcome = WaitOutcome::CallCompleted;
    // A cancel is looked at after a turn that ended without the request; if the request came back
    // during that turn, completion wins.
    while (!requestBack()) {
        if (!ui.PumpMessages() || ui.IsCancelled()) {
            outcome = WaitOutcome::Abandoned;
            break;
        }
    }
    ui.EndProgress();
    return outcome;
}

COleDateTime CResource::GetNextLogEntryTime() const
{
    std::lock_guard lock(m_stateLock);
    return m_nextLogEntryTime;
}

void CResource::SetNextLogEntryTime(const COleDateTime& time)
{
    std::lock_guard lock(m_stateLock);
    m_nextLogEntryTime = time;
}

drevant::ResourceScheduleView CResource::GetScheduleView(const CLogSchedule* schedule) const
{
    std::lock_guard lock(m_stateLock);
    return {m_strIdentifier, m_bLive, m_nextCallTime, schedule ? schedule->GetScheduleName() : std::string()};
}

// ---- latest state ----

bool CResource::GetLatestPosition(CVehiclePos& position) const
{
    std::lock_guard lock(m_stateLock);
    // On false the caller's position is left untouched.
    if (!m_latestPosition.IsInitialised())
        return false;
    position = m_latestPosition;
    return true;
}

void CResource::GetLatestCallInfo(COleDateTime& time, NPhoneGlobals::E_OutboundCallCompletionType& completion,
                                  std::uint8_t& tries) const
{
    std::lock_guard lock(m_stateLock);
    time = m_latestCallTime;
    completion = m_eLatestCompletion;
    tries = m_byLatestTries;
}

bool CResource::UpdateLatestPosition(const CVehiclePos& position)
{
    {
        std::lock_guard lock(m_stateLock);
        m_latestPosition = position;
    }
    // Done outside the block because it takes the state lock again to read the position just
    // stored.
    NotifyMapOfVehicleLocation();
    return true;
}

void CResource::UpdateLatestCallInfo(const COleDateTime& time, NPhoneGlobals::E_OutboundCallCompletionType completion,
                                     std::uint8_t tries)
{
    std::lock_guard lock(m_stateLock);
    m_latestCallTime = time;
    m_eLatestCompletion = completion;
    m_byLatestTries = tries;
}

drevant::CSelectedVehicleDetails CResource::GetDataForSelectedVehicle() const
{
    std::lock_guard lock(m_stateLock);
    return {m_strIdentifier, m_latestPosition, m_nextCallTime};
}

// ---- pending uploads ----

std::vector<std::string> CResource::GetIdsOfPendingUploadMessages() const
{
    std::lock_guard lock(m_stateLock);
    return m_pendingIds.GetTexts();
}

bool CResource::AddPendingUploadMessageId(const std::string& id)
{
    {
        std::lock_guard lock(m_stateLock);
        auto& ids = m_pendingIds.GetTexts();
        // A duplicate id is refused with false and sends nothing.
        if (std::find(ids.begin(), ids.end(), id) != ids.end())
            return false;
        ids.push_back(id);
        // The window is told when the list goes from empty to one id. Adding A and then B reports
        // state 1 once, for A.
        if (ids.size() != 1)
            return true;
    }
    SendConfigurationPendingState(1);
    return true;
}

bool CResource::NotifyUploadMessageProcessed(const std::string& id)
{
    {
        std::lock_guard lock(m_stateLock);
        if (!m_pendingIds.RemoveIdString(id))
            return false;
        // The counterpart of the test in AddPendingUploadMessageId: with A and B pending, removing
        // A is silent and removing B reports state 0. An unknown id returns false above.
        if (m_pendingIds.GetSize() != 0)
            return true;
    }
    SendConfigurationPendingState(0);
    return true;
}

// Posted, not sent: the collection calls these under its own lock.
void CResource::SendConfigurationPendingState(int pending)
{
    drevant::PostWindowsMessage(
        platform::MakeMessage<platform::WM_APP_RESOURCE_PENDING_UPLOADS>(drevant::PendingUploadState {GetId(), pending}));
}

// ---- configuration changes ----

void CResource::FlagNewConfigurationChanges(std::uint32_t mask)
{
    std::lock_guard lock(m_stateLock);
    m_newConfigurationChanges |= mask;
}

std::uint32_t CResource::GetPendingConfigurationChanges()
{
    std::lock_guard lock(m_stateLock);
    // Moves new changes into the pending set and returns the whole set, which stays until reported
    // as sent. With pending 0x1 and new 0x4 it returns 0x5 and leaves new at 0.
    m_pendingConfigurationChanges |= m_newConfigurationChanges;
    m_newConfigurationChanges = eNoConfigurationChanges;
    return m_pendingConfigurationChanges;
}

void CResource::SetSentConfigurationChanges(std::uint32_t mask)
{
    std::lock_guard lock(m_stateLock);
    // Clears just the bits that were sent: 0x5 less 0x1 leaves 0x4 for the next call. A change
    // flagged while the sending was under way sits in the new set, so this does not lose it.
    m_pendingConfigurationChanges &= ~mask;
}

// ---- periodic in-cab extraction ----

void CResource::NotifyTankroExtractActioned(const COleDateTime& runTime, const COleDateTime& lastMessage)
{
    std::lock_guard lock(m_stateLock);
    m_periodicActions.NotifyTankroExtractActioned(runTime, lastMessage);
}

COleDateTime CResource::GetTankroLastExtracted() const
{
    std::lock_guard lock(m_stateLock);
    return m_periodicActions.GetTankroLastExtracted();
}

void CResource::ReinitialiseLastExtractedTankroMessage()
{
    std::lock_guard lock(m_stateLock);
    m_periodicActions.ReinitialiseLastExtractedTankroMessage();
}

// ---- map ----

drevant::CVehicleTag CResource::MakeTag(bool withPosition) const
{
    // One lock covers the whole tag, so the ids and the position belong to the same moment.
    std::lock_guard lock(m_stateLock);
    drevant::CVehicleTag tag {m_strIdentifier, std::nullopt, m_nSymbolId, m_nLabelId};
    if (withPosition)
        tag.position = m_latestPosition;
    return tag;
}

long CResource::PositionState() const
{
    std::lock_guard lock(m_stateLock);
    if (!m_latestPosition.IsInitialised())
        return kNoPosition;
    return m_latestPosition.IsPositionValid() ? 0 : kInvalidPosition;
}

// Joins the unit's settings with the map state held here. The getters lock for themselves, so
// callers come here with the state lock free.
drevant::VehicleOnMap CResource::MakeVehicleOnMap(const CVehicle& vehicle) const
{
    drevant::VehicleOnMap unit;
    unit.unitId = vehicle.GetUniqueId();
    unit.symbolChar = vehicle.GetSymbolChar();
    unit.symbolColour = vehicle.GetSymbolColour();
    unit.baseStationMode = static_cast<std::uint32_t>(vehicle.GetMultipleBaseStationMode());
    unit.hidden = IsUnitHiddenOnMap();
    unit.symbolId = GetVehicleSymbolId();
    unit.labelId = GetVehicleLabelId();
    return unit;
}

void CResource::CreateNewVehicleSymbol(const CVehicle& vehicle)
{
    // The map fills in the ids of the symbol and label it made; without a
    // map (or a symbol) the resource keeps the ids it had.
    auto made = std::make_shared<drevant::VehicleOnMap>(MakeVehicleOnMap(vehicle));
    // The copy came with the old ids; zeroing them makes a non-zero id afterwards proof that the
    // map made a symbol. The map's answer comes back through the shared object, so this message
    // has to be sent and handled before the next line, not posted.
    made->symbolId = 0;
    made->labelId = 0;
    drevant::SendWindowsMessage(platform::MakeMessage<platform::WM_APP_CREATE_NEW_VEHICLE_SYMBOL>(made));
    if (made->symbolId != 0) {
        SetVehicleSymbolId(made->symbolId);
        SetVehicleLabelId(made->labelId);
    }
    // Comes after the ids are stored, because the message it builds reads them back and must name
    // the new symbol.
    CustomiseVehicleAttributes(vehicle);
}

void CResource::CustomiseVehicleAttributes(const CVehicle& vehicle)
{
    drevant::SendWindowsMessage(
        platform::MakeMessage<platform::WM_APP_CUSTOMISE_VEHICLE_ATTRIBUTES>(MakeVehicleOnMap(vehicle)));
}

void CResource::NotifyMapOfVehicleLocation()
{
    // Holds back the case of no position at all; a position that is held but not valid (-2) still
    // goes to the map. SendIfPositioned is stricter and stops both.
    if (PositionState() == kNoPosition)
        return;
    drevant::SendWindowsMessage(platform::MakeMessage<platform::WM_APP_NOTIFY_MAP_OF_VEHICLE_LOCATION>(MakeTag(true)));
}

void CResource::TouchLatestPosition(const CVehicle& vehicle)
{
    if (PositionState() == kNoPosition)
        return;
    drevant::SendWindowsMessage(
        platform::MakeMessage<platform::WM_APP_TOUCH_LATEST_POSITION>(MakeVehicleOnMap(vehicle)));
}

void CResource::RemoveSymbolFromMap()
{
    drevant::SendWindowsMessage(platform::MakeMessage<platform::WM_APP_REMOVE_SYMBOL_FROM_MAP>(MakeTag(false)));
}

long CResource::ProvideMapWithTrackStyle()
{
    drevant::SendWindowsMessage(
        platform::MakeMessage<platform::WM_APP_PROVIDE_MAP_WITH_TRACK_STYLE>(GetVehicleSymbolId()));
    return 0;
}

long CResource::SendIfPositioned(platform::AppMessage message)
{
    const long state = PositionState();
    // Returns -1 or -2 and drops the message the caller has already built.
    if (state != 0)
        return state;
    drevant::SendWindowsMessage(std::move(message));
    return 0;
}

long CResource::CentreMapOnResource(long mode)
{
    return SendIfPositioned(platform::MakeMessage<platform::WM_APP_CENTRE_MAP_ON_RESOURCE>(GetVehicleSymbolId(), mode));
}

long CResource::SelectResourceInMap()
{
    return SendIfPositioned(
        platform::MakeMessage<platform::WM_APP_SELECT_RESOURCE_IN_MAP>(GetId(), GetVehicleSymbolId()));
}

// Sends the hidden flag as it stands, so SetHideUnitOnMap has to come first. When the unit is
// being shown again, its look and position are sent as well.
void CResource::HideUnitOnMap(const CVehicle& vehicle)
{
    drevant::SendWindowsMessage(platform::MakeMessage<platform::WM_APP_HIDE_UNIT_ON_MAP>(MakeVehicleOnMap(vehicle)));
    if (IsUnitHiddenOnMap())
        return;
    CustomiseVehicleAttributes(vehicle);
    NotifyMapOfVehicleLocation();
}

void CResource::RefreshLatestPosition(const CVehicle& vehicle)
{
    // The removal goes first because its tag carries the present ids, which the new symbol's ids
    // then overwrite. The position follows last, once the new ids are stored.
    RemoveSymbolFromMap();
    CreateNewVehicleSymbol(vehicle);
    NotifyMapOfVehicleLocation();
}

void CResource::SetVehicleSymbolId(int id)
{
    std::lock_guard lock(m_stateLock);
    m_nSymbolId = id;
}

void CResource::SetVehicleLabelId(int id)
{
    std::lock_guard lock(m_stateLock);
    m_nLabelId = id;
}

int CResource::GetVehicleSymbolId() const
{
    std::lock_guard lock(m_stateLock);
    return m_nSymbolId;
}

int CResource::GetVehicleLabelId() const
{
    std::lock_guard lock(m_stateLock);
    return m_nLabelId;
}

bool CResource::IsUnitHiddenOnMap() const
{
    std::lock_guard lock(m_stateLock);
    return m_bHidden;
}

void CResource::SetHideUnitOnMap(bool hidden)
{
    std::lock_guard lock(m_stateLock);
    m_bHidden = hidden;
}

// ---- archive ----

void CResource::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // Called before the lock, which it takes itself. It folds new changes into the pending
        // ones, so one mask in the record covers whatever has not been sent.
        const std::uint32_t changes = GetPendingConfigurationChanges();
        std::lock_guard lock(m_stateLock);
        // The order of the fields here is the layout of the record, and the reading below must
        // follow it. The next call time, hidden flag and map ids are not stored.
        ar << m_strIdentifier << static_cast<std::uint8_t>(m_bLive ? 1 : 0);
        ar.WriteObject(&m_latestPosition);
        ar << m_latestCallTime << static_cast<std::uint32_t>(m_eLatestCompletion) << m_byLatestTries;
        ar.WriteObject(&m_pendingIds);
        ar.WriteObject(&m_periodicActions);
        ar << m_nUnreadInCab.load() << changes << m_nextLogEntryTime;
        return;
    }
    std::uint32_t schema = ar.GetObjectSchema();
    // An archive that gives no schema is read as the current layout.
    if (schema == CArchive::kNoObjectSchema)
        schema = s_wSchema;
    std::string identifier;
    std::uint8_t live = 0;
    std::unique_ptr<CVehiclePos> position;
    COleDateTime callTime;
    std::uint32_t completion = 0;
    std::uint8_t tries = 0;
    // Everything is read into locals and stored under the lock at the end. Other threads do not
    // see a half-read unit, and a read that throws leaves the resource as it was.
    ar >> identifier >> live >> position >> callTime >> completion >> tries;
    std::unique_ptr<CPendingIdStringArray> pending;
    std::unique_ptr<CPeriodicActions> actions;
    if (schema >= kSchemaWithPendingIds)
        ar >> pending;
    if (schema >= kSchemaWithPeriodicActions)
        ar >> actions;
    std::int32_t unread = 0;
    if (schema >= kSchemaWithUnreadCount)
        ar >> unread;
    std::uint32_t changes = 0;
    const bool hasChanges = schema >= kSchemaWithConfigurationChanges;
    if (hasChanges)
        ar >> changes;
    COleDateTime nextLogEntry;
    const bool hasNextLogEntry = schema >= kSchemaWithNextLogEntryTime;
    if (hasNextLogEntry)
        ar >> nextLogEntry;

    std::lock_guard lock(m_stateLock);
    m_strIdentifier = identifier;
    // Exactly 1 means live; a different value is taken as not live.
    m_bLive = live == 1;
    m_latestPosition = position ? *position : CVehiclePos();
    m_latestCallTime = callTime;
    m_eLatestCompletion = static_cast<NPhoneGlobals::E_OutboundCallCompletionType>(completion);
    m_byLatestTries = tries;
    // Null for a record older than schema 2; the resource then keeps the list it has. The periodic
    // actions below follow the same rule.
    if (pending)
        m_pendingIds = *pending;
    if (actions)
        m_periodicActions.Swap(*actions);
    if (schema >= kSchemaWithUnreadCount)
        m_nUnreadInCab = unread;
    if (hasChanges)
        m_newConfigurationChanges = changes;
    m_nextLogEntryTime = hasNextLogEntry ? nextLogEntry : InitialNextLogEntryTime();
}
