// The five monitor windows, offscreen: what reaches them through the relay,
// sorting by header clicks, the request window's command, the history
// windows' buttons, the modem status rows, and pictures of the request
// queue and of the modem status window.
#include "lumvex/dialogs/monitors/histories/CallHistoryDialog.h"
#include "lumvex/dialogs/monitors/modems/ModemStatusDialog.h"
#include "lumvex/dialogs/monitors/queues/CallQueueDialog.h"

#include "drevant/engine/modem/ModemPayloads.h"
#include "drevant/engine/scheduling/CallPayloads.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/ui/QtUserInterfaceThread.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <QHeaderView>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace monitor_windows_cases {

namespace {

using namespace monitors;
using platform::MessageAnswer;
using platform::RecordingUserServices;
using Strings = std::vector<std::string>;

// Builds a request whose number string, priority and time all come from level, so one argument
// decides what the sorted columns show. Level 10 gives "0770090010", priority 10 and 10:10. The
// result points to const because queue reports carry const entries.
std::shared_ptr<const CCallRequest> Request(const std::string& unit, int level, int tries = 0)
{
    auto request = std::make_shared<CCallRequest>(unit, "07700900" + std::to_string(level));
    // The level is also the minute, so it has to stay within 0 to 59: level 9 gives 10:09, while
    // 60 would make an invalid COleDateTime.
    request->SetArbitraryPriority(level, COleDateTime(2024, 2, 1, 10, level, 0), 0);
    // The count can only be raised by one at a time here, so a request with tries = 1 makes one
    // pass and the default of 0 makes none.
    for (int i = 0; i < tries; ++i)
        request->IncrementCompletedTriesCount();
    return request;
}

// Wraps a new request for the unit and raises the good message count once per received message, so
// Notification("B", 10) shows "10" in the column for received messages.
std::shared_ptr<const CCallNotification> Notification(const std::string& unit, int received)
{
    // The notification takes the request over through the unique_ptr, so no caller of this helper
    // keeps a way to change it.
    auto notification = std::make_shared<CCallNotification>(std::make_unique<CCallRequest>(unit, "0123"), "COM2");
    for (int i = 0; i < received; ++i)
        notification->IncrementGoodMsgCount();
    return notification;
}

// Packs a snapshot of a queue into the message that the queue would send. T is written out at each
// call because it cannot be deduced from a braced list of pointers, and Id follows it because
// MakeMessage takes the id as a template argument.
template <class T, std::uint32_t Id>
platform::AppMessage ReportMessage(std::uint64_t sequence, std::vector<std::shared_ptr<const T>> contents)
{
    drevant::TQueueReport<T> report;
    // The same made-up address goes into each report built here, so successive messages look as if
    // they came from one queue.
    report.queue = reinterpret_cast<const void*>(0x10);
    // Windows use the sequence to tell a newer snapshot from a late one, so tests choose it by
    // hand to play messages out of order.
    report.sequence = sequence;
    report.contents = std::move(contents);
    // Reads report.contents and not the parameter, which has just been moved from. An empty
    // snapshot gets a null item, since front() on an empty vector is undefined.
    report.item = report.contents.empty() ? nullptr : report.contents.front();
    // The report moves into a shared const object, so receivers of the message can hold on to it
    // but cannot alter it.
    return platform::MakeMessage<Id>(std::make_shared<const drevant::TQueueReport<T>>(std::move(report)));
}

// Reads one column from the top row down, in display order, so comparing the result checks the
// texts and the sorting in one step. An empty list gives an empty vector.
Strings ColumnOf(platform::ui::CListCtrl& list, int column)
{
    Strings texts;
    for (int item = 0; item < list.GetItemCount(); ++item)
        texts.push_back(list.GetItemText(item, column));
    return texts;
}

// Holds what the windows are built on. Tests create their windows as locals, which are destroyed
// before the fixture's members, so a window is gone before the loop, relay and user services it
// was given.
class MonitorWindowsTest : public ::testing::Test, public uitest::WithApp {
protected:
    // Declared first, so the temporary configuration is in place before the other members are
    // built and is removed after them.
    uitest::TempConfig config;
    platform::ui::QtUserInterfaceThread loop;  // the windows' receivers, on this (the Qt) thread
    drevant::CWindowMessageRelay relay;
    RecordingUserServices user;
};

// Hands messages straight to the window and reads the list after each one. The sequence numbers
// run 1, 3, 2, 4: each newer snapshot replaces the rows, and the older one is ignored.
TEST_F(MonitorWindowsTest, RequestQueueShowsReportsAndSortsByClickedColumn)
{
    CCallRequestDialog window(loop, relay, user);
    // Building the window must not show it; the list still takes reports while hidden.
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), "Call Request Queue");
    auto& list = window.View().List();
    ASSERT_EQ(list.GetColumnCount(), 6);

    window.OnAppMessage(ReportMessage<CCallRequest, platform::WM_APP_CALL_REQUEST_QUEUED>(1,
                                                    {Request("A", 10), Request("B", 2), Request("C", 9)}));
    // With no column clicked yet the rows stand in the order of the report and are numbered from
    // 1.
    EXPECT_EQ(ColumnOf(list, 0), (Strings {"1", "2", "3"}));

    window.View().HeaderClicked(5);  // "Priority", numerically, ascending as the arrow shows
    // Compared as text, "10" would come before "2", so this order proves that the priorities are
    // compared as numbers.
    EXPECT_EQ(ColumnOf(list, 5), (Strings {"2", "9", "10"}));
    window.View().HeaderClicked(5);  // again: reversed
    EXPECT_EQ(ColumnOf(list, 5), (Strings {"10", "9", "2"}));

    // Handed out: the rest renumbered, still in the user's order.
    window.OnAppMessage(ReportMessage<CCallRequest, platform::WM_APP_CALL_REQUEST_DEQUEUED>(3,
                                                    {Request("B", 2), Request("C", 9)}));
    // A has left; B with 2 and C with 9 remain. The sorting is still descending by priority, so C
    // stands first although the report lists B first.
    EXPECT_EQ(ColumnOf(list, 1), (Strings {"C", "B"}));
    // A late report of sequence 2 changes nothing.
    window.OnAppMessage(ReportMessage<CCallRequest, platform::WM_APP_CALL_REQUEST_QUEUED>(2,
                                                    {Request("A", 10), Request("B", 2), Request("C", 9)}));
    // Sequence 2 is below the 3 already shown, so its three entries are dropped and the two rows
    // stay. Taking it would bring back the handed-out A.
    EXPECT_EQ(list.GetItemCount(), 2);
    // An empty snapshot with a newer sequence is a valid report and clears the list.
    window.OnAppMessage(ReportMessage<CCallRequest, platform::WM_APP_CALL_REQUEST_DEQUEUED>(4, {}));
    EXPECT_EQ(list.GetItemCount(), 0);

    // Escape hides, the object lives on.
    window.show();
    // QDialog calls reject() for Escape, so this takes the same path as the key.
    window.reject();
    EXPECT_FALSE(window.isVisible());
}

