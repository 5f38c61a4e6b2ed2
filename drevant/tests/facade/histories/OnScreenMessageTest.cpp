// One driver message: its kind by record, icon, debug text, reply counting
// and stored form.
#include "drevant/facade/histories/drivermessages/OnScreenMessage.h"

#include "DriverMessageRecords.h"
#include "platform/archive/Archive.h"

#include <gtest/gtest.h>

#include <functional>

namespace on_screen_message {
namespace {

using namespace driver_messages_test;

// Checks single driver messages: how the record inside decides the kind, icon and counts, and how
// a message is copied, described and stored. The first test runs a table of these cases, where
// each one builds its message and Kinds() reduces the kind tests to a string of letters. The later
// tests build in-cab texts, canned replies and free-text messages directly. Store() turns a
// message into bytes, so that the layout can be checked by offset and compared again after a read.
struct KindCase {
    const char* name;
    std::function<COnScreenMessage()> make;
    bool outgoing;
    const char* kinds;  // the kind tests that hold, one letter each (see Kinds)
    int icon;
};

// R reply, P report, U unclassified (B Benefon, M remote, A alarm), S
// Benefon status, W reply wanted, N no reply, O outgoing unclassified, C
// outgoing classified.
std::string Kinds(const COnScreenMessage& message)
{
    // The letters come out in the order of this table, and more than one test can hold: an in-cab
    // text answers both W and C and gives "WC". Adding or moving a row therefore changes the
    // expected strings of the cases.
    const std::pair<char, bool> tests[] = {
        {'R', message.IsIncomingReply()},
        {'P', message.IsIncomingReport()},
        {'U', message.IsIncomingUnclassified()},
        {'B', message.IsIncomingUnclassifiedBenefon()},
        {'M', message.IsIncomingUnclassifiedRemote()},
        {'A', message.IsIncomingUnclassifiedAlarm()},
        {'S', message.IsIncomingBenefonStatus()},
        {'W', message.IsOutgoingReplyWanted()},
        {'N', message.IsOutgoingNoReply()},
        {'O', message.IsOutgoingUnclassified()},
        {'C', message.IsOutgoingClassified()},
    };
    std::string kinds;
    for (const auto& [letter, holds] : tests) {
        if (holds)
            kinds += letter;
    }
    return kinds;
}

TEST(OnScreenMessageTest, EachKindAnswersItsTestsAndIcon)
{
    const KindCase cases[] = {
        {"reply", [] { return COnScreenMessage(Canned("260504120000", '2'), "VAN1"); }, false, "R", 1},
        {"report", [] { return COnScreenMessage(Canned("260504120000", '3'), "VAN1"); }, false, "P", 2},
        {"Benefon status with fix",
         [] { return COnScreenMessage(CSmsBenefonStatusFix(CVehiclePos(), 80, "1", "OK", "data"), "PH1"); }, false,
         "S", 2},
        {"Benefon status without fix",
         [] {
             return COnScreenMessage(CSmsBenefonStatusNoFix(COleDateTime(2026, 5, 4, 12, 0, 0), 80, "1", "OK", "d"),
                                     "PH1");
         },
         false, "S", 2},
        {"unclassified incoming", [] { return COnScreenMessage(CSmsUnclassifiedIncoming(""), "PH1"); }, false, "UB",
         6},
        {"in-cab text", [] { return COnScreenMessage(InCab("Go home", "260504120000"), {"VAN1"}); }, true, "WC", 0},
        {"free-text SMS", [] { return COnScreenMessage(CSmsUnclassifiedOutgoing("Call me"), {"VAN1"}); }, true, "O",
         7},
        {"no record", [] { return COnScreenMessage(); }, false, "", 6},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The message is built only here, inside the trace scope, so a failure while building it
        // is also reported under the name of its case.
        const COnScreenMessage message = c.make();
        EXPECT_EQ(message.IsOutgoing(), c.outgoing);
        EXPECT_EQ(message.IsIncoming(), !c.outgoing);
        EXPECT_EQ(Kinds(message), c.kinds);
        // The icon does not identify the kind: a report and the two Benefon statuses share 2, and
        // an unclassified incoming message shares 6 with a message that has no record.
        EXPECT_EQ(message.GetDisplayIcon(), c.icon);
        // An incoming message with a record starts unread. An outgoing one counts as read from the
        // start, and so does the empty message, although it is classed as incoming.
        EXPECT_EQ(message.IsRead(), c.outgoing || message.GetMessageObject() == nullptr);
        // The outgoing cases have one unit each, and one reply is expected per unit.
        EXPECT_EQ(message.AreResponsesPending(), c.outgoing ? 1 : 0);
    }
}

TEST(OnScreenMessageTest, WithoutARecordTheSerialIsEmptyAndItsDateTimeZero)
{
    const COnScreenMessage message;
    EXPECT_EQ(message.GetSerial(), "");
    // The zero date is a valid one, so its status cannot tell a caller that there is no record;
    // the empty serial can.
    EXPECT_EQ(message.GetSerialDateTime().GetStatus(), COleDateTime::valid);
    EXPECT_EQ(static_cast<DATE>(message.GetSerialDateTime()), 0.0);
    EXPECT_FALSE(message.IsDeliveredBySms());
}

TEST(OnScreenMessageTest, DebugTextsOfIncomingAndOutgoingMessages)
{
    // No main window to give the preset's text: the unit's words.
    COnScreenMessage reply(Canned("260504120000", '2'), "VAN1");
    // The exclamation mark stands for unread and becomes a blank once read, so the columns keep
    // their places. The serial is the twelve date-time digits, the number 001 and the type 2.
    EXPECT_EQ(reply.GetDebugText(), "D ! Ser=2605041200000012   From: VAN1, 'OK'");
    reply.NotifyRead();
    EXPECT_EQ(reply.GetDebugText(), "D   Ser=2605041200000012   From: VAN1, 'OK'");

    COnScreenMessage inCab(InCab("Go home", "260504120000"), {"VAN1"});
    inCab.AddVehicle("VAN2");
    // Each unit is written with a comma and a blank behind it, and the list is followed by another
    // comma, hence the empty place before the text. The added unit raised the pending replies from
    // 1 to 2.
    EXPECT_EQ(inCab.GetDebugText(), "D Ser=2605041200000010   To:     VAN1, VAN2, , 'Go home', Resp=2");
}

TEST(OnScreenMessageTest, RepliesPendingRiseWithUnitsAndNeverFallBelowZero)
{
    COnScreenMessage message(InCab("Go home", "260504120000"), {"VAN1", "VAN2"});
    EXPECT_EQ(message.AreResponsesPending(), 2);
    message.AddVehicle("VAN3");
    std::vector<std::string> units {"stale"};
    // The vector is replaced, not appended to, so "stale" is gone; the return value is the number
    // of units.
    EXPECT_EQ(message.GetVehicles(units), 3);
    EXPECT_EQ(units, (std::vector<std::string> {"VAN1", "VAN2", "VAN3"}));
    // Five replies against three pending: the last two must leave the count at zero and not take
    // it to -2.
    for (int i = 0; i < 5; ++i)
        message.NotifyResponseReceived();
    EXPECT_EQ(message.AreResponsesPending(), 0);
}

TEST(OnScreenMessageTest, RepliesComeBySmsOnlyForAnUrgentInCabText)
{
    // The third argument marks the text urgent. The other two cases differ by that flag alone and
    // by the kind of record.
    EXPECT_TRUE(COnScreenMessage(InCab("a", "260504120000", true), {"V"}).AreResponsesBySMS());
    EXPECT_FALSE(COnScreenMessage(InCab("a", "260504120000", false), {"V"}).AreResponsesBySMS());
    EXPECT_FALSE(COnScreenMessage(CSmsUnclassifiedOutgoing("a"), {"V"}).AreResponsesBySMS());
}

TEST(OnScreenMessageTest, ACopyHasItsOwnRecord)
{
    COnScreenMessage original(InCab("Go home", "260504120000"), {"VAN1"});
    const COnScreenMessage copy(original);
    ASSERT_NE(copy.GetMessageObject(), nullptr);
    EXPECT_NE(copy.GetMessageObject(), original.GetMessageObject());
    EXPECT_EQ(copy.GetSerial(), original.GetSerial());
    // Assigning an empty message drops the original's record; if the copy shared it, the text
    // below would be lost too.
    original = COnScreenMessage();
    EXPECT_EQ(copy.GetMessageText(), "Go home");
}

std::vector<std::uint8_t> Store(const COnScreenMessage& message)
{
    CArchive archive;
    // Serialize() is a single non-const method for both directions, so storing a const message
    // needs the cast.
    const_cast<COnScreenMessage&>(message).Serialize(archive);
    return archive.GetBytes();
}

TEST(OnScreenMessageTest, StoredFormHasTheSevenFieldsAndReadsBack)
{
    // The unit names differ in length, so a wrong length byte shifts the fields behind them and
    // shows up in the offsets below.
    COnScreenMessage message(InCab("Go home", "260504120000"), {"VAN1", "VAN22"});
    message.NotifyResponseReceived();
    const std::vector<std::uint8_t> bytes = Store(message);

    // 4 + (1+4) + (1+5) + 4 + 4 + (1+7) + 4, then class id 802 and 156 bytes.
    ASSERT_EQ(bytes.size(), 35u + 2 + 156);
    EXPECT_EQ(bytes[0], 2);
    EXPECT_EQ(bytes[4], 4);
    EXPECT_EQ(bytes[15], 0);   // unread: no
    EXPECT_EQ(bytes[19], 1);   // one reply pending
    EXPECT_EQ(bytes[23], 7);   // the text's length
    EXPECT_EQ(bytes[31], 1);   // record present
    // The low byte comes first: 34 and 3 give 34 + 3 * 256 = 802.
    EXPECT_EQ(bytes[35] | bytes[36] << 8, 802);

    COnScreenMessage loaded;
    CArchive in(bytes);
    loaded.Serialize(in);
    EXPECT_EQ(loaded.GetVehicles(), message.GetVehicles());
    EXPECT_EQ(loaded.AreResponsesPending(), 1);
    EXPECT_TRUE(loaded.IsOutgoing());
    EXPECT_EQ(loaded.GetSerial(), "2605041200000010");
    // Storing the loaded message again must give the same bytes, which also covers fields that
    // have no check of their own above.
    EXPECT_EQ(Store(loaded), bytes);
}

TEST(OnScreenMessageTest, AnyNonZeroUnreadReadsAsUnreadAndAMissingRecordIsNone)
{
    // One unit "V", unread 7, no replies, text "t", no record.
    const std::vector<std::uint8_t> bytes {1, 0, 0, 0, 1, 'V', 7, 0, 0, 0, 0, 0, 0, 0, 1, 't', 0, 0, 0, 0};
    COnScreenMessage loaded;
    CArchive in(bytes);
    loaded.Serialize(in);
    // The stored flag decides, even without a record, whereas a newly made message without a
    // record counts as read.
    EXPECT_FALSE(loaded.IsRead());
    EXPECT_EQ(loaded.GetMessageObject(), nullptr);
    EXPECT_TRUE(loaded.IsIncoming());
    EXPECT_EQ(Kinds(loaded), "");
}

}  // namespace
}  // namespace on_screen_message
