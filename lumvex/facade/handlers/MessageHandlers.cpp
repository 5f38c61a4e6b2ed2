/*
 * Answers window messages by unpacking the payload, asking the user through context.dialogs where
 * a choice is needed, and passing the result to context.backEnd. Schedule changes made here end in
 * SetScheduleOfUnit, which edits a clone and leaves the storing to the back end. A withdrawn call
 * travels as one owned request: out of the call queue, into a notification, then on to the
 * notification queue or back to its resource. Driver messages are tried against a table of classes
 * and logged by the first entry that fits. The handlers keep no state of their own between
 * messages.
 */
#include "lumvex/facade/handlers/MessageHandlers.h"

#include "comms/fleet/IOrbelDoc.h"
#include "comms/fleet/LogScheduleCollection.h"
#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "comms/messages/CannedMessages.h"
#include "comms/messages/FreeTextMessages.h"
#include "comms/messages/TraceableMessage.h"
#include "comms/sms/SmsLogRecords.h"
#include "drevant/engine/logging/MessageViewCopy.h"
#include "drevant/engine/scheduling/CallNotification.h"
#include "drevant/engine/scheduling/CallPayloads.h"
#include "drevant/engine/scheduling/CallRequest.h"
#include "drevant/facade/histories/drivermessages/OnScreenMessageHistory.h"
#include "drevant/facade/prefs/OrbelPrefs.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/MessagePayload.h"
#include "shared/log/Log.h"
#include "shared/time/Clock.h"
#include "shared/time/FormatText.h"

