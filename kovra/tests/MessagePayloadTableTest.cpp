// The payload table of the application messages: for every number that
// carries data, the one type its senders put in and its handlers take, as
// bound beside the type's owner. The list below is checked against the
// bindings by the compiler, and at run time against the numbers that carry
// a payload and the handlers the back end registers for them.
#include "comms/fleet/ResourceConfigChange.h"
#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehiclePayloads.h"
#include "comms/sms/DriverPresets.h"
#include "comms/sms/SmsPayloads.h"
#include "comms/sms/SmsTextMessage.h"
#include "drevant/engine/Diagnostics.h"
#include "drevant/engine/logging/RealTimePayloads.h"
#include "drevant/engine/modem/ModemPayloads.h"
#include "drevant/engine/scheduling/CallPayloads.h"
#include "drevant/engine/scheduling/MapPayloads.h"
#include "drevant/engine/scheduling/Resource.h"
#include "drevant/engine/scheduling/ResourceCollection.h"
#include "drevant/engine/logging/MessageViewCopy.h"
#include "drevant/engine/scheduling/SchedulingPayloads.h"
#include "drevant/facade/Drevant.h"
#include "drevant/facade/events/RaisedEvent.h"
#include "drevant/facade/MainFrameRequests.h"
#include "drevant/facade/document/HomeLocation.h"
#include "drevant/facade/handler/HandlerPayloads.h"
#include "drevant/facade/handler/HandlerRequests.h"
#include "drevant/facade/histories/HistoryMessages.h"
#include "drevant/facade/histories/HistoryPayloads.h"
#include "drevant/facade/histories/drivermessages/OnScreenMessageHistory.h"
#include "drevant/facade/histories/events/OrbelEventHistory.h"
#include "drevant/facade/histories/sms/SmsHistory.h"
#include "drevant/facade/modem/UserQuestions.h"
#include "drevant/facade/relay/HandlerWindow.h"
#include "drevant/facade/relay/WindowMessageRelay.h"
#include "kovra/tests/FrameTestSupport.h"
#include "platform/dispatch/MessagePayload.h"
#include "shared/places/UserPlaceRequests.h"
#include "platform/map/MapPayloads.h"
#include "shared/places/PlacePayloads.h"
#include "zentrice/logdb/TrackPayloads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <typeindex>