// Nothing passes the message to the window by hand: the window was given the relay when built and
// receives through it.
TEST_F(MonitorWindowsTest, ReportsReachTheQueueWindowThroughTheRelay)
{
    CCallNotificationDialog window(loop, relay);
    relay.Send(ReportMessage<CCallNotification, platform::WM_APP_CALL_NOTIFICATION_QUEUED>(1,
                                                {Notification("A", 9), Notification("B", 10)}));
    // The rows are read straight after Send, with no event processing in between, so delivery has
    // to finish before Send returns.
    EXPECT_EQ(window.View().List().GetItemCount(), 2);
    window.View().HeaderClicked(6);  // "Msg-RX" sorts as text in the queue window: 10 before 9
    // The counts are 9 and 10. As text "1" sorts before "9", so the ascending order is "10", "9",
    // the reverse of the numeric order.
    EXPECT_EQ(ColumnOf(window.View().List(), 6), (Strings {"10", "9"}));
}

// Follows one command from the selected row through the question to the main frame. Three calls
// are made: one is cancelled, one confirmed, and one finds no unit selected.
TEST_F(MonitorWindowsTest, PreventOutgoingCallAsksThenTellsTheMainFrame)
{
    std::vector<std::string> cancelled;
    // Stands in for the main frame. It keeps the unit carried by a cancel message and answers 0 to
    // whatever arrives.
    platform::LoopDispatcher frame([&cancelled](const platform::AppMessage& message) {
        if (message.id == platform::WM_APP_CANCEL_QUEUED_CALL)
            cancelled.push_back(*platform::PayloadIn<platform::WM_APP_CANCEL_QUEUED_CALL>(message));
        return intptr_t {0};
    });
    // The dispatcher is global to the process, so it has to be taken back before this test ends.
    platform::SetMainWindowDispatcher(&frame);
    CCallRequestDialog window(loop, relay, user);
    window.OnAppMessage(ReportMessage<CCallRequest, platform::WM_APP_CALL_REQUEST_QUEUED>(1,
                                                    {Request("VAN1", 3), Request("VAN2", 3)}));
    EXPECT_FALSE(window.HasContextMenu());  // no selection, no menu
    // Both requests have priority 3 and no column was clicked, so row 1 is the second entry
    // reported, VAN2.
    window.View().List().SelectItem(1);
    EXPECT_TRUE(window.HasContextMenu());

    // The answer must be queued before the command runs, because the question is asked and
    // answered inside the call.
    user.QueueMessageAnswer(MessageAnswer::Cancel);
    window.PreventOutgoingCall();
    EXPECT_TRUE(window.HasContextMenu()) << "cancelled: the unit stays selected";
    user.QueueMessageAnswer(MessageAnswer::Ok);
    window.PreventOutgoingCall();
    EXPECT_FALSE(window.HasContextMenu()) << "prevented: the selected unit is cleared";
    window.PreventOutgoingCall();  // asks nothing more
    // frame is a local, so the global pointer is cleared while frame still exists. It also comes
    // before the ASSERT below, which leaves the test early when it fails.
    platform::SetMainWindowDispatcher(nullptr);

    // Only the confirmed call sends the unit: Cancel stops before the message, and the third call
    // has no unit to send.
    EXPECT_EQ(cancelled, Strings {"VAN2"});
    // Two questions for three calls: with the unit cleared, the last call returns without asking.
    ASSERT_EQ(user.Calls().size(), 2u);
    EXPECT_EQ(user.Calls()[0].texts.at(1), "Are you sure you wish to prevent the queued call to unit: VAN2 ?");
    // The call had started: the queue reports nothing, the list stays as it was.
    EXPECT_EQ(window.View().List().GetItemCount(), 2);
}

