// The main frame's window messages: the relay filter, the facade's numbers
// through one table, the frame's own services (animations, mailbox and
// alert, document-change fan-out, map forwarding, progress window, alarm,
// timers) and what the back end's handler answers through it.
#include "comms/fleet/ResourceConfigChange.h"
#include "comms/fleet/Vehicle.h"
#include "comms/sms/DriverPresets.h"
#include "comms/sms/SmsPayloads.h"
#include "drevant/engine/logging/RealTimePayloads.h"
#include "drevant/engine/modem/ModemPayloads.h"
#include "comms/messages/TraceableMessage.h"
#include "drevant/engine/logging/MessageViewCopy.h"
#include "drevant/facade/MainFrameRequests.h"
#include "drevant/facade/relay/WindowMessageRelay.h"
#include "kovra/frame/FrameDispatch.h"
#include "kovra/frame/MainFrame.h"
#include "kovra/tests/FrameTestSupport.h"
#include "lumvex/views/AnimateCtrlEx.h"
#include "platform/dispatch/AppMessages.h"
#include "shared/places/UserPlaceRequests.h"
#include "shared/places/PlacePayloads.h"
#include "zentrice/reports/Zentrice.h"

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

namespace kovra {
namespace {
namespace frame_dispatch_cases {

using platform::AppMessage;
using namespace frametest;

class FrameDispatchTest : public FrameFixture {};

TEST_F(FrameDispatchTest, TheRelaySlotKeepsTheFramesThirteenNumbers)
{
    const std::set<uint32_t> kept = {0x8101, 0x81B1, 0x81B6, 0x81BB, 0x81E3, 0x81E5, 0x81E8,
                                     0x81FA, 0x81FB, 0x81FC, 0x81FD, 0x8703, 0x8704};
    // The comparison works both ways over the whole table: a listed number must be kept and an
    // unlisted one must not, so a message added to the table stays out of the frame unless it is
    // added here too.
    for (const platform::AppMessageInfo& info : platform::kAppMessageTable) {
        EXPECT_EQ(platform::RelayKeeps(platform::AppWindow::MainFrame, info.id), kept.count(info.id) == 1)
            << std::hex << info.id;
    }
    // Numbers outside the kept list are refused here as well, whether they lie just beside the
    // range used or at the very end.
    for (uint32_t outside : {0x8000u, 0x81FFu, 0xFFFFu}) {
        EXPECT_FALSE(platform::RelayKeeps(platform::AppWindow::MainFrame, outside));
    }
}

TEST_F(FrameDispatchTest, ADriverMessagesCopyReachesTheFacadeAndIsReleasedOnce)
{
    Build();
    drevant::CWindowMessageRelay relay;
    drevant::CWindowRelaySlot slot(platform::AppWindow::MainFrame, m_frame->Messages());
    slot.Connect(relay);
    auto record = std::make_shared<const CTraceableMessage>(nullptr, "driver record");
    // Post() only queues the message, so the facade sees it once the event loop runs.
    relay.Post(platform::MakeMessage<platform::WM_APP_MESSAGE_VIEW_MESSAGE>(record));
    relay.Post(platform::MakeMessage<platform::WM_APP_MODEM_MESSAGE_COUNT>());  // not the frame's
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_facade.calls.empty(); }, 5000));
    // One more turn of the event loop gives the second message a chance to arrive, so that the
    // count of one below also shows that it was filtered out.
    QCoreApplication::processEvents();
    ASSERT_EQ(m_facade.calls.size(), 1u);
    EXPECT_EQ(m_facade.calls[0].id, platform::WM_APP_MESSAGE_VIEW_MESSAGE);
    EXPECT_EQ(m_facade.calls[0].payloadText, "driver record");
    EXPECT_EQ(record.use_count(), 1);  // every copy made on the way is gone
    // The slot leaves the relay before either of them goes out of scope.
    slot.Disconnect(relay);
}

