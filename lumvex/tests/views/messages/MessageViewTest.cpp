// The message view: rows built from the history with replies under their
// message, filing, read state and 0x81BB, the deletion rules, menus per
// unit kind, the commands, and the view drawn.
#include "lumvex/views/messages/MessageView.h"

#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "comms/messages/CannedMessages.h"
#include "comms/messages/FreeTextMessages.h"
#include "drevant/facade/histories/HistoryMessages.h"
#include "drevant/facade/histories/drivermessages/OnScreenMessageHistory.h"
#include "lumvex/views/messages/MessageImages.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/MessagePayload.h"
#include "platform/dispatch/UserServices.h"
#include "platform/ui/QtUserInterfaceThread.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <QApplication>
#include <QHeaderView>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>

namespace messageview {
namespace {

using platform::AppMessage;
using platform::MessageAnswer;

// "YYMMDDhhmmss" + "001" + the type digit.
CGsmUploadInCabFreeText InCab(const std::string& text, const std::string& dateTime)
{
    // The serial is written over the record's raw bytes so that the test, not the clock, decides
    // which message a reply belongs to. For "261217100000" the sixteen characters become
    // "2612171000000010".
    CGsmUploadInCabFreeText record(text, true, std::uint32_t {0x3}, false, 1);
    const std::string serial = dateTime + "0010";
    std::memcpy(record.GetMessagePointer() + offsetof(SFreeTextRaw<111>, serial), serial.data(), serial.size());
    // Renewed last, because the copy above has just changed bytes inside the finished record.
    record.UpdateCheckSum();
    return record;
}

// For the same dateTime the first fifteen characters equal those of InCab, and the tests rely on
// that to file a reply under its message. Type '2' gives a reply, '3' a report, which gets a row
// of its own.
CGsmDownloadCannedMessage Reply(const std::string& dateTime, char type = '2')
{
    // The type digit also sets the flag argument, so serial and flag cannot disagree.
    return CGsmDownloadCannedMessage(dateTime + "001" + type, 1, "OK", COleDateTime(2026, 5, 4, 12, 0, 0),
                                     type == '2', false);
}

// Plays both ends of the view's surroundings: the host that takes what the view sends out, with
// one list per channel, and the sender through which the history reaches the view. The second role
// is a direct call, so the grid is already up to date when a Log call on the history returns.
class Recorder : public IMessageViewHost, public drevant::histories::IWindowSender {
public:
    // The comma operator records the message first and then yields the return value.
    std::intptr_t SendToBackEnd(AppMessage message) override { return backEnd.push_back(message), 0; }
    void PostToBackEnd(AppMessage message) override { posted.push_back(message); }
    std::intptr_t SendToMainWindow(AppMessage message) override { return mainWindow.push_back(message), answer; }
    void SendCommandToMainWindow(unsigned command) override { commands.push_back(command); }
    void GotoUnitOnMap(const std::string& unit) override { gotos.push_back(unit); }
    // The history's sends reach the view as the relay would hand them.
    std::intptr_t SendWindowsMessage(AppMessage message) override
    {
        // Until SetUp has set the view there is nobody to hand the message to, and it is dropped.
        if (view != nullptr) view->HandleMessage(message);
        return 0;
    }

