// The engine's state for one unit: whether it takes part in scheduling, when
// it is next due, its call request while no call is in progress, what was
// last heard of it, which pending uploads wait for it, its unread in-cab
// count, the configuration changes it still has to receive, its map symbol
// and the marks of the periodic in-cab extraction.
//
// Threads. The scheduler thread works on resources under its scheduling
// lock while the user interface edits them; so every member is guarded here:
// - the state lock guards every member but the unread count (atomic); it is
//   never held while waiting or while telling a window;
// - the transit lock keeps the scheduler from taking the request out while
//   a unit edit waits for a running call and adopts the new settings.
//   Taking the request only tries it (an edited unit is skipped, not waited
//   for), and putting a request back does not take it, so a waiting edit
//   never blocks the scheduler nor the notification that ends its wait.
//
// Invariants:
// - The request is owned by exactly one holder: this resource while it
//   holds it (then no call is in progress), else the queue, a modem thread
//   or a notification. Putting one back while one is held is refused and
//   the caller keeps it.
// - A dormant resource, or one without a valid next call time, is never due.
//
// Archive record (class "CResource", schema 6, reads 1 to 6): identifier;
// live (BYTE); latest position (CVehiclePos object); latest call time;
// completion (DWORD); tries (BYTE); pending upload ids (object, schema 2+);
// periodic actions (object, schema 3+); unread count (DWORD, 4+);
// configuration changes (DWORD, 5+); next log entry time (6+). Writing
// stores the pending changes after folding the new ones in; reading puts the
// stored value into the new changes.
#pragma once

#include "comms/fleet/VehiclePos.h"
#include "comms/messages/PhoneGlobals.h"
#include "comms/sms/PendingUploads.h"
#include "drevant/engine/scheduling/CallRequest.h"
#include "drevant/facade/PeriodicActions.h"
#include "platform/archive/Object.h"
#include "platform/datetime/COleDateTime.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <cstddef>
#include <string>
#include <vector>

class CLogSchedule;
class CLogScheduleCollection;
class CVehicle;
class CVehicleCollection;

namespace platform {
struct AppMessage;
}

namespace drevant {

// One unit as the map is told of it: copies, valid after the resource moves on.
struct CVehicleTag {
    std::string identifier;
    std::optional<CVehiclePos> position;
    std::int32_t symbolId = 0;
    std::int32_t labelId = 0;
};

// A unit's look on the map as its resource tells it: the vehicle's symbol
// and label mode, the map's feature ids for it and whether it is hidden.
// Asked to make a symbol, the map fills in the ids it made (0: none).
struct VehicleOnMap {
    std::string unitId;
    char symbolChar = 0;
    std::uint32_t symbolColour = 0;
    std::uint32_t baseStationMode = 0;  // the vehicle's multiple base-station mode
    bool hidden = false;
    std::int32_t symbolId = 0;
    std::int32_t labelId = 0;
};

// What the status board shows of a resource's scheduling (message 0x81B3).
struct ResourceScheduleView {
    std::string identifier;
    bool live = false;
    COleDateTime nextCallTime;
    std::string scheduleName;  // empty without schedule
};

// A unit gained its first pending upload (pending 1) or lost its last (0).
struct PendingUploadState {
    std::string identifier;
    int pending = 0;
};

// What the unit list shows of the selected unit.
struct CSelectedVehicleDetails {
    std::string identifier;
    CVehiclePos position;
    COleDateTime nextCallTime;
};

}  // namespace drevant

class IResource : public CObject {
    DECLARE_DYNAMIC(IResource)

public:
    virtual bool GetLatestPosition(CVehiclePos& position) const = 0;
    virtual void GetLatestCallInfo(COleDateTime& time, NPhoneGlobals::E_OutboundCallCompletionType& completion,
                                   std::uint8_t& tries) const = 0;
    virtual bool UpdateLatestPosition(const CVehiclePos& position) = 0;
    virtual void UpdateLatestCallInfo(const COleDateTime& time, NPhoneGlobals::E_OutboundCallCompletionType completion,
                                      std::uint8_t tries) = 0;
};

