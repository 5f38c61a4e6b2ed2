// The driver-message history: filing by serial date-time, merging one text
// sent to several units, linking replies, deleting, and the stored form.
#include "drevant/facade/histories/HistoryPayloads.h"
#include "drevant/facade/histories/drivermessages/OnScreenMessageHistory.h"

#include "DriverMessageRecords.h"
#include "WindowMessageRecorder.h"
#include "platform/archive/Archive.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace on_screen_message_history {
namespace {

using namespace driver_messages_test;
using platform::WM_APP_DRIVER_MESSAGE_LOGGED;
using drevant::histories::SDriverMessageFiled;

// Drives a driver-message history through its public calls and checks both the resulting list and
// the window message that a filing sends. The fixture connects the history to a recorder; the
// tests log records made from a serial and a unit, then read the list back through Messages() or
// Listing(). LastFiled() decodes the newest recorded message, so it must be called before the next
// record is logged. The pointers from Messages() lead to the history's own entries and are good
// only until the entry is deleted.
const std::string kNoon = "260504120000";
// Two digits each for year, month, day, hour, minute and second, so this is one second after kNoon
// and sorts directly behind it.
const std::string kNoonAndOne = "260504120001";
const std::string kMorning = "260504090000";

class OnScreenMessageHistoryTest : public ::testing::Test {
protected:
    OnScreenMessageHistoryTest() { history.SetWindowSender(&windows); }

    // Returns the entries in list order as pointers into the history, so that tests can compare
    // addresses and mark entries read. The vector is a snapshot: a later filing or deletion does
    // not change it.
    std::vector<COnScreenMessage*> Messages() const
    {
        std::vector<COnScreenMessage*> messages;
        history.ForEachMessage([&](COnScreenMessage& message) { messages.push_back(&message); });
        return messages;
    }
    // Each message as "<serial date-time digits>/<type>:<units>:<pending>".
    std::vector<std::string> Listing() const
    {
        std::vector<std::string> lines;
        for (const COnScreenMessage* message : Messages()) {
            std::string units;
            for (const std::string& unit : message->GetVehicles())
                units += (units.empty() ? "" : ",") + unit;
            // In the serials used here characters 6 to 11 are the time and the last one is the
            // type: 2605041200000012 gives 120000 and 2. An empty serial would make substr throw,
            // so list only messages that have a record with a full serial.
            const std::string serial = message->GetSerial();
            lines.push_back(serial.substr(6, 6) + "/" + serial.back() + ":" + units + ":" +
                            std::to_string(message->AreResponsesPending()));
        }
        return lines;
    }
    // Needs at least one recorded message, because back() on an empty vector is undefined. ASSERT
    // macros cannot be used in a method that returns a value, hence EXPECT and an empty payload to
    // fall back on.
    SDriverMessageFiled LastFiled() const
    {
        const platform::AppMessage& message = windows.Messages().back();
        EXPECT_EQ(message.id, platform::WM_APP_DRIVER_MESSAGE_LOGGED);
        const SDriverMessageFiled* filed = platform::PayloadIn<platform::WM_APP_DRIVER_MESSAGE_LOGGED>(message);
        EXPECT_NE(filed, nullptr);
        return filed != nullptr ? *filed : SDriverMessageFiled {};
    }

