// The facade's answers to window messages: a withdrawn queued call,
// schedules of units, driver messages and the special actions' questions.
#include "comms/messages/CannedMessages.h"
#include "comms/messages/FixRecords.h"
#include "comms/messages/FreeTextMessages.h"
#include "comms/messages/TraceableMessage.h"
#include "drevant/engine/logging/MessageViewCopy.h"
#include "drevant/facade/histories/drivermessages/OnScreenMessageHistory.h"
#include "lumvex/facade/handlers/MessageHandlers.h"
#include "lumvex/tests/facade/FacadeFixture.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/MessagePayload.h"

#include <filesystem>

namespace lumvex::testing {
namespace {

using ::testing::ElementsAre;

// Each test hands a message built with platform::MakeMessage straight to a Facade() handler and
// then reads what the recorded back end, scripted dialogs and message boxes hold. The starting
// state goes into backEnd, document, dialogs and prefs before the call, because the handler
// consults them while it runs. Some messages also carry a shared object that the handler fills in
// as its reply, so the test keeps its own pointer to it.
class MessageHandlersTest : public FacadeTest {};

TEST_F(MessageHandlersTest, CancellingAQueuedCallNotifiesOnceWithState19)
{
    // The request has to be queued before the cancel arrives, and the payload's name must match
    // its resource; without a match the handler takes the path of the next test.
    backEnd.queuedCalls.push_back(std::make_unique<CCallRequest>("van 01"));
    Facade().OnCancelQueuedCall(platform::MakeMessage<platform::WM_APP_CANCEL_QUEUED_CALL>(std::string("van 01")));

    // ASSERT ends the test here when the list is empty, since the lines below index element 0.
    ASSERT_EQ(backEnd.notifications.size(), 1u);
    EXPECT_EQ(backEnd.notifications[0]->GetCompletionState(), kUserCancelledQueuedCall);
    EXPECT_EQ(backEnd.notifications[0]->GetRequest()->GetResourceName(), "van 01");
    EXPECT_THAT(backEnd.SentIds(), ElementsAre(platform::WM_APP_CALL_PROGRESS));
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(MessageHandlersTest, ACallAlreadyTakenByAModemIsToldAndNothingQueued)
{
    // Nothing was put into queuedCalls, so there is no request left to withdraw. The name in the
    // box text comes from the payload, as no unit was added to the document.
    Facade().OnCancelQueuedCall(platform::MakeMessage<platform::WM_APP_CANCEL_QUEUED_CALL>(std::string("Truck 02")));
    EXPECT_THAT(BoxTexts(), ElementsAre("Call to vehicle: Truck 02, has already started."));
    EXPECT_TRUE(backEnd.notifications.empty());
    EXPECT_TRUE(backEnd.sent.empty());
}

TEST_F(MessageHandlersTest, AFullNotificationQueueGivesTheRequestBackToItsResource)
{
    // With the queue full the request cannot leave inside a notification, so it must turn up in
    // handedBack instead of being lost.
    backEnd.notificationQueueFull = true;
    backEnd.queuedCalls.push_back(std::make_unique<CCallRequest>("van 01"));
    Facade().OnCancelQueuedCall(platform::MakeMessage<platform::WM_APP_CANCEL_QUEUED_CALL>(std::string("van 01")));
    ASSERT_EQ(backEnd.handedBack.size(), 1u);
    EXPECT_EQ(backEnd.handedBack[0]->GetResourceName(), "van 01");
}

TEST_F(MessageHandlersTest, AChosenScheduleUpdatesEveryListedUnitInOrder)
{
    document.AddUnit("van 01");
    document.AddUnit("Truck 02");
    // The script answers twice: the return value says how the dialog ended, and the reference
    // parameter carries the chosen name.
    dialogs.chooseSchedule = [](const std::vector<std::string>&, std::string& selected) {
        selected = "Nights";
        return ScheduleChoice::Selected;
    };
    // The units are listed in the opposite order to the AddUnit calls, so the expected steps prove
    // that the payload's order counts and not the document's.
    const std::vector<std::string> units {"Truck 02", "van 01"};
    Facade().OnChangeScheduleOnVehicles(platform::MakeMessage<platform::WM_APP_CHANGE_SCHEDULE_OF_UNITS>(units));

    EXPECT_THAT(backEnd.steps,
                ElementsAre("NotifySingleVehicleUpdated Truck 02", "NotifySingleVehicleUpdated van 01"));
    EXPECT_EQ(backEnd.updatedUnits[0]->GetLogScheduleName(), "Nights");
}

TEST_F(MessageHandlersTest, ANewScheduleCancelledInItsEditorChangesNoUnit)
{
    document.AddUnit("van 01");
    // New leads on to a second dialog. No newSchedule script is set, and that dialog then counts
    // as cancelled.
    dialogs.chooseSchedule = [](const std::vector<std::string>&, std::string&) { return ScheduleChoice::New; };
    Facade().OnChangeScheduleOnVehicles(
        platform::MakeMessage<platform::WM_APP_CHANGE_SCHEDULE_OF_UNITS>(platform::TextList {"van 01"}));
    EXPECT_THAT(dialogs.DialogNames(), ElementsAre("SelectSchedule", "NewSchedule"));
    EXPECT_TRUE(backEnd.steps.empty());
}

TEST_F(MessageHandlersTest, EditingTheDefaultScheduleAsksWhatToDo)
{
    // The second argument is the unit's schedule. Only "Default" brings up the question; "Nights"
    // goes straight to the schedule editor.
    document.AddUnit("van 01", "Default");
    document.AddUnit("Truck 02", "Nights");
    // Each row gives a unit, the scripted answer and the expected dialogs and steps. In the last
    // row van 01 is on "Default", so the question appears, NewSchedule opens the second dialog,
    // "Weekends" comes back and the unit is updated once.
    struct Case {
        const char* unit;
        DefaultScheduleAnswer answer;
        std::vector<std::string> dialogs;
        std::vector<std::string> steps;
    } const cases[] = {
        {"Truck 02", DefaultScheduleAnswer::UseDefault, {"EditSchedule"}, {}},
        {"van 01", DefaultScheduleAnswer::UseDefault, {"DefaultSchedule"}, {}},
        {"van 01", DefaultScheduleAnswer::PickSchedule, {"DefaultSchedule", "EditUnit"}, {}},
        {"van 01", DefaultScheduleAnswer::NewSchedule, {"DefaultSchedule", "NewSchedule"},
         {"NotifySingleVehicleUpdated van 01"}},
    };
    for (const Case& c : cases) {
        // Fresh recorders keep the dialogs and steps of earlier rows out of this one. Configure
        // must point the facade at them before the message is sent.
        RecordedFacadeDialogs scripted;
        RecordedFacadeBackEnd recorded {&document, prefs};
        scripted.defaultSchedule = [&] { return c.answer; };
        scripted.newSchedule = [] { return std::string("Weekends"); };
        Facade().Configure({&recorded, &scripted, &user, nullptr});
        Facade().OnEditSelectedSchedule(platform::MakeMessage<platform::WM_APP_EDIT_SELECTED_SCHEDULE>(c.unit));
        EXPECT_EQ(scripted.DialogNames(), c.dialogs) << c.unit;
        EXPECT_EQ(recorded.steps, c.steps) << c.unit;
    }
}

TEST_F(MessageHandlersTest, ANewScheduleNameGoesBackToTheAskingPage)
{
    dialogs.newSchedule = [] { return std::string("Weekends"); };
    // This string is the reply slot: the payload holds the same pointer, so the name written by
    // the handler is visible here after the call.
    auto name = std::make_shared<std::string>();
    Facade().OnCreateNewSchedule(platform::MakeMessage<platform::WM_APP_CREATE_NEW_SCHEDULE>(name));
    EXPECT_EQ(*name, "Weekends");
}

TEST_F(MessageHandlersTest, DriverMessagesGoToTheHistoryAndToTheTextLogOnlyWhenItIsOn)
{
    COnScreenMessageHistory history;
    backEnd.onScreenHistory = &history;
    const COleDateTime now = COleDateTime::GetCurrentTime();
    const CGsmDownloadCannedMessage canned("van 01", 1, "ON SITE", now, false, false);
    const CGsmUploadInCabFreeText freeText;
    const CGsmRealTimeFix position;  // not a driver message
    // The wrapper is built from the record's address, so the records are locals that outlive every
    // delivery.
    auto deliver = [&](const CMessage& record) {
        auto wrapped = std::make_shared<const CTraceableMessage>(&record, "van 01");
        Facade().OnNotifyNewDriverMessage(platform::MakeMessage<platform::WM_APP_MESSAGE_VIEW_MESSAGE>(wrapped));
    };

    // Three deliveries give two history entries because the position fix is not counted. The file
    // check also needs the text log to be absent when the test starts.
    prefs.WriteDriverTextToLog = 0;
    deliver(canned);
    deliver(freeText);
    deliver(position);
    EXPECT_EQ(history.GetCount(), 2);
    EXPECT_FALSE(std::filesystem::exists(CDisplayMessage::GetTextLogPath()));

    // The preference changes after earlier deliveries and still takes effect on the next one. The
    // history grows from 2 to 3 just as it did with the log off.
    prefs.WriteDriverTextToLog = 1;
    deliver(canned);
    EXPECT_EQ(history.GetCount(), 3);
    EXPECT_TRUE(std::filesystem::exists(CDisplayMessage::GetTextLogPath()));
}

TEST_F(MessageHandlersTest, TheSpecialActionsQuestionsAnswerTheDialogOrTheCancelValues)
{
    auto type = std::make_shared<drevant::FuelMeterQuestion>();
    // Neither expected answer is -1, so reading 15 proves that the handler wrote the cancel value
    // into the payload as well as returning it.
    type->answer = -1;
    const auto meterQuestion = platform::MakeMessage<platform::WM_APP_SPECIAL_MODEM_FUEL_METER_REQUEST>(type);
    EXPECT_EQ(Facade().OnSpecialModemFuelMeterTypeRequest(meterQuestion), 15);
    EXPECT_EQ(type->answer, 15);
    // The same message is sent again, and its shared answer is overwritten from 15 to 4.
    dialogs.fuelMeterType = [] { return 4; };
    Facade().OnSpecialModemFuelMeterTypeRequest(meterQuestion);
    EXPECT_EQ(type->answer, 4);

    auto question = std::make_shared<drevant::RegistrationQuestion>();
    question->caption = "Calling van 01";
    const auto registration = platform::MakeMessage<platform::WM_APP_SPECIAL_MODEM_REGISTRATION_REQUEST>(question);
    Facade().OnSpecialModemVehicleRegRequest(registration);
    EXPECT_EQ(question->answer.flags, 255);
    EXPECT_EQ(question->answer.registration, "");
    dialogs.registration = [](const std::string&) {
        return drevant::RegistrationAnswer {3, "AB12 CDE and much more text"};
    };
    Facade().OnSpecialModemVehicleRegRequest(registration);
    EXPECT_EQ(question->answer.flags, 3);
    // The 27 characters typed are cut to the first 15, while the flags pass through unchanged.
    EXPECT_EQ(question->answer.registration, "AB12 CDE and mu");
    EXPECT_EQ(dialogs.Calls().back().text, "Calling van 01");
}

}  // namespace
}  // namespace lumvex::testing