    // Not owned. A test that builds its own view points this at it and must set it back before
    // that view dies.
    CMessageView* view = nullptr;
    // What the main window replies to each send; a test sets -1 to play a unit without a known
    // location.
    std::intptr_t answer = 0;
    std::vector<AppMessage> backEnd, posted, mainWindow;
    std::vector<unsigned> commands;
    std::vector<std::string> gotos;
};

// Wires a real view to a real history through the Recorder, with two known units of different
// kinds. Tests log records into the history and then look at the grid, the model or the Recorder's
// lists.
class MessageViewTest : public ::testing::Test, public uitest::WithApp {
protected:
    void SetUp() override
    {
        platform::SetUserServices(&ui);
        AddUnit("TB1", CVehicle::eTrackBox);
        AddUnit("BF1", CVehicle::eBenefonPhone);
        host.view = &view;
        // The view is set in the host before this, because InitialiseUI makes the history announce
        // its content through the sender straight away.
        history.SetWindowSender(&host);
        history.InitialiseUI();
        view.resize(900, 300);
    }
    // The recorder of boxes is a member of the fixture, so the global pointer to it is cleared
    // before it is destroyed.
    void TearDown() override { platform::SetUserServices(nullptr); }
    void AddUnit(const std::string& id, CVehicle::E_DataCommsMethod comms)
    {
        // The count so far makes the numbers differ: the first unit's end in 1000, the second's in
        // 1001.
        auto unit = std::make_unique<CVehicle>(id, "0770090" + std::to_string(1000 + units.Count()));
        unit->SetVoicePhoneNumber("0770080" + std::to_string(1000 + units.Count()));
        unit->SetDataCommsMethod(comms);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(units.AddVehicle(unit));
    }
    // Message(0) is the first top row and Message(0, 1) the second reply under it. A wrong index
    // throws through at() instead of reading past the end. The entry belongs to the history, so
    // the pointer is good only until that entry is deleted.
    COnScreenMessage* Message(int root, int child = -1)
    {
        const MessageRow& row = view.Model().Tree().Roots().at(static_cast<std::size_t>(root));
        return child < 0 ? row.message : row.children.at(static_cast<std::size_t>(child));
    }
    // Takes the second text of each recorded call, the body of a message box. Calls are not sorted
    // by kind, so it suits tests in which only message boxes come up.
    std::vector<std::string> BoxTexts()
    {
        std::vector<std::string> texts;
        for (const auto& call : ui.Calls()) texts.push_back(call.texts.at(1));
        return texts;
    }

