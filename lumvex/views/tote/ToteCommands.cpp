/*
 * Builds the tote's context menus, decides which commands are enabled and carries them out. Run is
 * the way in: it checks IsEnabled, reads the selected row's label, then posts a message to the
 * back end or main window, changes the grid, or calls a helper that asks the user first. The SMS
 * commands build their message from the selected unit and go through QueueSms, which reports a
 * refusal. The grid's selection is the shared state: it is read again by the helpers, not handed
 * to them. A new command needs an entry in Handles as well as a case in Run.
 */
#include "lumvex/views/tote/ToteCommands.h"

#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "comms/messages/OrbelGlobals.h"
#include "comms/messages/UploadGeofence.h"
#include "comms/sms/BenefonOrders.h"
#include "comms/sms/GeofenceUpload.h"
#include "drevant/facade/handler/HandlerPayloads.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/MessagePayload.h"
#include "shared/geo/OrbelMetrics.h"
#include "shared/log/Log.h"
#include "shared/places/UserPlaceCollection.h"
#include "shared/sets/SetCollection.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

using namespace tote;
using platform::AppMessage;
using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

namespace {

// The part after the tab is the shortcut shown at the right of the menu item.
constexpr const char* kRequestPositionNow = "Request Position Now\tAlt+C";
constexpr const char* kRequestDownloadNow = "Request Download Now\tAlt+C";
constexpr const char* kShowUnitOnMap = "Show Unit On Map";
constexpr const char* kNoLocation = "No current location available for unit:  %s";
constexpr const char* kNewGroupPrompt = "Enter Name For New Group";
constexpr const char* kEmptyGroupNotKept =
    "The group \"%s\" is kept only while it holds a unit. Drag a unit's row onto it to keep it: an empty "
    "group is gone when the program next starts.";
constexpr const char* kRenamePrompt = "Enter new name for group: %s";
constexpr const char* kInvalidGroupName = "Invalid Group Name:\nYou may not use the following symbols\n %s";
constexpr const char* kRootNotDeletable = "The root group cannot be deleted.";
constexpr const char* kDeleteGroupQuestion = "Are you sure you wish to delete group: %s";
constexpr const char* kDisableAllQuestion = "Are you sure you wish to disable scheduled calling for all vehicles?";
constexpr const char* kCallGroupPrompt = "Select units in group:\n\t'%s' to be called";
constexpr const char* kScheduleGroupPrompt = "Select units in group: '%s'\n\t to apply schedule";
constexpr const char* kSmsRefused = "The SMS for unit %s was not sent: the outgoing SMS queue is full. Try again later.";
constexpr const char* kGeofenceWhere = "CSuperToteView::OnSelectedResourceSendGeofence()";

// The format must hold exactly one %s. The text goes in as an argument, so a percent sign in a
// group name is printed as it stands. A result longer than 1023 characters is cut off.
std::string Printf(const char* format, const std::string& text)
{
    char buffer[1024];
    std::snprintf(buffer, sizeof buffer, format, text.c_str());
    return buffer;
}

MenuItem Item(unsigned command, const char* text) { return MenuItem {command, text, true, {}}; }
MenuItem Separator() { return MenuItem {}; }

// Menu 8103, for a unit row, before its adjustments.
std::vector<MenuItem> UnitMenu()
{
    return {Item(kCmdCallUnitNow, "&Call Unit Now\tAlt+C"),
            Item(kCmdGotoUnitOnMap, "&Goto Unit On Map\tCtrl+L"),
            Separator(),
            Item(kCmdSendInCabMessage, "Send In-Cab Message..."),
            Item(kCmdSendSmsMessage, "Send SMS Message..."),
            Item(kCmdViewUnreadMessage, "View Latest Unread Message"),
            Item(kCmdEditSelectedSchedule, "Edit Selected Schedule..."),
            Item(kCmdEditSelectedVehicle, "Edit Selected Unit..."),
            Separator(),
            Item(kCmdSendPositionRequest, "Send Position Request"),
            Item(kCmdSendTracking, "Send Tracking Request ..."),
            Item(kCmdSendGeofence, "Send Geofence..."),
            Item(kCmdHideUnitOnMap, "Hide Unit On Map"),
            Item(kCmdUnitReports, "Reports...")};
}

// Menu 8104, for a group row.
std::vector<MenuItem> GroupMenu()
{
    // The heading has command 0, which FindIn passes over; its entries are reached through
    // subItems.
    MenuItem organise {0, "Organise Groups In Tote", true,
                       {Item(kCmdNewGroup, "New Group..."), Item(kCmdRenameGroup, "Rename Group..."), Separator(),
                        Item(kCmdDeleteGroup, "Delete Group...")}};
    return {organise,
            Separator(),
            Item(kCmdCallAllInGroup, "Call All Units In Group..."),
            Item(kCmdSendMessageToGroup, "Send Message To Group..."),
            Item(kCmdSelectScheduleForGroup, "Select Schedule For Group..."),
            Separator(),
            Item(kCmdEnableGroupScheduling, "Enable Group Scheduling"),
            Item(kCmdDisableGroupScheduling, "Disable Group Scheduling..."),
            Item(kCmdGroupReports, "Reports...")};
}

// Searches depth first, so Delete Group is found inside the "Organise Groups In Tote" submenu. The
// pointer leads into the vector and is no longer valid after an insert or erase, so callers use it
// at once and look the item up again later.
MenuItem* FindIn(std::vector<MenuItem>& items, unsigned command)
{
    for (auto& item : items) {
        // Command 0 is excluded because it belongs to entries that are not commands, such as the
        // submenu heading.
        if (item.command == command && command != 0) {
            return &item;
        }
        if (MenuItem* inner = FindIn(item.subItems, command)) {
            return inner;
        }
    }
    return nullptr;
}

// Looks at the top level only, which is enough for the flat unit menu; a command that is not there
// changes nothing.
void Remove(std::vector<MenuItem>& items, unsigned command)
{
    items.erase(std::remove_if(items.begin(), items.end(), [command](const MenuItem& i) { return i.command == command; }),
                items.end());
}

void SeparatorBefore(std::vector<MenuItem>& items, unsigned command)
{
    const auto it = std::find_if(items.begin(), items.end(), [command](const MenuItem& i) { return i.command == command; });
    // If the item is missing no separator is added, so none is left without an item to stand
    // before.
    if (it != items.end()) {
        items.insert(it, Separator());
    }
}

}  // namespace