class CResource : public IResource {
    DECLARE_SERIAL(CResource)

public:
    enum E_ConfigurationChanges : std::uint32_t {
        eNoConfigurationChanges = 0,
        eLoggingConfigurationChanged = 1,  // logging interval or data comms method
    };
    // How a wait for a running call ended.
    enum class WaitOutcome { CallCompleted, Abandoned };

    static constexpr std::uint16_t s_wSchema = 6;
    static constexpr int s_nNoMapId = -1;
    // "Unknown Call State"
    static constexpr int s_nInitialCompletion = 15;
    static constexpr int s_nInitialLogBackDays = 30;
    static constexpr int s_nWaitTurnMs = 50;

    CResource();
    // A resource for the unit, with its request and map symbol.
    explicit CResource(CVehicle& vehicle);
    CResource(const CResource&) = delete;
    // Copies live, latest position and call, pending ids, unread count,
    // both change masks and the next log entry time; the rest stays.
    CResource& operator=(const CResource& other);
    ~CResource() override;

    const std::string& GetId() const { return m_strIdentifier; }

    // ---- the unit's settings ----
    // Builds a new request from the unit; the caller makes sure no call is
    // in progress (a request out in a call is not touched).
    void AdoptVehicleData(CVehicle& vehicle);
    void ScrubVehicleData();
    // Gives a resource read from a document its unit: the request built
    // from the unit, and the unit's map symbol. Every field read stays.
    void TakeVehicle(CVehicle& vehicle);

    // ---- scheduling ----
    bool IsCallRequiredNow() const;
    bool IsCallInProgress() const;
    // Raises the held request to the urgent level; false while a call is in progress.
    bool IsUrgentCallRequired(const COleDateTime& time);
    // The held request's scheduled time (counter 0); nothing without one.
    void SetScheduleTime(const COleDateTime& time);
    // A copy of the held request's priority; none while a call is in progress.
    std::optional<CCallPriority> GetPriority() const;
    void ResetNextCallTime(const CLogSchedule* schedule);
    void SetNextCallTimeForRetry(std::uint32_t minutes);
    COleDateTime GetNextCallTimeFromNow() const;
    // A copy of the unit's log schedule; null without one.
    std::unique_ptr<CLogSchedule> GetLogSchedule(const CVehicleCollection& vehicles,
                                                 const CLogScheduleCollection& schedules) const;
    void SetResourceLiveness(bool live, const CLogSchedule* schedule);
    void NotifyScheduleDeleted();
    bool IsResourceLive() const;
    // Null when none is held, or while a unit edit on another thread holds
    // the transit lock.
    std::unique_ptr<CCallRequest> ExtractTransitCallRequestObject();
    // Takes the request when none is held (the pointer is null afterwards);
    // false, leaving it with the caller, when one is held.
    bool ReplaceTransitCallRequestObject(std::unique_ptr<CCallRequest>& request);
    // A copy of the held request, for display; null while a call is in progress.
    std::unique_ptr<CCallRequest> GetRequestCopy() const;
    // Waits, keeping the user interface alive, until the request is back;
    // Abandoned when the user closed the wait window or the program quits.
    WaitOutcome WaitForAnyCallToComplete();
    // The transit lock, held by a unit edit across its wait and adoption.
    std::recursive_mutex& TransitLock() { return m_transitLock; }
    COleDateTime GetNextLogEntryTime() const;
    void SetNextLogEntryTime(const COleDateTime& time);
    drevant::ResourceScheduleView GetScheduleView(const CLogSchedule* schedule) const;

    // ---- latest state ----
    bool GetLatestPosition(CVehiclePos& position) const override;
    void GetLatestCallInfo(COleDateTime& time, NPhoneGlobals::E_OutboundCallCompletionType& completion,
                           std::uint8_t& tries) const override;
    bool UpdateLatestPosition(const CVehiclePos& position) override;
    void UpdateLatestCallInfo(const COleDateTime& time, NPhoneGlobals::E_OutboundCallCompletionType completion,
                              std::uint8_t tries) override;
    drevant::CSelectedVehicleDetails GetDataForSelectedVehicle() const;

