// The handler window's own requests on a started facade: SMS logging and
// the flood watch, in-cab texts and free-text SMS to units, the replies to
// where-requests, and the fleet requests 0x820A to 0x8212.
#include "drevant/facade/handler/HandlerRequests.h"
#include "drevant/tests/engine/downloads/DownloadTestSupport.h"
#include "drevant/tests/facade/operations/StartedFacade.h"

#include "comms/messages/FreeTextMessages.h"
#include "comms/sms/DriverPresets.h"
#include "comms/sms/InCabSms.h"
#include "comms/sms/SnippetSms.h"
#include "comms/tests/sms/SmsPduSupport.h"
#include "drevant/engine/scheduling/CallNotification.h"
#include "drevant/facade/histories/sms/SmsHistory.h"
#include "platform/dispatch/AppMessages.h"

#include <gtest/gtest.h>

namespace drevant::test {
namespace {

using Paths = platform::TextPair;

platform::AppMessage MoveUnit(const std::string& unit, const std::string& path)
{
    return platform::MakeMessage<platform::WM_APP_CHANGE_UNIT_FLEET>(Paths {unit, path});
}

constexpr const char* kSupport = "07700900555";
constexpr const char* kFloodLine = "SmsWatchdog: 50 SMS received within 0 minutes! (Setup was 50 msg within 30 min)";

class HandlerRequestsTest : public StartedFacade {
protected:
    HandlerRequestsTest()
    {
        facade.SetSmsHistory(&history);
        events.Connect(CDrevant::GetInstance().GetWindowsMessageRelay());  // where events are raised
    }

    void LogSms(const CSmsTextMessage& sms)
    {
        SendToHandler(
            platform::MakeMessage<platform::WM_APP_LOG_SMS>(std::shared_ptr<const CSmsTextMessage>(sms.Clone())));
    }
    // A received SMS from 12345, all at one submit time.
    static CSmsDeliverPDU Received(const std::string& callerId)
    {
        CSmsDeliverPDU sms = sms_test::Received("hello");
        sms.SetCallerId(callerId);
        return sms;
    }
    static CUnclassifiedTextSMS Unclassified(const std::string& callerId)
    {
        const CSmsDeliverPDU received = Received(callerId);
        CUnclassifiedTextSMS sms(&received);
        sms.SetCallerId(callerId);
        return sms;
    }
    std::vector<std::unique_ptr<CSmsSubmitPDU>> QueuedSms()
    {
        std::vector<std::unique_ptr<CSmsSubmitPDU>> queued;
        while (auto entry = facade.GetSmsQueue()->DeQueue()) queued.push_back(entry->TakeSms());
        return queued;
    }
    int Count(const RecordingWindow& window, std::uint32_t id) const
    {
        int n = 0;
        for (std::uint32_t seen : window.Ids()) n += seen == id ? 1 : 0;
        return n;
    }

    CSmsHistory history;
    RecordingWindow events {ui, platform::AppWindow::EventHistoryWindow};
};

TEST_F(HandlerRequestsTest, EveryLoggedSmsIsInTheHistoryAndAnnounced)
{
    StartUp();
    LogSms(Received(""));
    LogSms(CUnclassifiedOutgoingSMS("0777", "U1", "sent text"));
    ASSERT_EQ(history.GetCount(), 2);
    EXPECT_EQ(history.GetTextMessage(1)->GetDecodedAsText(), "sent text");
    const auto seen = sms.Messages();
    ASSERT_EQ(Count(sms, platform::WM_APP_NEW_SMS), 2);
    const auto* announced = platform::PayloadIn<platform::WM_APP_NEW_SMS>(seen.back());
    ASSERT_NE(announced, nullptr);
    EXPECT_EQ((*announced)->GetDecodedAsText(), "sent text");
}

TEST_F(HandlerRequestsTest, TheFloodWatchCountsOnlySmsWithoutAUnitOrUnclassifiedWhileThoseAreHidden)
{
    struct Case {
        const char* name;
        bool unclassified;
        const char* callerId;
        bool showUnclassified;
        bool counts;
    };
    const Case cases[] = {
        {"no caller id", false, "", true, true},
        {"classified from a unit", false, "U1", false, false},
        {"unclassified from a unit, shown", true, "U1", true, false},
        {"unclassified from a unit, hidden", true, "U1", false, true},
    };
    preferences.supportNumber = kSupport;
    StartUp();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        preferences.settings.showUnclassifiedTraceableSMS = c.showUnclassified;
        facade.GetSmsWatchDog().Reset();
        const std::size_t before = Log().size();
        for (int n = 0; n < CDrevant::kSmsWatchDogEvents; ++n) {
            if (c.unclassified)
                LogSms(Unclassified(c.callerId));
            else
                LogSms(Received(c.callerId));
        }
        EXPECT_EQ(Log().find(kFloodLine, before) != std::string::npos, c.counts);
        EXPECT_EQ(QueuedSms().size(), c.counts ? 1u : 0u);
    }
}

TEST_F(HandlerRequestsTest, TheFiftiethCountedSmsRaisesTheHazardAndSendsOneSmsToSupport)
{
    preferences.supportNumber = kSupport;
    StartUp();
    for (int n = 0; n < CDrevant::kSmsWatchDogEvents - 1; ++n) LogSms(Received(""));
    EXPECT_FALSE(Logged(kFloodLine));
    const int eventsBefore = Count(events, platform::WM_APP_EVENT_RAISED);
    LogSms(Received(""));
    EXPECT_TRUE(Logged(std::string("WARN\troot\t") + kFloodLine));
    EXPECT_TRUE(Logged(std::string("INFO\troot\tAutomatic SMS has been sent to Technical Support (") + kSupport + ")"));
    auto queued = QueuedSms();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0]->GetDestinationAddress(), kSupport);
    EXPECT_EQ(queued[0]->GetCallerId(), CSmsLogger::kSupportRecipient);
    EXPECT_EQ(queued[0]->GetDecodedAsText(), kFloodLine);
    EXPECT_TRUE(Eventually([&] { return Count(events, platform::WM_APP_EVENT_RAISED) == eventsBefore + 1; },
                           std::chrono::seconds(5)));
    // The next counted SMS starts a new count.
    LogSms(Received(""));
    EXPECT_TRUE(QueuedSms().empty());
}