const MenuItem* ToteMenu::Find(unsigned command) const
{
    // FindIn takes a non-const vector because ContextMenu edits what it finds. The cast only lets
    // this lookup share it: nothing is changed, and the result is const again.
    return FindIn(const_cast<std::vector<MenuItem>&>(items), command);
}

CToteCommands::CToteCommands(CSuperToteView& view, IToteDialogs& dialogs) : m_view(view), m_dialogs(dialogs) {}

// On a group row this gives the group's label, which ChooseUnitsOfGroup relies on to list the
// group's units.
std::string CToteCommands::Selection() const
{
    return m_view.Grid().GetSelectedVehicle();
}

// ---- menus and enabling ----

std::optional<ToteMenu> CToteCommands::ContextMenu() const
{
    if (m_view.IsSelectedAFleet()) {
        ToteMenu menu {GroupMenu(), kCmdCallAllInGroup};
        // Row 0 is the root group, which DeleteGroup refuses as well. The lookup is used
        // unchecked, so GroupMenu must keep this command.
        FindIn(menu.items, kCmdDeleteGroup)->enabled = m_view.Grid().GetSelectedIndex() != 0;
        return menu;
    }
    const CVehicle* unit = m_view.SelectedVehicle();
    // With neither a group nor a known unit selected there is no menu to show.
    if (unit == nullptr) {
        return std::nullopt;
    }
    const bool benefon = unit->IsABenefonUnit();
    const bool trackBox = unit->IsATrackBoxUnit();
    const bool trovex = unit->IsATrovexUnit();
    // The second value is the menu's default command. It has to be one that stays in the menu:
    // Call Unit Now is removed below for a unit that cannot be called, so such a unit gets Goto
    // Unit On Map.
    ToteMenu menu {UnitMenu(), unit->IsUnitCallable() ? kCmdCallUnitNow : kCmdGotoUnitOnMap};
    auto& items = menu.items;
    if (unit->IsUnitCallable()) {
        // Only the wording changes; the command number stays, so Run handles these units through
        // the same case.
        if (benefon) {
            FindIn(items, kCmdCallUnitNow)->text = kRequestPositionNow;
        } else if (trackBox) {
            FindIn(items, kCmdCallUnitNow)->text = kRequestDownloadNow;
        }
        FindIn(items, kCmdViewUnreadMessage)->enabled = m_view.DoesSelectedVehicleHaveUnreadMsgs();
        // Sets the message items apart from the edit items. Without a callable unit the message
        // items go, and no separator is wanted here.
        SeparatorBefore(items, kCmdEditSelectedSchedule);
    } else {
        Remove(items, kCmdCallUnitNow);
        Remove(items, kCmdViewUnreadMessage);
    }
    // Both conditions are needed: the right kind of unit, and one that is called as primary.
    if (!(trovex && unit->IsUnitCalledAsPrimary())) {
        Remove(items, kCmdSendInCabMessage);
    }
    if (!unit->IsUnitCallable() || unit->IsAFalcomSteppUnit()) {
        Remove(items, kCmdSendSmsMessage);
    }
    // This test and the next two thin out the group of position, tracking and geofence items by
    // unit kind. The first kind keeps tracking and geofence, the second keeps the three of them,
    // and the third keeps position and tracking.
    if (!benefon && !trackBox) {
        Remove(items, kCmdSendGeofence);
    }
    if (!benefon && !trackBox && !trovex) {
        Remove(items, kCmdSendTracking);
    }
    if (!trackBox && !trovex) {
        Remove(items, kCmdSendPositionRequest);
    }
    // A unit of one of the three kinds still has at least one request item above Hide Unit On Map,
    // so a line is drawn between them. For other units the menu's own separator already stands
    // there.
    if (benefon || trackBox || trovex) {
        SeparatorBefore(items, kCmdHideUnitOnMap);
    }
    if (m_view.IsSelectedHiddenOnMap()) {
        // The command is the same for hiding and showing; Run passes both to HideUnitOnMap. This
        // item is not removed above, so the lookup finds it.
        FindIn(items, kCmdHideUnitOnMap)->text = kShowUnitOnMap;
    }
    return menu;
}