TEST_F(FrameDispatchTest, EveryFacadeNumberReachesItsOperationAndReturnsItsAnswer)
{
    Build();
    // Each number with its own payload, and what the facade reads of it.
    const platform::TextList units {"payload"};
    auto registration = std::make_shared<drevant::RegistrationQuestion>();
    registration->caption = "payload";
    // Each message carries 11 and 22 as its arguments, so a mix-up of wParam and lParam shows. The
    // text is what the recording facade could read from the payload, and it is empty for the
    // report dialog, which has none.
    const std::pair<platform::AppMessage, const char*> cases[] = {
        {platform::MakeMessage<platform::WM_APP_SPECIAL_MODEM_FUEL_METER_REQUEST>(
             std::make_shared<drevant::FuelMeterQuestion>(), 11, 22),
         RecordingFacade::kFuelMeterQuestion},
        {platform::MakeMessage<platform::WM_APP_SPECIAL_MODEM_REGISTRATION_REQUEST>(registration, 11, 22), "payload"},
        {platform::MakeMessage<platform::WM_APP_VIEW_LAST_UNREAD_MESSAGE>(std::string("payload"), 11, 22), "payload"},
        {platform::MakeMessage<platform::WM_APP_CANCEL_QUEUED_CALL>(std::string("payload"), 11, 22), "payload"},
        {platform::MakeMessage<platform::WM_APP_EDIT_SELECTED_SCHEDULE>(std::string("payload"), 11, 22), "payload"},
        {platform::MakeMessage<platform::WM_APP_EDIT_SELECTED_UNIT>(std::string("payload"), 11, 22), "payload"},
        {platform::MakeMessage<platform::WM_APP_CREATE_NEW_SCHEDULE>(std::make_shared<std::string>("payload"), 11, 22),
         "payload"},
        {platform::MakeMessage<platform::WM_APP_CHANGE_SCHEDULE_OF_UNITS>(units, 11, 22), "payload"},
        {platform::MakeMessage<platform::WM_APP_MESSAGE_VIEW_MESSAGE>(
             std::make_shared<const CTraceableMessage>(nullptr, "payload"), 11, 22),
         "payload"},
        {platform::MakeMessage<platform::WM_APP_SHOW_REPORT_DIALOG>(11, 22), ""},
        {platform::MakeMessage<platform::WM_APP_DISTANCE_FROM_HOME>(std::make_shared<drevant::DistanceFromHome>(), 11,
                                                                    22),
         "position"},
        {platform::MakeMessage<platform::WM_APP_COMPOSE_IN_CAB_MESSAGE>(units, 11, 22), "payload"},
        {platform::MakeMessage<platform::WM_APP_LAUNCH_FLEET_REPORT>(units, 11, 22), "payload"},
        {platform::MakeMessage<platform::WM_APP_LAUNCH_POSITION_REPORT>(units, 11, 22), "payload"},
        {platform::MakeMessage<platform::WM_APP_COMPOSE_FREE_TEXT_SMS>(units, 11, 22), "payload"},
        {platform::MakeMessage<platform::WM_APP_LAUNCH_AREA_GEOFENCE_REPORT>(
             AreaGeofenceReportRequest {"payload", {}}, 11, 22),
         "payload"},
        {platform::MakeMessage<platform::WM_APP_LAUNCH_REPORT_FOR_UNITS>(units, 11, 22), "payload"},
    };
    // The count covers the whole process, so it is compared with its value from before the loop
    // and not with zero.
    const unsigned long wrongBefore = platform::WrongPayloadCount();
    for (const auto& [message, text] : cases) {
        // Clearing first means that the single call found afterwards belongs to this message.
        m_facade.calls.clear();
        const intptr_t answer = m_frame->Messages().Send(message);
        ASSERT_EQ(m_facade.calls.size(), 1u) << std::hex << message.id;
        EXPECT_EQ(m_facade.calls[0].id, message.id);
        EXPECT_EQ(m_facade.calls[0].wParam, 11);
        EXPECT_EQ(m_facade.calls[0].lParam, 22);
        EXPECT_EQ(m_facade.calls[0].payloadText, text) << std::hex << message.id;
        // The recording facade answers with the number plus one, for example 0x8106 for 0x8105.
        // The value is different for each message, so it can only have come from the matching
        // operation and not from a default of 0.
        EXPECT_EQ(answer, static_cast<intptr_t>(message.id) + 1);
    }
    EXPECT_EQ(platform::WrongPayloadCount(), wrongBefore) << "each facade number read its own payload type";
    // The wait cursor is switched by wParam, 1 for on and 0 for off, and arrives in a list of its
    // own.
    m_frame->Messages().Send({platform::WM_APP_WAIT_CURSOR, 1, 0});
    m_frame->Messages().Send({platform::WM_APP_WAIT_CURSOR, 0, 0});
    EXPECT_EQ(m_facade.waitCursor, (std::vector<bool> {true, false}));
    m_frame->Messages().Send(platform::MakeMessage<platform::WM_APP_VIEW_PRESET_MAP>(3));
    EXPECT_EQ(m_facade.presets, (std::vector<int> {3}));
}

