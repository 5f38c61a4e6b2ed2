/*
 * Keeps the message rows in step with the driver-message history and carries out what an operator
 * does to a row, without a window. Messages enter through Handle, which takes over the history,
 * files a single addition or clears it, and then updates the tree. Commands enter through Run,
 * which first asks IsEnabled and then acts on the selected message, the history or the host. Until
 * a history has been set, filing, clearing and deleting do nothing. Unit commands go by the first
 * vehicle of a message.
 */
#include "lumvex/views/messages/MessageViewModel.h"

#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "drevant/facade/handler/HandlerPayloads.h"
#include "drevant/facade/histories/HistoryMessages.h"
#include "drevant/facade/histories/HistoryPayloads.h"
#include "drevant/facade/histories/drivermessages/OnScreenMessageHistory.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/MessagePayload.h"
#include "platform/dispatch/UserServices.h"

#include <algorithm>
#include <cstdio>

namespace messageview {

namespace {
using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

constexpr const char* kCaption = "Driver Messages";
constexpr const char* kClearAllQuestion = "Are you sure you wish to delete all completed messages?";
constexpr const char* kDeleteOutgoingQuestion = "Do you wish to delete this outgoing message and any replies?";
constexpr const char* kReplyCounts = "\n\nNumber of replies:\t\t%3d\nNumber of replies pending:\t%3d";
constexpr const char* kOneUnreadReply = "1 reply marked as unread!\nMark as read before deletion!";
constexpr const char* kUnreadReplies = "%d replies marked as unread!\nMark as read before deletion!";
constexpr const char* kUnreadIncoming = "Message marked as unread!\nMark as read before deletion!";
constexpr const char* kDeleteIncomingQuestion = "Do you wish to delete this incoming message?";
constexpr const char* kNoLocation = "No locations have been received for vehicle:  %s";
constexpr const char* kCallItem = "&Call Unit Now\tAlt+C";

// The text is cut at 255 characters, as snprintf keeps room for the terminator in the buffer. The
// arguments pass through C varargs, so a std::string has to be given as c_str().
template <typename... Args>
std::string Printf(const char* format, Args... args)
{
    char text[256];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

bool Ask(const std::string& text)
{
    return platform::UserServices().MessageBox(kCaption, text, MessageIcon::Question, MessageButtons::OkCancel) ==
           MessageAnswer::Ok;
}

void Refuse(const std::string& text)
{
    platform::UserServices().MessageBox(kCaption, text, MessageIcon::Warning, MessageButtons::Ok);
}
}  // namespace

bool MessageMenu::Has(unsigned command) const
{
    return Find(command) != nullptr;
}

// The pointer goes into items, so adding or removing entries may leave it dangling. Separators
// carry command 0, so looking up 0 finds the first of them.
const MenuEntry* MessageMenu::Find(unsigned command) const
{
    const auto it = std::find_if(items.begin(), items.end(),
                                 [command](const MenuEntry& entry) { return entry.command == command; });
    return it == items.end() ? nullptr : &*it;
}

CMessageViewModel::CMessageViewModel(IMessageViewHost& host, CVehicleCollection* units) : m_host(host), m_units(units)
{
}

bool CMessageViewModel::Handle(const platform::AppMessage& message)
{
    switch (message.id) {
    case platform::WM_APP_DRIVER_MESSAGE_HISTORY_INITIALISED:
        // A payload hands over a history, which may be a null pointer and then empties the rows;
        // without a payload the present history is read again.
        if (const auto* history = platform::PayloadIn<platform::WM_APP_DRIVER_MESSAGE_HISTORY_INITIALISED>(message))
            SetHistory(*history);
        else if (m_history != nullptr)
            m_tree.Populate(*m_history);
        return true;
    case platform::WM_APP_DRIVER_MESSAGE_LOGGED:
        if (const auto* filed = platform::PayloadIn<platform::WM_APP_DRIVER_MESSAGE_LOGGED>(message)) {
            Filed(*filed);
            return true;
        }
        return false;
    case platform::WM_APP_CLEAR_DRIVER_MESSAGES:
        if (m_history == nullptr || (message.wParam != 0 && !Ask(kClearAllQuestion))) return false;
        m_history->DeleteAllMessagesIfPossible();
        // The rows are read back from the history rather than cleared, so whatever it kept stays
        // visible.
        m_tree.Populate(*m_history);
        return true;
    default: return false;
    }
}

void CMessageViewModel::SetHistory(COnScreenMessageHistory* history)
{
    m_history = history;
    if (m_history != nullptr) m_tree.Populate(*m_history);
    else m_tree.Clear();
}

// An id of 0 is taken as none given, so a null pointer for it is no sign of a deletion. With after
// 0 and added 7 still held, the row is inserted; with after 5 already deleted, the rows are
// rebuilt instead.
void CMessageViewModel::Filed(const drevant::histories::SDriverMessageFiled& filed)
{
    if (m_history == nullptr) return;
    COnScreenMessage* after = m_history->FindById(filed.after);
    COnScreenMessage* added = m_history->FindById(filed.added);
    // Told late, the history may have deleted either since: the rows are
    // then rebuilt from what it holds now.
    if ((filed.after != 0 && after == nullptr) || (filed.added != 0 && added == nullptr)) {
        m_tree.Populate(*m_history);
        return;
    }
    m_tree.Insert(after, added);
}

RowTexts CMessageViewModel::TextsOf(const COnScreenMessage& message)
{
    RowTexts texts;
    texts.cells[kColTimestamp] = message.GetLocalTimeStamp().Format("%x %X");
    texts.cells[kColDirection] = message.IsIncoming() ? "Incoming" : "Outgoing";
    std::string units;
    // Units "12" and "15" come out as "12, 15": the separator is put in only once some text is
    // there.
    for (const std::string& unit : message.GetVehicles()) units += (units.empty() ? "" : ", ") + unit;
    texts.cells[kColUnits] = units;
    texts.cells[kColMessage] = message.GetMessageText();
    texts.icon = message.GetDisplayIcon();
    // Unread and delivery are shown by image alone and their cells stay empty; -1 stands for no
    // image.
    texts.unreadImage = message.IsRead() ? -1 : kImageUnread;
    texts.deliveryImage = message.IsDeliveredBySms() ? kImageBySms : kImageByDataCall;
    texts.incoming = message.IsIncoming();
    return texts;
}

std::string CMessageViewModel::FirstUnit(const COnScreenMessage& message) const
{
    return message.GetVehicles().empty() ? std::string() : message.GetVehicles().front();
}

bool CMessageViewModel::UnitKnown(const COnScreenMessage& message) const
{
    return m_units != nullptr && !FirstUnit(message).empty() && m_units->GetVehicleWithId(FirstUnit(message)) != nullptr;
}

// The message is changed before the send, so a receiver that looks at it during the send finds the
// new state. The early return keeps a repeated Mark As Read from being announced twice.
bool CMessageViewModel::SetRead(COnScreenMessage& message, bool read)
{
    if (message.IsRead() == read) return false;
    if (read) {
        message.NotifyRead();
    } else {
        message.NotifyUnRead();
    }
    m_host.SendToBackEnd(platform::MakeMessage<platform::WM_APP_DRIVER_MESSAGE_READ_STATE>(FirstUnit(message), 0, read ? 1 : 0));
    return true;
}

void CMessageViewModel::MoreInfo(COnScreenMessage& message)
{
    // The order of the tests matters: the dialog runs for both directions, and IsIncoming is asked
    // only after OK. With no runner set, nothing happens.
    if (m_moreInfo && m_moreInfo(message) && message.IsIncoming()) SetRead(message, true);
}

bool CMessageViewModel::Delete(COnScreenMessage& message)
{
    if (m_history == nullptr) return false;
    if (message.IsOutgoing()) {
        COnScreenMessage* position = nullptr;
        int replies = -1;
        int unread = -1;
        // LookupMessage sets position, replies and unread, which the check, the question and the
        // deletion below use; if it fails, the message is left alone and nothing is asked.
        if (!m_history->LookupMessage(&message, true, position, replies, unread)) return false;
        if (unread > 0) {
            Refuse(unread == 1 ? std::string(kOneUnreadReply) : Printf(kUnreadReplies, unread));
            return false;
        }
        if (!Ask(kDeleteOutgoingQuestion + Printf(kReplyCounts, replies, message.AreResponsesPending()))) return false;
        // The row goes first, while the message it stands for still exists; once the history has
        // deleted it, the reference may no longer be valid.
        m_tree.Remove(&message);
        m_history->DeleteOutgoingMessage(position, true);
        return true;
    }
    if (!message.IsRead()) {
        Refuse(kUnreadIncoming);
        return false;
    }
    if (!Ask(kDeleteIncomingQuestion)) return false;
    m_tree.Remove(&message);
    COnScreenMessage* doomed = &message;
    m_history->DeleteIncomingMessage(doomed);
    return true;
}

// The unit entries are added only for an incoming message whose first unit is in the collection;
// otherwise its menu ends at Send Message. Exactly one of the two read marks is set, since both
// come from IsRead.
MessageMenu CMessageViewModel::MenuFor(const COnScreenMessage& message) const
{
    MessageMenu menu;
    if (message.IsOutgoing()) {
        menu.items = {{kCmdOutgoingMoreInfo, "More Info..."}, {kCmdOutgoingDelete, "&Delete"}};
        menu.defaultCommand = kCmdOutgoingMoreInfo;
        return menu;
    }
    menu.defaultCommand = kCmdIncomingMoreInfo;
    menu.items = {{kCmdIncomingMoreInfo, "More Info..."},
                  {kCmdIncomingMarkRead, "Mark As Read", message.IsRead()},
                  {kCmdIncomingMarkUnread, "Mark As Unread", !message.IsRead()},
                  {kCmdIncomingDelete, "&Delete"},
                  {0, ""},
                  {kCmdSendMessage, "Send Message..."}};
    if (!UnitKnown(message)) return menu;
    const CVehicle* unit = m_units->GetVehicleWithId(FirstUnit(message));
    std::string call = kCallItem;
    if (unit->IsABenefonUnit()) call = "Request Position Now\tAlt+C";
    // Tested last, so this label wins should a unit answer yes to both.
    if (unit->IsATrackBoxUnit()) call = "Request Download Now\tAlt+C";
    menu.items.push_back({kCmdCallUnitNow, call});
    menu.items.push_back({0, ""});
    menu.items.push_back({kCmdGotoUnitOnMap, "&Goto Unit On Map\tCtrl+L"});
    menu.items.push_back({kCmdGotoUnitOnTote, "Goto Unit On Tote Screen"});
    return menu;
}

// Send Message is in the menu of any incoming message but enabled only for a known unit. Commands
// without a case count as enabled whenever a row is selected, so Run's own default has to turn
// away those it does not know.
bool CMessageViewModel::IsEnabled(unsigned command, const COnScreenMessage* selected) const
{
    if (selected == nullptr) return false;
    switch (command) {
    case kCmdCallUnitNow: {
        const CVehicle* unit = UnitKnown(*selected) ? m_units->GetVehicleWithId(FirstUnit(*selected)) : nullptr;
        return unit != nullptr && unit->IsUnitCallable();
    }
    case kCmdGotoUnitOnMap:
    case kCmdSendMessage: return UnitKnown(*selected);
    default: return true;
    }
}

// The main window is asked first: an answer of 0 moves the map to the unit and brings up the map
// screen, any other leaves the screens alone and tells the operator that no location has been
// received.
void CMessageViewModel::GotoUnitOnMap(const std::string& unit)
{
    if (m_host.SendToMainWindow(platform::MakeMessage<platform::WM_APP_SELECT_UNIT_IN_MAP>(unit)) == 0) {
        m_host.GotoUnitOnMap(unit);
        m_host.SendCommandToMainWindow(kCmdMapScreen);
    } else {
        platform::UserServices().MessageBox(kCaption, Printf(kNoLocation, unit.c_str()), MessageIcon::Information,
                                            MessageButtons::Ok);
    }
}

bool CMessageViewModel::Run(unsigned command, COnScreenMessage* selected)
{
    // This also rejects a null selection, so selected may be dereferenced from here on.
    if (!IsEnabled(command, selected)) return false;
    const std::string unit = FirstUnit(*selected);
    switch (command) {
    case kCmdIncomingMoreInfo:
    case kCmdOutgoingMoreInfo: MoreInfo(*selected); return true;
    // True even if the message was already read, as the command did apply; SetRead then sends
    // nothing.
    case kCmdIncomingMarkRead: SetRead(*selected, true); return true;
    case kCmdIncomingMarkUnread: SetRead(*selected, false); return true;
    case kCmdIncomingDelete:
    case kCmdOutgoingDelete: return Delete(*selected);
    case kCmdCallUnitNow:
        m_host.PostToBackEnd(platform::MakeMessage<platform::WM_APP_CALL_UNIT_NOW>(drevant::CallUnitsNow {unit, {}}));
        return true;
    case kCmdGotoUnitOnMap: GotoUnitOnMap(unit); return true;
    case kCmdSendMessage:
        m_host.SendToMainWindow(platform::MakeMessage<platform::WM_APP_COMPOSE_IN_CAB_MESSAGE>(platform::TextList {unit}));
        return true;
    case kCmdGotoUnitOnTote:
        m_host.SendCommandToMainWindow(kCmdToteScreen);
        m_host.SendToBackEnd(platform::MakeMessage<platform::WM_APP_SELECT_UNIT_IN_TOTE>(unit));
        return true;
    default: return false;
    }
}

}  // namespace messageview
