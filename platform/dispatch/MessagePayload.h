// Each application message that carries data has exactly one payload type,
// so that a sender and a handler built apart cannot disagree on it.
//
// The numbers that carry a payload are listed here (kPayloadMessages). The
// type of each is bound by one KOVRA_MESSAGE_PAYLOAD(number, type) beside the
// type's owner (platform cannot name the types of the libraries above it);
// whoever sends or handles the message includes that header. Senders build
// messages with MakeMessage<number>, handlers read them with PayloadIn<number>
// or register a TypedHandler<number>:
// - MakeMessage<number>(payload, ...) takes exactly the bound type; a number
//   without a payload takes none. Another type, a payload for a number that
//   carries none, no payload for one that does, or a payload number whose
//   binding is not in view, does not compile.
// - PayloadIn<number> gives the payload, or null when the message is not
//   that number or its payload is not of the bound type. A wrong type (a
//   path the compiler cannot see, such as a message built from a run-time
//   number) is reported through the wrong-payload reporter, with the number
//   and both types, and counted (WrongPayloadCount).
// - A number has at most one binding: a second one in view is a
//   redefinition, and the payload table test includes every binding.
#pragma once

#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/Dispatcher.h"

#include <algorithm>
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

namespace platform {

// The numbers that carry a payload, ascending.
inline constexpr uint32_t kPayloadMessages[] = {
    WM_APP_MODEM_STATE,
    WM_APP_DIAGNOSTICS_TEXT,
    WM_APP_SPECIAL_MODEM_FUEL_METER_REQUEST,
    WM_APP_SPECIAL_MODEM_REGISTRATION_REQUEST,
    WM_APP_VIEW_LAST_UNREAD_MESSAGE,
    WM_APP_REMOTE_SMS_OVERFLOW,
    WM_APP_MODEM_SETTINGS_CHANGED,
    WM_APP_MODEM_NOT_RESPONDING,
    WM_APP_CALL_REQUEST_QUEUED,
    WM_APP_CALL_REQUEST_DEQUEUED,
    WM_APP_CALL_REQUEST_REMOVED,
    WM_APP_CALL_NOTIFICATION_QUEUED,
    WM_APP_CALL_NOTIFICATION_DEQUEUED,
    WM_APP_CANCEL_QUEUED_CALL,
    WM_APP_REQUEST_LOG_UPDATED,
    WM_APP_NOTIFICATION_LOG_UPDATED,
    WM_APP_EVENT_HISTORY_INITIALISED,
    WM_APP_EVENT_RAISED,
    WM_APP_SMS_HISTORY_INITIALISED,
    WM_APP_NEW_SMS,
    WM_APP_CREATE_NEW_VEHICLE_SYMBOL,
    WM_APP_CUSTOMISE_VEHICLE_ATTRIBUTES,
    WM_APP_NOTIFY_MAP_OF_VEHICLE_LOCATION,
    WM_APP_TOUCH_LATEST_POSITION,
    WM_APP_REMOVE_SYMBOL_FROM_MAP,
    WM_APP_MOVE_TRACK_VEHICLE_ON_MAP,
    WM_APP_UPDATE_TRAIL,
    WM_APP_SELECT_UNIT_IN_MAP,
    WM_APP_SELECT_RESOURCE_IN_MAP,
    WM_APP_SET_SPOT_SYMBOL,
    WM_APP_SHOW_GAZETTEER_ADDRESS,
    WM_APP_CREATE_NEW_PLACE_SYMBOL,
    WM_APP_DELETE_PLACE_SYMBOL,
    WM_APP_MODIFY_PLACE_SYMBOL,
    WM_APP_SHOW_ADDRESS_AREA,
    WM_APP_HIDE_ADDRESS_AREA,
    WM_APP_HIDE_UNIT_ON_MAP,
    WM_APP_SHOW_GEOFENCE_AREA,
    WM_APP_HIDE_GEOFENCE_AREA,
    WM_APP_REALTIME_POSITION,
    WM_APP_STATUS_BOARD_MESSAGE,
    WM_APP_CALL_REQUEST_DISPATCHED,
    WM_APP_RESOURCE_SCHEDULE_CHANGED,
    WM_APP_SELECT_UNIT_IN_TOTE,
    WM_APP_CALL_PROGRESS,
    WM_APP_SMS_RECEIVED,
    WM_APP_DRIVER_MESSAGE_READ_STATE,
    WM_APP_RESOURCE_PENDING_UPLOADS,
    WM_APP_UNIT_UPDATED,
    WM_APP_DRIVER_MESSAGE_HISTORY_INITIALISED,
    WM_APP_DRIVER_MESSAGE_LOGGED,
    WM_APP_EDIT_SELECTED_SCHEDULE,
    WM_APP_EDIT_SELECTED_UNIT,
    WM_APP_CREATE_NEW_SCHEDULE,
    WM_APP_CHANGE_SCHEDULE_OF_UNITS,
    WM_APP_MESSAGE_VIEW_MESSAGE,
    WM_APP_SETUP_PROGRESS_WINDOW,
    WM_APP_HOME_LOCATION,
    WM_APP_ADDRESS_LOOKUP,
    WM_APP_DISTANCE_FROM_HOME,
    WM_APP_IS_MAP_SHOWN,
    WM_APP_CALL_UNIT_NOW,
    WM_APP_LOG_SMS,
    WM_APP_UPLOAD_MESSAGES_SENT,
    WM_APP_IN_CAB_TEXT_DELIVERED,
    WM_APP_SEND_URGENT_IN_CAB_MESSAGE,
    WM_APP_SEND_UPLOAD_MESSAGE,
    WM_APP_SEND_FREE_TEXT_SMS,
    WM_APP_INCOMING_CALL,
    WM_APP_LOOKUP_UNIT_BY_DATA_NUMBER,
    WM_APP_OBTAIN_DRIVER_PRESETS,
    WM_APP_RESOURCE_CONFIG_CHANGE,
    WM_APP_SCHEDULE_DELETED,
    WM_APP_UNIT_LIVE_OR_DORMANT,
    WM_APP_CHANGE_UNIT_FLEET,
    WM_APP_UNIT_FLEET_CHANGED,
    WM_APP_CHANGE_FLEET_NAME,
    WM_APP_FLEET_NAME_CHANGED,
    WM_APP_USER_INTERFACE_JOB,
    WM_APP_SET_VIEW_PORT,
    WM_APP_GET_VIEW_PORT,
    WM_APP_COMPOSE_IN_CAB_MESSAGE,
    WM_APP_LAUNCH_FLEET_REPORT,
    WM_APP_GO_TO_USER_PLACE,
    WM_APP_LAUNCH_POSITION_REPORT,
    WM_APP_COMPOSE_FREE_TEXT_SMS,
    WM_APP_LAUNCH_AREA_GEOFENCE_REPORT,
    WM_APP_LAUNCH_REPORT_FOR_UNITS,
    WM_APP_OVERVIEW_RECTANGLE,
    WM_APP_TRACK_SELECTION_CHANGED,
    WM_APP_MOVE_TRACK_VEHICLE,
};

constexpr bool CarriesPayload(uint32_t id)
{
    return std::find(std::begin(kPayloadMessages), std::end(kPayloadMessages), id) != std::end(kPayloadMessages);
}

// Defined only by the bindings: `type` the payload, `name` its spelling.
template <uint32_t Id>
struct MessagePayload;

template <uint32_t Id>
using PayloadOf = typename MessagePayload<Id>::type;

// Binds `number` (an AppMessageId) to `payloadType`. At namespace scope,
// outside every namespace, next to the type's definition.
#define KOVRA_MESSAGE_PAYLOAD(number, payloadType)                                           \
    template <>                                                                              \
    struct platform::MessagePayload<platform::number> {                                      \
        static_assert(platform::CarriesPayload(platform::number),                            \
                      #number " is not listed among the messages that carry a payload");     \
        using type = payloadType;                                                            \
        static constexpr const char* name = #payloadType;                                    \
    }

// A unit id and a fleet path, or an old and a new fleet path.
using TextPair = std::pair<std::string, std::string>;
// Unit ids, or a single fleet path.
using TextList = std::vector<std::string>;

// A message with its payload.
template <uint32_t Id>
AppMessage MakeMessage(PayloadOf<Id> payload, intptr_t wParam = 0, intptr_t lParam = 0);

// The message's payload when it is `Id` with the bound type; else null,
// and a wrong or missing payload of `Id` is reported.
template <uint32_t Id>
const PayloadOf<Id>* PayloadIn(const AppMessage& message);

// Reports and counts one wrong payload: `expected` the bound type's name.
void ReportWrongPayload(const AppMessage& message, const char* expected);

namespace detail {

// The one door to a message's payload, open only to the typed functions
// above: no other code can attach a payload to a number or read one as
// another type.
struct PayloadAccess {
private:
    static AppMessage With(uint32_t id, intptr_t wParam, intptr_t lParam, std::any payload)
    {
        AppMessage message(id, wParam, lParam);
        message.m_payload = std::move(payload);
        return message;
    }
    static const std::any& Of(const AppMessage& message) { return message.m_payload; }