TEST_F(FrameDispatchTest, WithoutAFacadeTheStandInAnswersZeroAndLogsEachNumberOnce)
{
    Build({.facade = false});
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m_frame->Messages().Send({0x8105, 1, 2}), 0);
    }
    auto* standIn = dynamic_cast<CFacadeStandIn*>(&m_dispatch->Facade());
    ASSERT_NE(standIn, nullptr);
    // The numbers are kept as a set, so three sends of 0x8105 leave one entry.
    EXPECT_EQ(standIn->Asked(), (std::set<std::string> {"0x8105"}));
}

TEST_F(FrameDispatchTest, ANewDocumentClearsTheWindowsThenRebuildsTheResourcesThenTheMap)
{
    for (bool map : {true, false}) {
        Build({.map = map});
        // Building the frame may leave entries of its own, which are not part of the order checked
        // here.
        m_log.clear();
        m_mapAnswer = 7;
        const intptr_t answer = m_frame->Messages().Send(platform::MakeMessage<platform::WM_APP_NEW_DOCUMENT>(4, 5));
        // The five windows are cleared first, while the old resources are still there; then the
        // resources are rebuilt, and the map comes last so that it draws from the new ones.
        std::vector<std::string> expected = {"relay 8161", "relay 8171", "relay 8151", "relay 8141",
                                             "relay 81B8", "resources"};
        if (map) {
            expected.push_back("map 8180");
        }
        EXPECT_EQ(m_log, expected) << map;
        // The answer is the map's own, 7 here, and 0 when there is no map to ask.
        EXPECT_EQ(answer, map ? 7 : 0);
    }
}

TEST_F(FrameDispatchTest, UnitAndPlaceMessagesGoToTheMapOnlyWhenThereIsOne)
{
    for (bool map : {true, false}) {
        Build({.map = map});
        m_log.clear();
        m_mapAnswer = 1;
        // Selecting a unit has a different answer, -2, from the 1 of the other map messages, so
        // the test can tell the two routes apart.
        m_selectAnswer = -2;
        EXPECT_EQ(m_frame->Messages().Send(platform::MakeMessage<platform::WM_APP_SELECT_UNIT_IN_MAP>("VAN 7")),
                  map ? -2 : 0);
        const auto place = std::make_shared<CUserPlace>();
        for (const AppMessage& message : {platform::MakeMessage<platform::WM_APP_CREATE_NEW_PLACE_SYMBOL>(place),
                                          platform::MakeMessage<platform::WM_APP_DELETE_PLACE_SYMBOL>(place),
                                          platform::MakeMessage<platform::WM_APP_MODIFY_PLACE_SYMBOL>(place)}) {
            // The three place messages are forwarded to the map with their numbers unchanged, and
            // its answer comes back; without a map nothing is called and the answer is 0.
            EXPECT_EQ(m_frame->Messages().Send(message), map ? 1 : 0);
        }
        const std::vector<std::string> expected = {"select VAN 7", "map 8198", "map 8199", "map 819A"};
        EXPECT_EQ(m_log, map ? expected : std::vector<std::string> {}) << map;
    }
}

TEST_F(FrameDispatchTest, TheHandlersAnswerToAUnitsConfigurationChangeReturnsToTheUnit)
{
    Build();
    // The back end's handler window flags units that have a call resource.
    m_relayAnswer = [](const AppMessage& message) -> intptr_t {
        // The reply travels inside the shared payload: the handler sets the flag on the sender's
        // own object, and its return value stays 0. A copy of the payload on the way would lose
        // the answer.
        if (const auto* change = platform::PayloadIn<platform::WM_APP_RESOURCE_CONFIG_CHANGE>(message)) {
            (*change)->flag = (*change)->unitId == "VAN 1" ? 1 : 0;
        }
        return 0;
    };
    CVehicle flagged("VAN 1", "07700900001");
    CVehicle unknown("VAN 2", "07700900002");
    // SetLoggingInterval returns what the handler put in the flag, true for VAN 1 and false for
    // VAN 2, although both changes were relayed.
    EXPECT_TRUE(flagged.SetLoggingInterval(120));
    EXPECT_FALSE(unknown.SetLoggingInterval(120));
    EXPECT_EQ(m_log, (std::vector<std::string> {"relay 820D", "relay 820D"}));
    m_frame->Messages().Send(platform::MakeMessage<platform::WM_APP_OBTAIN_DRIVER_PRESETS>(
        std::make_shared<CDriverPresetCollection>()));
    EXPECT_EQ(m_log.back(), "relay 820C");
}

