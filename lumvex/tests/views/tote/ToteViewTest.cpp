// The tote view's rows and cells from the engine's reports: a call's life,
// the highlight rule, the states of units never called, without schedule,
// unticked or suspended, "May Lose Data", SMS, rebuilds, real-time fixes
// and the envelopes.
#include "ToteTestSupport.h"

#include "comms/fleet/VehiclePos.h"
#include "comms/messages/CannedMessages.h"
#include "comms/messages/FixRecords.h"
#include "comms/messages/OrbelGlobals.h"
#include "comms/messages/TraceableMessage.h"
#include "comms/fleet/VehiclePayloads.h"
#include "drevant/engine/logging/RealTimePayloads.h"
#include "drevant/engine/scheduling/CallPayloads.h"
#include "comms/sms/SmsPayloads.h"
#include "drevant/engine/scheduling/CallNotification.h"
#include "drevant/engine/scheduling/CallRequest.h"
#include "drevant/engine/scheduling/SchedulingPayloads.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "shared/log/Log.h"

#include <filesystem>
#include <list>

#include <gtest/gtest.h>

namespace tote::test {
namespace {

using platform::AppMessage;
using Completion = NPhoneGlobals::E_OutboundCallCompletionType;

// Checks how the tote view turns engine reports into row text, colours and images. Each test
// builds a report with Request or Ended, passes it to the view's OnMessage and compares the cells
// read through the fixture. Rebuild sends the full collection change, which replaces what the
// reports drew with what the resources have stored, so several tests compare cells before and
// after it. The rows must exist before a report can show in them, which is why SetUp rebuilds
// first.
const COleDateTime kHangup(2024, 3, 9, 16, 30, 0);

class ToteViewTest : public ::testing::Test {
protected:
    // T1 sits in the nested group Vans:, while T2 has no fleet and so lands directly under the
    // root.
    ToteFixture fleet {{{"T1", "/Fleet:/Vans:/"}, {"T2", ""}}};
    CSuperToteView& view = fleet.view;

    // The argument 1 asks for a full rebuild; the same message without an argument is used below
    // for an incremental update.
    void Rebuild() { view.OnMessage(platform::MakeMessage<platform::WM_APP_VEHICLE_COLLECTION_CHANGED>(1)); }
    void SetUp() override { Rebuild(); }

