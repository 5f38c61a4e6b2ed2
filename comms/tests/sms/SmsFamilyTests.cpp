// The text SMS family: classification of received texts, the Benefon
// column readers and order texts, the in-cab layouts, the snippet walk, and
// every class saved and read back through its factory.
#include "comms/messages/CannedMessages.h"
#include "comms/messages/FreeTextMessages.h"
#include "comms/sms/BenefonOrders.h"
#include "comms/sms/EventSnippets.h"
#include "comms/sms/InCabSms.h"
#include "comms/sms/SmsResponses.h"
#include "comms/sms/SnippetSms.h"
#include "comms/sms/SmsToteValues.h"
#include "comms/tests/sms/SmsPduSupport.h"
#include "platform/archive/Archive.h"
#include "shared/log/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
namespace sms_family_cases {

using sms_test::BenefonText;
using sms_test::Layout;
using sms_test::Received;

namespace {

// A null pointer yields the word "null", so the classification table can expect a missing object
// in the same column as a type name. The name comes from the object itself, so a base class
// pointer still reports the derived class.
std::string TypeOf(const CPersistent* object)
{
    return object == nullptr ? "null" : object->GetRunTimeTypeName();
}

// Writes the message to memory and builds a new one from those bytes through CPersistent::Load,
// which gets no type from here and has to find it in the data. The save is checked with EXPECT
// because the ASSERT macros return without a value and do not compile in a function that returns
// one. Callers must test the result for null before using it.
std::unique_ptr<CSmsTextMessage> SaveAndLoad(const CSmsTextMessage& sms)
{
    CArchive out;
    CPersistentStore outStore(out);
    EXPECT_EQ(sms.Save(outStore), CPersistent::eSuccess);
    CArchive in(out.GetBytes());
    CPersistentStore inStore(in);
    std::unique_ptr<CPersistent> loaded = CPersistent::Load(inStore, nullptr);
    // The object changes owner here: release gives up the base pointer and the new pointer takes
    // the same object under its derived type. A null from Load passes through the cast as null.
    return std::unique_ptr<CSmsTextMessage>(dynamic_cast<CSmsTextMessage*>(loaded.release()));
}

class QuietLog : public ::testing::Test {
protected:
    // The log file name is a static setting and this fixture does not put it back, so it stays in
    // force after the test.
    QuietLog() { CLog::SetLogFileName("/dev/null"); }
};

}  // namespace

TEST(SmsClassification, CodesInOrderWithTheAlarmRuleFirst)
{
    struct Case {
        std::string text;
        // Decides what a text without a known code gives: "!loc" yields null when this is false
        // and CUnclassifiedTextSMS when it is true.
        bool allowUnclassified;
        const char* type;
    };
    // The codes are compared with their case, so "!loc" is unknown, and "<EV" is too short to
    // match. A text with both $GPIOP and $GPRMC is an alarm even when it starts with !LOC, which
    // is why that rule must run before the codes; $GPRMC alone is not enough.
    const Case cases[] = {
        {"!LOC", false, "class CBenefonLocationResponseSMS"},
        {"!NMR x", false, "class CBenefonNetworkReportResponseSMS"},
        {"!POS", false, "class CBenefonPositionRefreshResponseSMS"},
        {"!STA", false, "class CBenefonStatusMessageSMS"},
        {"!TRC", false, "class CBenefonEasyTrackingResponseSMS"},
        {"!TRS", false, "class CBenefonComplexTrackingResponseSMS"},
        {"!TRG", false, "class CBenefonRealTrackingResponseSMS"},
        {"!EMG", false, "class CBenefonEmergencyResponseSMS"},
        {"!EGN", false, "class CBenefonEmergencyWithNetworkResponseSMS"},
        {"<CAB", false, "class CInCabCannedIncomingSMS"},
        {"<EVT", false, "class CSnippetContainerSMS"},
        {"<WHE", false, "class CTolvinWhereRequestSMS"},
        {"!LOC $GPIOP,1 $GPRMC,2", false, "class CFalcomSteppAlarmSMS"},
        {"$GPRMC only", true, "class CUnclassifiedTextSMS"},
        {"!loc", false, "null"},
        {"!loc", true, "class CUnclassifiedTextSMS"},
        {"<EV", false, "null"},
        {"", true, "class CUnclassifiedTextSMS"},
    };
    for (const Case& c : cases) {
        const CSmsDeliverPDU received = Received(c.text);
        // The response is a temporary that lives until the end of this statement, and TypeOf
        // returns a string of its own, so nothing is left pointing into it.
        EXPECT_EQ(TypeOf(received.CreateResponseSMS(c.allowUnclassified).get()), c.type) << c.text;
    }
}

// Collects objects made from received texts and objects built as orders, then saves, loads and
// clones each of them. A new message class belongs in this list, because a class that cannot be
// rebuilt from its stored type shows up here as a null or a wrong type name.
TEST_F(QuietLog, EveryClassReadBackThroughItsFactoryAnswersAsBefore)
{
    CGsmUploadInCabFreeText upload("Call base", true, 5u, true, 1);
    std::vector<std::unique_ptr<CSmsTextMessage>> all;
    for (const std::string& text :
         {BenefonText("!LOC"), BenefonText("!POS"), BenefonText("!TRC"), BenefonText("!TRS"),
          BenefonText("!TRG", "N51.30.12,3", '0'), BenefonText("!EMG"), BenefonText("!EGN"), std::string("!NMR"),
          Layout(91, {{0, "!STA"}, {16, "050"}, {87, "ABC"}}) + "Low fuel_12345",
          std::string("<CAB_01_01_0606121030150012_15062006_103000_03_Y_HELLO___"), std::string("<EVT_0112345_"),
          std::string("<WHE"), std::string("$GPRMC $GPIOP"), std::string("free text")}) {
        // Unclassified texts are allowed so that "free text" gives an object too; a null entry
        // would fail the check at the start of the loop below.
        all.push_back(Received(text).CreateResponseSMS(true));
    }
    all.push_back(std::make_unique<CSmsDeliverPDU>(Received("plain")));
    all.push_back(std::make_unique<CSmsSubmitPDU>("12345", "plain"));
    all.push_back(std::make_unique<CBenefonEmergencyAckSMS>("12345", "V1"));
    all.push_back(std::make_unique<CBenefonLocationRequestSMS>("12345", "V1"));
    all.push_back(std::make_unique<CBenefonNetworkReportRequestSMS>("12345", "V1"));
    all.push_back(std::make_unique<CBenefonEasyTrackActivationSMS>("12345", "V1", 5, 10));
    all.push_back(std::make_unique<CBenefonComplexTrackActivationSMS>(
        "12345", "V1", CBenefonGPSResponseSMS::eIntervalMessageLimit, CBenefonComplexTrackActivationSMS::eActivation,
        20, 30));
    all.push_back(std::make_unique<CBenefonEasyTrackStopSMS>("12345", "V1"));
    all.push_back(std::make_unique<CBenefonParameterSMS>("12345", "V1", "?CNF_x"));
    all.push_back(std::make_unique<CBenefonWaypointCreationSMS>("12345", "V1", "?WPC_x"));
    all.push_back(std::make_unique<CBenefonWaypointSettingsSMS>("12345", "V1", "?WPT_x"));
    all.push_back(std::make_unique<CBenefonZirWaypointSendingSMS>("12345", "V1", "?SWP_x"));
    all.push_back(std::make_unique<CBenefonTrackBoxDownloadRequestSMS>("12345", "V1"));
    all.push_back(std::make_unique<CBenefonTrackBoxConfigureRequestSMS>("12345", "V1", 60, "0123 456", "789"));
    all.push_back(std::make_unique<CInCabFreeTextOutgoingSMS>("12345", "V1", upload));
    all.push_back(std::make_unique<CUnclassifiedOutgoingSMS>("12345", "V1", "hi there"));
    all.push_back(std::make_unique<CTolvinHereReplySMS>("12345", "V1", "here"));
    // The texts above give 14 objects and the direct constructions 17. The sum guards against an
    // entry being dropped unnoticed.
    ASSERT_EQ(all.size(), 31u);

    for (const auto& sms : all) {
        ASSERT_NE(sms, nullptr);
        const std::string type = sms->GetRunTimeTypeName();
        const std::unique_ptr<CSmsTextMessage> back = SaveAndLoad(*sms);
        ASSERT_NE(back, nullptr) << type;
        // The type name is compared first because a message loaded as a base class could still
        // answer many of the questions below alike.
        EXPECT_EQ(back->GetRunTimeTypeName(), type);
        EXPECT_EQ(back->GetSMSTypeDescription(), sms->GetSMSTypeDescription()) << type;
        EXPECT_EQ(back->GetIcon(), sms->GetIcon()) << type;
        EXPECT_EQ(back->GetSMSCommsDirection(), sms->GetSMSCommsDirection()) << type;
        EXPECT_EQ(back->GetPhoneNumber(), sms->GetPhoneNumber()) << type;
        EXPECT_EQ(back->GetIsClassified(), sms->GetIsClassified()) << type;
        EXPECT_EQ(back->GetDecodedAsText(), sms->GetDecodedAsText()) << type;
        EXPECT_EQ(back->GetCallerId(), sms->GetCallerId()) << type;
        if (type != "class CSnippetContainerSMS") {  // its event map is read at construction only
            EXPECT_EQ(back->GetSMSFurtherInfo(), sms->GetSMSFurtherInfo()) << type;
            EXPECT_EQ(back->GetCallCompletionForToteView(), sms->GetCallCompletionForToteView()) << type;
        }
        // Cloning goes through the base class pointer, so the copy must come out as the derived
        // type and not be cut down to CSmsTextMessage.
        const std::unique_ptr<CSmsTextMessage> clone = sms->Clone();
        ASSERT_NE(clone, nullptr) << type;
        EXPECT_EQ(clone->GetRunTimeTypeName(), type);
    }
}

TEST(BenefonResponses, PositionBatteryAndTriggerColumns)
{
    // The received PDU is a temporary that is gone after this statement, so everything read below
    // has to come from data the response holds itself.
    const auto loc = Received(BenefonText("!LOC")).CreateResponseSMS(false);
    auto* response = dynamic_cast<CBenefonGPSResponseSMS*>(loc.get());
    ASSERT_NE(response, nullptr);
    const CVehiclePos pos = response->GetVehiclePos();
    ASSERT_TRUE(pos.IsInitialised());
    // N51.30.12,3 is degrees, minutes and seconds with a decimal comma: 51 + 0.5 + 0.0034167 gives
    // about 51.5034167. West longitudes are negative.
    EXPECT_NEAR(pos.GetLatitude(), 51 + 30 / 60.0 + 12.3 / 3600, 1e-9);
    EXPECT_NEAR(pos.GetLongitude(), -0.125, 1e-9);
    EXPECT_EQ(pos.GetUTCDateTimeStamp(), COleDateTime(2006, 6, 15, 10, 20, 30));
    EXPECT_NEAR(pos.GetSpeed(), 10.0, 1e-9);
    EXPECT_EQ(pos.GetHeading(), 90);
    EXPECT_EQ(response->GetBatteryStatus(), 87);
    EXPECT_EQ(response->GetSMSFurtherInfo(), "Batt=87%");
    EXPECT_EQ(response->GetCallCompletionForToteView(), NSmsTote::eLocationResponseSmsReceived);

    // A dash in the latitude, or a text too short for the columns: no position.
    for (const std::string& text : {BenefonText("!LOC", "-----------"), BenefonText("!LOC").substr(0, 82),
                                    std::string("!LOC")}) {
        const auto none = Received(text).CreateResponseSMS(false);
        // An unreadable position must stay uninitialised; filling in zeros would place the vehicle
        // at a real point on the map.
        EXPECT_FALSE(dynamic_cast<CBenefonGPSResponseSMS&>(*none).GetVehiclePos().IsInitialised()) << text;
    }
    EXPECT_EQ(dynamic_cast<CBenefonGPSResponseSMS&>(*Received("!LOC").CreateResponseSMS(false)).GetBatteryStatus(), 0);

    // Columns that are not digits, or that run past the end of the text, read as 0. A caller
    // cannot tell this from a true zero.
    EXPECT_EQ(CBenefonGPSResponseSMS::Extract3DigitInt("a---b", 1), 0);
    EXPECT_EQ(CBenefonGPSResponseSMS::Extract4DigitInt("2006", 0), 2006);
    EXPECT_EQ(CBenefonGPSResponseSMS::Extract2DigitInt("1", 0), 0);
}

TEST(BenefonResponses, TriggersStatusAndEmergencies)
{
    // The last argument is the trigger character. '0' is the circular area and counts as a
    // geofence warning in the tote, whereas '9' counts as an ordinary tracking response.
    const auto trg0 = Received(BenefonText("!TRG", "N51.30.12,3", '0')).CreateResponseSMS(false);
    EXPECT_EQ(trg0->GetCallCompletionForToteView(), NSmsTote::eGeofenceWarningSmsReceived);
    EXPECT_EQ(trg0->GetSMSFurtherInfo(), "Circular Area");
    const auto trg9 = Received(BenefonText("!TRG", "N51.30.12,3", '9')).CreateResponseSMS(false);
    EXPECT_EQ(trg9->GetSMSFurtherInfo(), "All Triggers");
    EXPECT_EQ(trg9->GetCallCompletionForToteView(), NSmsTote::eTrackingResponseSmsReceived);
    // A character that names no trigger still gives a response of the same class, with "Unknown"
    // as its text.
    const auto trgX = Received(BenefonText("!TRG", "N51.30.12,3", 'x')).CreateResponseSMS(false);
    EXPECT_EQ(trgX->GetSMSFurtherInfo(), "Unknown");

    // The battery "050" stands at column 16 and the status code at column 87. The free part starts
    // at column 91 and is split at the underscore into the message "Low fuel" and the data
    // "12345".
    const auto sta = Received(Layout(91, {{0, "!STA"}, {16, "050"}, {87, "ABC"}}) + "Low fuel_12345")
                         .CreateResponseSMS(false);
    auto& status = dynamic_cast<CBenefonStatusMessageSMS&>(*sta);
    EXPECT_EQ(status.GetStatusCode(), "ABC");
    EXPECT_EQ(status.GetStatusMessage(), "Low fuel");
    EXPECT_EQ(status.GetData(), "12345");
    EXPECT_EQ(status.GetSMSFurtherInfo(), "Batt=50% StatusCode=ABC StatusMessage=Low fuel 12345");
    // A text that ends before column 87 must give an empty code instead of reading beyond its end.
    const auto shortSta = Received("!STA").CreateResponseSMS(false);
    EXPECT_EQ(dynamic_cast<CBenefonStatusMessageSMS&>(*shortSta).GetStatusCode(), "");

    const auto egn = Received("!EGN").CreateResponseSMS(false);
    const auto emg = Received("!EMG").CreateResponseSMS(false);
    // Of the two emergency kinds, the one with network data asks for an acknowledgement; the
    // matching order is ?EGN in the table of orders below.
    EXPECT_TRUE(egn->IsBenefonAckRequired());
    EXPECT_FALSE(emg->IsBenefonAckRequired());
    // This text has no columns at all, so the battery reads 0 and the time shown is the submission
    // time of the PDU.
    EXPECT_EQ(emg->GetSMSFurtherInfo(), "Submitted=15/06/2006 12:00:00 UTC: Address, Batt=0%");
    EXPECT_EQ(Received("!NMR").CreateResponseSMS(false)->GetSMSFurtherInfo(), "Submitted=15/06/2006 12:00:00 UTC");
}

TEST(BenefonOrders, TextsSent)
{
    using Complex = CBenefonComplexTrackActivationSMS;
    struct Case {
        std::unique_ptr<CSmsSubmitPDU> order;
        const char* text;
        const char* description;
        int icon;
    };
    // In a ?TRG text the trigger comes first and the service state second. Without a given state
    // the order is a deactivation and ends there, as in ?TRG_3_0, while an activation adds its
    // parameters, as in ?TRG_1_1_20_0_30. The configure order drops the blank from "0123 456" and
    // sends 0123456.
    Case cases[] = {
        {std::make_unique<CBenefonEmergencyAckSMS>("1234", "V"), "?EGN", "Emergency Acknowledge", 2},
        {std::make_unique<CBenefonLocationRequestSMS>("1234", "V"), "?LOC", "Location Poll", 2},
        {std::make_unique<CBenefonNetworkReportRequestSMS>("1234", "V"), "?NMR", "Network Report Poll", 3},
        {std::make_unique<CBenefonEasyTrackActivationSMS>("1234", "V", 5, 10), "?TRC_5_10", "Easy Track Order", 4},
        {std::make_unique<Complex>("1234", "V", CBenefonGPSResponseSMS::eIntervalDateTime), "?TRG_3_0",
         "Complex Tracking Deactivation", 4},
        {std::make_unique<Complex>("1234", "V", CBenefonGPSResponseSMS::eIntervalMessageLimit, Complex::eActivation,
                                   20, 30),
         "?TRG_1_1_20_0_30", "Complex Tracking Activation", 4},
        {std::make_unique<Complex>("1234", "V", CBenefonGPSResponseSMS::eCircularArea, Complex::eActivation, 500,
                                   true, "N51.30.00,0", "W000.07.30,0", 0),
         "?TRG_0_1_500_1_N51.30.00,0_W000.07.30,0_0", "Complex Tracking Activation", 4},
        {std::make_unique<CBenefonEasyTrackStopSMS>("1234", "V"), "?STO", "Easy Track Stop", 5},
        {std::make_unique<CBenefonParameterSMS>("1234", "V", "?CNF_a"), "?CNF_a", "Configuration", 14},
        {std::make_unique<CBenefonZirWaypointSendingSMS>("1234", "V", "?SWP_a"), "?SWP_a", "Waypoint Settings", 1},
        {std::make_unique<CBenefonTrackBoxDownloadRequestSMS>("1234", "V"), "?MEM_01/01_2", "Download Request", 15},
        {std::make_unique<CBenefonTrackBoxConfigureRequestSMS>("1234", "V", 60, "0123 456", "789"),
         "?CNF_01/01_0113_0123456_789_0114_1_0_2_60_0123456_789_0115_0123456_789", "Configure Request", 16},
    };
    // The rows own their orders through unique_ptr and cannot be copied, so the loop has to take
    // them by reference.
    for (const Case& c : cases) {
        EXPECT_EQ(c.order->GetDecodedAsText(), c.text);
        EXPECT_EQ(c.order->GetSMSTypeDescription(), c.description) << c.text;
        EXPECT_EQ(c.order->GetIcon(), c.icon) << c.text;
        EXPECT_EQ(c.order->GetCallerId(), "V");
        EXPECT_EQ(c.order->GetPhoneNumber(), "1234");
        // An order reports a successful send as its call completion, unlike the received texts,
        // which report the kind of response.
        EXPECT_EQ(c.order->GetCallCompletionForToteView(), NSmsTote::eSmsSendOk);
    }
}

TEST(BenefonOrders, ComplexTrackingReadsItsTriggerAndStateBack)
{
    using Complex = CBenefonComplexTrackActivationSMS;
    struct Case {
        Complex::ETriggerType trigger;
        // Kept as a column of its own, so the trigger expected after loading is stated separately
        // from the one passed in.
        Complex::ETriggerType readBack;
        Complex::EServiceState state;
        const char* info;
    };
    const Case cases[] = {
        {CBenefonGPSResponseSMS::eCircularArea, CBenefonGPSResponseSMS::eCircularArea, Complex::eDeactivation,
         "Circular Area"},
        {CBenefonGPSResponseSMS::eAllTriggers, CBenefonGPSResponseSMS::eAllTriggers, Complex::eDeactivation,
         "All Triggers"},
        {CBenefonGPSResponseSMS::eIntervalContinuous, CBenefonGPSResponseSMS::eIntervalContinuous,
         Complex::eDeactivation, "Interval (continuous"},
    };
    for (const Case& c : cases) {
        // No state is passed, so the constructor's default applies and the loaded order must
        // report a deactivation.
        const Complex order("1234", "V", c.trigger);
        const std::unique_ptr<CSmsTextMessage> back = SaveAndLoad(order);
        auto& read = dynamic_cast<Complex&>(*back);
        EXPECT_EQ(read.GetTriggerType(), c.readBack) << c.info;
        EXPECT_EQ(read.GetServiceState(), c.state) << c.info;
        EXPECT_EQ(read.GetSMSFurtherInfo(), c.info);
        EXPECT_EQ(read.GetSMSTypeDescription(), "Complex Tracking Deactivation");
    }
    // A default-constructed order has neither trigger nor state, and must say so instead of
    // passing for trigger 0 or a deactivation.
    const Complex unset;
    EXPECT_EQ(unset.GetSMSTypeDescription(), "Complex Tracking Unknown Service State");
    EXPECT_EQ(unset.GetSMSFurtherInfo(), "Unknown");
}

TEST_F(QuietLog, InCabTextsByColumn)
{
    CGsmUploadInCabFreeText urgent("Call base", true, 5u, true, 1);
    // The text has fixed columns: the code at 0, the serial at 11 to 26, the number at 28 to 35,
    // one letter at 37, two digits at 39, nine underscores from 41 and the message from 50. The
    // unit reads by position, so a field of another width would shift all that follows.
    const std::string text = CInCabFreeTextOutgoingSMS::GetSMSString("1234", urgent);
    EXPECT_EQ(text.substr(0, 4), ">CAB");
    EXPECT_EQ(text.substr(28, 8), "00000005");
    EXPECT_EQ(text.substr(37, 1), "S");
    // "Call base" has nine characters, which is the 09 expected here.
    EXPECT_EQ(text.substr(39, 2), "09");
    EXPECT_EQ(text.substr(41, 9), "_________");
    EXPECT_EQ(text.substr(50), "Call base");
    EXPECT_EQ(text.substr(11, 16), urgent.GetSerial());
    CGsmUploadInCabFreeText routine("x", false, 0u, true, 1);
    // Compared with the urgent message, this one has the first flag off and the number 0, and its
    // letter is D instead of S.
    EXPECT_EQ(CInCabFreeTextOutgoingSMS::GetSMSString("1234", routine).substr(37, 1), "D");

    // The serial starts at column 11, the date at 28, the time at 37, the lookup code at 44, the Y
    // or N at 47 and the canned text at 49. A sender's number may follow the padding.
    const std::string reply = "<CAB_01_01_0606121030150012_15062006_103000_03_Y_HELLO__";
    struct Case {
        std::string text;
        const char* originator;
    };
    const Case cases[] = {
        {reply + "_", "12345"},                       // 58 characters: the network's number
        {reply + "_12345_", "12345"},                  // (the network's number is 12345 as well)
        {reply + "_+35840 1234_", "358401234"},        // a plausible number, blanks removed
        {reply + "_../etc/passwd_", "12345"},          // not a number: kept, logged
        {reply + "_12_", "12345"},                     // too short
    };
    for (const Case& c : cases) {
        const CSmsDeliverPDU received = Received(c.text);
        const CInCabCannedIncomingSMS canned(&received);
        // The number in the text wins only if it is plausible; otherwise the address falls back to
        // the one the network delivered.
        EXPECT_EQ(canned.GetOriginatorAddress(), c.originator) << c.text;
    }
    const CSmsDeliverPDU received = Received(reply + "_+35840 1234_");
    const CInCabCannedIncomingSMS canned(&received);
    EXPECT_EQ(canned.GetSerial(), "0606121030150012");
    // The day comes first in the date column, so 15062006 is 15 June 2006, and 103000 is 10:30:00.
    EXPECT_EQ(canned.GetSentTime(), COleDateTime(2006, 6, 15, 10, 30, 0));
    EXPECT_EQ(canned.GetCannedLookupCode(), 3);
    EXPECT_EQ(canned.GetCannedStringPart(), "HELLO");
    EXPECT_TRUE(canned.IsSolicited());
    const MessagePtr record = canned.CreateOrbelMessageWrapper(nullptr);
    // The concrete type is needed to see that the lookup code 3 was carried from the text into the
    // record.
    auto* message = dynamic_cast<CGsmDownloadCannedMessage*>(record.get());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->GetLookupCode(), 3);