TEST_F(FrameDispatchTest, ThePhoneFollowsTheCallsAndTheMailboxTheUnreadMessages)
{
    Build();
    struct Step {
        int state;
        int calls;
    };
    // The steps build on each other in one frame. States 3 and 5 each add a call (1, then 2), 7
    // and 45 change nothing, and 39 takes one away (2 to 1, then 1 to 0). The last 39 arrives with
    // no call left and the count stays at 0.
    for (const Step& step : {Step {3, 1}, Step {5, 2}, Step {7, 2}, Step {39, 1}, Step {45, 1}, Step {39, 0},
                             Step {39, 0}}) {
        // The state is in the low half of lParam, with a 2 in the upper half; the handler has to
        // separate them or no state would match.
        m_frame->Messages().Send(
            platform::MakeMessage<platform::WM_APP_MODEM_STATE>(drevant::ModemStateContext {}, 0, step.state | (2 << 16)));
        EXPECT_EQ(m_frame->CellPhone()->GetActiveCalls(), step.calls) << step.state;
        // The animation runs exactly while at least one call is counted.
        EXPECT_EQ(m_frame->CellPhone()->IsPlaying(), step.calls > 0) << step.state;
    }
    for (bool unread : {true, false, true}) {
        m_unread = unread;
        // Two different messages make the mailbox look at the unread state again, and both must
        // follow it in each direction. The loop variable is a copy, so it can be moved into
        // Send().
        for (platform::AppMessage message :
             {platform::MakeMessage<platform::WM_APP_VEHICLE_COLLECTION_CHANGED>(),
              platform::MakeMessage<platform::WM_APP_DRIVER_MESSAGE_READ_STATE>(std::string("VAN1"), 0, 1)}) {
            m_frame->Messages().Send(std::move(message));
            EXPECT_EQ(m_frame->MailBox()->IsPlaying(), unread);
        }
    }
}

TEST_F(FrameDispatchTest, AnIncomingDriverMessageSoundsAndShowsTheFrameAsThePreferencesAsk)
{
    struct Case {
        bool beep;
        bool show;
    };
    for (const Case& c : {Case {true, false}, Case {false, true}, Case {false, false}}) {
        Build();
        m_beep = c.beep;
        m_show = c.show;
        m_unread = true;
        // The frame starts minimized so that bringing it up is visible as a change.
        m_frame->showMinimized();
        // The message pointer is null: the sound, the mailbox and the showing of the frame depend
        // on the preferences and the unread state, not on the message's content.
        m_frame->Messages().Send(
            platform::MakeMessage<platform::WM_APP_STATUS_BOARD_MESSAGE>(std::shared_ptr<const CTraceableMessage>()));
        EXPECT_TRUE(m_frame->MailBox()->IsPlaying());
        const std::vector<std::string> sounds = {"play incoming once", "beep 300/75 400/150"};
        // The two preferences are independent. With the beep off the sound log must be empty, and
        // with it on the named sound comes before the beeps.
        EXPECT_EQ(m_sounds.log, c.beep ? sounds : std::vector<std::string> {});
        EXPECT_EQ(m_frame->isMinimized(), !c.show);
    }
}

TEST_F(FrameDispatchTest, TheAlarmSoundsUntilItsLastAcknowledgementAndBeepsEachPeriod)
{
    Build();
    auto send = [&](uint32_t id) { m_frame->Messages().Send({id, 0, 0}); };
    // The alarm counts its requests: two on and one off leave 1, so it goes on sounding until the
    // second acknowledgement.
    send(platform::WM_APP_ALARM_ON);
    send(platform::WM_APP_ALARM_ON);
    send(platform::WM_APP_ALARM_OFF);
    EXPECT_EQ(m_dispatch->Alarm().Count(), 1);
    EXPECT_TRUE(m_dispatch->Alarm().IsBeeping());
    // Waiting for a second beep shows that the timer repeats and that the first was not a single
    // one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_sounds.Count("beep 2000/100 1000/100 500/100") >= 2; }, 5000));
    send(platform::WM_APP_ALARM_OFF);
    // The count stops at 0. If it went to -1, the next alarm would only bring it back to 0 and
    // stay silent.
    send(platform::WM_APP_ALARM_OFF);  // one too many
    EXPECT_EQ(m_dispatch->Alarm().Count(), 0);
    EXPECT_FALSE(m_dispatch->Alarm().IsBeeping());
    // The looping sound was started by the first request only; the second one just raised the
    // count.
    EXPECT_EQ(m_sounds.Count("play alarm looping"), 1);
    EXPECT_EQ(m_sounds.log.back(), "stop alarm");
}