    // The default of two completed tries is what the retry column shows as "2" while a call is in
    // progress.
    std::shared_ptr<const CCallRequest> Request(const std::string& unit, int tries = 2)
    {
        auto request = std::make_shared<CCallRequest>(unit);
        request->SetServicingComPort("COM7");
        for (int i = 0; i < tries; ++i) {
            request->IncrementCompletedTriesCount();
        }
        return request;
    }
    std::shared_ptr<const CCallNotification> Ended(const std::string& unit, int outcome, bool missingFixes = false,
                                                   COleDateTime lastGood = kHangup, COleDateTime hangup = kHangup)
    {
        // Request returns a shared const object, so it is copied into a unique one that can still
        // be changed and handed to the notification.
        auto request = std::make_unique<CCallRequest>(*Request(unit));
        request->SetLastGoodMessageLocalTime(lastGood);
        auto notification = std::make_shared<CCallNotification>(std::move(request), "COM7");
        notification->SetCompletionState(static_cast<Completion>(outcome));
        notification->SetHangupTime(hangup);
        if (missingFixes) {
            // SetLogStats is given kHangup, so the caller's last good time is written once more
            // afterwards to make sure it is the one that stands.
            notification->SetLogStats(0, CSeqNumber(), kHangup, 0, true);
            notification->GetRequest()->SetLastGoodMessageLocalTime(lastGood);
        }
        return notification;
    }
    void SendEnded(std::shared_ptr<const CCallNotification> notification)
    {
        view.OnMessage(drevant::CallEndedMessage(notification));
    }
    std::string Text(int outcome) { return CSuperToteView::CompletionText(outcome); }
    std::string Cell(int column) { return fleet.Cell("T1", column); }
    ColorRef Highlight() { return fleet.CellColour("T1", s_iLastCallCompletionColumn); }
    // Changes the one schedule that all units of the fixture share, so the limit applies to T2 as
    // well as T1.
    void OverwriteAfter(int hours)
    {
        CLogSchedule* schedule = fleet.document.schedules.GetScheduleWithName(kScheduleName);
        schedule->SetFlagDataOverwrite(true);
        schedule->SetHoursUntilOverwrite(hours);
    }
};

TEST_F(ToteViewTest, ACallsLifeFromQueuedToRescheduled)
{
    // The first report reaches two cells: the completion cell gets text and colour, while the
    // next-call cell gets the same text and no colour.
    view.OnMessage(platform::MakeMessage<platform::WM_APP_CALL_REQUEST_DISPATCHED>(Request("T1")));
    EXPECT_EQ(Cell(s_iLastCallCompletionColumn), "Call Queued");
    EXPECT_EQ(Highlight(), Rgb(150, 200, 255));
    EXPECT_EQ(Cell(s_iNextCallColumn), "Call Queued");
    EXPECT_EQ(fleet.CellColour("T1", s_iNextCallColumn), 0u);

    view.OnMessage(drevant::CallStartedMessage(Request("T1")));
    EXPECT_EQ(Cell(s_iCallStatusColumn), "In Progress on COM7");
    EXPECT_EQ(Cell(s_iLastCallCompletionColumn), "In Progress...");
    EXPECT_EQ(Highlight(), s_InProgressColour);
    EXPECT_EQ(Cell(s_iLastCallRetryColumn), "2");
    EXPECT_EQ(Cell(s_iNextCallColumn), "In Progress");

    // Outcome 13 alone reads "Call Ok" without a highlight; the missing fixes flag changes both
    // the text and the colour.
    SendEnded(Ended("T1", 13, true));
    EXPECT_EQ(Cell(s_iCallStatusColumn), kHangup.Format("%c"));
    EXPECT_EQ(Cell(s_iLastCallCompletionColumn), "Call Ok. Missing Fixes");
    EXPECT_EQ(Highlight(), Rgb(255, 150, 0));
    // The end of a call empties the next-call cell, which stays blank until a schedule report
    // brings the new time.
    EXPECT_EQ(Cell(s_iNextCallColumn), "");

    drevant::ResourceScheduleView next {"T1", true, COleDateTime(2024, 3, 10, 12, 0, 0), kScheduleName};
    view.OnMessage(platform::MakeMessage<platform::WM_APP_RESOURCE_SCHEDULE_CHANGED>(next));
    EXPECT_EQ(Cell(s_iNextCallColumn), next.nextCallTime.Format("%c"));
    // A schedule report writes only the next-call cell, so the outcome of the last call must
    // survive it.
    EXPECT_EQ(Cell(s_iLastCallCompletionColumn), "Call Ok. Missing Fixes");
}

TEST_F(ToteViewTest, HighlightRuleOverEveryCode)
{
    // Lists just the codes that have a highlight. Anything absent from the map, such as 13, is
    // expected to give 0.
    std::map<int, ColorRef> expected;
    for (int code : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14, 15, 16, 17, 18, 28, 30, 54, 58}) {
        expected[code] = s_BadCallCompletionColour;
    }
    for (int code : {20, 22, 24, 33}) {
        expected[code] = s_EmergencyCallReceivedColour;
    }
    for (int code = 34; code <= 40; ++code) {
        expected[code] = Rgb(200, 150, 200);
    }
    expected[47] = Rgb(255, 200, 200);
    expected[50] = s_CallQueuedColour;
    for (int code : {51, 53, 55, 56}) {
        expected[code] = s_MissingFixesReceivedColour;
    }
    expected[52] = s_InProgressColour;
    // Runs past both ends of the listed codes, from -1 to 70, so that unknown values are shown to
    // give no colour. The count test comes first so that the lookup does not add entries for
    // absent codes.
    for (int code = -1; code <= 70; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(CSuperToteView::GetLastCallCompletionHilightColour(code), expected.count(code) ? expected[code] : 0u);
    }
    EXPECT_EQ(CSuperToteView::GetLastCallCompletionHilightColour(19), 0u);  // user cancelled
}

TEST_F(ToteViewTest, UnitStatesOnARebuild)
{
    // Never called, no schedule: "-" and "Default - No Calls".
    auto* vehicle = fleet.document.vehicles.GetVehicleWithId("T2");
    // The fixture gives each unit a schedule, so the name is cleared before the rebuild to reach
    // the state without one.
    vehicle->SetLogScheduleName("");
    Rebuild();
    EXPECT_EQ(fleet.Cell("T2", s_iCallStatusColumn), "-");
    EXPECT_EQ(fleet.Cell("T2", s_iLastCallRetryColumn), "-");
    EXPECT_EQ(fleet.Cell("T2", s_iLastCallCompletionColumn), "-");
    EXPECT_EQ(fleet.CellColour("T2", s_iLastCallCompletionColumn), 0u);
    EXPECT_EQ(fleet.Cell("T2", s_iNextCallColumn), "Default - No Calls");
    EXPECT_EQ(fleet.Cell("T2", s_iLastKnownColumn), "Unknown");

    // Scheduled but unticked, then live without a next call time.
    EXPECT_FALSE(fleet.Row("T1")->checked);
    EXPECT_EQ(Cell(s_iNextCallColumn), "Scheduling Disabled");
    view.UpdateNextScheduledCallTimeColumn({"T1", true, COleDateTime(), kScheduleName});
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    // The resource is live in both updates, so a time with invalid status has to read as suspended
    // and not as disabled. The cell is read only after this second update.
    view.UpdateNextScheduledCallTimeColumn({"T1", true, invalid, kScheduleName});
    EXPECT_EQ(Cell(s_iNextCallColumn), "Scheduling Suspended");
}

TEST_F(ToteViewTest, MayLoseDataOnlyWhenOlderThanTheOverwriteLimit)
{
    uitest::TempConfig config;  // a folder of its own for the log
    // The log file name is global to the process, so the old one is kept and put back below. The
    // checks in between are EXPECTs, which do not return early and so cannot skip the restore.
    const std::string oldLog = CLog::GetLogFileName();
    CLog::SetLogFileName((config.Dir() / "tote.log").string());
    OverwriteAfter(24);
    struct Case {
        double hoursOld;
        const char* text;
        ColorRef colour;
    };
    // The limit is 24 hours. At 25 the warning is added and the colour changes; at exactly 24
    // neither happens, so the age must be greater than the limit, not equal to it.
    const Case cases[] = {
        {25.0, "No Carrier - No Connect. May Lose Data", s_MissingFixesReceivedColour},
        {24.0, "No Carrier - No Connect", s_BadCallCompletionColour},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hoursOld);
        // A span counts days, so 25 hours becomes 25 / 24, about 1.04 days. The age is taken from
        // the host's clock, not from the hang-up time.
        const COleDateTime lastGood = fleet.host.now - COleDateTimeSpan(c.hoursOld / 24.0);
        SendEnded(Ended("T1", 2, false, lastGood));
        EXPECT_EQ(Cell(s_iLastCallCompletionColumn), c.text);
        EXPECT_EQ(Highlight(), c.colour);
    }
    // A good call never loses data.
    SendEnded(Ended("T1", 13, false, fleet.host.now - COleDateTimeSpan(3.0)));
    EXPECT_EQ(Cell(s_iLastCallCompletionColumn), "Call Ok");
    std::list<std::string> lines;
    CLog::ReadFromLog(lines);
    CLog::SetLogFileName(oldLog);
    int mayLose = 0;
    for (const auto& line : lines) {
        // 1500 minutes is the 25 hour case, 25 * 60.
        mayLose += line.find("May Lose Data for T1, no good message for 1500 mins") != std::string::npos ? 1 : 0;
    }
    // Exactly one such line is expected, since only the first case crosses the limit. The lines
    // read are printed if the count differs.
    EXPECT_EQ(mayLose, 1) << ::testing::PrintToString(lines);
}