bool CToteCommands::Handles(unsigned command)
{
    // Must list the same commands as the switch in Run. One missing here is not reported as
    // handled although Run has a case for it; one missing there is reported but makes Run return
    // false.
    static constexpr unsigned kRun[] = {
        kCmdSendGeofence,           kCmdSendPositionRequest,    kCmdSendTracking,        kCmdHideUnitOnMap,
        kCmdUnitReports,            kCmdViewUnreadMessage,      kCmdEditSelectedSchedule, kCmdEditSelectedVehicle,
        kCmdNewGroup,               kCmdRenameGroup,            kCmdDeleteGroup,         kCmdCallAllInGroup,
        kCmdSendMessageToGroup,     kCmdSelectScheduleForGroup, kCmdEnableGroupScheduling,
        kCmdDisableGroupScheduling, kCmdGroupReports,           kCmdDisableAllScheduling, kCmdEnableAllScheduling,
        kCmdCallUnitNow,            kCmdGotoUnitOnMap,          kCmdSendInCabMessage,    kCmdSendSmsMessage,
        kCmdMainSendInCabMessage,   kCmdMainSendSmsMessage,
    };
    return std::find(std::begin(kRun), std::end(kRun), command) != std::end(kRun);
}

bool CToteCommands::IsEnabled(unsigned command) const
{
    const bool unit = m_view.IsSelectedAVehicle();
    const bool group = m_view.IsSelectedAFleet();
    // Null when no unit is found for the selection, so the cases that ask the unit something test
    // it first.
    const CVehicle* vehicle = m_view.SelectedVehicle();
    switch (command) {
    case kCmdCallUnitNow:
        return vehicle != nullptr && vehicle->IsUnitCallable();
    case kCmdMainSendInCabMessage:
        return vehicle != nullptr && vehicle->IsUnitCalledAsPrimary();
    case kCmdGotoUnitOnMap:
    case kCmdMainSendSmsMessage:
    case kCmdEditSelectedSchedule:
    case kCmdEditSelectedVehicle:
        return unit;
    case kCmdViewUnreadMessage:
        return m_view.DoesSelectedVehicleHaveUnreadMsgs();
    case kCmdSendMessageToGroup:
    case kCmdCallAllInGroup:
    case kCmdSelectScheduleForGroup:
    case kCmdEnableGroupScheduling:
    case kCmdDisableGroupScheduling:
    case kCmdRenameGroup:
        return group;
    case kCmdDeleteGroup:
        // The same rule as in ContextMenu: a group, but not the root in row 0.
        return group && m_view.Grid().GetSelectedIndex() != 0;
    default:
        // Reached by commands that need no selection, such as New Group, and by those the context
        // menu leaves out where they do not apply, such as Send Geofence. An unknown command also
        // gets true here, but Run then returns false for it.
        return true;
    }
}

