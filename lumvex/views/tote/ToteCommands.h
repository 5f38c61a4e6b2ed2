// The operator's commands on the tote: the context menus of the selected
// unit or group (as data, adjusted per unit kind), whether each command is
// enabled, and what each does: hand the selection to another window, post
// a call to the back end, change ticks and groups, or build an SMS for the
// unit (position, tracking, geofence) and queue it.
//
// Invariants:
// - Nothing is sent when the operator cancels a dialog or a question.
// - An SMS the outgoing queue refuses is reported to the operator; it is
//   never shown as sent.
// - Payloads are copies: a unit id as a std::string, a list of ids or
//   group labels as a std::vector<std::string>.
#pragma once

#include "lumvex/views/tote/ToteView.h"
#include "platform/dispatch/UserServices.h"

#include <optional>
#include <string>
#include <vector>

class CGeofenceUpload;

namespace tote {

enum Command : unsigned {
    kCmdSendGeofence = 48026,
    kCmdSendPositionRequest = 48027,
    kCmdSendTracking = 48028,
    kCmdHideUnitOnMap = 48024,
    kCmdUnitReports = 48025,
    kCmdViewUnreadMessage = 48029,
    kCmdEditSelectedSchedule = 48050,
    kCmdEditSelectedVehicle = 48051,
    kCmdNewGroup = 48060,
    kCmdRenameGroup = 48061,
    kCmdDeleteGroup = 48062,
    kCmdCallAllInGroup = 48063,
    kCmdSendMessageToGroup = 48064,
    kCmdSelectScheduleForGroup = 48065,
    kCmdEnableGroupScheduling = 48066,
    kCmdDisableGroupScheduling = 48067,
    kCmdGroupReports = 48068,
    kCmdDisableAllScheduling = 48069,
    kCmdEnableAllScheduling = 48070,
    kCmdCallUnitNow = 48180,
    kCmdGotoUnitOnMap = 48181,
    kCmdSendInCabMessage = 48182,
    kCmdSendSmsMessage = 48183,
    kCmdMainSendInCabMessage = 48184,
    kCmdMainSendSmsMessage = 48200,
    kCmdMapScreen = 48210,
};

struct MenuItem {
    unsigned command = 0;  // 0: a separator
    std::string text;
    bool enabled = true;
    std::vector<MenuItem> subItems;  // a sub-menu when not empty
};

struct ToteMenu {
    std::vector<MenuItem> items;
    unsigned defaultCommand = 0;

    const MenuItem* Find(unsigned command) const;
};

// What the tracking dialog gave back.
struct TrackingChoice {
    int messageLimit = 1;  // number of position messages
    int intervalMinutes = 1;
    bool deactivation = false;
};

// What the geofence chooser gave back.
struct GeofenceChoice {
    int insideOutside = 0;  // 0 "Inside", 1 "Outside", 2 "Deactivate"
    long minutes = 0;
};

// The modal dialogs the commands open; false or nullopt: cancelled.
class IToteDialogs {
public:
    virtual ~IToteDialogs() = default;
    virtual bool ChooseStrings(std::vector<std::string>& labels, bool tickAll, const std::string& caption,
                               const std::string& prompt, const std::string& preselect) = 0;
    virtual std::optional<TrackingChoice> Tracking(int maxMessages) = 0;
    virtual std::optional<GeofenceChoice> ChooseGeofence(CGeofenceUpload& offer, CGeofenceUpload& choice) = 0;
};

}  // namespace tote

class CToteCommands {
public:
    static constexpr int s_nMaxTrackingMessages = 100;

    CToteCommands(CSuperToteView& view, tote::IToteDialogs& dialogs);

    // The context menu of the selection; none for an empty selection, a
    // row of no kind, or a unit the unit collection lacks.
    std::optional<tote::ToteMenu> ContextMenu() const;
    // Whether Run knows the command: the context menus' commands and the
    // main frame's unit and group commands, which reach the tote while it
    // is the view shown.
    static bool Handles(unsigned command);
    bool IsEnabled(unsigned command) const;
    // Runs the command when enabled; false when it is not.
    bool Run(unsigned command);

private:
    std::string Selection() const;
    template <uint32_t Id>
    void SendOneItemList(const std::string& item);
    void GotoUnitOnMap();
    void ChooseUnitsOfGroup(bool call);
    void NewGroup();
    void RenameGroup();
    void DeleteGroup();
    void DisableAllScheduling();
    void SendPositionRequest();
    void SendTracking();
    void SendGeofence();
    // False (after telling the operator) when the outgoing queue refused it.
    bool QueueSms(std::unique_ptr<CSmsSubmitPDU> sms, const std::string& unitId);
    void Tell(const std::string& text, platform::MessageIcon icon = platform::MessageIcon::Warning);
    bool Ask(const std::string& text, platform::MessageButtons buttons);
    bool IsLegalGroupName(const std::string& name);

    CSuperToteView& m_view;
    tote::IToteDialogs& m_dialogs;
};
