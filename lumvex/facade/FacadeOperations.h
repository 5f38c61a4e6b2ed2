// What the main frame asks of the user-interface facade: the menu commands
// and the one-minute timer it hands on, and the application window messages
// it does not serve itself.
//
// The frame routes each of these numbers here and returns the answer as the
// message's result; the facade (CLumvex) implements the interface, and a
// frame without a facade uses a stand-in that answers 0.
//
// Invariants:
// - Every operation runs on the user-interface thread.
// - A message operation receives the message as the frame received it
//   (number, parameters and typed payload) and returns its result; what the
//   payload carries is the sender's, as platform/dispatch/AppMessages.h and
//   the sending window define it. The facade never keeps the message.
#pragma once

#include "platform/dispatch/Dispatcher.h"

#include <cstdint>
#include <string>

namespace lumvex {

class IFacadeOperations {
public:
    virtual ~IFacadeOperations() = default;

    // ---- menu commands and the frame's timer ----
    virtual void OnToolsUserDefinedPlaces() = 0;
    virtual void OnFileAdoptDatabaseFile() = 0;
    virtual void OnToolsMasterPhonebook() = 0;
    virtual void OnFleetPreferences() = 0;
    // Each minute: the daily in-cab extraction when it is due.
    virtual void OnTimerAutomatedInCabExtract() = 0;
    // A set id of 0 opens the dialog with none chosen.
    virtual void DisplayGeofenceSetDialog(int64_t setId) = 0;
    virtual void DisplayPhonebookSetDialog(int64_t setId) = 0;
    virtual void DisplayReportCentreDialog(const std::string& fleetPath, int reportKind, int64_t placeId) = 0;
    // Sends that preset's rectangle to the main map.
    virtual void OnChoosePresetMap(int presetIndex) = 0;

    // ---- window messages (result as the message's answer) ----
    virtual intptr_t OnSpecialModemFuelMeterTypeRequest(const platform::AppMessage& message) = 0;  // 0x8105
    virtual intptr_t OnSpecialModemVehicleRegRequest(const platform::AppMessage& message) = 0;     // 0x8106
    virtual intptr_t OnViewLastUnreadMsgForVehicle(const platform::AppMessage& message) = 0;       // 0x810C
    virtual intptr_t OnCancelQueuedCall(const platform::AppMessage& message) = 0;                  // 0x8130
    virtual intptr_t OnEditSelectedSchedule(const platform::AppMessage& message) = 0;              // 0x81E3
    virtual intptr_t OnEditSelectedVehicle(const platform::AppMessage& message) = 0;               // 0x81E4
    virtual intptr_t OnCreateNewSchedule(const platform::AppMessage& message) = 0;                 // 0x81E5
    virtual intptr_t OnChangeScheduleOnVehicles(const platform::AppMessage& message) = 0;          // 0x81E6
    virtual intptr_t OnNotifyNewDriverMessage(const platform::AppMessage& message) = 0;            // 0x81E8
    virtual intptr_t OnShowReportDialog(const platform::AppMessage& message) = 0;                  // 0x81F3
    virtual intptr_t OnGetDistanceFromHomeLocation(const platform::AppMessage& message) = 0;       // 0x81F7
    virtual intptr_t OnComposeInCabMessage(const platform::AppMessage& message) = 0;               // 0x86F8
    virtual intptr_t OnLaunchFleetReport(const platform::AppMessage& message) = 0;                 // 0x86FA
    virtual intptr_t OnLaunchPositionReport(const platform::AppMessage& message) = 0;              // 0x86FD
    virtual intptr_t OnComposeUnclassifiedSMS(const platform::AppMessage& message) = 0;            // 0x86FE
    virtual intptr_t OnLaunchAreaGeofenceReport(const platform::AppMessage& message) = 0;          // 0x8700
    virtual intptr_t OnLaunchUnknownReport(const platform::AppMessage& message) = 0;               // 0x8701
    // 0x81F0: the back end's wait cursor.
    virtual void SetWaitCursor(bool on) = 0;
};

}  // namespace lumvex
