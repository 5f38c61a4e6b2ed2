// The tote view: the fleet status board's behaviour without a window. It
// keeps one row per unit that has a scheduling resource, under the unit's
// group path, and brings the row's eight cells up to date from the engine's
// reports (application messages 0x81B0 to 0x81C0): position, call queued,
// started and ended, rescheduled, received SMS, unread and pending
// messages, unit edits, and the unit list changing.
//
// The model also does the bookkeeping the engine relies on: a real-time
// fix is stored in the resource collection (the only way positions reach
// the resources) and every call report is stored as the unit's latest call
// information. So the program keeps this model for its whole run, whether
// or not a window shows it; CToteWindow only draws it.
//
// Invariants:
// - The rows are a display of the resources; a rebuild re-creates them from
//   the resources alone, skipping (and logging) a resource whose unit is
//   missing, and sorts them.
// - A fix not newer than the stored one changes nothing.
// - Only the "Last Call Completion" cell gets a highlight colour.
// - A date-time cell is formatted when its time changes, not at every report
//   that brings it; a cell set to what it shows is not drawn again.
// - Handlers run on the user-interface thread; payloads are copies the
//   message owns, read only during the handler.
#pragma once

#include "comms/messages/PhoneGlobals.h"
#include "drevant/engine/scheduling/Resource.h"
#include "lumvex/views/tote/ToteGrid.h"
#include "lumvex/views/tote/ToteTimeTexts.h"

#include <string>

class CCallNotification;
class CCallRequest;
class CSmsTextMessage;
class CTraceableMessage;
class CVehicle;
class CVehiclePos;
namespace drevant {
struct CallProgress;
}

class CSuperToteView {
public:
    static constexpr int s_nNeverCalled = 48;
    static constexpr int s_nTerminated = 49;
    static constexpr int s_nCallQueued = 50;
    static constexpr int s_nMayLoseData = 51;
    static constexpr int s_nInProgress = 52;
    static constexpr int s_nMissingFixes = 53;
    static constexpr int s_nIncompleteGeofences = 55;
    static constexpr int s_nIncompletePhonebook = 56;
    static constexpr int s_nCallOk = 13;
    static constexpr int s_nUnknownCallState = 15;

    CSuperToteView(tote::IToteDocument& document, tote::IToteScheduler& scheduler, tote::IToteHost& host,
                   platform::IUserServices& ui);

    CToteSuperGrid& Grid() { return m_grid; }
    tote::IToteDocument& Document() { return m_document; }
    tote::IToteScheduler& Scheduler() { return m_scheduler; }
    tote::IToteHost& Host() { return m_host; }
    platform::IUserServices& Ui() { return m_ui; }

    void OnCreate() { m_grid.InitializeGrid(); }

    // ---- messages ----
    // The numbers this view's relay slot keeps.
    static bool IsRelayedMessage(std::uint32_t id);
    intptr_t OnMessage(const platform::AppMessage& message);

    void OnRealTimeFix(const CTraceableMessage& wrapped);
    void OnRealTimeInCab(const CTraceableMessage& wrapped);
    void OnToteCallQueuedNotify(const CCallRequest& request);
    void OnToteCallRescheduledNotify(const drevant::ResourceScheduleView& view);
    void OnToteSelectVehicle(const std::string& unitId);
    void OnToteNotifyResourcesUpdate(bool rebuild);
    void OnCallProgress(const drevant::CallProgress& progress);
    void OnToteCallStarted(const CCallRequest& request);
    void OnToteCallEnded(const CCallNotification& notification);
    void OnToteClearAllFleets();
    void OnToteRefreshAllAddresses();
    void OnToteSmsReceivedNotify(const CSmsTextMessage& sms);
    void OnToteNotifyInCabMsgRead(const std::string& unitId, bool read);
    void OnToteNotifyPendingInCabMsgs(const std::string& unitId, int pending);
    void OnToteNotifySingleVehicleUpdate(const CVehicle& vehicle);

    // ---- cells ----
    static tote::ColorRef GetLastCallCompletionHilightColour(int completion);
    static std::string CompletionText(int completion);
    std::string GetAddress(const CVehiclePos& position) const;
    // Fills every cell of the unit's row (found by the caller).
    void UpdateAllColumnsForVehicle(const CVehicle& vehicle, CResource& resource, CToteSuperGrid::CTreeItem* row);
    void UpdateNextScheduledCallTimeColumn(const drevant::ResourceScheduleView& view);
    std::string NextCallText(const drevant::ResourceScheduleView& view);

    // ---- selection tests ----
    bool IsSelectedAVehicle() const;
    bool IsSelectedAFleet() const;
    bool IsSelectedHiddenOnMap() const;
    bool DoesSelectedVehicleHaveUnreadMsgs() const;
    const CVehicle* SelectedVehicle() const;

private:
    struct CallCells {
        std::string unit;
        COleDateTime hangup;
        int stored = s_nUnknownCallState;
        int shown = s_nUnknownCallState;
        int tries = 0;
        std::string hangupText, completionText, triesText, nextCallText;
    };

    void AddRow(const CVehicle& vehicle, CResource& resource);
    void AppendSecondOutcome(CallCells& cells, const CCallRequest& request, const CCallNotification& notification);
    void ShowCall(const CallCells& cells);
    void SetInbox(const std::string& unitId, bool unread);
    void SetInbox(CToteSuperGrid::CTreeItem* row, bool unread);

    tote::IToteDocument& m_document;
    tote::IToteScheduler& m_scheduler;
    tote::IToteHost& m_host;
    platform::IUserServices& m_ui;
    CToteSuperGrid m_grid;
    CToteTimeTexts m_timeTexts;
};