    uitest::TempConfig config;  // the view keeps its column layout
    platform::RecordingUserServices ui;
    Recorder host;
    CVehicleCollection units;
    COnScreenMessageHistory history;
    // Declared last, so it is built after the host and the units it is given and destroyed before
    // them.
    CMessageView view {host, &units, nullptr};
};

TEST_F(MessageViewTest, ReplyIsAChildOfItsMessageAndASecondCopyRefreshesUnits)
{
    // Both copies carry the same serial, so the second adds only its unit's name to the first
    // one's row.
    history.LogOutgoingMessage(InCab("Where are you?", "261217100000"), "TB1");
    history.LogOutgoingMessage(InCab("Where are you?", "261217100000"), "BF1");
    ASSERT_EQ(view.Grid().topLevelItemCount(), 1) << "the second unit's copy adds no row";
    EXPECT_EQ(view.Grid().topLevelItem(0)->text(kColUnits), "TB1, BF1");

    history.LogIncomingMessage(Reply("261217100000"), "TB1");
    // A report dated an hour before the message. Its row comes first although it was logged last,
    // which is why the message is looked up at row 1 below.
    history.LogIncomingMessage(Reply("261217090000", '3'), "BF1");
    ASSERT_EQ(view.Grid().topLevelItemCount(), 2);
    QTreeWidgetItem* message = view.Grid().topLevelItem(1);
    ASSERT_EQ(message->childCount(), 1);
    EXPECT_TRUE(message->isExpanded());
    EXPECT_EQ(message->child(0)->text(kColDirection), "Incoming");
    // Incoming rows are written in blue and outgoing ones in black.
    EXPECT_EQ(message->child(0)->foreground(0).color(), QColor(0, 0, 180));
    EXPECT_EQ(message->foreground(0).color(), QColor(0, 0, 0));

    history.InitialiseUI();  // rebuilt from the history: the same shape
    ASSERT_EQ(view.Grid().topLevelItemCount(), 2);
    EXPECT_EQ(view.Grid().topLevelItem(1)->childCount(), 1);
}

// Fills a tree in one pass from a finished history, without a view, whereas the test above files
// records one at a time.
TEST(MessageTreeTest, ChildRuleWhenRebuilding)
{
    COnScreenMessageHistory history;
    // The history needs a sender, but what it sends is of no use here: Populate reads the history
    // itself.
    struct Recorded : drevant::histories::IWindowSender {
        std::intptr_t SendWindowsMessage(AppMessage) override { return 0; }
    } quiet;
    history.SetWindowSender(&quiet);
    history.LogIncomingMessage(Reply("261217080000"), "TB1");            // a reply whose message is gone
    history.LogOutgoingMessage(InCab("Hi", "261217100000"), "TB1");
    history.LogIncomingMessage(Reply("261217100000"), "TB1");
    history.LogIncomingMessage(Reply("261217100000"), "TB2");
    history.LogIncomingMessage(Reply("261217100000", '3'), "TB2");  // a report of that second
    CMessageTree tree;
    tree.Populate(history);
    // Five records give three rows: the orphan reply, the message with the replies of TB1 and TB2,
    // and the report, which stays outside although its serial has the same date and time.
    ASSERT_EQ(tree.Roots().size(), 3u);
    EXPECT_TRUE(tree.Roots()[0].children.empty()) << "an orphan reply stands alone";
    EXPECT_EQ(tree.Roots()[1].children.size(), 2u);
    EXPECT_TRUE(tree.Roots()[2].message->IsIncomingReport());
}

// Follows one report from unread to read and back, counting what reaches the back end on the way.
TEST_F(MessageViewTest, ReadStateIsToldOnlyOnARealChange)
{
    history.LogIncomingMessage(Reply("261217090000", '3'), "TB1");
    COnScreenMessage* message = Message(0);
    view.Select(message);
    EXPECT_EQ(view.Grid().topLevelItem(0)->icon(kColUnread).isNull(), false) << "the red mark while unread";

    // The second run still counts as carried out, but finds the state unchanged and so tells the
    // back end nothing.
    EXPECT_TRUE(view.RunCommand(kCmdIncomingMarkRead));
    EXPECT_TRUE(view.RunCommand(kCmdIncomingMarkRead));
    ASSERT_EQ(host.backEnd.size(), 1u) << "marking a read message read sends nothing";
    // PayloadIn gives a typed pointer into the message, null when the payload is not there, so it
    // is asserted before it is read.
    const std::string* unit = platform::PayloadIn<platform::WM_APP_DRIVER_MESSAGE_READ_STATE>(host.backEnd[0]);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(*unit, "TB1");
    // The unit travels in the payload and the new state in lParam: 1 for read, 0 for unread.
    EXPECT_EQ(host.backEnd[0].lParam, 1);
    EXPECT_TRUE(view.Grid().topLevelItem(0)->icon(kColUnread).isNull());

    view.RunCommand(kCmdIncomingMarkUnread);
    ASSERT_EQ(host.backEnd.size(), 2u);
    EXPECT_EQ(host.backEnd[1].lParam, 0);
    EXPECT_FALSE(message->IsRead());

    // More Info closed with Escape leaves it unread; with OK marks it read.
    bool ok = false;
    // Takes the place of the More Info dialog. It holds a reference to the local flag, so the
    // answer can be switched between two commands, but the runner must not be called once this
    // test has returned.
    view.Model().SetMoreInfoRunner([&ok](COnScreenMessage&) { return ok; });
    view.RunCommand(kCmdIncomingMoreInfo);
    EXPECT_FALSE(message->IsRead());
    ok = true;
    view.RunCommand(kCmdIncomingMoreInfo);
    EXPECT_TRUE(message->IsRead());
}

// The history's messages posted to the view's receiver on the
// user-interface thread, as a window that reads them late gets them.
class PostingSender : public drevant::histories::IWindowSender {
public:
    explicit PostingSender(platform::IDispatcher& window) : m_window(window) {}
    std::intptr_t SendWindowsMessage(AppMessage message) override
    {
        // Only queued: the view handles it when the loop is next processed, so the result returned
        // here cannot be the view's.
        m_window.Post(std::move(message));
        return 0;
    }

private:
    platform::IDispatcher& m_window;
};

// A filing read after the history deleted its entries names entries that
// are gone: the view shows what the history holds and reads no freed entry.
TEST_F(MessageViewTest, FilingReadAfterItsEntryWentShowsWhatTheHistoryHolds)
{
    // One way of removing entries while their filings are still queued, and the units the grid
    // must then show from top to bottom.
    struct Case {
        const char* drop;
        std::function<void(COnScreenMessageHistory&)> dropEntries;
        std::vector<std::string> unitsShown;
    };
    const Case cases[] = {
        {"the first entry deleted",
         [](COnScreenMessageHistory& held) {
             // TB1 has a single unread entry, so its latest is also the first one logged.
             COnScreenMessage* first = held.GetLatestUnreadIncomingMessage("TB1");
             held.DeleteIncomingMessage(first);
         },
         {"BF1"}},
        {"the history cleared", [](COnScreenMessageHistory& held) { held.ClearHistory(); }, {}},
    };
    platform::ui::QtUserInterfaceThread loop;
    const auto receiver = loop.AddReceiver([this](const AppMessage& message) { return view.HandleMessage(message); });
    PostingSender posting(*receiver);
    for (const Case& c : cases) {
        history.ClearHistory();
        // With the direct sender in place the view reloads the emptied history at once. The
        // posting sender goes in only afterwards, so that the two filings below wait in the queue.
        history.SetWindowSender(&host);
        history.InitialiseUI();
        history.SetWindowSender(&posting);
        history.LogIncomingMessage(Reply("261217090000", '3'), "TB1");
        history.LogIncomingMessage(Reply("261217100000", '3'), "BF1");
        c.dropEntries(history);  // before the loop hands the view its messages
        // The view now reads filings whose entries may already be freed. In the first case only
        // BF1's entry is left to show, in the second none.
        loop.ProcessPending();
        std::vector<std::string> shown;
        for (int row = 0; row < view.Grid().topLevelItemCount(); ++row)
            shown.push_back(view.Grid().topLevelItem(row)->text(kColUnits).toStdString());
        EXPECT_EQ(shown, c.unitsShown) << c.drop;
    }
}

// Walks the three refusals first, then the question with both of its answers. A refusal leaves the
// history untouched, so the same entries serve throughout.
TEST_F(MessageViewTest, DeletionRefusesUnreadMessagesAndAsksOtherwise)
{
    history.LogOutgoingMessage(InCab("Hi", "261217100000"), "TB1");
    history.LogIncomingMessage(Reply("261217100000"), "TB1");
    history.LogIncomingMessage(Reply("261217100000"), "BF1");
    COnScreenMessage* outgoing = Message(0);
    COnScreenMessage* first = Message(0, 0);

    view.Select(outgoing);
    EXPECT_FALSE(view.RunCommand(kCmdOutgoingDelete));
    // Marks one of the two replies read, so the next refusal counts 1 and uses the singular
    // "reply".
    view.Model().SetRead(*first, true);
    EXPECT_FALSE(view.RunCommand(kCmdOutgoingDelete));
    // Now the unread reply itself is the one to delete, which gives the wording for a single
    // message.
    view.Select(Message(0, 1));
    EXPECT_FALSE(view.RunCommand(kCmdIncomingDelete));
    EXPECT_EQ(BoxTexts(), (std::vector<std::string> {
                              "2 replies marked as unread!\nMark as read before deletion!",
                              "1 reply marked as unread!\nMark as read before deletion!",
                              "Message marked as unread!\nMark as read before deletion!"}));

    view.Model().SetRead(*Message(0, 1), true);
    // Drops the three refusals, so that the first text below is the question.
    ui.Clear();
    view.Select(outgoing);
    // Only one answer is queued. The first run takes the Cancel and deletes nothing; the second
    // finds no queued answer and goes through.
    ui.QueueMessageAnswer(MessageAnswer::Cancel);
    EXPECT_FALSE(view.RunCommand(kCmdOutgoingDelete));
    EXPECT_TRUE(view.RunCommand(kCmdOutgoingDelete));
    EXPECT_EQ(BoxTexts()[0], "Do you wish to delete this outgoing message and any replies?\n\nNumber of "
                             "replies:\t\t  2\nNumber of replies pending:\t  0");
    EXPECT_EQ(view.Grid().topLevelItemCount(), 0);
    // The message took both replies with it, so all three entries are gone from the history too.
    EXPECT_EQ(history.GetCount(), 0);
}

TEST_F(MessageViewTest, ClearAllAsksOnlyWhenTold)
{
    history.LogOutgoingMessage(InCab("Hi", "261217100000"), "TB1");
    history.LogIncomingMessage(Reply("261217100000"), "TB1");
    // Read beforehand, so that an unread reply plays no part in the outcome.
    view.Model().SetRead(*Message(0, 0), true);
    ui.QueueMessageAnswer(MessageAnswer::Cancel);
    // With wparam 1 the view asks first; the queued Cancel makes it return false and keep both
    // entries.
    EXPECT_FALSE(view.HandleMessage(platform::MakeMessage<platform::WM_APP_CLEAR_DRIVER_MESSAGES>(1)));
    EXPECT_EQ(history.GetCount(), 2);
    EXPECT_TRUE(view.HandleMessage(platform::MakeMessage<platform::WM_APP_CLEAR_DRIVER_MESSAGES>()));
    EXPECT_EQ(history.GetCount(), 0);
    EXPECT_EQ(view.Grid().topLevelItemCount(), 0);
    EXPECT_EQ(ui.Calls().size(), 1u) << "wparam 0 deletes without asking";
}

// TB1 is a track box, BF1 a phone, and GONE is not in the collection. The serials rise second by
// second, so rows 0 to 2 follow that order and the outgoing message is row 3.
TEST_F(MessageViewTest, MenusFollowTheUnitKind)
{
    history.LogIncomingMessage(Reply("261217090000", '3'), "TB1");
    history.LogIncomingMessage(Reply("261217090001", '3'), "BF1");
    history.LogIncomingMessage(Reply("261217090002", '3'), "GONE");
    history.LogOutgoingMessage(InCab("Hi", "261217100000"), "TB1");
    struct Case {
        int root;
        const char* callText;  // null: no call, map or tote items
    };
    const Case cases[] = {{0, "Request Download Now\tAlt+C"}, {1, "Request Position Now\tAlt+C"}, {2, nullptr}};
    for (const Case& c : cases) {
        view.Select(Message(c.root));
        const MessageMenu menu = view.ContextMenu();
        EXPECT_EQ(menu.defaultCommand, kCmdIncomingMoreInfo);
        EXPECT_TRUE(menu.Find(kCmdIncomingMarkUnread)->radioMark) << "unread messages";
        if (c.callText == nullptr) {
            EXPECT_FALSE(menu.Has(kCmdCallUnitNow) || menu.Has(kCmdGotoUnitOnMap) || menu.Has(kCmdGotoUnitOnTote));
            EXPECT_FALSE(view.IsCommandEnabled(kCmdSendMessage));
        } else {
            EXPECT_EQ(menu.Find(kCmdCallUnitNow)->text, c.callText);
            // The menu ends with separator, map item, tote item, so the separator is third from
            // the end; an item with command 0 is a separator.
            EXPECT_EQ(menu.items[menu.items.size() - 3].command, 0u) << "a separator before the map item";
        }
    }
    view.Select(Message(3));
    const MessageMenu outgoing = view.ContextMenu();
    ASSERT_EQ(outgoing.items.size(), 2u);
    EXPECT_EQ(outgoing.defaultCommand, kCmdOutgoingMoreInfo);
}

TEST_F(MessageViewTest, CommandsOnTheUnit)
{
    history.LogIncomingMessage(Reply("261217090000", '3'), "TB1");
    view.Select(Message(0));
    EXPECT_TRUE(view.RunCommand(kCmdCallUnitNow));
    EXPECT_TRUE(view.RunCommand(kCmdSendMessage));
    EXPECT_TRUE(view.RunCommand(kCmdGotoUnitOnMap));
    // From here the main window answers -1. The second map command then shows the box and neither
    // goes to the unit nor switches to the map screen, which is why one goto and one map screen
    // command are expected below.
    host.answer = -1;
    EXPECT_TRUE(view.RunCommand(kCmdGotoUnitOnMap));
    EXPECT_TRUE(view.RunCommand(kCmdGotoUnitOnTote));

    ASSERT_EQ(host.posted.size(), 1u);
    EXPECT_EQ(host.posted[0].id, platform::WM_APP_CALL_UNIT_NOW);
    // The call was posted to the back end, not sent to the main window, so the compose message is
    // the first in this list.
    ASSERT_NE(platform::PayloadIn<platform::WM_APP_COMPOSE_IN_CAB_MESSAGE>(host.mainWindow[0]), nullptr);
    EXPECT_EQ(*platform::PayloadIn<platform::WM_APP_COMPOSE_IN_CAB_MESSAGE>(host.mainWindow[0]),
              (platform::TextList {"TB1"}));
    EXPECT_EQ(host.gotos, (std::vector<std::string> {"TB1"}));
    EXPECT_EQ(host.commands, (std::vector<unsigned> {kCmdMapScreen, kCmdToteScreen}));
    EXPECT_EQ(BoxTexts(), (std::vector<std::string> {"No locations have been received for vehicle:  TB1"}));
    // The tote command ran last, so its selection is the newest message to the back end.
    const std::string* selected = platform::PayloadIn<platform::WM_APP_SELECT_UNIT_IN_TOTE>(host.backEnd.back());
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(*selected, "TB1");
}

TEST_F(MessageViewTest, DrawsAReplyUnderItsMessageWithTheUnreadMark)
{
    history.LogOutgoingMessage(InCab("Where are you?", "261217100000"), "TB1");
    history.LogIncomingMessage(Reply("261217100000"), "TB1");
    view.show();
    const QImage shot = uitest::Shot(view, "messageview");
    QTreeWidgetItem* reply = view.Grid().topLevelItem(0)->child(0);
    const QRect cell = view.Grid().visualItemRect(reply);
    // Item rectangles are relative to the grid's viewport while the picture is of the whole view,
    // so the viewport's corner has to be added.
    const QPoint origin = view.Grid().viewport()->mapTo(&view, QPoint(0, 0));
    const int unreadLeft = view.Grid().header()->sectionViewportPosition(kColUnread);
    const QRect unreadCell(origin + QPoint(unreadLeft, cell.top()), QSize(view.Grid().columnWidth(kColUnread), cell.height()));
    EXPECT_GT(uitest::InkOfHue(shot, unreadCell, uitest::kRedHue), 5) << "the red unread mark on the reply row";
    EXPECT_GT(cell.left(), view.Grid().visualItemRect(view.Grid().topLevelItem(0)).left()) << "indented under it";
}

// A reply's time stamp is shown whole whatever font the system draws the
// view in: the column is at least as wide as the view measures its cells.
TEST_F(MessageViewTest, AReplysTimeStampFitsItsColumnInTheSystemsFont)
{
    history.LogOutgoingMessage(InCab("Where are you?", "261228235858"), "TB1");
    history.LogIncomingMessage(Reply("261228235858"), "TB1");
    const uitest::AppFontKept kept;
    // Points the host back at the fixture's view on every way out, including a failed ASSERT, as
    // the view built in the loop is gone by then.
    struct ViewKept {
        Recorder& host;
        CMessageView* view;
        ~ViewKept() { host.view = view; }
    } const restored {host, &view};
    for (const QFont& font : uitest::FontsMachinesDraw(kept.Font())) {
        // The font is set for the whole application before the view is built, so the view works
        // out its columns with it.
        QApplication::setFont(font);
        const uitest::TempConfig noSavedLayout;  // a saved layout would give its own widths
        CMessageView shown {host, &units, nullptr};
        host.view = &shown;
        // The history was filled before this view existed, so it announces its content again for
        // the new one.
        history.InitialiseUI();
        ASSERT_EQ(shown.Grid().topLevelItem(0)->childCount(), 1);
        // The tree measures only rows that are laid out; a collapsed reply would not count towards
        // the width.
        shown.Grid().expandAll();
        shown.resize(900, 300);
        shown.show();
        // Family and size go into the name, so the pictures of different fonts do not overwrite
        // each other.
        const std::string fontName = font.family().toStdString() + "-" + std::to_string(font.pointSize());
        uitest::Shot(shown, ("messageview-" + fontName).c_str());
        // QTreeView makes this measure protected, so it is called through the base class, where it
        // is public.
        const QAbstractItemView& grid = shown.Grid();  // the view's own measure of its cells, public here
        EXPECT_GE(shown.Grid().columnWidth(kColTimestamp), grid.sizeHintForColumn(kColTimestamp))
            << "in " << fontName;
    }
}

}  // namespace
}  // namespace messageview
