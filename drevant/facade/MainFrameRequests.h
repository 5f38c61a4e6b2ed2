// The back end's requests to the main frame, for the report runner: the
// wait cursor, the progress window, the report dialog, the progress handler
// and the distance of a position from home. Each is a send to the main
// frame's receiver; from the user-interface thread it is handled at once and
// waits for no other thread.
//
// Invariants: without a main frame nothing is sent, the report dialog's
// result is the kind asked for and the distance is 0.
#pragma once

#include "comms/fleet/VehiclePos.h"
#include "platform/dispatch/Dispatcher.h"
#include "platform/dispatch/MessagePayload.h"

#include <memory>
#include <string>

namespace drevant {

// The payload of the distance request: the receiver writes the distance.
struct DistanceFromHome {
    CVehiclePos position;
    double distance = 0.0;
};

class CMainFrameRequests {
public:
    void SetMainFrame(platform::IDispatcher* mainFrame) { m_mainFrame = mainFrame; }

    void SetWaitCursor(bool show);
    void RemoveProgressWindow();
    void SetupProgressWindow(const std::string& caption);
    // The report dialog's result: the receiver's answer to the kind in
    // wParam.
    int ShowReportDialog(int reportKind);
    // The receiver needs nothing of the report: nothing of it travels.
    void SetupProgressHandler();
    // The payload is a shared DistanceFromHome the receiver fills.
    double GetDistanceFromHomeLocation(const CVehiclePos& position);

private:
    intptr_t Send(platform::AppMessage message);

    platform::IDispatcher* m_mainFrame = nullptr;
};

}  // namespace drevant

KOVRA_MESSAGE_PAYLOAD(WM_APP_DISTANCE_FROM_HOME, std::shared_ptr<drevant::DistanceFromHome>);