TEST_F(HandlerRequestsTest, WithoutASupportNumberOrWithAFullQueueNoAutomaticSmsIsClaimed)
{
    StartUp();  // no support number: the preferences' empty default
    for (int n = 0; n < CDrevant::kSmsWatchDogEvents; ++n) LogSms(Received(""));
    EXPECT_TRUE(Logged(kFloodLine));
    EXPECT_TRUE(QueuedSms().empty());
    EXPECT_FALSE(Logged("Automatic SMS has been sent"));

    preferences.supportNumber = kSupport;
    for (std::unique_ptr<CSmsSubmitPDU> filler; facade.GetSmsQueue()->GetCount() < COutgoingSmsQueue::kCapacity;) {
        filler = std::make_unique<CSmsSubmitPDU>("0777", "fill");
        ASSERT_TRUE(facade.SendSMS(filler));
    }
    for (int n = 0; n < CDrevant::kSmsWatchDogEvents; ++n) LogSms(Received(""));
    EXPECT_TRUE(Logged("The automatic SMS to Technical Support (07700900555) was not queued"));
    EXPECT_FALSE(Logged("Automatic SMS has been sent"));
}

TEST_F(HandlerRequestsTest, AWhereRequestIsAnsweredOnlyWhenItComesFromAUnit)
{
    StartUp();
    const CSmsDeliverPDU fromUnit = Received("U1");
    CTolvinWhereRequestSMS where(&fromUnit);
    where.SetCallerId("U1");
    LogSms(where);
    auto queued = QueuedSms();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0]->GetDecodedAsText(), "Sorry not yet implemented!");
    EXPECT_EQ(queued[0]->GetDestinationAddress(), fromUnit.GetOriginatorAddress());

    where.SetCallerId("");
    LogSms(where);
    EXPECT_TRUE(QueuedSms().empty());
    EXPECT_TRUE(Logged("no reply to 12345: the sender is not a unit"));
}

TEST_F(HandlerRequestsTest, ReplyToThatSmsAnswersTrueWhateverBecomesOfTheSms)
{
    StartUp();
    const CSmsDeliverPDU fromUnit = Received("U1");
    CTolvinWhereRequestSMS where(&fromUnit);
    where.SetCallerId("U1");
    CTolvinWhereRequestSMS stranger(&fromUnit);
    stranger.SetCallerId("");
    EXPECT_TRUE(facade.ReplyToThatSMS(fromUnit)) << "no where-request";
    EXPECT_TRUE(facade.ReplyToThatSMS(stranger)) << "the sender is no unit";
    EXPECT_TRUE(QueuedSms().empty());
    EXPECT_TRUE(facade.ReplyToThatSMS(where)) << "answered";
    EXPECT_EQ(QueuedSms().size(), 1u);

    for (std::unique_ptr<CSmsSubmitPDU> filler; facade.GetSmsQueue()->GetCount() < COutgoingSmsQueue::kCapacity;) {
        filler = std::make_unique<CSmsSubmitPDU>("0777", "fill");
        ASSERT_TRUE(facade.SendSMS(filler));
    }
    EXPECT_TRUE(facade.ReplyToThatSMS(where)) << "the queue is full";
    EXPECT_TRUE(Logged("the reply to unit U1 was not queued: the SMS queue is full"));
}