TEST_F(ToteViewTest, ReceivedSmsIsTheLatestCall)
{
    auto sms = std::make_shared<CSmsDeliverPDU>();
    // The caller id is the unit's id, which is how the message finds its row.
    sms->SetCallerId("T1");
    sms->SetTransactionLocalTimeStamp(kHangup);
    // The message carries a pointer to the const base type, so the delivered PDU is converted
    // explicitly.
    view.OnMessage(platform::MakeMessage<platform::WM_APP_SMS_RECEIVED>(std::shared_ptr<const CSmsTextMessage>(sms)));
    // SMS times are shown day first, so 9 March reads 09/03, unlike the "%c" format used for ended
    // calls.
    EXPECT_EQ(Cell(s_iCallStatusColumn), "09/03/2024 16:30:00");
    EXPECT_EQ(Cell(s_iLastCallCompletionColumn), "SMS Received Ok");
    EXPECT_EQ(Cell(s_iLastCallRetryColumn), "0");
    Rebuild();
    // The rebuild redraws from stored data, so this shows that the SMS was recorded as the latest
    // call and not merely written into the cell.
    EXPECT_EQ(Cell(s_iLastCallCompletionColumn), "SMS Received Ok");
}

// The date-time cells are formatted once per time, yet always show the
// latest report: the same time again after another text, the same time in
// another format, and a new time.
TEST_F(ToteViewTest, DateTimeCellsShowTheLatestTimeInItsOwnFormat)
{
    const COleDateTime later(2024, 3, 9, 17, 45, 10);
    auto sms = std::make_shared<CSmsDeliverPDU>();
    sms->SetCallerId("T1");
    sms->SetTransactionLocalTimeStamp(kHangup);
    // The steps build on each other and must keep their order. "ended again" repeats kHangup after
    // the progress text has replaced it, so skipping the write because the time is unchanged would
    // leave "In Progress on COM7" standing. The SMS has the same time in another format, and the
    // later steps repeat the pattern for the next-call column.
    const struct {
        const char* what;
        AppMessage report;
        int column;
        std::string shown;
    } steps[] = {
        {"ended", drevant::CallEndedMessage(Ended("T1", 13)), s_iCallStatusColumn, kHangup.Format("%c")},
        {"started", drevant::CallStartedMessage(Request("T1")), s_iCallStatusColumn, "In Progress on COM7"},
        {"ended again", drevant::CallEndedMessage(Ended("T1", 13)), s_iCallStatusColumn,
         kHangup.Format("%c")},
        {"sms at that time",
         platform::MakeMessage<platform::WM_APP_SMS_RECEIVED>(std::shared_ptr<const CSmsTextMessage>(sms)),
         s_iCallStatusColumn, "09/03/2024 16:30:00"},
        {"ended later", drevant::CallEndedMessage(Ended("T1", 13, false, kHangup, later)),
         s_iCallStatusColumn, later.Format("%c")},
        {"next call", platform::MakeMessage<platform::WM_APP_RESOURCE_SCHEDULE_CHANGED>(
                       drevant::ResourceScheduleView {"T1", true, later, kScheduleName}),
         s_iNextCallColumn, later.Format("%c")},
        {"queued", platform::MakeMessage<platform::WM_APP_CALL_REQUEST_DISPATCHED>(Request("T1")), s_iNextCallColumn, "Call Queued"},
        {"next call again", platform::MakeMessage<platform::WM_APP_RESOURCE_SCHEDULE_CHANGED>(
                             drevant::ResourceScheduleView {"T1", true, later, kScheduleName}),
         s_iNextCallColumn, later.Format("%c")},
        {"next call moved", platform::MakeMessage<platform::WM_APP_RESOURCE_SCHEDULE_CHANGED>(
                             drevant::ResourceScheduleView {"T1", true, kHangup, kScheduleName}),
         s_iNextCallColumn, kHangup.Format("%c")},
    };
    for (const auto& step : steps) {
        view.OnMessage(step.report);
        EXPECT_EQ(Cell(step.column), step.shown) << step.what;
    }
    Rebuild();
    // The last ended call was at 17:45:10, so the rebuild must bring back that time and not the
    // SMS's 16:30.
    EXPECT_EQ(Cell(s_iCallStatusColumn), later.Format("%c"));
}

