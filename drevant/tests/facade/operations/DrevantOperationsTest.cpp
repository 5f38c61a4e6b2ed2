// The back end's operations for the windows: fleet changes told to the
// scheduler and the windows, special-mode units removed, call-now spacing
// and memory, and upload messages filed in the units' logs.
#include "drevant/tests/engine/FleetFixture.h"
#include "drevant/tests/facade/operations/StartedFacade.h"

#include "comms/fleet/VehiclePayloads.h"
#include "comms/messages/FreeTextMessages.h"
#include "comms/messages/TraceableMessage.h"
#include "drevant/engine/modem/SpecialModemThread.h"
#include "drevant/facade/operations/BoundedLogQueue.h"
#include "platform/dispatch/AppMessages.h"

#include <gtest/gtest.h>

namespace drevant::test {
namespace {

using Kind = platform::RecordingUserServices::CallKind;

// Builds on the fixture's recorders: the user services for window calls, the document for units,
// and the facade for what the scheduler knows.
class DrevantOperationsTest : public StartedFacade {
protected:
    // Keeps the first number of each EnableWindow call in the order made, so {0, 1} reads as
    // disabled, then enabled again. Calls pile up over the whole test.
    std::vector<int> WindowEnables() const
    {
        std::vector<int> enables;
        for (const auto& call : userServices.Calls())
            if (call.kind == Kind::EnableWindow) enables.push_back(call.numbers.at(0));
        return enables;
    }
    // Asks the facade's resource collection and not the document, so it shows whether a change in
    // the document has been passed on.
    bool HasResource(const std::string& id) const { return facade.GetResourceCollection()->Find(id) != nullptr; }
};

TEST_F(DrevantOperationsTest, ACollectionChangeRebuildsTheSchedulersResourcesUnlessLeftOutAndTellsTheWindows)
{
    StartUp();
    document.AddUnit("U3", "07700900103");
    // True leaves the resources out: U3 is already in the document but must not show up among them
    // until the call with false.
    OnUiThread(ui, [&] { facade.NotifyVehicleCollectionChanged(true); });
    EXPECT_FALSE(HasResource("U3"));
    OnUiThread(ui, [&] { facade.NotifyVehicleCollectionChanged(false); });
    EXPECT_TRUE(HasResource("U3"));
    const auto seen = replay.Messages();
    // Two messages for two calls, so the windows are told even when the resources are left alone.
    ASSERT_EQ(std::count_if(seen.begin(), seen.end(),
                            [](const auto& m) { return m.id == platform::WM_APP_UNIT_COLLECTION_CHANGED; }),
              2);
}

TEST_F(DrevantOperationsTest, DeletingAndUpdatingAUnitDisableTheWindowMeanwhile)
{
    StartUp();
    int window = 0;
    OnUiThread(ui, [&] {
        // The unit leaves the document first, as the facade is told of a deletion already done.
        document.units.RemoveVehicle("U2");
        facade.NotifySingleVehicleDeleted("U2", &window);
    });
    EXPECT_FALSE(HasResource("U2"));
    EXPECT_EQ(WindowEnables(), (std::vector<int> {0, 1}));

    // The test changes a copy and hands that over; it does not put the new number into the
    // document itself.
    auto edited = document.units.GetVehicleCopyWithId("U1");
    edited->SetVoicePhoneNumber("07700900999");
    OnUiThread(ui, [&] { facade.NotifySingleVehicleUpdated(edited, &window); });
    // The first pair is left from the deletion; the update must add a second pair of its own.
    EXPECT_EQ(WindowEnables(), (std::vector<int> {0, 1, 0, 1}));
    const auto seen = tote.Messages();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().id, platform::WM_APP_UNIT_UPDATED);
    // The payload holds a pointer to the unit, hence the double dereference below. The number read
    // there shows that the window gets the edited unit and not the old one.
    const auto* copy = platform::PayloadIn<platform::WM_APP_UNIT_UPDATED>(seen.back());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ((*copy)->GetVoicePhoneNumber(), "07700900999");
}

TEST_F(DrevantOperationsTest, OnlyTheSpecialModeUnitsAreRemoved)
{
    // Two ids from different places in the table, added before StartUp so that the document
    // already holds them when the engine starts.
    document.AddUnit(CSpecialModemThread::s_SpecialModemVehicleIds[0], "07700900150");
    document.AddUnit(CSpecialModemThread::s_SpecialModemVehicleIds[5], "07700900151");
    StartUp();
    OnUiThread(ui, [&] { facade.DeleteSpecialModeVehicles(); });
    std::vector<std::string> left;
    document.units.GetAllVehicleNames(left);
    // Sorted so that the comparison does not depend on the order in which the collection lists its
    // names.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string> {"U1", "U2"}));
    EXPECT_FALSE(HasResource(CSpecialModemThread::s_SpecialModemVehicleIds[0]));
}

TEST(CallNowSpacingTest, RequestsWithinOneSecondAreStampedTwoTenthsApart)
{
    TestClock clock;
    CCallNowSpacing spacing;
    const COleDateTime now = CClock::GetLocalDateTime();
    const double step = 2 * CClock::Get100MsFraction();
    // The clock stands still, so the three stamps are now, now + 0.2 s and now + 0.4 s. Dates
    // count in days, so the tolerance of 1e-9 is about 0.09 ms, far below one step.
    for (int n = 0; n < 3; ++n) EXPECT_NEAR(double(spacing.Next()), double(now) + n * step, 1e-9) << n;
    // One second on, the clock has passed the last stamp of 0.4 s, so the next request gets the
    // plain clock time with no offset.
    clock.Advance(1);
    EXPECT_NEAR(double(spacing.Next()), double(CClock::GetLocalDateTime()), 1e-9);
}

TEST_F(DrevantOperationsTest, CallNowRemembersOnlyASingleUnitAndWarnsWithNothingToCall)
{
    StartUp();
    // No unit, no list and no earlier call to repeat: this logs the warning and queues nothing,
    // which the count of 2 at the end confirms.
    OnUiThread(ui, [&] { facade.CallVehicleNow(nullptr, nullptr); });
    EXPECT_TRUE(Logged("CDrevant::CallVehicleNow() Both params not set and m_strLastCalledUnitId empty"));
    const std::string one = "U1";
    const std::vector<std::string> fleet {"U2"};
    OnUiThread(ui, [&] { facade.CallVehicleNow(&one, nullptr); });
    // A list is queued as well but must not replace the remembered unit, so U1 stays although U2
    // was called last.
    OnUiThread(ui, [&] { facade.CallVehicleNow(nullptr, &fleet); });
    EXPECT_EQ(facade.GetLastCalledUnitId(), "U1");
    EXPECT_EQ(facade.GetCallRequestQueue()->GetCount(), 2u);
}

TEST_F(DrevantOperationsTest, AnUploadMessageIsFiledPerUnitOnlyWithAValidTimeStamp)
{
    CGsmUploadInCabFreeText text("Call the office", true, std::vector<unsigned> {}, true, 1);
    // Not started: no log queue, each unit named as not logged.
    text.SetTimeStamp(2024, 3, 9, 16, 0, 0);
    // Without a queue the answer is false, and the log names each unit in turn, so no unit's loss
    // goes unreported.
    EXPECT_FALSE(facade.LogUploadMessage(text, {"U1", "U2"}));
    EXPECT_TRUE(Logged("message " + text.GetSerial() + " not logged for unit U1"));
    EXPECT_TRUE(Logged("not logged for unit U2"));

    CGsmUploadInCabFreeText unstamped("No time", true, std::vector<unsigned> {}, true, 2);
    // All zeros make no valid date. Such a message is skipped before the queue matters: the answer
    // is true and nothing is logged, although the facade has not been started.
    unstamped.SetTimeStamp(0, 0, 0, 0, 0, 0);
    EXPECT_TRUE(facade.LogUploadMessage(unstamped, {"U1"}));
    EXPECT_FALSE(Logged("message " + unstamped.GetSerial()));

    StartUp();
    // The same message and units as before; only the started engine turns the answer to true.
    EXPECT_TRUE(facade.LogUploadMessage(text, {"U1", "U2"}));
}

TEST(BoundedLogQueueTest, AFullQueueIsWaitedForWithinTheBoundThenTheItemStaysWithTheCaller)
{
    // Room for a single item, so the second one finds the queue full.
    RealTimeQueue queue {10, 1};
    CGsmUploadInCabFreeText text("Call the office", true, std::vector<unsigned> {}, true, 1);
    auto* first = new CTraceableMessage(&text, "U1");
    // Success hands the item to the queue and clears the caller's pointer, so the caller can tell
    // from the pointer who owns it.
    ASSERT_TRUE(QueueWithinBound(queue, first, {2, 10}));
    EXPECT_EQ(first, nullptr);
    auto* second = new CTraceableMessage(&text, "U2");
    EXPECT_FALSE(QueueWithinBound(queue, second, {2, 10}));
    ASSERT_NE(second, nullptr);  // kept: the caller logs it as not logged
    // Room made meanwhile lets it in.
    std::thread reader([&] { queue.DeQueue(); });
    // The larger bound gives the reader thread time to run. An EXPECT and not an ASSERT, because
    // leaving early would destroy a thread that has not been joined and end the program.
    EXPECT_TRUE(QueueWithinBound(queue, second, {50, 10}));
    reader.join();
    // Does nothing when the queue took the item, as the pointer is then null; otherwise it frees
    // the item still held here.
    delete second;
}

}  // namespace
}  // namespace drevant::test