// Adds the path behind a history window: relay, recorder, history, then the window's list. The
// members depend on those above them, the recorder on history and the window on recorder and
// prefs. They are built in this order and destroyed in reverse, so they must not be reordered.
class HistoryWindowTest : public MonitorWindowsTest {
protected:
    // Makes a report with a single request, the form in which the recorder is fed here. Tests pass
    // rising sequence numbers, as a real queue would.
    platform::AppMessage Queued(std::uint64_t sequence, const std::string& unit, int level)
    {
        return ReportMessage<CCallRequest, platform::WM_APP_CALL_REQUEST_QUEUED>(sequence, {Request(unit, level)});
    }

    // Runs one export and returns the text of the file: 0 is the padded form, 1 the tab-separated
    // one. A file that cannot be opened gives an empty string, so the caller's search for text
    // fails instead of this helper.
    std::string Exported(short option)
    {
        // The window holds a pointer to these prefs, so a change made here counts at the next
        // export without reopening it.
        prefs.HistoryExportOption = option;
        const auto path = std::filesystem::temp_directory_path() / ("kovra-history-" + std::to_string(option) + ".txt");
        // The export asks for a path while it runs, so the answer has to be waiting.
        user.QueuePath(path.string());
        window.OnExportHistory();
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        std::filesystem::remove(path);
        return text.str();
    }

    // Waits for the items added to reach the list.
    void Shown() { ASSERT_TRUE(QTest::qWaitFor([this] { return !window.RefreshPending(); })); }

    CCallHistory history;
    CCallHistoryRecorder recorder {loop, relay, &history};
    COrbelPrefs prefs;
    CCallRequestHistoryDialog window {recorder, &prefs, user};
};