TEST_F(ToteViewTest, ARebuildShowsTheStoredCallInfo)
{
    SendEnded(Ended("T1", 13, true));
    // The started call is stored without an end, which is the state a rebuild finds when the
    // program stopped in the middle of a call.
    view.OnMessage(drevant::CallStartedMessage(Request("T2", 1)));  // never ends
    Rebuild();
    EXPECT_EQ(Cell(s_iCallStatusColumn), kHangup.Format("%c"));
    EXPECT_EQ(Cell(s_iLastCallCompletionColumn), "Call Ok");  // the second outcome is not stored
    EXPECT_EQ(Highlight(), 0u);
    // Two tries come from the request, plus one for the call that ended.
    EXPECT_EQ(Cell(s_iLastCallRetryColumn), "3");  // the ended call counts its own try
    // The name at the front comes from the host's ApplicationName.
    EXPECT_EQ(fleet.Cell("T2", s_iCallStatusColumn), "Kovra Terminated");
    EXPECT_EQ(fleet.Cell("T2", s_iLastCallCompletionColumn), Text(49));
    // The request had one completed try, yet a call that never ended shows no retry count.
    EXPECT_EQ(fleet.Cell("T2", s_iLastCallRetryColumn), "-");
}

TEST_F(ToteViewTest, AResourceWithoutItsUnitIsSkippedAndTheRestSorted)
{
    // This unit never enters the document's unit list, so its resource has nothing to be matched
    // with.
    CVehicle stray("A0-stray", "0");
    auto orphan = std::make_unique<CResource>(stray);
    fleet.document.resources.AddResource(orphan);
    fleet.AddUnit({"B9", ""});  // the unit list, not the resources
    // The resources were filled from the units in the fixture's constructor, so a unit added later
    // gets its resource by hand.
    auto extra = std::make_unique<CResource>(*fleet.document.vehicles.GetVehicleWithId("B9"));
    fleet.document.resources.AddResource(extra);
    Rebuild();
    EXPECT_EQ(fleet.Row("A0-stray"), nullptr);
    std::vector<std::string> order;
    // Reads only the top level. T1 is missing from the expected order because it sits inside
    // Vans:, and the group comes before the units, which are sorted by name.
    for (const auto& child : view.Grid().Tree().Root()->Children()) {
        order.push_back(child->Data().label);
    }
    EXPECT_EQ(order, (std::vector<std::string> {"Vans:", "B9", "T2"}));

    // Incremental: a resource gone takes its row away.
    fleet.document.resources.RemoveResource("T2");
    // Without the argument 1 the view updates the existing rows, so T2 must vanish while T1 keeps
    // its row.
    view.OnMessage(platform::MakeMessage<platform::WM_APP_VEHICLE_COLLECTION_CHANGED>());
    EXPECT_EQ(fleet.Row("T2"), nullptr);
    EXPECT_NE(fleet.Row("T1"), nullptr);
}