    template <uint32_t Id>
    friend AppMessage platform::MakeMessage(PayloadOf<Id> payload, intptr_t wParam, intptr_t lParam);
    template <uint32_t Id>
    friend const PayloadOf<Id>* platform::PayloadIn(const AppMessage& message);
    friend void platform::ReportWrongPayload(const AppMessage& message, const char* expected);
};

}  // namespace detail

template <uint32_t Id>
AppMessage MakeMessage(PayloadOf<Id> payload, intptr_t wParam, intptr_t lParam)
{
    static_assert(CarriesPayload(Id));
    return detail::PayloadAccess::With(Id, wParam, lParam, std::any(std::move(payload)));
}

// A message of a number that carries no payload.
template <uint32_t Id>
AppMessage MakeMessage(intptr_t wParam = 0, intptr_t lParam = 0)
{
    static_assert(!CarriesPayload(Id), "this message carries a payload: pass it (and include its binding)");
    return AppMessage(Id, wParam, lParam);
}

// Told about each payload of the wrong type; by default written to stderr.
// The program sends it to its log.
void SetWrongPayloadReporter(std::function<void(const std::string&)> reporter);
// Payloads of the wrong type seen since the process started.
unsigned long WrongPayloadCount();

template <uint32_t Id>
const PayloadOf<Id>* PayloadIn(const AppMessage& message)
{
    if (message.id != Id) return nullptr;
    if (const auto* payload = std::any_cast<PayloadOf<Id>>(&detail::PayloadAccess::Of(message))) return payload;
    ReportWrongPayload(message, MessagePayload<Id>::name);
    return nullptr;
}

// A handler registered for a payload number: the number and the type its
// function takes, as recorded when it was made (see HandlerBindings).
struct HandlerBinding {
    uint32_t id;
    std::type_index takes;
};

// Every typed handler made in this process so far.
std::vector<HandlerBinding> HandlerBindings();
void RecordHandlerBinding(uint32_t id, std::type_index takes);

namespace detail {

// The payload type a handler's function takes: the first parameter of a
// member function or of a (non-generic) function object's call operator.
template <class F>
struct TakenPayload : TakenPayload<decltype(&F::operator())> {};
template <class R, class C, class P, class... Rest>
struct TakenPayload<R (C::*)(const P&, Rest...)> { using type = P; };
template <class R, class C, class P, class... Rest>
struct TakenPayload<R (C::*)(const P&, Rest...) const> { using type = P; };

}  // namespace detail

// A message handler for `Id` over a function of its payload: `handler` is
// called with the payload and the message (for its parameters), and a wrong
// payload is reported and answered 0. The function must take exactly the
// bound type: another does not compile.
template <uint32_t Id, class F>
std::function<intptr_t(const AppMessage&)> TypedHandler(F handler)
{
    using Takes = typename detail::TakenPayload<F>::type;
    static_assert(std::is_same_v<Takes, PayloadOf<Id>>, "the handler must take the message's payload type");
    RecordHandlerBinding(Id, typeid(Takes));
    return [handler = std::move(handler)](const AppMessage& message) -> intptr_t {
        const PayloadOf<Id>* payload = PayloadIn<Id>(message);
        return payload != nullptr ? handler(*payload, message) : 0;
    };
}

// The same over a member function of `owner`.
template <uint32_t Id, class Owner, class Takes>
std::function<intptr_t(const AppMessage&)> TypedHandler(Owner* owner,
                                                        intptr_t (Owner::*member)(const Takes&, const AppMessage&))
{
    static_assert(std::is_same_v<Takes, PayloadOf<Id>>, "the handler must take the message's payload type");
    RecordHandlerBinding(Id, typeid(Takes));
    return [owner, member](const AppMessage& message) -> intptr_t {
        const PayloadOf<Id>* payload = PayloadIn<Id>(message);
        return payload != nullptr ? (owner->*member)(*payload, message) : 0;
    };
}

}  // namespace platform

// The payloads of the standard library's types (the rest are bound beside
// their owners).
KOVRA_MESSAGE_PAYLOAD(WM_APP_VIEW_LAST_UNREAD_MESSAGE, std::string);  // the unit id
KOVRA_MESSAGE_PAYLOAD(WM_APP_REMOTE_SMS_OVERFLOW, std::string);  // the unit id
KOVRA_MESSAGE_PAYLOAD(WM_APP_MODEM_NOT_RESPONDING, std::string);  // the COM port name
KOVRA_MESSAGE_PAYLOAD(WM_APP_CANCEL_QUEUED_CALL, std::string);  // the unit id
KOVRA_MESSAGE_PAYLOAD(WM_APP_SELECT_UNIT_IN_TOTE, std::string);  // the unit id
KOVRA_MESSAGE_PAYLOAD(WM_APP_DRIVER_MESSAGE_READ_STATE, std::string);  // the unit id
KOVRA_MESSAGE_PAYLOAD(WM_APP_UNIT_LIVE_OR_DORMANT, std::string);  // the unit id
KOVRA_MESSAGE_PAYLOAD(WM_APP_CHANGE_UNIT_FLEET, platform::TextPair);  // the unit id, its new fleet path
KOVRA_MESSAGE_PAYLOAD(WM_APP_UNIT_FLEET_CHANGED, platform::TextPair);
KOVRA_MESSAGE_PAYLOAD(WM_APP_CHANGE_FLEET_NAME, platform::TextPair);  // the old fleet path, the new one
KOVRA_MESSAGE_PAYLOAD(WM_APP_FLEET_NAME_CHANGED, platform::TextPair);
// A unit id (lParam 0) or a schedule name (lParam 1).
KOVRA_MESSAGE_PAYLOAD(WM_APP_EDIT_SELECTED_SCHEDULE, std::string);
KOVRA_MESSAGE_PAYLOAD(WM_APP_EDIT_SELECTED_UNIT, std::string);  // the unit id
// Filled with the new schedule's name, left empty when none was created.
KOVRA_MESSAGE_PAYLOAD(WM_APP_CREATE_NEW_SCHEDULE, std::shared_ptr<std::string>);
KOVRA_MESSAGE_PAYLOAD(WM_APP_CHANGE_SCHEDULE_OF_UNITS, platform::TextList);  // the unit ids
KOVRA_MESSAGE_PAYLOAD(WM_APP_SETUP_PROGRESS_WINDOW, std::string);  // the caption
KOVRA_MESSAGE_PAYLOAD(WM_APP_COMPOSE_IN_CAB_MESSAGE, platform::TextList);  // the unit ids
KOVRA_MESSAGE_PAYLOAD(WM_APP_LAUNCH_FLEET_REPORT, platform::TextList);  // the fleet path first
KOVRA_MESSAGE_PAYLOAD(WM_APP_LAUNCH_POSITION_REPORT, platform::TextList);  // the unit ids
KOVRA_MESSAGE_PAYLOAD(WM_APP_COMPOSE_FREE_TEXT_SMS, platform::TextList);  // the unit ids
KOVRA_MESSAGE_PAYLOAD(WM_APP_LAUNCH_REPORT_FOR_UNITS, platform::TextList);  // the unit ids
KOVRA_MESSAGE_PAYLOAD(WM_APP_SELECT_UNIT_IN_MAP, std::string);  // the unit id
KOVRA_MESSAGE_PAYLOAD(WM_APP_SELECT_RESOURCE_IN_MAP, std::string);  // the unit id; wParam its symbol id
KOVRA_MESSAGE_PAYLOAD(WM_APP_IS_MAP_SHOWN, std::shared_ptr<bool>);  // the answer, filled in
KOVRA_MESSAGE_PAYLOAD(WM_APP_TRACK_SELECTION_CHANGED, std::string);  // the selected unit's id
KOVRA_MESSAGE_PAYLOAD(WM_APP_MOVE_TRACK_VEHICLE, std::string);  // the track point's key (its row number)