TEST_F(FrameDispatchTest, TheTestAlarmSoundsForFiveSecondsOnTheClockWithoutSleeping)
{
    Build();
    // Answering the question with Cancel must leave the alarm untouched, so the count is still 0
    // afterwards.
    m_user.QueueMessageAnswer(platform::MessageAnswer::Cancel);
    m_frame->RunCommand(48130);
    EXPECT_EQ(m_dispatch->Alarm().Count(), 0);
    ASSERT_EQ(m_user.Calls().size(), 1u);
    EXPECT_EQ(m_user.Calls()[0].texts.at(1), CFrameAlarm::kTestQuestion);

    // The test alarm measures its five seconds on the fixture's clock, which moves only when m_now
    // is set, so the test does not have to wait that long.
    m_now = 100.0;
    EXPECT_TRUE(m_frame->RunCommand(48130));
    EXPECT_EQ(m_dispatch->Alarm().Count(), 1);
    EXPECT_FALSE(m_frame->Action(48130)->isEnabled());  // one test at a time
    // 4.9 seconds after the start the timer has run several times but the alarm must still be on;
    // at 105.0, five seconds after 100.0, the next step ends it.
    m_now = 104.9;
    QTest::qWait(50);  // several steps of the timer
    EXPECT_EQ(m_dispatch->Alarm().Count(), 1);
    m_now = 105.0;
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_dispatch->Alarm().Count() == 0; }, 5000));
    EXPECT_FALSE(m_dispatch->Alarm().IsTesting());
    EXPECT_EQ(m_sounds.log.back(), "stop alarm");
}

TEST_F(FrameDispatchTest, TheReplayTimerStartsOnceAndTheExtractionTimerCallsTheFacade)
{
    Build();
    // The extraction timer runs from the time the frame is built and needs no message to start it;
    // the fixture gives it a short period.
    EXPECT_TRUE(m_dispatch->ExtractionTimer().isActive());
    EXPECT_EQ(m_dispatch->ExtractionTimer().interval(), kTestExtractionMs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_facade.extractions >= 2; }, 5000));

    m_frame->Messages().Send(platform::MakeMessage<platform::WM_APP_START_REPLAY_TIMER>());
    // The second start must not add another timer. One stop message then ends the replay, and the
    // step count no longer grows.
    m_frame->Messages().Send(platform::MakeMessage<platform::WM_APP_START_REPLAY_TIMER>());
    EXPECT_TRUE(m_dispatch->IsReplaying());
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_replaySteps >= 3; }, 5000));
    m_frame->Messages().Send(platform::MakeMessage<platform::WM_APP_STOP_REPLAY_TIMER>());
    EXPECT_FALSE(m_dispatch->IsReplaying());
    const int steps = m_replaySteps;
    // A timer left running would step again within these 30 ms.
    QTest::qWait(30);
    EXPECT_EQ(m_replaySteps, steps);

    // The real periods.
    CFrameDispatch real(*m_frame, {});
    // A dispatcher made with empty services falls back to its built-in period of one minute.
    EXPECT_EQ(real.ExtractionTimer().interval(), 60000);
}