TEST_F(ToteViewTest, RealTimeFixesMoveForwardOnly)
{
    // Each fix gets its own longitude, so the stored position tells which of them was accepted.
    auto fixAt = [](const COleDateTime& time, double lon) {
        CGsmRealTimeFix fix;
        fix.SetVehiclePos(CVehiclePos(lon, 52.0, 0, 0, time));
        return std::make_shared<const CTraceableMessage>(&fix, "T1");
    };
    view.OnMessage(platform::MakeMessage<platform::WM_APP_REALTIME_POSITION>(fixAt(kHangup, -1.5)));
    const std::string first = Cell(s_iLastKnownColumn);
    EXPECT_NE(first.find("High St, AB1 2CD, A1"), std::string::npos);
    CVehiclePos stored;
    ASSERT_TRUE(fleet.document.resources.GetResourceLocation("T1", stored));

    // One second older than the stored fix, so it must be ignored.
    view.OnMessage(platform::MakeMessage<platform::WM_APP_REALTIME_POSITION>(fixAt(kHangup - COleDateTimeSpan(0, 0, 0, 1), -3.0)));
    // An equal time is refused as well: only a strictly newer fix may move the unit.
    view.OnMessage(platform::MakeMessage<platform::WM_APP_REALTIME_POSITION>(fixAt(kHangup, -2.0)));  // same time
    EXPECT_EQ(Cell(s_iLastKnownColumn), first);
    ASSERT_TRUE(fleet.document.resources.GetResourceLocation("T1", stored));
    // Both the cell and the stored position are checked, as a refused fix could otherwise change
    // one without the other.
    EXPECT_NEAR(stored.GetLongitude(), -1.5, 1e-6);

    // One minute later is newer, so the longitude refused a moment ago is now stored.
    const COleDateTime later = kHangup + COleDateTimeSpan(0, 0, 1, 0);
    view.OnMessage(platform::MakeMessage<platform::WM_APP_REALTIME_POSITION>(fixAt(later, -2.0)));
    ASSERT_TRUE(fleet.document.resources.GetResourceLocation("T1", stored));
    EXPECT_NEAR(stored.GetLongitude(), -2.0, 1e-6);
}