// The history is limited to three entries and the list is sorted, so the oldest entry is not the
// top row when it is dropped. The rest of the test clears, refills and reloads the same window.
TEST_F(HistoryWindowTest, MirrorsTheHistoryAndDeletesTheDroppedEntrysRow)
{
    auto& list = window.View().List();
    // With a limit of 3, the fourth request pushes out the oldest one, A.
    history.SetMaxRequestLogSize(3);
    relay.Send(Queued(1, "A", 5));
    relay.Send(Queued(2, "B", 1));
    relay.Send(Queued(3, "C", 9));
    window.View().HeaderClicked(5);  // sorted by priority: B, A, C
    relay.Send(Queued(4, "D", 7));   // the history drops A: A's row goes, not B's
    EXPECT_EQ(list.GetItemCount(), 0) << "a burst waits to be shown together";
    Shown();
    // Left are B with 1, D with 7 and C with 9, in ascending priority. The sorting was chosen
    // while the rows were still waiting and is applied to them when they appear.
    EXPECT_EQ(ColumnOf(list, 1), (Strings {"B", "D", "C"}));
    // Entries keep the number they arrived with. A's 1 disappears, and the others are not
    // renumbered to fill the gap.
    EXPECT_EQ(ColumnOf(list, 0), (Strings {"2", "4", "3"}));

    user.QueueMessageAnswer(MessageAnswer::Cancel);
    window.OnClearHistory();
    // Cancel leaves the three rows in place; the clear runs only after Ok.
    EXPECT_EQ(list.GetItemCount(), 3);
    user.QueueMessageAnswer(MessageAnswer::Ok);
    window.OnClearHistory();
    EXPECT_EQ(list.GetItemCount(), 0);
    // Clearing empties the shared history as well as the list on show.
    EXPECT_TRUE(history.GetRequestLog().empty());
    EXPECT_EQ(user.Calls().at(0).texts.at(1), "Are you sure you wish to clear the Call Request History?");

    relay.Send(Queued(5, "E", 1));
    Shown();
    // Numbering starts at 1 again after a clear, although this report has sequence 5, so "No." is
    // a count kept for the history and not the report's sequence.
    EXPECT_EQ(ColumnOf(list, 0), Strings {"1"});

    // A reload replaces the rows at once, so no wait is needed before reading them, and the two
    // entries are numbered 1 and 2.
    window.HistoryLoaded({Request("X", 1), Request("Y", 2)});  // the history trimmed by a lower size (0x8140)
    window.View().HeaderClicked(0);  // "No." takes the arrow's direction: ascending
    EXPECT_EQ(ColumnOf(list, 0), (Strings {"1", "2"}));
}

// An empty history answers with a message, and no path was queued for it. With one entry, both
// export forms are written and compared by their separators.
TEST_F(HistoryWindowTest, ExportPaddedOrTabSeparatedAndEmpty)
{
    window.OnExportHistory();
    ASSERT_EQ(user.Calls().size(), 1u);
    EXPECT_EQ(user.Calls()[0].texts.at(1), "History Empty!");

    relay.Send(Queued(1, "VAN1", 3));
    // No wait for the list comes first: the export has to include an entry that has only just been
    // sent.
    const std::string padded = Exported(0);
    const std::string tabbed = Exported(1);
    // "No." is followed by two spaces, so the padded column is five characters wide, and the next
    // check makes sure that no tab is mixed in.
    EXPECT_NE(padded.find("No.  Unit"), std::string::npos) << padded;
    EXPECT_EQ(padded.find('\t'), std::string::npos);
    EXPECT_NE(tabbed.find("No.\tUnit\t"), std::string::npos) << tabbed;
    EXPECT_NE(tabbed.find("1\tVAN1\t"), std::string::npos) << tabbed;
}

// A notification without a request must still be recorded and shown, with a fixed text where the
// unit would stand.
TEST_F(MonitorWindowsTest, NotificationHistoryShowsUnknownIncomingCall)
{
    CCallHistory history;
    CCallHistoryRecorder recorder(loop, relay, &history);
    // This window is given no prefs. The test never exports, the one step for which the other
    // history tests set a preference.
    CCallNotificationHistoryDialog window(recorder, nullptr, user);
    // The null request is what makes the call unknown; only the port name is given.
    auto unknown = std::make_shared<CCallNotification>(nullptr, "COM1");
    relay.Send(ReportMessage<CCallNotification, platform::WM_APP_CALL_NOTIFICATION_QUEUED>(1, {unknown}));
    ASSERT_TRUE(QTest::qWaitFor([&window] { return !window.RefreshPending(); }));
    EXPECT_EQ(ColumnOf(window.View().List(), 1), Strings {"Unknown Incoming Call"});
    EXPECT_EQ(history.GetNotificationLog().size(), 1u);
}