// ---- running ----

bool CToteCommands::Run(unsigned command)
{
    // Checked here as well as in the menu, since a command can also come from a shortcut or the
    // main menu. A true result means that the command was dispatched, not that it succeeded: the
    // user may have cancelled a question.
    if (!IsEnabled(command)) {
        return false;
    }
    const std::string selection = Selection();
    CToteSuperGrid& grid = m_view.Grid();
    IToteHost& host = m_view.Host();
    switch (command) {
    case kCmdCallUnitNow:
        // One unit travels in the first field with an empty list. ChooseUnitsOfGroup does the
        // reverse, with no single unit and a filled list.
        host.PostToBackEnd(platform::MakeMessage<platform::WM_APP_CALL_UNIT_NOW>(drevant::CallUnitsNow {selection, {}}));
        break;
    case kCmdGotoUnitOnMap:
        GotoUnitOnMap();
        break;
    case kCmdSendInCabMessage:
    case kCmdMainSendInCabMessage:
    case kCmdSendMessageToGroup:
        // For a group this sends the group's label as the single entry, not the names of its
        // units.
        SendOneItemList<platform::WM_APP_COMPOSE_IN_CAB_MESSAGE>(selection);
        break;
    case kCmdSendSmsMessage:
    case kCmdMainSendSmsMessage:
        SendOneItemList<platform::WM_APP_COMPOSE_FREE_TEXT_SMS>(selection);
        break;
    case kCmdViewUnreadMessage:
        host.SendToMainWindow(platform::MakeMessage<platform::WM_APP_VIEW_LAST_UNREAD_MESSAGE>(selection));
        break;
    case kCmdEditSelectedSchedule:
        host.SendToMainWindow(platform::MakeMessage<platform::WM_APP_EDIT_SELECTED_SCHEDULE>(selection));
        break;
    case kCmdEditSelectedVehicle:
        host.SendToMainWindow(platform::MakeMessage<platform::WM_APP_EDIT_SELECTED_UNIT>(selection));
        break;
    case kCmdUnitReports:
        SendOneItemList<platform::WM_APP_LAUNCH_REPORT_FOR_UNITS>(selection);
        break;
    case kCmdGroupReports:
        SendOneItemList<platform::WM_APP_LAUNCH_FLEET_REPORT>(selection);
        break;
    case kCmdHideUnitOnMap:
        m_view.Scheduler().HideUnitOnMap(selection);
        break;
    case kCmdCallAllInGroup:
        ChooseUnitsOfGroup(true);
        break;
    case kCmdSelectScheduleForGroup:
        ChooseUnitsOfGroup(false);
        break;
    case kCmdEnableGroupScheduling:
        // The last argument confines the change to the rows under the selected group. The commands
        // for the whole tote pass null there and true before it.
        grid.SetResourceChecksOnAllRows(true, false, grid.Tree().Selected());
        break;
    case kCmdDisableGroupScheduling:
        grid.SetResourceChecksOnAllRows(false, false, grid.Tree().Selected());
        break;
    case kCmdEnableAllScheduling:
        // Enabling is done at once, while disabling for the whole tote goes through a question
        // first.
        grid.SetResourceChecksOnAllRows(true, true, nullptr);
        break;
    case kCmdDisableAllScheduling:
        DisableAllScheduling();
        break;
    case kCmdNewGroup:
        NewGroup();
        break;
    case kCmdRenameGroup:
        RenameGroup();
        break;
    case kCmdDeleteGroup:
        DeleteGroup();
        break;
    case kCmdSendPositionRequest:
        SendPositionRequest();
        break;
    case kCmdSendTracking:
        SendTracking();
        break;
    case kCmdSendGeofence:
        SendGeofence();
        break;
    default:
        return false;
    }
    return true;
}