TEST_F(ToteViewTest, InboxEnvelopeFollowsTheUnreadCount)
{
    // Starts the unit at a known 0, because an unlisted unit would report -1 unread.
    fleet.scheduler.unread["T1"] = 0;
    CGsmDownloadCannedMessage canned("T1", 1, "HELLO", kHangup, false, false);
    view.OnMessage(platform::MakeMessage<platform::WM_APP_STATUS_BOARD_MESSAGE>(std::make_shared<const CTraceableMessage>(&canned, "T1")));
    EXPECT_EQ(fleet.CellImage("T1", s_iInboxColumn), s_iYellowEnvelopeImage);
    // The view must have told the scheduler about the new message, which takes the count from 0 to
    // 1.
    EXPECT_EQ(fleet.scheduler.unread["T1"], 1);

    // Marks the single unread message as read, so the envelope has to disappear.
    view.OnMessage(platform::MakeMessage<platform::WM_APP_DRIVER_MESSAGE_READ_STATE>(std::string("T1"), 0, 1));
    EXPECT_EQ(fleet.CellImage("T1", s_iInboxColumn), s_iBlankImage);

    // The outbox follows the number of pending uploads carried in the report: 1 shows the red
    // envelope and 0 clears it.
    view.OnMessage(
        platform::MakeMessage<platform::WM_APP_RESOURCE_PENDING_UPLOADS>(drevant::PendingUploadState {"T1", 1}));
    EXPECT_EQ(fleet.CellImage("T1", s_iOutboxColumn), s_iRedEnvelopeImage);
    view.OnMessage(
        platform::MakeMessage<platform::WM_APP_RESOURCE_PENDING_UPLOADS>(drevant::PendingUploadState {"T1", 0}));
    EXPECT_EQ(fleet.CellImage("T1", s_iOutboxColumn), s_iBlankImage);
}

TEST_F(ToteViewTest, AddressesAndUnitEditsRedrawTheirCells)
{
    // Gives T1 a position so that it has a place to show; T2 stays without one.
    fleet.Resource("T1").UpdateLatestPosition(CVehiclePos(-1.5, 52.0, 0, 0, kHangup));
    // While the address lookup is being set up the place shows its time
    // alone; the refresh sent once the lookup is ready adds the address.
    fleet.host.address.reset();
    view.OnMessage(platform::MakeMessage<platform::WM_APP_REFRESH_ALL_ADDRESSES>());
    const std::string timeAlone = Cell(s_iLastKnownColumn);
    // Stops here if the text is too short, since the subtraction in the next check would wrap
    // around and substr would throw.
    ASSERT_GE(timeAlone.size(), 4u);
    // The four spaces separate time and address, and they stay when the lookup has no answer. The
    // finished text is therefore the time part with the address appended.
    EXPECT_EQ(timeAlone.substr(timeAlone.size() - 4), "    ");
    fleet.host.address = "High St, AB1 2CD, A1";
    view.OnMessage(platform::MakeMessage<platform::WM_APP_REFRESH_ALL_ADDRESSES>());
    const std::string address = Cell(s_iLastKnownColumn);
    EXPECT_EQ(address, timeAlone + "High St, AB1 2CD, A1");
    EXPECT_EQ(fleet.Cell("T2", s_iLastKnownColumn), "Unknown");  // no position, untouched

    // A separate object rather than the one in the unit collection, so the new look must come from
    // the message.
    auto edited = std::make_shared<CVehicle>("T1", "07700901000");
    edited->SetSymbolDetails(static_cast<char>(NOrbelGlobals::GetVehicleSymbols(4)), Rgb(1, 2, 3));
    view.OnMessage(platform::MakeMessage<platform::WM_APP_UNIT_UPDATED>(std::shared_ptr<const CVehicle>(edited)));
    // Entry 4 of the symbol table maps to the fourth image after the first symbol image.
    EXPECT_EQ(fleet.Row("T1")->image, s_iFirstSymbolImage + 4);
    EXPECT_EQ(fleet.Row("T1")->textColour, edited->GetTextColourForUnitType());
}

TEST_F(ToteViewTest, NoDocumentNoRows)
{
    // SetUp has already made rows, so the collections disappear from under a filled grid.
    fleet.document.present = false;
    view.OnMessage(platform::MakeMessage<platform::WM_APP_CLEAR_ALL_FLEETS>());
    // With null collections the rebuild has nothing to read, and the ended call after it finds
    // neither row nor resource. Each must pass without a crash and without adding rows.
    Rebuild();
    SendEnded(Ended("T1", 13));
    EXPECT_TRUE(view.Grid().GetAllVehicleNames().empty());
}

}  // namespace
}  // namespace tote::test
