// The golden archives of drevant/tests/data/histories (built by hand from
// the stored-form tables): each reads to the expected contents as an object
// of its class, and writing it again gives the same bytes.
#include "drevant/facade/histories/drivermessages/OnScreenMessageHistory.h"
#include "drevant/facade/histories/events/OrbelEventCallbacks.h"
#include "drevant/facade/histories/events/OrbelEventHistory.h"
#include "drevant/facade/histories/presets/PresetMapCollection.h"
#include "drevant/facade/histories/sms/SmsHistory.h"

#include "comms/fleet/StationEvents.h"
#include "comms/fleet/WarningEvents.h"
#include "comms/messages/CannedMessages.h"
#include "platform/archive/Archive.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

std::vector<std::uint8_t> Fixture(const std::string& name)
{
    std::ifstream in(std::string(KOVRA_TEST_DATA) + "/histories/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Reads the fixture as one object of T, and checks that writing it gives
// the fixture again.
template <class T>
std::unique_ptr<T> ReadAndRewrite(const std::string& name)
{
    const std::vector<std::uint8_t> bytes = Fixture(name);
    CArchive in(bytes);
    std::unique_ptr<T> object;
    in >> object;
    EXPECT_TRUE(object);
    if (object) {
        CArchive out;
        out << object;
        EXPECT_EQ(out.GetBytes(), bytes) << name;
    }
    return object;
}

TEST(GoldenArchivesTest, PresetCollection)
{
    const auto presets = ReadAndRewrite<CPresetMapCollection>("preset_collection.bin");
    ASSERT_TRUE(presets);
    ASSERT_EQ(presets->GetCount(), 2);
    const CPresetMap depot = presets->GetPresetMap(0);
    EXPECT_EQ(depot.GetName(), "Depot");
    EXPECT_EQ(std::make_tuple(depot.GetXMin(), depot.GetXMax(), depot.GetYMin(), depot.GetYMax()),
              std::make_tuple(-1.5, -1.25, 51.25, 51.5));
    EXPECT_EQ(presets->GetPresetMap(1).GetName(), "North yard");
    EXPECT_EQ(presets->GetPresetMap(1).GetYMax(), 53.75);
}

TEST(GoldenArchivesTest, EventHistory)
{
    const auto history = ReadAndRewrite<COrbelEventHistory>("event_history.bin");
    ASSERT_TRUE(history);
    ASSERT_EQ(history->GetCount(), 2);
    EXPECT_NE(dynamic_cast<COrbelStartUpEvent*>(history->GetEvent(0)), nullptr);
    EXPECT_EQ(history->GetEvent(0)->GetSource(), "KOVRA");
    EXPECT_EQ(history->GetEvent(0)->GetEventRaisedTimestamp(), COleDateTime(2026, 5, 4, 8, 0, 0));
    const auto* warning = dynamic_cast<COrbelSimpleRealTimeWarningEvent*>(history->GetEvent(1));
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->GetSource(), "VAN7");
    EXPECT_EQ(warning->GetEventReceivedTimestamp(), COleDateTime(2026, 5, 4, 10, 1, 5));
    EXPECT_EQ(warning->GetEventId(), 17);
    EXPECT_EQ(warning->GetOriginalText(), "Door open");
    EXPECT_FALSE(warning->IsFixValid());
    EXPECT_EQ(history->GetMaxHistorySize(), 1000);

    // Read with the document's event names in force: the warning takes its
    // current name.
    CRealTimeEventCollection names;
    names.AddEvent(17, "Rear door opened");
    const COrbelEventCallbacks callbacks(&names);
    COrbelEventHistory named;
    named.SetEventCallbacks(&callbacks);
    // The history's own data follows its class record (tag, schema, name).
    const std::vector<std::uint8_t> bytes = Fixture("event_history.bin");
    const std::size_t classRecord = 6 + std::string("COrbelEventHistory").size();
    CArchive body(std::vector<std::uint8_t>(bytes.begin() + classRecord, bytes.end()));
    named.Serialize(body);
    const auto* renamed = dynamic_cast<COrbelSimpleRealTimeWarningEvent*>(named.GetEvent(1));
    ASSERT_NE(renamed, nullptr);
    EXPECT_EQ(renamed->GetActualText(), "Rear door opened");
}

TEST(GoldenArchivesTest, SmsHistory)
{
    const auto history = ReadAndRewrite<CSmsHistory>("sms_history.bin");
    ASSERT_TRUE(history);
    ASSERT_EQ(history->GetCount(), 1);
    const auto* sms = dynamic_cast<CSmsSubmitPDU*>(history->GetTextMessage(0));
    ASSERT_NE(sms, nullptr);
    EXPECT_EQ(sms->GetCallerId(), "Office");
    EXPECT_EQ(sms->GetTransactionLocalTimeStamp(), COleDateTime(2026, 5, 4, 11, 30, 0));
    EXPECT_EQ(sms->GetDestinationAddress(), "447700900123");
    EXPECT_EQ(sms->GetDecodedAsText(), "Hello");
}

TEST(GoldenArchivesTest, DriverMessageHistory)
{
    const auto history = ReadAndRewrite<COnScreenMessageHistory>("driver_message_history.bin");
    ASSERT_TRUE(history);
    std::vector<const COnScreenMessage*> messages;
    history->ForEachMessage([&](COnScreenMessage& message) { messages.push_back(&message); });
    ASSERT_EQ(messages.size(), 2u);
    const COnScreenMessage& reply = *messages[0];
    EXPECT_EQ(reply.GetVehicles(), std::vector<std::string> {"VAN7"});
    EXPECT_FALSE(reply.IsRead());
    EXPECT_EQ(reply.AreResponsesPending(), 0);
    EXPECT_EQ(reply.GetMessageText(), "OK, on my way");
    EXPECT_TRUE(reply.IsIncomingReply());
    EXPECT_EQ(reply.GetSerial(), "2605040900000012");
    EXPECT_EQ(reply.GetSerialDateTime(), COleDateTime(2026, 5, 4, 9, 0, 0));
    const auto* record = dynamic_cast<const CGsmDownloadCannedMessage*>(reply.GetMessageObject());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetTruncatedText(), "OK");
    EXPECT_EQ(record->GetTimeStamp(), COleDateTime(2026, 5, 4, 9, 0, 30));
    EXPECT_TRUE(record->VerifyCheckSum());

    const COnScreenMessage& bare = *messages[1];
    EXPECT_EQ(bare.GetVehicles(), std::vector<std::string> {"PH1"});
    EXPECT_EQ(bare.GetMessageObject(), nullptr);
    EXPECT_TRUE(bare.IsIncoming());
}

}  // namespace