// The message number is a template argument because MakeMessage picks the payload type from it at
// compile time. The receivers take a list, so the one text is wrapped in one.
template <uint32_t Id>
void CToteCommands::SendOneItemList(const std::string& item)
{
    m_view.Host().SendToMainWindow(platform::MakeMessage<Id>(platform::TextList {item}));
}

void CToteCommands::Tell(const std::string& text, MessageIcon icon)
{
    m_view.Ui().MessageBox(m_view.Host().ApplicationName(), text, icon, MessageButtons::Ok);
}

bool CToteCommands::Ask(const std::string& text, MessageButtons buttons)
{
    const MessageAnswer answer =
        m_view.Ui().MessageBox(m_view.Host().ApplicationName(), text, MessageIcon::Question, buttons);
    // Both positive answers count, so the same helper serves Ok/Cancel and Yes/No boxes; another
    // answer, such as closing the box, is a no.
    return answer == MessageAnswer::Ok || answer == MessageAnswer::Yes;
}

void CToteCommands::GotoUnitOnMap()
{
    const std::string unit = Selection();
    IToteHost& host = m_view.Host();
    // Zero means that the map has selected the unit. Only then is the map centred and its screen
    // brought up; otherwise the user stays where they are and is told that there is no location.
    if (host.SendToMainWindow(platform::MakeMessage<platform::WM_APP_SELECT_UNIT_IN_MAP>(unit)) == 0) {
        host.GotoUnitOnMap(unit, false);
        host.SendCommandToMainWindow(kCmdMapScreen);
    } else {
        Tell(Printf(kNoLocation, unit), MessageIcon::Information);
    }
}

void CToteCommands::ChooseUnitsOfGroup(bool call)
{
    const std::string label = Selection();
    std::vector<std::string> units = m_view.Grid().GetAllVehiclesInFleet(label);
    const std::string prompt = Printf(call ? kCallGroupPrompt : kScheduleGroupPrompt, label);
    // The list goes in holding the group's units and comes back holding the chosen ones.
    // Cancelling and choosing none both end here, so no message goes out with an empty list.
    if (!m_dialogs.ChooseStrings(units, true, m_view.Host().ApplicationName(), prompt, "") || units.empty()) {
        return;
    }
    // Calls go straight to the back end; a change of schedule goes to the main window with the
    // same list.
    if (call) {
        m_view.Host().PostToBackEnd(
            platform::MakeMessage<platform::WM_APP_CALL_UNIT_NOW>(drevant::CallUnitsNow {std::nullopt, units}));
    } else {
        m_view.Host().SendToMainWindow(platform::MakeMessage<platform::WM_APP_CHANGE_SCHEDULE_OF_UNITS>(units));
    }
}

// Tells the user about the forbidden characters itself, so callers only stop when it returns
// false.
bool CToteCommands::IsLegalGroupName(const std::string& name)
{
    if (NOrbelGlobals::IsFileNameLegal(name)) {
        return true;
    }
    Tell(Printf(kInvalidGroupName, NOrbelGlobals::GetIllegalFileChars()));
    return false;
}