TEST_F(FrameDispatchTest, TheProgressWindowOpensStepsCancelsAndCloses)
{
    Build();
    // No window yet: the report library's callback has nothing to report to.
    m_frame->Messages().Send(platform::MakeMessage<platform::WM_APP_PROGRESS_HANDLER>());
    // False tells the report library to carry on, which is also the answer when there is no window
    // to show progress in.
    EXPECT_FALSE(CZentrice::UpdateProgressBarDisplay_Caller("Reading", 10));

    m_frame->Messages().Send(
        platform::MakeMessage<platform::WM_APP_SETUP_PROGRESS_WINDOW>(std::string("KOVRA Location Report")));
    // The dispatcher keeps the progress window; this pointer may be used only until the remove
    // message below.
    lumvex::CProgressThread* progress = m_dispatch->Progress();
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->IsShown());
    EXPECT_EQ(progress->Dialog().windowTitle(), "KOVRA Location Report");
    // The handler message is sent again because the first one came before there was a window to
    // connect to.
    m_frame->Messages().Send(platform::MakeMessage<platform::WM_APP_PROGRESS_HANDLER>());
    EXPECT_FALSE(CZentrice::UpdateProgressBarDisplay_Caller("Reading unit logs", 40));
    // The percentage and the step's text are joined into one line, here from 40 and "Reading unit
    // logs".
    EXPECT_EQ(progress->Dialog().GetText(), "40% Complete:   Reading unit logs");
    uitest::Shot(progress->Dialog(), "frame-progress");
    // Pressing the button closes nothing by itself. The next progress call returns true, which is
    // how the running report learns of the cancel, and the window stays until the remove message.
    QTest::mouseClick(progress->Dialog().findChild<QPushButton*>(), Qt::LeftButton);
    EXPECT_TRUE(CZentrice::UpdateProgressBarDisplay_Caller("Sorting", 0));
    EXPECT_TRUE(progress->IsShown());

    m_frame->Messages().Send({platform::WM_APP_REMOVE_PROGRESS_WINDOW, 0, 0});
    EXPECT_EQ(m_dispatch->Progress(), nullptr);
    // A late call from the library, after the window has gone, must be answered without touching
    // it.
    EXPECT_FALSE(CZentrice::UpdateProgressBarDisplay_Caller("late", 10));
    m_frame->Messages().Send({platform::WM_APP_REMOVE_PROGRESS_WINDOW, 0, 0});  // nothing to close
}

TEST_F(FrameDispatchTest, MapShownAndScreenAndPaneMessages)
{
    Build();
    const auto shown = std::make_shared<bool>(false);
    // The answer is given twice, as the return value and in the shared flag, and the two must
    // agree.
    EXPECT_EQ(m_frame->Messages().Send(platform::MakeMessage<platform::WM_APP_IS_MAP_SHOWN>(shown)), 1);
    EXPECT_TRUE(*shown);
    // With view 3 in the left pane the main map, view 2, is hidden; the message to show it brings
    // view 2 back.
    m_frame->ShowLeftPaneView(3);
    EXPECT_EQ(m_frame->Messages().Send(platform::MakeMessage<platform::WM_APP_IS_MAP_SHOWN>(shown)), 0);
    EXPECT_FALSE(*shown);
    m_frame->Messages().Send(platform::MakeMessage<platform::WM_APP_SHOW_MAIN_MAP>());
    EXPECT_EQ(m_frame->LeftPaneViewId(), 2);

    m_frame->Messages().Send(platform::MakeMessage<platform::WM_APP_MAP_DRAWING>(1));
    EXPECT_TRUE(m_frame->StatusAnimation()->IsPlaying());
    m_frame->Messages().Send(platform::MakeMessage<platform::WM_APP_MAP_DRAWING>(0));
    EXPECT_FALSE(m_frame->StatusAnimation()->IsPlaying());

    // The mouse over the overview makes it the active pane; over the main
    // map, the left pane again.
    m_frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get()));
    // The focus starts in a third view, so that its move to the overview is a real change.
    m_frame->View(7)->setFocus();
    m_frame->Messages().Send(platform::MakeMessage<platform::WM_APP_OVERVIEW_PANE_ACTIVITY>());
    EXPECT_EQ(QApplication::focusWidget(), m_frame->View(6));
    m_frame->Messages().Send(platform::MakeMessage<platform::WM_APP_MAIN_PANE_ACTIVITY>());
    EXPECT_EQ(QApplication::focusWidget(), m_frame->View(2));
    m_frame->Messages().Send(platform::MakeMessage<platform::WM_APP_MAIN_PANE_ACTIVITY>());  // already active
    EXPECT_EQ(QApplication::focusWidget(), m_frame->View(2));

    QWidget* modems = m_frame->MonitorWindow(8000);
    // A wParam of 5 shows the window just as 1 would: it is zero or not zero that decides.
    m_frame->Messages().Send({platform::WM_APP_MODEM_STATUS_VISIBILITY, 5, 0});
    EXPECT_TRUE(modems->isVisible());
    m_frame->Messages().Send({platform::WM_APP_MODEM_STATUS_VISIBILITY, 0, 0});
    EXPECT_FALSE(modems->isVisible());
}

}  // namespace frame_dispatch_cases
}  // namespace
}  // namespace kovra
