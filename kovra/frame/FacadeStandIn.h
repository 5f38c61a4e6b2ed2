// What answers the frame's facade operations while no user-interface facade
// is given: each operation is logged the first time it is asked for and
// answers 0, so the program runs and the log names what is missing.
//
// Invariants: one log line per operation for the object's life; no
// operation has any other effect.
#pragma once

#include "lumvex/facade/FacadeOperations.h"

#include <mutex>
#include <set>
#include <string>

namespace kovra {

class CFacadeStandIn final : public lumvex::IFacadeOperations {
public:
    void OnToolsUserDefinedPlaces() override { Note("OnToolsUserDefinedPlaces"); }
    void OnFileAdoptDatabaseFile() override { Note("OnFileAdoptDatabaseFile"); }
    void OnToolsMasterPhonebook() override { Note("OnToolsMasterPhonebook"); }
    void OnFleetPreferences() override { Note("OnFleetPreferences"); }
    void OnTimerAutomatedInCabExtract() override { Note("OnTimerAutomatedInCabExtract"); }
    void DisplayGeofenceSetDialog(int64_t) override { Note("DisplayGeofenceSetDialog"); }
    void DisplayPhonebookSetDialog(int64_t) override { Note("DisplayPhonebookSetDialog"); }
    void DisplayReportCentreDialog(const std::string&, int, int64_t) override { Note("DisplayReportCentreDialog"); }
    void OnChoosePresetMap(int) override { Note("OnChoosePresetMap"); }
    void SetWaitCursor(bool) override { Note("SetWaitCursor"); }

    intptr_t OnSpecialModemFuelMeterTypeRequest(const platform::AppMessage& m) override { return Answer(m); }
    intptr_t OnSpecialModemVehicleRegRequest(const platform::AppMessage& m) override { return Answer(m); }
    intptr_t OnViewLastUnreadMsgForVehicle(const platform::AppMessage& m) override { return Answer(m); }
    intptr_t OnCancelQueuedCall(const platform::AppMessage& m) override { return Answer(m); }
    intptr_t OnEditSelectedSchedule(const platform::AppMessage& m) override { return Answer(m); }
    intptr_t OnEditSelectedVehicle(const platform::AppMessage& m) override { return Answer(m); }
    intptr_t OnCreateNewSchedule(const platform::AppMessage& m) override { return Answer(m); }
    intptr_t OnChangeScheduleOnVehicles(const platform::AppMessage& m) override { return Answer(m); }
    intptr_t OnNotifyNewDriverMessage(const platform::AppMessage& m) override { return Answer(m); }
    intptr_t OnShowReportDialog(const platform::AppMessage& m) override { return Answer(m); }
    intptr_t OnGetDistanceFromHomeLocation(const platform::AppMessage& m) override { return Answer(m); }
    intptr_t OnComposeInCabMessage(const platform::AppMessage& m) override { return Answer(m); }
    intptr_t OnLaunchFleetReport(const platform::AppMessage& m) override { return Answer(m); }
    intptr_t OnLaunchPositionReport(const platform::AppMessage& m) override { return Answer(m); }
    intptr_t OnComposeUnclassifiedSMS(const platform::AppMessage& m) override { return Answer(m); }
    intptr_t OnLaunchAreaGeofenceReport(const platform::AppMessage& m) override { return Answer(m); }
    intptr_t OnLaunchUnknownReport(const platform::AppMessage& m) override { return Answer(m); }

    // The operations and message numbers asked for so far.
    std::set<std::string> Asked() const;

private:
    intptr_t Answer(const platform::AppMessage& message);
    void Note(const std::string& what);

    mutable std::mutex m_lock;
    std::set<std::string> m_asked;
};

}  // namespace kovra