void CToteCommands::NewGroup()
{
    const auto name = m_view.Ui().AskString(m_view.Host().ApplicationName(), kNewGroupPrompt);
    // A group is stored only as the group of the units in it: until a unit
    // is moved in, the new group lives in the tote alone, and the user
    // learns that now rather than at the next start.
    if (name && IsLegalGroupName(*name) && m_view.Grid().InsertFleet(m_view.Grid().GetSelectedIndex(), *name + ":")) {
        Tell(Printf(kEmptyGroupNotKept, *name + ":"));
    }
}

void CToteCommands::RenameGroup()
{
    const std::string group = m_view.Grid().GetSelectedFleet();
    // An empty name means that no group is selected, so there is nothing to rename.
    if (group.empty()) {
        return;
    }
    const auto name = m_view.Ui().AskString(m_view.Host().ApplicationName(), Printf(kRenamePrompt, group));
    if (name && IsLegalGroupName(*name)) {
        m_view.Grid().RenameFleet(m_view.Grid().GetSelectedIndex(), *name);
    }
}

void CToteCommands::DeleteGroup()
{
    CToteSuperGrid& grid = m_view.Grid();
    // IsEnabled already turns this command off for the root. The test is repeated here, before the
    // question, so the user is not asked about a group that cannot go.
    if (grid.GetSelectedIndex() == 0) {
        Tell(kRootNotDeletable);
        return;
    }
    const std::string group = grid.GetSelectedFleet();
    if (!group.empty() && Ask(Printf(kDeleteGroupQuestion, group), MessageButtons::YesNo)) {
        grid.DeleteSelectedFleet();
    }
}

void CToteCommands::DisableAllScheduling()
{
    if (Ask(kDisableAllQuestion, MessageButtons::OkCancel)) {
        m_view.Grid().ResetResourceChecksOnAllRows();
    }
}

// The common last step of the SMS commands. A refusal is both logged and shown; the result tells
// the caller whether the message was accepted, which SendGeofence needs before it records
// anything.
bool CToteCommands::QueueSms(std::unique_ptr<CSmsSubmitPDU> sms, const std::string& unitId)
{
    if (m_view.Host().SendSms(sms)) {
        return true;
    }
    CLog::AddToLog(CLog::Error, "CSuperToteView: SMS for %s refused by the outgoing queue", unitId.c_str());
    Tell(Printf(kSmsRefused, unitId), MessageIcon::Error);
    return false;
}

void CToteCommands::SendPositionRequest()
{
    if (const CVehicle* unit = m_view.SelectedVehicle()) {
        QueueSms(std::make_unique<CBenefonLocationRequestSMS>(unit->GetDialPhoneNumber(), unit->GetUniqueId()),
                 unit->GetUniqueId());
    }
}

void CToteCommands::SendTracking()
{
    const CVehicle* unit = m_view.SelectedVehicle();
    if (unit == nullptr) {
        return;
    }
    // The limit on the number of messages is handed to the dialog; the values that come back are
    // used below without a further check.
    const auto choice = m_dialogs.Tracking(s_nMaxTrackingMessages);
    if (!choice) {
        return;
    }
    using Sms = CBenefonComplexTrackActivationSMS;
    const auto trigger = CBenefonGPSResponseSMS::eIntervalMessageLimit;
    std::unique_ptr<Sms> sms =
        choice->deactivation
            ? std::make_unique<Sms>(unit->GetDialPhoneNumber(), unit->GetUniqueId(), trigger)
            : std::make_unique<Sms>(unit->GetDialPhoneNumber(), unit->GetUniqueId(), trigger, Sms::eActivation,
                                    choice->intervalMinutes, choice->messageLimit);
    QueueSms(std::move(sms), unit->GetUniqueId());
}