    int GetUnreadInCabMsgCount() const { return m_nUnreadInCab.load(); }
    void NotifyNewInCabMsgIsUnread() { ++m_nUnreadInCab; }
    void NotifyOneInCabMsgHasBeenRead() { --m_nUnreadInCab; }

    // ---- pending uploads ----
    std::vector<std::string> GetIdsOfPendingUploadMessages() const;
    bool AddPendingUploadMessageId(const std::string& id);
    bool NotifyUploadMessageProcessed(const std::string& id);

    // ---- configuration changes ----
    void FlagNewConfigurationChanges(std::uint32_t mask);
    std::uint32_t GetPendingConfigurationChanges();
    void SetSentConfigurationChanges(std::uint32_t mask);

    // ---- periodic in-cab extraction ----
    void NotifyTankroExtractActioned(const COleDateTime& runTime, const COleDateTime& lastMessage);
    COleDateTime GetTankroLastExtracted() const;
    void ReinitialiseLastExtractedTankroMessage();

    // ---- map (each tells the map view and returns its answer) ----
    void CreateNewVehicleSymbol(const CVehicle& vehicle);
    void CustomiseVehicleAttributes(const CVehicle& vehicle);
    void NotifyMapOfVehicleLocation();
    void TouchLatestPosition(const CVehicle& vehicle);
    void RemoveSymbolFromMap();
    // Removes the symbol when the map has one and forgets its ids, so that
    // the destructor (possibly on another thread) tells the map nothing.
    void DetachFromMap();
    long ProvideMapWithTrackStyle();
    // 0 when told; -1 without a position, -2 with an invalid one.
    long CentreMapOnResource(long mode);
    long SelectResourceInMap();
    void HideUnitOnMap(const CVehicle& vehicle);
    void RefreshLatestPosition(const CVehicle& vehicle);
    void SetVehicleSymbolId(int id);
    void SetVehicleLabelId(int id);
    int GetVehicleSymbolId() const;
    int GetVehicleLabelId() const;
    bool IsUnitHiddenOnMap() const;
    void SetHideUnitOnMap(bool hidden);

    void Serialize(CArchive& ar) override;

private:
    // A resource about to be read from an archive: no default next log
    // entry time yet (its record has one, or reading makes the default).
    struct ForReading {};
    explicit CResource(ForReading);

    // 0 with a valid position, -1 without one, -2 with an invalid one.
    long PositionState() const;
    // Sends the message when the resource has a valid position; else its
    // position state.
    long SendIfPositioned(platform::AppMessage message);
    void SendConfigurationPendingState(int pending);
    drevant::CVehicleTag MakeTag(bool withPosition) const;
    drevant::VehicleOnMap MakeVehicleOnMap(const CVehicle& vehicle) const;

    mutable std::mutex m_stateLock;
    std::condition_variable m_requestBack;
    std::recursive_mutex m_transitLock;
    COleDateTime m_nextCallTime;
    CPeriodicActions m_periodicActions;
    std::string m_strIdentifier;
    bool m_bLive = false;
    CVehiclePos m_latestPosition;
    COleDateTime m_nextLogEntryTime;
    COleDateTime m_latestCallTime;
    NPhoneGlobals::E_OutboundCallCompletionType m_eLatestCompletion;
    std::uint8_t m_byLatestTries = 0;
    CPendingIdStringArray m_pendingIds;
    std::atomic<std::int32_t> m_nUnreadInCab {0};
    std::unique_ptr<CCallRequest> m_transitRequest;
    int m_nSymbolId = s_nNoMapId;
    int m_nLabelId = s_nNoMapId;
    bool m_bHidden = false;
    std::uint32_t m_newConfigurationChanges = eLoggingConfigurationChanged;
    std::uint32_t m_pendingConfigurationChanges = eNoConfigurationChanges;
};