TEST_F(HandlerRequestsTest, InCabTextsAndFreeTextSmsAreStampedLoggedPerUnitAndSentToEachDialNumber)
{
    StartUp();
    auto text = std::make_shared<CGsmUploadInCabFreeText>("Call the office", true, std::vector<unsigned> {}, true, 1);
    text->SetTimeStamp(2000, 1, 1, 0, 0, 0);
    SendToHandler(platform::MakeMessage<platform::WM_APP_SEND_URGENT_IN_CAB_MESSAGE>(
        UrgentInCabText {text, {"U1", "U2", "nobody"}}));
    EXPECT_LT(std::abs(double(text->GetTimeStamp()) - double(CClock::GetUTCCurrentDateTime())), 5.0 / 86400);
    auto queued = QueuedSms();
    ASSERT_EQ(queued.size(), 2u);
    std::vector<std::string> numbers {queued[0]->GetDestinationAddress(), queued[1]->GetDestinationAddress()};
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (std::vector<std::string> {"07700900101", "07700900102"}));
    EXPECT_NE(dynamic_cast<CInCabFreeTextOutgoingSMS*>(queued[0].get()), nullptr);
    EXPECT_TRUE(Logged("In-cab text to unit nobody not sent: no such unit"));
    // The upload is in each unit's log.
    for (const char* unit : {"U1", "U2"}) {
        ASSERT_TRUE(facade.GetLogArbitratorThread()->FlushSingleQueue(unit, std::chrono::seconds(10)));
        const auto classes = drevant_test::WeeklyClasses(store.Root(), unit);
        EXPECT_EQ(std::count(classes.begin(), classes.end(), text->GetThisMessageType()), 1) << unit;
    }

    auto record = std::make_shared<const CSmsUnclassifiedOutgoing>("Free text");
    SendToHandler(platform::MakeMessage<platform::WM_APP_SEND_FREE_TEXT_SMS>(FreeTextSms {record, {"U2"}}));
    queued = QueuedSms();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0]->GetDecodedAsText(), "Free text");
    EXPECT_EQ(queued[0]->GetCallerId(), "U2");
}

TEST_F(HandlerRequestsTest, ARefusedTextIsReportedToTheUser)
{
    StartUp();
    for (std::unique_ptr<CSmsSubmitPDU> filler; facade.GetSmsQueue()->GetCount() < COutgoingSmsQueue::kCapacity;) {
        filler = std::make_unique<CSmsSubmitPDU>("0777", "fill");
        ASSERT_TRUE(facade.SendSMS(filler));
    }
    SendToHandler(platform::MakeMessage<platform::WM_APP_SEND_FREE_TEXT_SMS>(
        FreeTextSms {std::make_shared<const CSmsUnclassifiedOutgoing>("Free text"), {"U1"}}));
    EXPECT_TRUE(Logged("Free-text SMS to unit U1 not sent: the SMS queue is full"));
    const auto calls = userServices.Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().kind, platform::RecordingUserServices::CallKind::MessageBox);
    EXPECT_NE(calls.back().texts.at(1).find("not sent to U1"), std::string::npos);
}

TEST_F(HandlerRequestsTest, LookUpsPresetsConfigurationAndLiveness)
{
    StartUp();
    for (const auto& [number, unit] : std::vector<std::pair<std::string, std::string>> {{"07700900102", "U2"},
                                                                                        {"0123", ""}}) {
        auto lookup = std::make_shared<UnitLookup>(UnitLookup {number, "x"});
        SendToHandler(platform::MakeMessage<platform::WM_APP_LOOKUP_UNIT_BY_DATA_NUMBER>(lookup));
        EXPECT_EQ(lookup->unitId, unit) << number;
    }

    CDriverPresetMessage preset = document.presets.GetPreset(2);
    preset.SetPresetText("Yes");
    document.presets.Replace(preset);
    auto presets = std::make_shared<CDriverPresetCollection>();
    SendToHandler(platform::MakeMessage<platform::WM_APP_OBTAIN_DRIVER_PRESETS>(presets));
    EXPECT_EQ(presets->GetPreset(2).GetPresetText(), "Yes");

    for (const auto& [id, expected] : std::vector<std::pair<std::string, int>> {{"U1", 1}, {"nobody", 0}}) {
        auto change = std::make_shared<ResourceConfigChange>(ResourceConfigChange {id, 1});
        SendToHandler(platform::MakeMessage<platform::WM_APP_RESOURCE_CONFIG_CHANGE>(change));
        EXPECT_EQ(change->flag, expected) << id;
    }

    SendToHandler(platform::MakeMessage<platform::WM_APP_UNIT_LIVE_OR_DORMANT>("U1", 0, 1));
    EXPECT_TRUE(facade.GetResourceCollection()->Find("U1")->IsResourceLive());
    SendToHandler(platform::MakeMessage<platform::WM_APP_UNIT_LIVE_OR_DORMANT>("U1", 0, 0));
    EXPECT_FALSE(facade.GetResourceCollection()->Find("U1")->IsResourceLive());
}