    // Declared before the history, and so destroyed after it, because the history is given this
    // object's address.
    WindowMessageRecorder windows;
    COnScreenMessageHistory history;
};

// In the announcement, "after" is the id of the entry in front of the filed one, with 0 for the
// front of the list, and "added" is the id of a new entry.
TEST_F(OnScreenMessageHistoryTest, OneTextToSeveralUnitsIsOneEntryAndRepliesFollowIt)
{
    history.LogOutgoingMessage(InCab("Where are you?", kNoon), "VAN1");
    EXPECT_EQ(LastFiled().after, 0u);  // into an empty history: at the front
    COnScreenMessage* entry = Messages()[0];
    EXPECT_EQ(LastFiled().added, entry->GetId());

    history.LogOutgoingMessage(InCab("Where are you?", kNoon), "VAN2");
    // A merge adds no entry: "after" then names the entry that took the extra unit, and "added" is
    // 0.
    EXPECT_EQ(LastFiled().after, entry->GetId());
    EXPECT_EQ(LastFiled().added, 0u);
    history.LogOutgoingMessage(InCab("Where are you?", kNoon), "VAN3");
    EXPECT_EQ(Listing(), (std::vector<std::string> {"120000/0:VAN1,VAN2,VAN3:3"}));

    // Type 2 with the serial date-time and number of the text makes this a reply to it. Three
    // units leave three replies pending; the replies of VAN2 and VAN1 bring that to one.
    history.LogIncomingMessage(Canned(kNoon, '2'), "VAN2");
    EXPECT_EQ(LastFiled().after, entry->GetId());
    history.LogIncomingMessage(Canned(kNoon, '2'), "VAN1");
    // The second reply goes behind the first, so replies to one message stand in order of arrival
    // and not in the order of the units.
    EXPECT_EQ(LastFiled().after, Messages()[1]->GetId());
    EXPECT_EQ(Listing(), (std::vector<std::string> {"120000/0:VAN1,VAN2,VAN3:1", "120000/2:VAN2:0",
                                                    "120000/2:VAN1:0"}));
}

// The list is sorted by the serial's date-time, not by arrival. On a tie an incoming message goes
// behind its equals and an outgoing one in front of them, which keeps a text ahead of replies
// bearing the same date-time.
TEST_F(OnScreenMessageHistoryTest, MessagesAreFiledInSerialDateTimeOrder)
{
    history.LogIncomingMessage(Canned(kNoonAndOne, '3'), "VAN1");
    history.LogIncomingMessage(Canned(kMorning, '3'), "VAN2");
    EXPECT_EQ(LastFiled().after, 0u);  // earlier than all: the front
    history.LogIncomingMessage(Canned(kNoon, '3'), "VAN3");
    history.LogIncomingMessage(Canned(kNoon, '3'), "VAN4");  // equal: behind
    // The noon entries of VAN3 and VAN4 are already there, so this one lands between the morning
    // entry and VAN3, and the morning entry is the one announced as "after".
    history.LogOutgoingMessage(InCab("Hello", kNoon), "VAN5");  // equal: in front
    EXPECT_EQ(LastFiled().after, Messages()[0]->GetId());
    EXPECT_EQ(Listing(), (std::vector<std::string> {"090000/3:VAN2:0", "120000/0:VAN5:1", "120000/3:VAN3:0",
                                                    "120000/3:VAN4:0", "120001/3:VAN1:0"}));
}

TEST_F(OnScreenMessageHistoryTest, OnlyAReplyFromOneOfTheUnitsLowersThePendingReplies)
{
    history.LogOutgoingMessage(InCab("Status?", kNoon), "VAN1");
    history.LogOutgoingMessage(InCab("Status?", kNoon), "VAN2");
    history.LogIncomingMessage(Canned(kNoon, '3'), "VAN1");  // a report
    history.LogIncomingMessage(Canned(kNoon, '2'), "VAN9");  // not asked
    // Both incoming messages share the text's date-time, but one has the wrong type and the other
    // comes from a unit that was not sent the text, so the count stays at two.
    EXPECT_EQ(Messages()[0]->AreResponsesPending(), 2);
    history.LogIncomingMessage(Canned(kNoon, '2'), "VAN2");
    EXPECT_EQ(Messages()[0]->AreResponsesPending(), 1);
}

// Merging needs the same text as well as the same serial, or a unit would be listed under a text
// it was not sent.
TEST_F(OnScreenMessageHistoryTest, DifferentTextsOfOneSecondAreNotMerged)
{
    // The free-text SMS serial holds only the second it was made in; make
    // two in one second.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const CSmsUnclassifiedOutgoing first("Call the office");
        const CSmsUnclassifiedOutgoing second("Return to depot");
        if (first.GetSerial() != second.GetSerial())
            continue;
        // An earlier attempt may have filed two messages before its third fell into the next
        // second; they must go before the counts below can hold.
        history.ClearHistory();
        history.LogOutgoingMessage(first, "VAN1");
        history.LogOutgoingMessage(second, "VAN2");
        const CSmsUnclassifiedOutgoing third("Return to depot");
        if (third.GetSerial() != second.GetSerial())
            continue;  // made a second later; try again
        history.LogOutgoingMessage(third, "VAN3");
        const std::vector<COnScreenMessage*> messages = Messages();
        ASSERT_EQ(messages.size(), 2u);
        // The second text stands first because an outgoing message is filed in front of its
        // equals. The third has the same serial and text as the second, so it only adds VAN3 to
        // that entry.
        EXPECT_EQ(messages[0]->GetMessageText(), "Return to depot");
        EXPECT_EQ(messages[0]->GetVehicles(), (std::vector<std::string> {"VAN2", "VAN3"}));
        EXPECT_EQ(messages[1]->GetVehicles(), (std::vector<std::string> {"VAN1"}));
        return;
    }
    FAIL() << "no two messages made in one second";
}