// Three ports; a modem on the second.
class TableOfThree : public IModemTable {
public:
    // Holds rows, which count from 0, while ports count from 1: row 1 is COM2. The methods below
    // convert by adding or subtracting one.
    std::set<int> running {1};
    std::vector<unsigned> Ports() const override { return {1, 2, 3}; }
    bool HasModem(int row) const override { return running.count(row) != 0; }
    bool AwaitsDevice(int) const override { return false; }
    std::uint64_t ThreadNumberOf(int) const override { return 0; }
    // insert() reports whether the row was new, so activating a running row answers false and
    // changes nothing.
    bool Activate(int row) override { return running.insert(row).second; }
    // erase() returns 0 or 1 here, so deactivating a row that is not running answers false.
    bool Deactivate(int row) override { return running.erase(row) != 0; }
    drevant::CBaseModemInfo SettingsOf(int row) const override
    {
        // Row 2 gives the pair 3 and 2, the same values that the tests use for the held port.
        return drevant::CBaseModemInfo("", "", row + 1, row, true, false, false);
    }
    int ActiveCount() const override { return static_cast<int>(running.size()); }
    // Each running modem counts as an outgoing one, so removing the only modem also brings the
    // outgoing count to 0.
    int OutgoingActiveCount() const override { return ActiveCount(); }
    std::string TransferType() const override { return "Binary"; }
    std::string PortName(int row) const override { return "COM" + std::to_string(row + 1); }
    int RowOfPort(int port) const override { return port - 1; }
    void NotifyModemProblem(const std::string&, bool) override {}
    void NotifyDeviceGone(const std::string&) override {}
    drevant::CBaseModemInfo PortSettings(const std::string&) const override { return {}; }
    void StoreProperties(const std::string&, const drevant::CBaseModemInfo&) override {}
    // "COM2" loses its first three characters, 2 becomes row 1, and that row is looked up. The
    // name must be COM followed by digits, or std::stoi throws.
    bool IsModemActive(const std::string& com) const override { return HasModem(std::stoi(com.substr(3)) - 1); }
    bool RunningSettings(const std::string&, drevant::CBaseModemInfo&, bool&) const override { return true; }
    bool CheckForGoodProperties(const std::string&, const drevant::CBaseModemInfo&) const override { return true; }
    void ApplyProperties(const std::string&, const drevant::CBaseModemInfo&) override {}
};

// Uses one dialog for the opening ticks, a posted state, a refused tick, a confirmed untick and
// the silent untick. The steps build on each other, so their order matters.
TEST_F(MonitorWindowsTest, ModemStatusRowsTicksAndPortsInUse)
{
    TableOfThree table;
    Strings events;
    // Makes one callback per event name. The name is copied into the inner lambda because that
    // lambda outlives this call, while events is shared by reference so the callbacks fill one
    // list.
    const auto record = [&events](const char* name) {
        return [&events, name](const COleDateTime&) { events.push_back(name); };
    };
    CModemStatusDialog window(table, loop, relay, user, {}, nullptr, nullptr,
                              {record("outgoing"), record("incoming"), record("emergency")});
    auto& list = window.List();
    ASSERT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(ColumnOf(list, 0), (Strings {"COM1", "COM2", "COM3"}));
    // The opening ticks mirror HasModem: only row 1 is running in the table.
    EXPECT_FALSE(list.GetCheck(0));
    EXPECT_TRUE(list.GetCheck(1));

    // Post queues the message, where Send delivers at once, so the list is read only after the
    // pending work has run. The last argument packs 1 into the high 16 bits and 2 into the low 16,
    // and the text that changes is in row 1, COM2.
    relay.Post(platform::MakeMessage<platform::WM_APP_MODEM_STATE>(ModemStateContext {true, false, "", ""}, 0,
                                                                   (1 << 16) | 2));
    loop.ProcessPending();  // the posted state is handled
    EXPECT_EQ(list.GetItemText(1, 2), "Awaiting Call Request");

    // Port 3 held by another program: red, and a tick is refused.
    drevant::CBaseModemInfo held("", "", 3, 2, true, false, false);
    held.inUse = true;
    relay.Send(platform::MakeMessage<platform::WM_APP_MODEM_SETTINGS_CHANGED>(held));
    EXPECT_EQ(list.GetItemData(2), 0);
    list.SetCheck(2, true);  // as the user's click
    // SetCheck takes the same path as a click, and the refusal takes the tick back before the call
    // returns.
    EXPECT_FALSE(list.GetCheck(2));
    EXPECT_EQ(user.Calls().at(0).texts.at(1), CModemStatusModel::kPortInUseText);

    // Unticking the only modem asks; OK takes it off with its event.
    user.QueueMessageAnswer(MessageAnswer::Ok);
    list.SetCheck(1, false);
    EXPECT_FALSE(table.HasModem(1));
    // Only the first of the three callbacks fires. The table is empty by now, so its active and
    // outgoing counts are both 0.
    EXPECT_EQ(events, Strings {"outgoing"});

    // 0x8110 unticks silently.
    list.SetCheck(0, true);
    EXPECT_TRUE(table.HasModem(0));
    // Drops the recorded questions so far, so the next step starts from an empty record.
    user.Clear();
    relay.Send(platform::MakeMessage<platform::WM_APP_ALL_MODEMS_DEACTIVATED>());
    EXPECT_FALSE(list.GetCheck(0));
    // The one event is still the earlier "outgoing": neither ticking row 0 nor the silent untick
    // adds another.
    EXPECT_EQ(events.size(), 1u);
}