namespace {

// A row of the table: the number and the type it carries, which must be
// the type bound to it.
template <uint32_t Id, class Payload>
std::pair<uint32_t, std::type_index> Row()
{
    // The comparison is exact, so constness inside a smart pointer counts: a row giving
    // SharedPlace for WM_APP_GO_TO_USER_PLACE would not compile, because that number is bound to a
    // shared pointer to a const CUserPlace. The check runs when the map below instantiates Row for
    // a number, so a number left out of the map is not checked here but by the first test.
    static_assert(std::is_same_v<platform::PayloadOf<Id>, Payload>, "the table and the binding differ");
    // A type_info can be neither copied nor stored by value, so the pair holds it as a type_index,
    // which can be compared at run time with what a handler says it takes. typeid ignores const at
    // the top level of a type but keeps it inside template arguments, so SmsCopy and a pointer to
    // a non-const message stay different.
    return {Id, typeid(Payload)};
}

using SmsCopy = std::shared_ptr<const CSmsTextMessage>;
using RecordCopy = std::shared_ptr<const CTraceableMessage>;
using SharedPlace = std::shared_ptr<CUserPlace>;

// Keyed by number so that the tests can look up a single row. If a number were written twice, the
// map would keep the first row and silently drop the second; Row's check means that both would
// name the same type. A new payload number needs its binding, its place in kPayloadMessages and a
// row here, or the build or the first test fails.
const std::map<uint32_t, std::type_index> kPayloadTable = {
    Row<platform::WM_APP_MODEM_STATE, drevant::ModemStateContext>(),
    Row<platform::WM_APP_DIAGNOSTICS_TEXT, drevant::DiagnosticLine>(),
    Row<platform::WM_APP_SPECIAL_MODEM_FUEL_METER_REQUEST, std::shared_ptr<drevant::FuelMeterQuestion>>(),
    Row<platform::WM_APP_SPECIAL_MODEM_REGISTRATION_REQUEST, std::shared_ptr<drevant::RegistrationQuestion>>(),
    Row<platform::WM_APP_VIEW_LAST_UNREAD_MESSAGE, std::string>(),
    Row<platform::WM_APP_REMOTE_SMS_OVERFLOW, std::string>(),
    Row<platform::WM_APP_MODEM_SETTINGS_CHANGED, drevant::CBaseModemInfo>(),
    Row<platform::WM_APP_MODEM_NOT_RESPONDING, std::string>(),
    Row<platform::WM_APP_CALL_REQUEST_QUEUED, drevant::RequestQueueReport>(),
    Row<platform::WM_APP_CALL_REQUEST_DEQUEUED, drevant::RequestQueueReport>(),
    Row<platform::WM_APP_CALL_REQUEST_REMOVED, drevant::RequestQueueReport>(),
    Row<platform::WM_APP_CALL_NOTIFICATION_QUEUED, drevant::NotificationQueueReport>(),
    Row<platform::WM_APP_CALL_NOTIFICATION_DEQUEUED, drevant::NotificationQueueReport>(),
    Row<platform::WM_APP_CANCEL_QUEUED_CALL, std::string>(),
    Row<platform::WM_APP_REQUEST_LOG_UPDATED, drevant::RequestLogCopy>(),
    Row<platform::WM_APP_NOTIFICATION_LOG_UPDATED, drevant::NotificationLogCopy>(),
    Row<platform::WM_APP_EVENT_HISTORY_INITIALISED, COrbelEventHistory*>(),
    Row<platform::WM_APP_EVENT_RAISED, drevant::events::RaisedEventPayload>(),
    Row<platform::WM_APP_SMS_HISTORY_INITIALISED, const CSmsHistory*>(),
    Row<platform::WM_APP_NEW_SMS, SmsCopy>(),
    Row<platform::WM_APP_REALTIME_POSITION, RecordCopy>(),
    Row<platform::WM_APP_STATUS_BOARD_MESSAGE, RecordCopy>(),
    Row<platform::WM_APP_CALL_REQUEST_DISPATCHED, std::shared_ptr<const CCallRequest>>(),
    Row<platform::WM_APP_RESOURCE_SCHEDULE_CHANGED, drevant::ResourceScheduleView>(),
    Row<platform::WM_APP_SELECT_UNIT_IN_TOTE, std::string>(),
    Row<platform::WM_APP_CALL_PROGRESS, drevant::CallProgress>(),
    Row<platform::WM_APP_CREATE_NEW_VEHICLE_SYMBOL, std::shared_ptr<drevant::VehicleOnMap>>(),
    Row<platform::WM_APP_CUSTOMISE_VEHICLE_ATTRIBUTES, drevant::VehicleOnMap>(),
    Row<platform::WM_APP_NOTIFY_MAP_OF_VEHICLE_LOCATION, drevant::CVehicleTag>(),
    Row<platform::WM_APP_TOUCH_LATEST_POSITION, drevant::VehicleOnMap>(),
    Row<platform::WM_APP_REMOVE_SYMBOL_FROM_MAP, drevant::CVehicleTag>(),
    Row<platform::WM_APP_MOVE_TRACK_VEHICLE_ON_MAP, drevant::CVehicleTag>(),
    Row<platform::WM_APP_UPDATE_TRAIL, std::shared_ptr<const CMessageCollection>>(),
    Row<platform::WM_APP_SELECT_UNIT_IN_MAP, std::string>(),
    Row<platform::WM_APP_SELECT_RESOURCE_IN_MAP, std::string>(),
    Row<platform::WM_APP_SET_SPOT_SYMBOL, platform::GeoPoint>(),
    Row<platform::WM_APP_SHOW_GAZETTEER_ADDRESS, platform::MapCaption>(),
    Row<platform::WM_APP_CREATE_NEW_PLACE_SYMBOL, SharedPlace>(),
    Row<platform::WM_APP_DELETE_PLACE_SYMBOL, SharedPlace>(),
    Row<platform::WM_APP_MODIFY_PLACE_SYMBOL, SharedPlace>(),
    Row<platform::WM_APP_SHOW_ADDRESS_AREA, SharedPlace>(),
    Row<platform::WM_APP_HIDE_ADDRESS_AREA, SharedPlace>(),
    Row<platform::WM_APP_HIDE_UNIT_ON_MAP, drevant::VehicleOnMap>(),
    Row<platform::WM_APP_SHOW_GEOFENCE_AREA, SharedPlace>(),
    Row<platform::WM_APP_HIDE_GEOFENCE_AREA, SharedPlace>(),
    Row<platform::WM_APP_SMS_RECEIVED, SmsCopy>(),
    Row<platform::WM_APP_DRIVER_MESSAGE_READ_STATE, std::string>(),
    Row<platform::WM_APP_RESOURCE_PENDING_UPLOADS, drevant::PendingUploadState>(),
    Row<platform::WM_APP_UNIT_UPDATED, std::shared_ptr<const CVehicle>>(),
    Row<platform::WM_APP_DRIVER_MESSAGE_HISTORY_INITIALISED, COnScreenMessageHistory*>(),
    Row<platform::WM_APP_DRIVER_MESSAGE_LOGGED, drevant::histories::SDriverMessageFiled>(),
    Row<platform::WM_APP_EDIT_SELECTED_SCHEDULE, std::string>(),
    Row<platform::WM_APP_EDIT_SELECTED_UNIT, std::string>(),
    Row<platform::WM_APP_CREATE_NEW_SCHEDULE, std::shared_ptr<std::string>>(),
    Row<platform::WM_APP_CHANGE_SCHEDULE_OF_UNITS, platform::TextList>(),
    Row<platform::WM_APP_MESSAGE_VIEW_MESSAGE, std::shared_ptr<const CTraceableMessage>>(),
    Row<platform::WM_APP_SETUP_PROGRESS_WINDOW, std::string>(),
    Row<platform::WM_APP_HOME_LOCATION, drevant::HomeLocation>(),
    Row<platform::WM_APP_ADDRESS_LOOKUP, std::shared_ptr<drevant::AddressLookup>>(),
    Row<platform::WM_APP_DISTANCE_FROM_HOME, std::shared_ptr<drevant::DistanceFromHome>>(),
    Row<platform::WM_APP_IS_MAP_SHOWN, std::shared_ptr<bool>>(),
    Row<platform::WM_APP_CALL_UNIT_NOW, drevant::CallUnitsNow>(),
    Row<platform::WM_APP_LOG_SMS, SmsCopy>(),
    Row<platform::WM_APP_UPLOAD_MESSAGES_SENT, drevant::UploadMessagesSent>(),
    Row<platform::WM_APP_IN_CAB_TEXT_DELIVERED, drevant::InCabDelivery>(),
    Row<platform::WM_APP_SEND_URGENT_IN_CAB_MESSAGE, drevant::UrgentInCabText>(),
    Row<platform::WM_APP_SEND_UPLOAD_MESSAGE, drevant::UploadMessageToSend>(),
    Row<platform::WM_APP_SEND_FREE_TEXT_SMS, drevant::FreeTextSms>(),
    Row<platform::WM_APP_INCOMING_CALL, drevant::IncomingCall>(),
    Row<platform::WM_APP_LOOKUP_UNIT_BY_DATA_NUMBER, std::shared_ptr<drevant::UnitLookup>>(),
    Row<platform::WM_APP_OBTAIN_DRIVER_PRESETS, std::shared_ptr<CDriverPresetCollection>>(),
    Row<platform::WM_APP_RESOURCE_CONFIG_CHANGE, std::shared_ptr<ResourceConfigChange>>(),
    Row<platform::WM_APP_SCHEDULE_DELETED, drevant::ScheduleRename>(),
    Row<platform::WM_APP_UNIT_LIVE_OR_DORMANT, std::string>(),
    Row<platform::WM_APP_CHANGE_UNIT_FLEET, platform::TextPair>(),
    Row<platform::WM_APP_UNIT_FLEET_CHANGED, platform::TextPair>(),
    Row<platform::WM_APP_CHANGE_FLEET_NAME, platform::TextPair>(),
    Row<platform::WM_APP_FLEET_NAME_CHANGED, platform::TextPair>(),
    Row<platform::WM_APP_USER_INTERFACE_JOB, std::shared_ptr<drevant::CBoundedJob>>(),
    Row<platform::WM_APP_COMPOSE_IN_CAB_MESSAGE, platform::TextList>(),
    Row<platform::WM_APP_LAUNCH_FLEET_REPORT, platform::TextList>(),
    Row<platform::WM_APP_GO_TO_USER_PLACE, std::shared_ptr<const CUserPlace>>(),
    Row<platform::WM_APP_LAUNCH_POSITION_REPORT, platform::TextList>(),
    Row<platform::WM_APP_COMPOSE_FREE_TEXT_SMS, platform::TextList>(),
    Row<platform::WM_APP_LAUNCH_AREA_GEOFENCE_REPORT, AreaGeofenceReportRequest>(),
    Row<platform::WM_APP_LAUNCH_REPORT_FOR_UNITS, platform::TextList>(),
    Row<platform::WM_APP_SET_VIEW_PORT, platform::GeoRect>(),
    Row<platform::WM_APP_GET_VIEW_PORT, std::shared_ptr<platform::GeoRect>>(),
    Row<platform::WM_APP_OVERVIEW_RECTANGLE, platform::GeoRect>(),
    Row<platform::WM_APP_TRACK_SELECTION_CHANGED, std::string>(),
    Row<platform::WM_APP_MOVE_TRACK_VEHICLE, std::string>(),
};

// Every typed handler made in this process so far takes the type the
// table lists for its number.
void ExpectEveryTypedHandlerTakesItsNumbersType()
{
    // With no handlers registered this loop has nothing to compare and passes. The callers
    // therefore register first and check that the handlers they expect are present before they
    // rely on it.
    for (const platform::HandlerBinding& binding : platform::HandlerBindings()) {
        // find rather than operator[], which a const map does not offer and which would need a
        // default type_index, a type that has none.
        const auto row = kPayloadTable.find(binding.id);
        // The fatal form is needed because the next line dereferences the iterator. It returns
        // from this helper only: bindings after an unknown number go unchecked in that call, while
        // the calling test carries on.
        ASSERT_NE(row, kPayloadTable.end()) << std::hex << binding.id << " is not in the table";
        // Not fatal, so one run reports each listed number whose handler takes another type, up to
        // the first number that has no row.
        EXPECT_EQ(binding.takes, row->second) << std::hex << binding.id;
    }
}

// Compares the table with kPayloadMessages in both directions. The loop finds a listed number that
// has no row, and the size finds a row for a number that is not listed. Neither is enough alone:
// with one row missing and one foreign row added the sizes still agree, and only the loop fails.
TEST(MessagePayloadTable, ListsEveryNumberThatCarriesAPayloadOnce)
{
    EXPECT_EQ(kPayloadTable.size(), std::size(platform::kPayloadMessages));
    for (const uint32_t id : platform::kPayloadMessages) {
        // A map holds a key at most once, so the count is either 0, for a missing row, or 1.
        EXPECT_EQ(kPayloadTable.count(id), 1u) << std::hex << id;
        // A number that carries a payload must also be known to the message lookup, whatever the
        // table says about it.
        EXPECT_NE(platform::FindAppMessage(id), nullptr) << std::hex << id;
    }
}

TEST(MessagePayloadTable, EveryHandlerRegisteredForANumberTakesItsType)
{
    // The back end's handler window with its requests and the modem
    // threads' questions, as the program registers them.
    platform::LoopDispatcher ui;
    drevant::CWindowMessageRelay relay;
    // The window is built from the dispatcher and the relay, so both are declared before it.
    // Locals are destroyed in reverse order, which means the requests and the window go first and
    // the two objects they were built on go last.
    drevant::CHandlerWindow window(ui, relay);
    drevant::CHandlerRequests requests(drevant::CDrevant::GetInstance());
    requests.Register(window);
    // The questions are registered in two calls, and the first also takes the dispatcher. Both
    // must come before the bindings are read below, as must the Register call above.
    drevant::CBoundedUserQuestions::ServeQuestions(window, ui);
    drevant::CBoundedUserQuestions::Serve(window);

    // Read only after the registrations above, since the search below has to find the handlers
    // they add.
    const auto bindings = platform::HandlerBindings();
    for (const uint32_t id : platform::kPayloadMessages) {
        // The table also covers numbers that the relay does not keep for the handler window. These
        // are skipped, so lacking a typed handler here is no failure for them.
        if (!platform::RelayKeeps(platform::AppWindow::HandlerWindow, id)) continue;
        // Looks for the number alone and ignores the type. This catches a number with no typed
        // handler at all, which the type comparison at the end cannot notice because it walks only
        // the bindings that exist.
        const bool typed = std::any_of(bindings.begin(), bindings.end(),
                                       [id](const platform::HandlerBinding& binding) { return binding.id == id; });
        EXPECT_TRUE(typed) << std::hex << id << ": the handler window serves it without a typed handler";
    }
    // Goes through the whole list of bindings, not just the numbers kept for this window, so a
    // handler registered for a skipped number has its type checked too.
    ExpectEveryTypedHandlerTakesItsNumbersType();
}

// Adds nothing to the frame fixture but a suite name of its own. GoogleTest requires all tests of
// a suite to share one fixture class, so this test cannot join MessagePayloadTable, whose tests
// use plain TEST.
class MessagePayloadTableFrame : public kovra::frametest::FrameFixture {};

TEST_F(MessagePayloadTableFrame, TheMainFramesTypedHandlersTakeTheirNumbersTypes)
{
    Build();  // the main frame registers its handlers as the program does
    const auto bindings = platform::HandlerBindings();
    // Two numbers stand as samples that the frame's typed handlers really were registered, one
    // carrying plain text and one a shared bool. Without them the type check below could pass with
    // no frame handler in the list.
    for (const uint32_t id : {platform::WM_APP_SELECT_UNIT_IN_MAP, platform::WM_APP_IS_MAP_SHOWN}) {
        EXPECT_TRUE(std::any_of(bindings.begin(), bindings.end(),
                                [id](const platform::HandlerBinding& binding) { return binding.id == id; }))
            << std::hex << id << ": the main frame serves it without a typed handler";
    }
    // Covers the frame's other typed handlers as well as the two samples, so a new one with the
    // wrong type fails here without being added to the list above.
    ExpectEveryTypedHandlerTakesItsNumbersType();
}

}  // namespace
