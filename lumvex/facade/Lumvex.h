// CLumvex: the user-interface facade. The main frame hands it its menu
// commands, its one-minute timer and the window messages it does not serve
// itself (IFacadeOperations); each operation fetches what it needs from
// the back end, runs its dialog modally and hands the result on.
//
// One process-wide instance (GetInstance). Its collaborators are set by
// the program (or a test) before the frame calls it: the back end, the
// dialogs, the user services, the main map view's queries and the message
// view. The operations live in settings/, handlers/, reports/ and
// extraction/; this class routes to them.
//
// Invariants:
// - Every operation runs on the user-interface thread.
// - Without a back end and dialogs (not yet configured) an operation does
//   nothing and answers 0.
#pragma once

#include "lumvex/facade/FacadeContext.h"
#include "lumvex/facade/FacadeOperations.h"
#include "lumvex/facade/extraction/InCabExtraction.h"

#include <memory>
#include <optional>

class QWidget;

namespace lumvex {

class CLumvex : public IFacadeOperations {
public:
    static CLumvex* GetInstance();
    ~CLumvex() override;

    struct Services {
        IFacadeBackEnd* backEnd = nullptr;
        IFacadeDialogs* dialogs = nullptr;
        platform::IUserServices* user = nullptr;  // null: platform::UserServices()
        IInCabExtractionSource* extractionSource = nullptr;
    };
    void Configure(const Services& services);

    void SetMainMapView(IMainMapQueries* view) { m_mainMapView = view; }
    IMainMapQueries* GetMainMapView() const { return m_mainMapView; }
    void SetMessageView(IMessageViewDetails* view) { m_messageView = view; }
    bool IsWaitCursorOn() const { return m_waitCursor; }

    std::string GetNearestMainRoad(const CVehiclePos& position);
    double GetDistanceFromHomeLocation(const CVehiclePos& position);
    double GetDistance(const CVehiclePos& from, const CVehiclePos& to);

    // View menu: shows a hidden monitor window with the focus, hides a
    // shown one; the menu item is checked while it is shown.
    static void OnViewModelessDialog(QWidget* dialog);
    static bool OnUpdateViewModelessDialog(const QWidget* dialog);

    // The daily extraction's tick at a given local time (the timer uses the
    // clock); true when a run started.
    bool OnTimerAutomatedInCabExtractAt(const COleDateTime& localNow);
    // The extraction's waits (tests shorten them).
    void SetExtractionWaits(const CInCabExtraction::Waits& waits) { m_extractionWaits = waits; }

    // ---- IFacadeOperations ----
    void OnToolsUserDefinedPlaces() override;
    void OnFileAdoptDatabaseFile() override;
    void OnToolsMasterPhonebook() override;
    void OnFleetPreferences() override;
    void OnTimerAutomatedInCabExtract() override;
    void DisplayGeofenceSetDialog(int64_t setId) override;
    void DisplayPhonebookSetDialog(int64_t setId) override;
    void DisplayReportCentreDialog(const std::string& fleetPath, int reportKind, int64_t placeId) override;
    void OnChoosePresetMap(int presetIndex) override;

    intptr_t OnSpecialModemFuelMeterTypeRequest(const platform::AppMessage& message) override;
    intptr_t OnSpecialModemVehicleRegRequest(const platform::AppMessage& message) override;
    intptr_t OnViewLastUnreadMsgForVehicle(const platform::AppMessage& message) override;
    intptr_t OnCancelQueuedCall(const platform::AppMessage& message) override;
    intptr_t OnEditSelectedSchedule(const platform::AppMessage& message) override;
    intptr_t OnEditSelectedVehicle(const platform::AppMessage& message) override;
    intptr_t OnCreateNewSchedule(const platform::AppMessage& message) override;
    intptr_t OnChangeScheduleOnVehicles(const platform::AppMessage& message) override;
    intptr_t OnNotifyNewDriverMessage(const platform::AppMessage& message) override;
    intptr_t OnShowReportDialog(const platform::AppMessage& message) override;
    intptr_t OnGetDistanceFromHomeLocation(const platform::AppMessage& message) override;
    intptr_t OnComposeInCabMessage(const platform::AppMessage& message) override;
    intptr_t OnLaunchFleetReport(const platform::AppMessage& message) override;
    intptr_t OnLaunchPositionReport(const platform::AppMessage& message) override;
    intptr_t OnComposeUnclassifiedSMS(const platform::AppMessage& message) override;
    intptr_t OnLaunchAreaGeofenceReport(const platform::AppMessage& message) override;
    intptr_t OnLaunchUnknownReport(const platform::AppMessage& message) override;
    void SetWaitCursor(bool on) override;

private:
    CLumvex() = default;
    CLumvex(const CLumvex&) = delete;
    CLumvex& operator=(const CLumvex&) = delete;

    // The context of a configured facade; nullopt before Configure.
    std::optional<FacadeContext> Context();

    Services m_services;
    bool m_waitCursor = false;
    IMainMapQueries* m_mainMapView = nullptr;
    IMessageViewDetails* m_messageView = nullptr;
    CInCabExtraction::Waits m_extractionWaits;
};

}  // namespace lumvex