void CToteCommands::SendGeofence()
{
    CVehicleCollection* vehicles = m_view.Document().GetVehicleCollection();
    // Looked up in the document's collection because the unit is written to at the end, when the
    // sent geofence is recorded.
    CVehicle* unit = vehicles != nullptr ? vehicles->GetVehicleWithId(Selection()) : nullptr;
    if (unit == nullptr) {
        CLog::AddToLog(CLog::Error, "%s Error getting pVehicle for %s", kGeofenceWhere, Selection().c_str());
        return;
    }
    // The menu offers the command for these two kinds only, but IsEnabled does not test the kind,
    // so it is tested here. This failure and the one above are logged without a message box.
    if (!unit->IsABenefonUnit() && !unit->IsATrackBoxUnit()) {
        CLog::AddToLog(CLog::Error, "%s NOT Benefon selected", kGeofenceWhere);
        return;
    }
    // Takes two texts: a technical one for the log and a plain one for the user.
    auto fail = [this](const char* log, const char* shown) {
        CLog::AddToLog(CLog::Error, "%s %s", kGeofenceWhere, log);
        Tell(shown);
    };
    // Only an id above zero counts as a chosen set. This is asked first, so a unit without a set
    // gets that message and not one about a failed lookup.
    if (!(unit->GetGeofenceSetId() > Cint64(0))) {
        fail("NoSetId", "No GeofenceSet has been chosen for this unit");
        return;
    }
    CSetCollection* sets = m_view.Document().GetGeofenceSetCollection();
    if (sets == nullptr) {
        fail("Error getting pGeofenceSetCollection", "Error getting Geofence Set Collection  for this unit");
        return;
    }
    CSet* set = sets->GetSet(unit->GetGeofenceSetId());
    if (set == nullptr) {
        fail("Error getting pGeofenceSet", "Error getting Geofence Set for this unit");
        return;
    }
    CUserPlaceCollection* places = m_view.Document().GetUserPlaceCollection();
    if (places == nullptr) {
        fail("Error getting UserPlaceCollection", "Error getting collection of User Defined Places");
        return;
    }
    CGeofenceUpload offer;
    CGeofenceUpload choice;
    // The offer is filled with the geofences of the unit's set, while the choice starts empty.
    // What is sent is read from the choice after the dialog closes.
    offer.CreateGeofenceMessagesCollection(unit, places, set);
    choice.CreateGeofenceMessagesCollection();
    const auto chosen = m_dialogs.ChooseGeofence(offer, choice);
    if (!chosen) {
        return;
    }
    using Sms = CBenefonComplexTrackActivationSMS;
    const auto trigger = CBenefonGPSResponseSMS::eCircularArea;
    const std::string number = unit->GetDialPhoneNumber();
    // Answer 2 switches the geofence off: the short constructor is used, as for stopping tracking,
    // and no place is read. The unit's last sent geofence stays as recorded.
    if (chosen->insideOutside == 2) {
        QueueSms(std::make_unique<Sms>(number, unit->GetUniqueId(), trigger), unit->GetUniqueId());
        return;
    }
    choice.GotoStart();
    // Only the first geofence in the choice is sent. If the choice is empty, nothing is sent and
    // nothing is recorded.
    const CGsmUploadGeofenceHeader* geofence = choice.GetNext();
    if (geofence == nullptr) {
        return;
    }
    // Answer 0 means inside; what is left, since 2 has returned above, means outside.
    const bool inside = chosen->insideOutside == 0;
    const bool queued = QueueSms(
        std::make_unique<Sms>(number, unit->GetUniqueId(), trigger, Sms::eActivation, geofence->GetRadius(), inside,
                              NOrbelMetrics::LatitudeToBenefonString(geofence->GetLatitude()),
                              NOrbelMetrics::LongitudeToBenefonString(geofence->GetLongitude()),
                              static_cast<int>(chosen->minutes)),
        unit->GetUniqueId());
    if (queued) {  // only a geofence that is on its way is recorded as sent
        // The record uses other numbers than the dialog: inside is 0 there and 1 here, outside is
        // 1 there and 2 here. A stored 2 therefore means outside, not the dialog's 2 for switching
        // off.
        unit->SetLastSentBenefonGeofence(geofence->GetUserPlaceId(), inside ? 1 : 2);
    }
}