    // The seconds are "xx" and the flag is N, so the time must still come out as 10:30:00 and the
    // reply as not solicited.
    const CSmsDeliverPDU unsolicited = Received("<CAB_01_01_0606121030150012_15062006_1030xx_03_N_HI");
    const CInCabCannedIncomingSMS no(&unsolicited);
    EXPECT_FALSE(no.IsSolicited());
    EXPECT_EQ(no.GetSentTime(), COleDateTime(2006, 6, 15, 10, 30, 0));  // a non-numeric column reads 0
    // Nothing follows the code here, so the column readers must return empty texts when their
    // start lies beyond the end.
    const CSmsDeliverPDU stub = Received("<CAB");
    const CInCabCannedIncomingSMS empty(&stub);
    EXPECT_EQ(empty.GetSerial(), "");
    EXPECT_EQ(empty.GetCannedStringPart(), "");
}

TEST_F(QuietLog, SnippetWalk)
{
    // After the header, "01" and the sender 12345 comes one snippet: type 01, length 08, time
    // 44914BC0 and event code 3401. The length counts bytes including type and length, so 8 bytes
    // are 16 hex digits.
    const std::string geofence = "<EVT_0112345_" + std::string("010844914BC03401");
    std::string sender;
    DWORD map = 0;
    CVehiclePos pos;
    COleDateTime first;
    std::list<WORD> fences;
    CSnippetContainerSMS::GetInfoFromUserData(geofence, sender, map, pos, first, fences);
    EXPECT_EQ(sender, "12345");
    // Event code 0x3401 sets bit 29 of the map, and the full code also goes into the list of
    // fences.
    EXPECT_EQ(map, 1u << 29);
    EXPECT_EQ(fences, std::list<WORD>{0x3401});
    // 0x44914BC0 is 1150372800 seconds since 1970, which is 15 June 2006 12:00:00 UTC.
    EXPECT_EQ(first, COleDateTime(2006, 6, 15, 12, 0, 0));
    EXPECT_FALSE(pos.IsInitialised());
    CSnippetCollection none;
    // The geofence event is reported through the map and the fence list above and gives no snippet
    // object, hence 0.
    EXPECT_EQ(CSnippetContainerSMS::CreateSnippetsFromUserData(nullptr, geofence, none), 0);
    const CSmsDeliverPDU received = Received(geofence);
    const auto container = received.CreateResponseSMS(false);
    EXPECT_EQ(container->GetCallCompletionForToteView(), NSmsTote::eGeofenceWarningSmsReceived);

    // An event, an over-long snippet skipped whole, a position and a
    // temperature alarm, in upper and lower case.
    const std::string mixed = "<EVT_01x_" + std::string("010844914BC03002") + "012044914BC0" +
                              std::string(52, 'F') + "001244914BC0055b8728fffcabca000a005a" +
                              "020D44914BC0F830000007D001";
    // The same variables are passed again on purpose: bit 29 and the old sender must be gone
    // afterwards, so the call has to reset its outputs and not add to them. The long snippet has
    // length 0x20, which is 32 bytes or 64 digits, and the walk must step over exactly that many
    // to find the position behind it.
    CSnippetContainerSMS::GetInfoFromUserData(mixed, sender, map, pos, first, fences);
    EXPECT_EQ(sender, "x");
    EXPECT_EQ(map, 1u << 1);
    ASSERT_TRUE(pos.IsInitialised());
    // The raw value 055b8728 is 89884456, the angle in radians times 10^8: 0.89884456 is 51.5
    // degrees. The longitude fffcabca is negative in two's complement, -218166, which gives
    // -0.125. One raw step is about 0.0000006 degrees, so the tolerance cannot be much tighter.
    EXPECT_NEAR(pos.GetLatitude(), 51.5, 1e-6);
    EXPECT_NEAR(pos.GetLongitude(), -0.125, 1e-6);
    EXPECT_EQ(pos.GetSpeed(), 10);
    EXPECT_EQ(pos.GetHeading(), 90);
    CSnippetCollection snippets;
    // Four snippets go in and two objects come out, so the return value counts what was created
    // and not what was walked over.
    EXPECT_EQ(CSnippetContainerSMS::CreateSnippetsFromUserData(nullptr, mixed, snippets), 2);
    const CSmsDeliverPDU fromX = Received(mixed);
    EXPECT_EQ(CSnippetContainerSMS(&fromX).GetOriginatorAddress(), "12345");  // "x" is no number
    EXPECT_EQ(CSnippetContainerSMS(&fromX).GetCallCompletionForToteView(), NSmsTote::eSmsReceivedOk);

    // Raw values are signed hundredths of a degree Celsius. 0xF830 is -2000 as a 16-bit number, so
    // -20 + 273.15 gives 253.15; without the cast the literal would be 63536.
    EXPECT_DOUBLE_EQ(CSnippetContainerSMS::ConvertRawTemperature2Kelvin(static_cast<std::int16_t>(0xF830)), 253.15);
    EXPECT_DOUBLE_EQ(CSnippetContainerSMS::ConvertRawTemperature2Kelvin(0), 273.15);
    EXPECT_DOUBLE_EQ(CSnippetContainerSMS::ConvertRawTemperature2Kelvin(0x07D0), 293.15);
    // 0x7FFF is not converted to 600.82 but answered with -1.0, which no real Kelvin value can
    // equal.
    EXPECT_DOUBLE_EQ(CSnippetContainerSMS::ConvertRawTemperature2Kelvin(0x7FFF), -1.0);

    // Texts that end inside a snippet, or hold no "_" at all, still end.
    for (const std::string& text : {std::string("<EVT"), std::string("0108"), std::string("<EVT_1_2_01FF"),
                                    std::string("zzzzzzzzzzzzzzzzzzzz")}) {
        // The results are not compared here; the test passes if both walks return. "01FF" claims
        // 255 bytes that are not there, and "0108" stops right after its length, so the walk must
        // check the remaining text before moving on.
        CSnippetContainerSMS::GetInfoFromUserData(text, sender, map, pos, first, fences);
        CSnippetCollection more;
        CSnippetContainerSMS::CreateSnippetsFromUserData(nullptr, text, more);
    }
    const CSmsDeliverPDU where = Received("<WHE");
    const auto request = where.CreateResponseSMS(false);
    EXPECT_TRUE(request->IsRequiredReplySMS());
    // A position request asks for a reply but carries no message of its own, so callers must
    // expect a null record from it.
    EXPECT_EQ(request->CreateOrbelMessageWrapper(nullptr), nullptr);
}

}  // namespace sms_family_cases
}  // namespace