TEST_F(OnScreenMessageHistoryTest, TheSameSecondWithAnotherSerialNumberIsNotMerged)
{
    CGsmUploadInCabFreeText other = InCab("Hello", kNoon);
    // The three digits behind the twelve of the date-time are the number, at offsets 12 to 14, so
    // changing offset 14 turns 001 into 002. Text and second stay equal, which leaves the number
    // as the sole difference.
    other.GetMessagePointer()[offsetof(SFreeTextRaw<111>, serial) + 14] = '2';  // number 002
    history.LogOutgoingMessage(InCab("Hello", kNoon), "VAN1");
    history.LogOutgoingMessage(other, "VAN2");
    EXPECT_EQ(history.GetCount(), 2);
}

TEST_F(OnScreenMessageHistoryTest, AReplyToADeletedMessageIsFiledAndChangesNoCount)
{
    history.LogOutgoingMessage(InCab("Hello", kNoon), "VAN1");
    history.LogOutgoingMessage(InCab("Later", kNoonAndOne), "VAN1");
    COnScreenMessage* later = Messages()[1];
    // The call returns the entry that followed the deleted one, which lets a caller move its
    // selection on.
    EXPECT_EQ(history.DeleteOutgoingMessage(Messages()[0], true), later);
    // The reply finds no message to link to and is filed by date-time alone. The later text to the
    // same unit keeps its pending count of 1, since a reply is matched by serial and not just by
    // unit.
    history.LogIncomingMessage(Canned(kNoon, '2'), "VAN1");
    EXPECT_EQ(Listing(), (std::vector<std::string> {"120000/2:VAN1:0", "120001/0:VAN1:1"}));
}

TEST_F(OnScreenMessageHistoryTest, CompletedMessagesGoAndUnreadRepliesKeepTheirMessage)
{
    history.LogOutgoingMessage(InCab("Status?", kMorning), "VAN1");  // no replies yet
    history.LogOutgoingMessage(InCab("Hello", kNoon), "VAN1");
    history.LogIncomingMessage(Canned(kNoon, '2'), "VAN1");
    history.LogIncomingMessage(Canned(kNoonAndOne, '3'), "VAN2");
    Messages()[3]->NotifyRead();

    // The morning text goes although its reply is still pending, and so does the report that was
    // read. The noon text stays because its reply is unread; the return value is the number of
    // entries removed.
    EXPECT_EQ(history.DeleteAllMessagesIfPossible(), 2);
    EXPECT_EQ(Listing(), (std::vector<std::string> {"120000/0:VAN1:0", "120000/2:VAN1:0"}));
    Messages()[1]->NotifyRead();
    EXPECT_EQ(history.DeleteAllMessagesIfPossible(), 2);
    EXPECT_EQ(history.GetCount(), 0);
}

TEST_F(OnScreenMessageHistoryTest, LookingUpAndCountingReplies)
{
    history.LogOutgoingMessage(InCab("Hello", kNoon), "VAN1");
    history.LogOutgoingMessage(InCab("Hello", kNoon), "VAN2");
    history.LogIncomingMessage(Canned(kNoon, '2'), "VAN1");
    history.LogIncomingMessage(Canned(kNoon, '2'), "VAN2");
    history.LogIncomingMessage(Canned(kNoonAndOne, '3'), "VAN2");
    Messages()[1]->NotifyRead();

    COnScreenMessage* position = nullptr;
    int replies = 0;
    int unread = 0;
    EXPECT_TRUE(history.LookupMessage(Messages()[0], true, position, replies, unread));
    // The list is now the text, the replies of VAN1 and VAN2, and the report. The report is not
    // counted as a reply, and one of the two replies was read above, which gives 2 and 1.
    EXPECT_EQ(position, Messages()[0]);
    EXPECT_EQ(replies, 2);
    EXPECT_EQ(unread, 1);
    EXPECT_TRUE(history.LookupMessage(Messages()[2], true, position, replies, unread));
    EXPECT_EQ(replies, -1);  // incoming: not counted
    const COnScreenMessage stranger;
    EXPECT_FALSE(history.LookupMessage(&stranger, true, position, replies, unread));
    // The earlier lookups left a held entry in this variable, so the null shows that a failed
    // lookup overwrites it.
    EXPECT_EQ(position, nullptr);
    history.CheckChildren(nullptr, replies, unread);
    EXPECT_EQ(replies, 0);
    EXPECT_EQ(unread, 0);
}