// Draws both windows and reads pixels. Sizes are fixed before each picture so that the columns and
// rows land in the same places on each run.
TEST_F(MonitorWindowsTest, PicturesOfTheRequestQueueAndModemStatus)
{
    CCallRequestDialog queue(loop, relay, user);
    queue.OnAppMessage(ReportMessage<CCallRequest, platform::WM_APP_CALL_REQUEST_QUEUED>(1,
                                                   {Request("VAN1", 5, 1), Request("VAN2", 3), Request("VAN3", 9)}));
    // Sorting by priority 5, 3, 9 puts VAN2, VAN1, VAN3 in order and makes the header arrow appear
    // on column 5, which is checked below.
    queue.View().HeaderClicked(5);
    queue.resize(600, 180);
    const QImage queueShot = uitest::Shot(queue, "monitors-request-queue");
    auto& list = queue.View().List();
    EXPECT_EQ(list.GetColumnCount(), 6);
    EXPECT_EQ(list.GetSortArrowColumn(), 5);
    EXPECT_TRUE(list.header()->isSortIndicatorShown());
    // The second row is striped.
    const QRect second = list.visualItemRect(list.topLevelItem(1)).translated(list.viewport()->mapTo(&queue, QPoint()));
    const QColor stripe = platform::ui::ColorFromColorRef(platform::ui::CListCtrl::kStripeColor);
    // The item's rectangle is relative to the list's viewport, while the picture shows the whole
    // dialog, hence the mapping above. The point lies three pixels inside the right edge at
    // mid-height, where the background is expected and not text.
    EXPECT_EQ(queueShot.pixelColor(second.right() - 3, second.center().y()), stripe);

    TableOfThree table;
    CModemStatusDialog modems(table, loop, relay, user, {}, nullptr);
    drevant::CBaseModemInfo held("", "", 3, 2, true, false, false);
    held.inUse = true;
    // Tells the model directly, without the relay, since only the drawing is tested here.
    modems.Model().OnPortInUse(held);
    modems.resize(460, 160);
    const QImage modemShot = uitest::Shot(modems, "monitors-modem-status");
    auto& rows = modems.List();
    const QRect red = rows.visualItemRect(rows.topLevelItem(2)).translated(rows.viewport()->mapTo(&modems, QPoint()));
    EXPECT_GT(uitest::InkIn(modemShot, red, Qt::white), 0);
    // Looks only at the first 60 pixels of the row and wants more than 5 of red hue, so a few
    // stray pixels are not enough.
    EXPECT_GT(uitest::InkOfHue(modemShot, QRect(red.left(), red.top(), 60, red.height()), uitest::kRedHue), 5);
    // Marking port 3 as held must leave the running modem on row 1 ticked.
    EXPECT_TRUE(rows.GetCheck(1));
}

}  // namespace

}  // namespace monitor_windows_cases
