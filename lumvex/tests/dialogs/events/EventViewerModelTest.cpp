// The event viewer without a window: rows over a real history kept by a real
// keeper, with the alarm requests, relay messages and info windows recorded.
#include "lumvex/dialogs/events/EventViewerModel.h"

#include "comms/fleet/StationEvents.h"
#include "comms/fleet/UnitEvents.h"
#include "comms/messages/FixRecords.h"
#include "drevant/facade/histories/events/OrbelEventHistory.h"
#include "drevant/facade/relay/WindowMessageRelay.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/map/MapPayloads.h"
#include "lumvex/tests/dialogs/events/EventViewerTestSupport.h"

#include <gtest/gtest.h>

namespace event_viewer_model_cases {

using namespace lumvex::events;

namespace {

using eventviewertest::kUtc;

// Stands in for both neighbours of the model: the viewer's output and the window that the history
// reports to. Message numbers are kept in one list per channel, so a test can tell which way a
// message went.
class Recorder final : public IEventViewerOutput, public drevant::histories::IWindowSender {
public:
    // A balance and not a count of calls: a request followed by its withdrawal gives 0.
    void AlarmRequest(bool on) override { alarms += on ? 1 : -1; }
    void SendThroughRelay(platform::AppMessage message) override
    {
        relay.push_back(message.id);
        // The payload pointer is null for any message other than the spot symbol one, so the mark
        // keeps its last position when later messages pass through.
        if (const platform::GeoPoint* at = platform::PayloadIn<platform::WM_APP_SET_SPOT_SYMBOL>(message))
            marked = *at;
    }
    std::intptr_t SendWindowsMessage(platform::AppMessage message) override
    {
        history.push_back(message.id);
        return 0;
    }
    void InfoWindowOpened(CEventInfoState&) override { ++opened; }
    void InfoWindowRaised(CEventInfoState&) override { ++raised; }

    int alarms = 0;
    int opened = 0;
    int raised = 0;
    std::vector<std::uint32_t> relay;
    std::vector<std::uint32_t> history;
    platform::GeoPoint marked {};
};

// Uses one moment for both times of the event, offset from kUtc by the given minutes.
COrbelEventData Data(const std::string& unit, int minute = 0)
{
    const COleDateTime when = kUtc + COleDateTimeSpan(0, 0, minute, 0);
    return COrbelEventData(unit, when, when);
}

// Fixed coordinates that the location test looks for again, after they have passed through the
// event and the model.
CGsmDownloadFix FixAt(const COleDateTime& utc)
{
    CGsmDownloadFix fix;
    fix.SetLatitude(51.5);
    fix.SetLongitude(-0.12);
    fix.SetFixTimeStamp(utc);
    return fix;
}

// Members are ordered by use: the keeper needs the dispatcher, relay and history, and the model
// needs the keeper and the recorder. Destruction runs the other way, so nothing is left pointing
// at a dead member.
struct Viewer : ::testing::Test {
    Viewer() { history.SetWindowSender(&out); }

    void Keep(const COrbelEvent& event) { keeper.Keep(event); }