TEST_F(OnScreenMessageHistoryTest, DeletingOneMessageOrAMessageWithItsReplies)
{
    history.LogOutgoingMessage(InCab("Hello", kNoon), "VAN1");
    history.LogIncomingMessage(Canned(kNoon, '2'), "VAN1");
    history.LogIncomingMessage(Canned(kNoonAndOne, '3'), "VAN2");

    COnScreenMessage* outgoing = Messages()[0];
    // The pointer is passed by reference and may be changed by the call. It stays as it was when
    // the entry is of the wrong kind or not held, and nothing is removed.
    history.DeleteIncomingMessage(outgoing);  // not incoming: unchanged
    EXPECT_EQ(outgoing, Messages()[0]);
    COnScreenMessage stranger;
    COnScreenMessage* notHeld = &stranger;
    history.DeleteIncomingMessage(notHeld);
    EXPECT_EQ(notHeld, &stranger);
    EXPECT_EQ(history.DeleteOutgoingMessage(&stranger, true), nullptr);
    EXPECT_EQ(history.GetCount(), 3);

    COnScreenMessage* report = Messages()[2];
    // With true the reply goes along with its message, so the next entry left is the report and
    // not the reply.
    EXPECT_EQ(history.DeleteOutgoingMessage(outgoing, true), report);
    EXPECT_EQ(Listing(), (std::vector<std::string> {"120001/3:VAN2:0"}));
    history.DeleteIncomingMessage(report);
    // The report was the last entry, so there is nothing to move on to and the caller's pointer is
    // cleared.
    EXPECT_EQ(report, nullptr);
    EXPECT_EQ(history.GetCount(), 0);
}

TEST_F(OnScreenMessageHistoryTest, DeletingAMessageWithoutRepliesReturnsTheNextOrNone)
{
    history.LogOutgoingMessage(InCab("Hello", kNoon), "VAN1");
    history.LogIncomingMessage(Canned(kNoon, '2'), "VAN1");
    COnScreenMessage* reply = Messages()[1];
    EXPECT_EQ(history.DeleteOutgoingMessage(Messages()[0], false), reply);
    // This call also removes an incoming entry, unlike DeleteIncomingMessage, which leaves an
    // outgoing one alone. Null here means that no entry follows; the count below shows that the
    // deletion took place.
    EXPECT_EQ(history.DeleteOutgoingMessage(reply, false), nullptr);
    EXPECT_EQ(history.GetCount(), 0);
}

TEST_F(OnScreenMessageHistoryTest, LatestUnreadMessageOfAUnit)
{
    history.LogIncomingMessage(Canned(kMorning, '3', 5), "VAN1");
    history.LogIncomingMessage(Canned(kNoon, '3', 9), "VAN1");   // latest time stamp
    history.LogIncomingMessage(Canned(kNoonAndOne, '3', 1), "VAN1");
    // Unit names are compared with case, so the highest stamp, 30, does not count for VAN1.
    history.LogIncomingMessage(Canned(kNoonAndOne, '3', 30), "van1");
    history.LogOutgoingMessage(InCab("Hello", kNoonAndOne), "VAN1");
    // The time stamp decides, not the place in the list: 9 beats 5 and 1, although the entry with
    // stamp 1 is filed later. Once the 9 is read, the 5 is next.
    EXPECT_EQ(history.GetLatestUnreadIncomingMessage("VAN1"), Messages()[1]);
    Messages()[1]->NotifyRead();
    EXPECT_EQ(history.GetLatestUnreadIncomingMessage("VAN1"), Messages()[0]);
    EXPECT_EQ(history.GetLatestUnreadIncomingMessage(""), nullptr);
    EXPECT_EQ(history.GetLatestUnreadIncomingMessage("VAN9"), nullptr);

    history.LogIncomingMessage(Canned(kNoonAndOne, '3', 5), "VAN1");  // same stamp as the first
    // Of equal stamps the entry nearer the front wins, so a later one must have a strictly greater
    // stamp to replace it.
    EXPECT_EQ(history.GetLatestUnreadIncomingMessage("VAN1"), Messages()[0]);
}

