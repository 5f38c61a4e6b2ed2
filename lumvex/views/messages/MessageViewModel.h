// The message view's behaviour without a window: keeping its rows in step
// with the driver-message history, the row texts, read state, deletion,
// context menus and the commands on a row's unit.
//
// Read state changes only on a real change, and each change is told to the
// rest of the system with 0x81BB (the unit id, 1 read / 0 unread), which
// keeps the tote's unread counts and the mail animation right.
//
// Deletion refuses an unread incoming message and an outgoing message with
// unread replies; otherwise it asks, then deletes from the history and the
// rows together.
#pragma once

#include "drevant/facade/histories/HistoryMessages.h"
#include "lumvex/views/messages/MessageTree.h"
#include "platform/dispatch/Dispatcher.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class COnScreenMessage;
class COnScreenMessageHistory;
class CVehicleCollection;

namespace messageview {

enum MessageCommand : unsigned {
    kCmdIncomingMarkRead = 48017,
    kCmdIncomingMarkUnread = 48018,
    kCmdIncomingMoreInfo = 48019,
    kCmdIncomingDelete = 48015,
    kCmdGotoUnitOnTote = 48016,
    kCmdOutgoingDelete = 48020,
    kCmdOutgoingMoreInfo = 48021,
    kCmdCallUnitNow = 48180,
    kCmdGotoUnitOnMap = 48181,
    kCmdSendMessage = 48184,
    kCmdMapScreen = 48210,
    kCmdToteScreen = 48211,
};

// The columns, in order.
enum MessageColumn { kColTimestamp, kColDirection, kColUnread, kColDelivery, kColUnits, kColMessage, kColumnCount };

// Images of the view's strip.
enum MessageImage { kImageUnread = 3, kImageBySms = 4, kImageByDataCall = 5 };

struct RowTexts {
    std::string cells[kColumnCount];
    int icon = 0;
    int unreadImage = -1;
    int deliveryImage = -1;
    bool incoming = false;  // drawn dark blue; outgoing black
};

struct MenuEntry {
    unsigned command = 0;  // 0: a separator
    std::string text;
    bool radioMark = false;
};

struct MessageMenu {
    std::vector<MenuEntry> items;
    unsigned defaultCommand = 0;
    bool Has(unsigned command) const;
    const MenuEntry* Find(unsigned command) const;
};

// The windows and back end around the view.
class IMessageViewHost {
public:
    virtual ~IMessageViewHost() = default;
    virtual std::intptr_t SendToBackEnd(platform::AppMessage message) = 0;  // through the relay
    virtual void PostToBackEnd(platform::AppMessage message) = 0;
    virtual std::intptr_t SendToMainWindow(platform::AppMessage message) = 0;
    virtual void SendCommandToMainWindow(unsigned command) = 0;
    virtual void GotoUnitOnMap(const std::string& unit) = 0;
};

// Runs the detail dialog (incoming or outgoing); true when it ended with OK.
using MoreInfoRunner = std::function<bool(COnScreenMessage&)>;

class CMessageViewModel {
public:
    CMessageViewModel(IMessageViewHost& host, CVehicleCollection* units);

    void SetVehicleCollection(CVehicleCollection* units) { m_units = units; }
    // Takes the history and rebuilds the rows from it, as 0x81D0 does: a
    // view made after the history announced itself starts from it so.
    void SetHistory(COnScreenMessageHistory* history);
    void SetMoreInfoRunner(MoreInfoRunner runner) { m_moreInfo = std::move(runner); }
    COnScreenMessageHistory* History() const { return m_history; }

    // 0x81D0, 0x81D1 and 0x81D2; true when the rows changed.
    bool Handle(const platform::AppMessage& message);
    const CMessageTree& Tree() const { return m_tree; }
    CMessageTree& Tree() { return m_tree; }

    static RowTexts TextsOf(const COnScreenMessage& message);

    // Marks read or unread; false (nothing sent) when it already was.
    bool SetRead(COnScreenMessage& message, bool read);
    // More Info: an incoming message closed with OK is marked read.
    void MoreInfo(COnScreenMessage& message);
    // The deletion rules; true when the message went.
    bool Delete(COnScreenMessage& message);

    MessageMenu MenuFor(const COnScreenMessage& message) const;
    bool IsEnabled(unsigned command, const COnScreenMessage* selected) const;
    // Runs a command on the selected message; false when it does not apply.
    bool Run(unsigned command, COnScreenMessage* selected);

private:
    // A filing told by ids: the rows follow what the history holds now.
    void Filed(const drevant::histories::SDriverMessageFiled& filed);
    std::string FirstUnit(const COnScreenMessage& message) const;
    bool UnitKnown(const COnScreenMessage& message) const;
    void GotoUnitOnMap(const std::string& unit);

    IMessageViewHost& m_host;
    CVehicleCollection* m_units;
    COnScreenMessageHistory* m_history = nullptr;
    CMessageTree m_tree;
    MoreInfoRunner m_moreInfo;
};

}  // namespace messageview