namespace lumvex {
namespace {

// Gives a clone of the unit the schedule and hands it to the back end.
void SetScheduleOfUnit(FacadeContext& context, const std::string& unitId, const std::string& schedule)
{
    IOrbelDoc* document = context.backEnd.Document();
    CVehicleCollection* units = document ? document->GetVehicleCollection() : nullptr;
    CVehicle* unit = units ? units->GetVehicleWithId(unitId) : nullptr;
    if (unit == nullptr) {
        CLog::AddToLog(2, "CLumvex: no unit '%s' to give the schedule '%s'", unitId.c_str(), schedule.c_str());
        return;
    }
    // The unit in the collection is not written to here; the change lives in the clone until the
    // back end takes it. A clone that is not taken is destroyed when this function returns.
    std::unique_ptr<CVehicle> clone = unit->Clone();
    clone->SetLogScheduleName(schedule);
    context.backEnd.NotifySingleVehicleUpdated(clone);
}

// ---- driver messages: the classes logged, in the order tried ----
enum class Direction { Incoming, Outgoing };

// Returns whether the message is a Record, not whether anything was written, so the search stops
// at a match even with no history and text logging off. The cast also accepts classes derived from
// Record.
template <class Record, Direction direction>
bool LogAs(const CMessage& message, COnScreenMessageHistory* history, bool textLog, const std::string& originator)
{
    const auto* record = dynamic_cast<const Record*>(&message);
    if (record == nullptr)
        return false;
    if (history != nullptr) {
        // Only the branch for this direction is instantiated, so a table entry needs no history
        // overload for the other one.
        if constexpr (direction == Direction::Incoming)
            history->LogIncomingMessage(*record, originator);
        else
            history->LogOutgoingMessage(*record, originator);
    }
    if (textLog)
        record->AddToTextLog(originator);
    return true;
}

using DriverMessageLogger = bool (*)(const CMessage&, COnScreenMessageHistory*, bool, const std::string&);
// The first match wins. A class derived from another one in this table must stand before it, or
// the base class's entry would take its messages.
constexpr DriverMessageLogger kDriverMessageLoggers[] = {
    &LogAs<CGsmDownloadCannedMessage, Direction::Incoming>,
    &LogAs<CGsmUploadInCabFreeText, Direction::Outgoing>,
    &LogAs<CSmsUnclassifiedOutgoing, Direction::Outgoing>,
    &LogAs<CSmsUnclassifiedIncoming, Direction::Incoming>,
    &LogAs<CSmsBenefonStatusNoFix, Direction::Incoming>,
    &LogAs<CSmsBenefonStatusFix, Direction::Incoming>,
};

}  // namespace

// An empty result stands for no schedule; the callers that assign the name to units skip the
// assignment then.
std::string ProgramaticallyCreateNewSchedule(FacadeContext& context) { return context.dialogs.CreateNewSchedule(); }

intptr_t OnCreateNewSchedule(FacadeContext& context, const platform::AppMessage& message)
{
    const std::string name = ProgramaticallyCreateNewSchedule(context);
    // The payload holds a pointer to the sender's string, so both levels are checked before
    // writing. The dialog has run by now whether or not there is a place for the name.
    if (const auto* answer = platform::PayloadIn<platform::WM_APP_CREATE_NEW_SCHEDULE>(message); answer && *answer)
        **answer = name;
    return 0;
}

// Asks once and applies the one choice to each unit in the payload. Without a payload the user is
// not asked at all; without a document the choice is offered with an empty list of names.
intptr_t OnChangeScheduleOnVehicles(FacadeContext& context, const platform::AppMessage& message)
{
    const platform::TextList* units = platform::PayloadIn<platform::WM_APP_CHANGE_SCHEDULE_OF_UNITS>(message);
    if (units == nullptr)
        return 0;
    std::vector<std::string> names;
    IOrbelDoc* document = context.backEnd.Document();
    if (CLogScheduleCollection* schedules = document ? document->GetLogScheduleCollection() : nullptr)
        schedules->GetLogScheduleIds(names);
    std::string selected;
    std::string schedule;
    switch (context.dialogs.ChooseSchedule(names, selected)) {
    case ScheduleChoice::Default:
        schedule = kDefaultSchedule;
        break;
    case ScheduleChoice::New:
        schedule = ProgramaticallyCreateNewSchedule(context);
        break;
    case ScheduleChoice::Selected:
        schedule = selected;
        break;
    case ScheduleChoice::Cancelled:
        break;
    }
    // Covers the cancelled choice as well as a new schedule that got no name, so no unit is ever
    // given an empty schedule name.
    if (schedule.empty())
        return 0;
    for (const std::string& unit : *units)
        SetScheduleOfUnit(context, unit, schedule);
    return 0;
}

intptr_t OnEditSelectedSchedule(FacadeContext& context, const platform::AppMessage& message)
{
    const std::string* payload = platform::PayloadIn<platform::WM_APP_EDIT_SELECTED_SCHEDULE>(message);
    if (payload == nullptr)
        return 0;
    const std::string& text = *payload;
    std::string schedule = text;
    // With lParam 0 the text is a unit id and its schedule is looked up; with another value the
    // text is the schedule name itself.
    if (message.lParam == 0) {
        IOrbelDoc* document = context.backEnd.Document();
        CVehicleCollection* units = document ? document->GetVehicleCollection() : nullptr;
        schedule = units ? units->GetScheduleForVehicle(text) : std::string();
    }
    if (schedule != kDefaultSchedule) {
        context.dialogs.EditSchedule(schedule);
        return 0;
    }
    // The default schedule is not opened for editing. The user is asked instead whether to pick
    // another in the unit editor, create one for this unit, or leave things as they are.
    switch (context.dialogs.AskDefaultSchedule()) {
    case DefaultScheduleAnswer::PickSchedule:
        context.dialogs.EditUnit(text);
        break;
    case DefaultScheduleAnswer::NewSchedule:
        if (const std::string name = ProgramaticallyCreateNewSchedule(context); !name.empty())
            SetScheduleOfUnit(context, text, name);
        break;
    case DefaultScheduleAnswer::UseDefault:
        break;
    }
    return 0;
}

intptr_t OnEditSelectedVehicle(FacadeContext& context, const platform::AppMessage& message)
{
    const std::string* unit = platform::PayloadIn<platform::WM_APP_EDIT_SELECTED_UNIT>(message);
    // A missing payload still asks for the unit editor, with an empty id.
    context.dialogs.EditUnit(unit != nullptr ? *unit : std::string());
    return 0;
}

intptr_t OnCompose(FacadeContext& context, const platform::TextList* units, ComposeKind kind)
{
    context.dialogs.ComposeMessage(kind, units != nullptr ? *units : platform::TextList());
    return 0;
}

// Ends a call that is still waiting in the queue as if it had completed, with a state that marks
// it as cancelled by the user. Once the request is out of the queue, this function owns it and
// must pass it on by one of the two ways below.
intptr_t OnCancelQueuedCall(FacadeContext& context, const platform::AppMessage& message, bool tellUser)
{
    const std::string* unit = platform::PayloadIn<platform::WM_APP_CANCEL_QUEUED_CALL>(message);
    const std::string name = unit != nullptr ? *unit : std::string();
    std::unique_ptr<CCallRequest> request = context.backEnd.RemoveQueuedCall(name);
    if (!request) {
        // No request came back, which is reported as a call already under way. For unit "Van 7"
        // the text reads "Call to vehicle: Van 7, has already started."
        if (tellUser)
            context.Tell(NTimeText::Format(kCallStartedFormat, name.c_str()));
        return 0;
    }
    auto notification = std::make_unique<CCallNotification>(std::move(request), kInvalidPort);
    notification->SetHangupTime(CClock::GetEpochDateTime());
    notification->SetCompletionState(
        static_cast<NPhoneGlobals::E_OutboundCallCompletionType>(kUserCancelledQueuedCall));
    // The windows get a shared copy, since the notification itself is about to change owner. The
    // copy must be made before queueing: after a successful QueueCallNotification the pointer here
    // is empty.
    context.backEnd.SendWindowsMessage(
        drevant::CallEndedMessage(std::make_shared<const CCallNotification>(*notification)));
    if (context.backEnd.QueueCallNotification(notification))
        return 0;
    // The scheduler would never see the call again: give the request back
    // to its resource so that the unit is called at its next turn.
    std::unique_ptr<CCallRequest> back = notification->ReleaseRequest();
    // The request has to be taken out of the notification first, because the resource takes back
    // the request alone and the notification dies at the end of this function.
    const bool handedBack = context.backEnd.HandBackCallRequest(back);
    CLog::AddToLog(1, "CLumvex::OnCancelQueuedCall() notification queue full for '%s'; request %s", name.c_str(),
                   handedBack ? "given back to its resource" : "could not be given back");
    return 0;
}

// Unwraps the copied message in steps, any of which may give null, and then offers the inner
// message to the loggers. The class comes from the inner message but the originator from the
// wrapper. A message that no table entry recognises is not logged here.
intptr_t OnNotifyNewDriverMessage(FacadeContext& context, const platform::AppMessage& message)
{
    const auto* copy = platform::PayloadIn<platform::WM_APP_MESSAGE_VIEW_MESSAGE>(message);
    const CTraceableMessage* wrapped = copy != nullptr ? copy->get() : nullptr;
    const CMessage* inner = wrapped ? wrapped->PeekMessage() : nullptr;
    if (inner == nullptr)
        return 0;
    const bool textLog = context.backEnd.Prefs().IsTextLoggingOn();
    COnScreenMessageHistory* history = context.backEnd.OnScreenMessageHistory();
    for (DriverMessageLogger log : kDriverMessageLoggers) {
        if (log(*inner, history, textLog, wrapped->GetOriginator()))
            break;
    }
    return 0;
}

intptr_t OnSpecialModemFuelMeterTypeRequest(FacadeContext& context, const platform::AppMessage& message)
{
    const auto* question = platform::PayloadIn<platform::WM_APP_SPECIAL_MODEM_FUEL_METER_REQUEST>(message);
    if (question == nullptr || *question == nullptr)
        return 0;
    (*question)->answer = context.dialogs.AskFuelMeterType();
    return (*question)->answer;
}

intptr_t OnSpecialModemVehicleRegRequest(FacadeContext& context, const platform::AppMessage& message)
{
    const auto* payload = platform::PayloadIn<platform::WM_APP_SPECIAL_MODEM_REGISTRATION_REQUEST>(message);
    if (payload == nullptr || *payload == nullptr)
        return 0;
    drevant::RegistrationQuestion& question = **payload;
    // The answer is stored in the sender's question first and shortened there, so the sender sees
    // the same text that was checked. Only the flags travel as the message's result.
    question.answer = context.dialogs.AskRegistration(question.caption);
    // At most 15 characters are kept: an answer of 18 loses its last three, while one of exactly
    // 15 is left alone.
    if (question.answer.registration.size() > kRegistrationLength)
        question.answer.registration.resize(kRegistrationLength);
    return question.answer.flags;
}

}  // namespace lumvex