TEST_F(HandlerRequestsTest, AnIncomingCallFromAUnitsVoiceNumberIsBoundToItsRequest)
{
    document.units.WithVehicle("U2", [](CVehicle& unit) { unit.SetVoicePhoneNumber("07700900222"); });
    StartUp();
    facade.GetCallSchedulerThread()->SetIncomingBindTimeout(std::chrono::milliseconds(500));
    const std::string number = "07700900222";
    auto notification = std::make_shared<CCallNotification>();
    SendToHandler(platform::MakeMessage<platform::WM_APP_INCOMING_CALL>(IncomingCall {number, notification}));
    ASSERT_NE(notification->GetRequest(), nullptr);
    EXPECT_EQ(notification->GetRequest()->GetId(), "U2");
}

TEST_F(HandlerRequestsTest, SchedulesAndFleetsAreRenamedAndUnitsMovedWithTheWindowsTold)
{
    document.units.WithVehicle("U1", [](CVehicle& unit) { unit.AddFleetName("/Fleet:/Vans:/"); });
    StartUp();
    SendToHandler(platform::MakeMessage<platform::WM_APP_SCHEDULE_DELETED>(ScheduleRename {"Daily", ""}));
    EXPECT_EQ(document.units.GetScheduleForVehicle("U1"), "Default");
    SendToHandler(platform::MakeMessage<platform::WM_APP_SCHEDULE_DELETED>(ScheduleRename {"Default", "Nightly"}));
    EXPECT_EQ(document.units.GetScheduleForVehicle("U2"), "Nightly");

    // Through the relay, as the windows send it.
    facade.GetWindowsMessageRelay().Send(MoveUnit("U1", "/Fleet:/Vans:/"));
    EXPECT_EQ(Count(replay, platform::WM_APP_UNIT_FLEET_CHANGED), 0);
    facade.GetWindowsMessageRelay().Send(MoveUnit("U1", "/Fleet:/Lorries:/"));
    EXPECT_EQ(Count(replay, platform::WM_APP_UNIT_FLEET_CHANGED), 1);
    EXPECT_EQ(document.units.GetVehicleCopyWithId("U1")->GetAllFleetNames(),
              (std::list<std::string> {"/Fleet:/Lorries:/"}));
    facade.GetWindowsMessageRelay().Send(MoveUnit("nobody", "/X:/"));
    EXPECT_EQ(Count(replay, platform::WM_APP_UNIT_FLEET_CHANGED), 1);

    facade.GetWindowsMessageRelay().Send(
        platform::MakeMessage<platform::WM_APP_CHANGE_FLEET_NAME>(Paths {"/Fleet:/Lorries:/", "/Fleet:/Trucks:/"}));
    EXPECT_EQ(document.units.GetVehicleCopyWithId("U1")->GetAllFleetNames(),
              (std::list<std::string> {"/Fleet:/Trucks:/"}));
    const auto seen = replay.Messages();
    ASSERT_EQ(seen.back().id, platform::WM_APP_FLEET_NAME_CHANGED);
    const Paths* renamed = platform::PayloadIn<platform::WM_APP_FLEET_NAME_CHANGED>(seen.back());
    ASSERT_NE(renamed, nullptr);
    EXPECT_EQ(*renamed, (Paths {"/Fleet:/Lorries:/", "/Fleet:/Trucks:/"}));
}

TEST_F(HandlerRequestsTest, ARemoteSmsOverflowIsLoggedWithItsCountAndBenchmark)
{
    StartUp();
    SendToHandler(platform::MakeMessage<platform::WM_APP_REMOTE_SMS_OVERFLOW>("U1", 12, 10));
    EXPECT_TRUE(Logged("WARN\troot\tDownload Watchdog: 12 SmsOverflow Events received during download from unit "
                       "'U1'! (Benchmark was 10)"));
}

}  // namespace
}  // namespace drevant::test