    platform::LoopDispatcher ui;
    drevant::CWindowMessageRelay relay;
    COrbelEventHistory history;
    bool permit = false;
    Recorder out;
    // The preference is read through the fixture at each call, so a test can change it while the
    // keeper is in use.
    drevant::events::CEventKeeper keeper {ui, relay, [this] { return &history; }, [this] { return permit; }};
    CEventViewerModel model {keeper, out};
};

TEST_F(Viewer, IdenticalEventsGiveOneRowOrTwoByThePreference)
{
    for (bool permitted : {false, true}) {
        SCOPED_TRACE(permitted);
        permit = permitted;
        // Empties the history and the rows, so the second pass counts from zero.
        model.OnHistoryCleared();
        COrbelSOSEvent acknowledged(Data("VAN7"));
        // Already acknowledged when kept, so neither an alarm nor an info window comes into play
        // and only the rows are counted.
        acknowledged.Acknowledge(kUtc);
        Keep(acknowledged);
        Keep(acknowledged);
        EXPECT_EQ(model.RowCount(), permitted ? 2 : 1);
        EXPECT_EQ(model.RowCount(), history.GetCount());
    }
    EXPECT_EQ(model.RowTexts(0)[0], "Emergency");
    EXPECT_TRUE(model.InfoWindows().empty());
    EXPECT_EQ(out.alarms, 0);
    EXPECT_EQ(model.RowTexts(0)[1], "SOS");
    EXPECT_EQ(model.RowTexts(0)[2], "VAN7");
    EXPECT_EQ(model.RowTexts(0)[6], "04/03/2026 10:20:30");
    Keep(COrbelOutOfContactEvent("VAN7", kUtc));
    // The last pass left two identical rows, so this event is row 2. A warning needs no
    // acknowledgement and shows "n/a" in that column.
    EXPECT_EQ(model.RowTexts(2)[6], "n/a");
    EXPECT_EQ(model.RowIcon(2), 1);
}

TEST_F(Viewer, AnUnacknowledgedEmergencyRaisesTheAlarmAndOpensItsWindowUntilAcknowledged)
{
    Keep(COrbelSOSEvent(Data("VAN1")));
    ASSERT_EQ(model.InfoWindows().size(), 1u);
    EXPECT_EQ(out.alarms, 1);
    EXPECT_EQ(model.Selected(), 0);
    EXPECT_TRUE(model.CanAcknowledge());
    EXPECT_EQ(model.RowTexts(0)[6], "Not Ack'ed");
    EXPECT_EQ(model.RowIcon(0), 0);

    // The reference is used until CloseInfoWindow succeeds; after that the state has left the
    // model and must not be touched.
    CEventInfoState& window = *model.InfoWindows().front();
    EXPECT_TRUE(window.AwaitsAcknowledgement());
    EXPECT_FALSE(model.CloseInfoWindow(window));
    EXPECT_FALSE(model.ClearHistoryAllowed());
    // Refused, as the check before it predicts: the waiting emergency stays in the history.
    model.RequestClearHistory();
    EXPECT_EQ(history.GetCount(), 1);

    model.InfoAcknowledge(window);
    EXPECT_EQ(out.alarms, 0);
    EXPECT_FALSE(model.CanAcknowledge());
    EXPECT_FALSE(window.AwaitsAcknowledgement());
    EXPECT_NE(model.RowTexts(0)[6], "Not Ack'ed");
    model.InfoAcknowledge(window);  // already acknowledged: nothing more withdrawn
    EXPECT_EQ(out.alarms, 0);
    EXPECT_TRUE(model.CloseInfoWindow(window));
    EXPECT_TRUE(model.InfoWindows().empty());
    // Closing the last info window also takes the mark off the map.
    EXPECT_EQ(out.relay.back(), platform::WM_APP_HIDE_SPOT_SYMBOL);
}

TEST_F(Viewer, AcknowledgingFromTheListUpdatesTheOpenWindow)
{
    Keep(COrbelSOSEvent(Data("VAN1")));
    Keep(COrbelSOSEvent(Data("VAN2")));
    EXPECT_EQ(out.alarms, 2);
    EXPECT_EQ(model.InfoWindows().size(), 2u);
    model.Select(0);
    model.Acknowledge();
    // One of two alarms is withdrawn; the second emergency keeps its own until it is acknowledged
    // itself.
    EXPECT_EQ(out.alarms, 1);
    EXPECT_FALSE(model.FindInfoWindow(history.GetEvent(0))->AwaitsAcknowledgement());
    EXPECT_TRUE(model.FindInfoWindow(history.GetEvent(1))->AwaitsAcknowledgement());
}

TEST_F(Viewer, MoreInfoRaisesAnOpenWindowInsteadOfOpeningASecond)
{
    Keep(COrbelFreeTextWarningEvent("Oil low", kUtc));
    // Warnings do not open a window on their own, so the single opening counted below comes from
    // the first MoreInfo.
    EXPECT_TRUE(model.InfoWindows().empty());
    model.Select(0);
    model.MoreInfo();
    model.MoreInfo();
    EXPECT_EQ(out.opened, 1);
    EXPECT_EQ(out.raised, 1);
}

TEST_F(Viewer, APositionUpdateRefreshesTheRowAndWindowButAddsNoRow)
{
    Keep(COrbelSOSEvent(Data("VAN1")));
    CEventInfoState& window = *model.InfoWindows().front();
    EXPECT_FALSE(window.CanLocate());
    // Carries the same unit and time as the emergency. It completes the existing entry with a
    // position, so the open window can locate it without being opened again.
    Keep(COrbelPositionUpdateEvent(Data("VAN1"), FixAt(kUtc)));
    EXPECT_EQ(model.RowCount(), 1);
    EXPECT_TRUE(window.CanLocate());

    const auto text = model.InfoLocation(window);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, "The location where the emergency occurred will be marked 'X'.\n"
                     "Closing all event windows will clear the mark.");
    EXPECT_NEAR(out.marked.latitude, 51.5, 1e-5);
    EXPECT_NEAR(out.marked.longitude, -0.12, 1e-5);
    // The mark is sent before the map is brought up, so the last message is the one that shows the
    // map, while the recorder still holds the marked position.
    EXPECT_EQ(out.relay.back(), platform::WM_APP_SHOW_MAIN_MAP);
}

TEST_F(Viewer, AFullHistoryDropsRowZeroAndAWindowOutlivesItsEntry)
{
    // Three places, filled by the SOS, W1 and W2, so that W3 pushes out the oldest entry.
    history.SetMaxHistorySize(3);
    Keep(COrbelSOSEvent(Data("VAN1")));
    for (int i = 1; i <= 2; ++i) Keep(COrbelFreeTextWarningEvent("W" + std::to_string(i), kUtc));
    ASSERT_EQ(model.RowCount(), 3);
    CEventInfoState& window = *model.InfoWindows().front();

    Keep(COrbelFreeTextWarningEvent("W3", kUtc));
    EXPECT_EQ(model.RowCount(), 3);
    // The rows move up with the history: W1 goes from row 1 to row 0, so a row number held across
    // a new event may point to a different one.
    EXPECT_EQ(model.RowTexts(0)[3], "W1");
    EXPECT_EQ(model.RowTexts(2)[3], "W3");
    // The SOS left the history; its window keeps its own copy.
    EXPECT_EQ(window.Entry(), nullptr);
    EXPECT_EQ(window.Event().GetShortDescription(), "SOS");
    // Losing the entry does not count as acknowledgement. The alarm is still on, and acknowledging
    // in the window is what withdraws it.
    EXPECT_FALSE(model.CloseInfoWindow(window));
    model.InfoAcknowledge(window);
    EXPECT_EQ(out.alarms, 0);
    EXPECT_TRUE(model.CloseInfoWindow(window));
}

TEST_F(Viewer, ClearingWithdrawsTheAlarmOfEveryWaitingWindowAndRemovesTheMark)
{
    Keep(COrbelSOSEvent(Data("VAN1")));
    model.NewList(&history);  // a rebuild opens it again: one more request
    // The balance stays at 1, so the rebuild withdraws the request of the old window before the
    // reopened one asks again.
    EXPECT_EQ(out.alarms, 1);
    EXPECT_EQ(model.InfoWindows().size(), 1u);
    model.OnHistoryCleared();
    EXPECT_EQ(out.alarms, 0);
    EXPECT_TRUE(model.InfoWindows().empty());
    EXPECT_EQ(history.GetCount(), 0);
    EXPECT_EQ(model.RowCount(), 0);
    EXPECT_EQ(out.relay.back(), platform::WM_APP_HIDE_SPOT_SYMBOL);
}

// The n-th window is shifted by 20 times n from the main window's corner, wrapped by the room
// between that corner and the last position where the window still fits.
TEST(InfoWindowPlacement, StepsFromTheMainWindowCornerAndStaysOnScreenWithoutRoom)
{
    const ScreenRect screen {0, 0, 1000, 800};
    struct Case {
        int n;
        ScreenRect main;
        int width, height;
        ScreenRect expected;
    } cases[] = {
        {1, {100, 50, 600, 400}, 200, 100, {120, 70, 200, 100}},
        {2, {100, 50, 600, 400}, 200, 100, {140, 90, 200, 100}},
        {40, {100, 50, 600, 400}, 200, 100, {100 + 800 % 700, 50 + 800 % 650, 200, 100}},
        // No room (the modulo's divisor would be 0 or negative): the corner, kept on screen.
        {1, {800, 700, 200, 100}, 200, 100, {800, 700, 200, 100}},
        {3, {900, 750, 200, 100}, 200, 100, {800, 700, 200, 100}},
    };
    // For n = 40 the shift is 800. Across, the room is 1000 - 200 - 100 = 700, giving 100 + 100 =
    // 200; down, it is 800 - 100 - 50 = 650, giving 50 + 150 = 200. In the last case the room is
    // -100 and -50, so the corner 900, 750 is pulled back to 800, 700.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(PlaceInfoWindow(c.n, c.main, c.width, c.height, screen), c.expected);
    }
}

}  // namespace

}  // namespace event_viewer_model_cases