TEST_F(OnScreenMessageHistoryTest, StoredHistoryReadsBackWholeAndRebuildsTheWindowsOnceTakenIn)
{
    history.LogOutgoingMessage(InCab("Hello", kNoon), "VAN1");
    history.LogOutgoingMessage(InCab("Hello", kNoon), "VAN2");
    history.LogIncomingMessage(Canned(kNoon, '2'), "VAN2");
    history.LogIncomingMessage(CSmsBenefonStatusNoFix(COleDateTime(2026, 5, 4, 12, 0, 0), 80, "1", "OK", "d"),
                               "PH1");
    Messages()[1]->NotifyRead();
    CArchive out;
    history.Serialize(out);

    COnScreenMessageHistory loaded;
    loaded.SetWindowSender(&windows);
    // Both histories share the recorder, so the filings of the first one are dropped before the
    // second one is watched.
    windows.Clear();
    int countSeenByWindow = -1;
    // Reading the count during the send shows that the list is already complete when the window
    // hears of it.
    windows.SetWindow([&](const platform::AppMessage&) { countSeenByWindow = loaded.GetCount(); });
    CArchive in(out.GetBytes());
    loaded.Serialize(in);
    EXPECT_TRUE(windows.Messages().empty());  // reading tells nobody: it may run on any thread
    loaded.InitialiseUI();

    ASSERT_EQ(windows.Messages().size(), 1u);
    EXPECT_EQ(windows.Messages()[0].id, platform::WM_APP_DRIVER_MESSAGE_HISTORY_INITIALISED);
    const auto* shown = platform::PayloadIn<platform::WM_APP_DRIVER_MESSAGE_HISTORY_INITIALISED>(windows.Messages()[0]);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(*shown, &loaded);
    EXPECT_EQ(countSeenByWindow, 3);
    std::vector<std::string> lines;
    loaded.ForEachMessage([&](COnScreenMessage& message) { lines.push_back(message.GetDebugText()); });
    std::vector<std::string> expected;
    history.ForEachMessage([&](COnScreenMessage& message) { expected.push_back(message.GetDebugText()); });
    // The debug text includes the serial, units, read mark and pending replies, so this compares
    // the state of the entries and not just their number.
    EXPECT_EQ(lines, expected);

    CArchive again;
    loaded.Serialize(again);
    EXPECT_EQ(again.GetBytes(), out.GetBytes());
}

TEST_F(OnScreenMessageHistoryTest, ACopyIsDeepAndClearingTellsNoWindow)
{
    history.LogOutgoingMessage(InCab("Hello", kNoon), "VAN1");
    COnScreenMessageHistory copy(history);
    // Must stop the test on failure: with an empty copy the loop at the end would run no check and
    // pass.
    ASSERT_EQ(copy.GetCount(), 1);
    windows.Clear();
    history.ClearHistory();
    EXPECT_EQ(history.GetCount(), 0);
    EXPECT_TRUE(windows.Messages().empty());
    copy.ForEachMessage([](COnScreenMessage& message) { EXPECT_EQ(message.GetMessageText(), "Hello"); });
}

TEST_F(OnScreenMessageHistoryTest, TheWindowsAreToldOfAFilingWithTheLockReleased)
{
    // A window reads the history under its receiver's lock; were the
    // history still locked while it tells the windows, a reader on another
    // thread (here) would wait for ever, and the two locks would be taken in
    // both orders.
    int countSeenElsewhere = -1;
    windows.SetWindow([&](const platform::AppMessage&) {
        // Another thread is needed, since a recursive lock would let the filing thread in again.
        // If the lock were still held, join() would hang rather than fail an expectation.
        std::thread reader([&] { countSeenElsewhere = history.GetCount(); });
        reader.join();
    });
    history.LogIncomingMessage(Canned(kNoon, '3', 1), "VAN1");
    EXPECT_EQ(countSeenElsewhere, 1);
    history.LogOutgoingMessage(InCab("Go", kNoon), "VAN1");
    EXPECT_EQ(countSeenElsewhere, 2);
}

TEST_F(OnScreenMessageHistoryTest, ReadersOnAnotherThreadWaitForTheLock)
{
    // A worker deleting and looking up while messages are filed must never
    // see a half-changed list (run under the sanitizers).
    std::atomic<bool> stop {false};
    // The flag is atomic because both threads use it. The filed reports stay unread, so the
    // deleting reader may remove none of them and 200 remain, also showing that incoming messages
    // with one serial are not merged.
    std::thread reader([&] {
        while (!stop) {
            history.GetLatestUnreadIncomingMessage("VAN1");
            history.DeleteAllMessagesIfPossible();
        }
    });
    for (int i = 0; i < 200; ++i)
        history.LogIncomingMessage(Canned(kNoon, '3', i % 60), "VAN1");
    stop = true;
    reader.join();
    EXPECT_EQ(history.GetCount(), 200);
}

}  // namespace
}  // namespace on_screen_message_history
